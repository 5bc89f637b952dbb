#include "Rendering.h"

#include <stdexcept>
#include <string>

#include "BarcodeError.h"
#include "DisplayListReplay.h"
#include "RasterCanvas.h"

namespace halvex {

RasterImage filledImage(int width, int height, TColor colour) {
    RasterImage image;
    if (width <= 0 || height <= 0)
        return image;
    try {
        image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            opaquePixel(colour));
    } catch (const std::exception&) {  // no memory, or more than a vector holds
        throw EBarcodeError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels.");
    }
    image.width = width;
    image.height = height;
    return image;
}

RasterImage renderImage(const DisplayList& list, TextPath* text) {
    // The background is there from the start.
    RasterImage image = filledImage(list.width, list.height, list.background);
    RasterCanvas canvas(image, text);
    replayDisplayList(list, canvas);
    return image;
}

}  // namespace halvex
