#pragma once
// A picture's pixels as our own raster holds them: 32 bits a pixel,
// 0xFFRRGGBB, rows top down with no padding between them.  That is Qt's
// RGB32 layout too, so a window shows the very pixels through a QImage over
// them, without a copy.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Font.h"

namespace halvex {

// A colour as a raster pixel: opaque.
inline constexpr std::uint32_t opaquePixel(TColor colour) {
    return 0xFF000000u | (colour & 0xFFFFFFu);
}

struct RasterImage {
    int width = 0;
    int height = 0;
    // The resolution a file records for the picture; 3780 is 96 pixels an
    // inch, the screen's.
    int dotsPerMeterX = 3780;
    int dotsPerMeterY = 3780;
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return width <= 0 || height <= 0; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    // The colour at (x, y), without the alpha byte.
    TColor colour(int x, int y) const { return pixel(x, y) & 0xFFFFFFu; }
};

}  // namespace halvex
