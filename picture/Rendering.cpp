#include "Rendering.h"

#include <new>
#include <string>

#include "BarcodeError.h"
#include "RasterCanvas.h"

namespace halvex {

namespace {

// Replays the items on the engine's canvas over our raster.
class Replay {
public:
    explicit Replay(RasterCanvas& canvas) : m_canvas(canvas) {}

    void operator()(const DisplayRectangle& bar) {
        m_canvas.fillRectangle(bar.left, bar.top, bar.right, bar.bottom, bar.colour);
    }

    void operator()(const DisplayPolygon& polygon) {
        m_canvas.Pen = TPen{polygon.outline, polygon.outlineWidth};
        m_canvas.Brush.SetColor(polygon.fill);
        if (!polygon.filled)
            m_canvas.Brush.SetStyle(TBrushStyle::bsClear);
        m_canvas.Polygon(polygon.points);
    }

    void operator()(const DisplayText& text) {
        m_canvas.Font = text.font;
        if (text.box)
            m_canvas.Brush.SetColor(*text.box);
        else
            m_canvas.Brush.SetStyle(TBrushStyle::bsClear);
        m_canvas.drawText(text.x, text.y, text.text, text.width);
    }

private:
    RasterCanvas& m_canvas;
};

}  // namespace

RasterImage filledImage(int width, int height, TColor colour) {
    RasterImage image;
    if (width <= 0 || height <= 0)
        return image;
    try {
        image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            opaquePixel(colour));
    } catch (const std::bad_alloc&) {
        throw EBarcodeError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels.");
    } catch (const std::length_error&) {
        throw EBarcodeError("Not enough memory for a picture of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels.");
    }
    image.width = width;
    image.height = height;
    return image;
}

namespace {

void replay(const DisplayList& list, RasterCanvas& canvas) {
    Replay replay(canvas);
    for (const DisplayItem& item : list.items)
        std::visit(replay, item);
}

}  // namespace

void paintDisplayList(const DisplayList& list, RasterImage& image, TextPath* text, TPoint origin) {
    RasterCanvas canvas(image, text, origin);
    canvas.fillRectangle(0, 0, list.width - 1, list.height - 1, list.background);
    replay(list, canvas);
}

RasterImage renderImage(const DisplayList& list, TextPath* text) {
    // The background is there from the start.
    RasterImage image = filledImage(list.width, list.height, list.background);
    RasterCanvas canvas(image, text);
    replay(list, canvas);
    return image;
}

}  // namespace halvex
