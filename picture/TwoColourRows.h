#pragma once
// A picture of at most two colours packed one bit a pixel, as the 1-bit
// PNG and BMP files hold it: a bit is set where the pixel is not the first
// pixel's colour, the leftmost pixel in the most significant bit.  Each
// file lays the rows out its own way (PNG: top down, a filter byte before
// each row; BMP: bottom up, each row padded to four bytes).

#include <cstddef>
#include <cstdint>
#include <string>

#include "RasterImage.h"

namespace halvex {

struct TwoColours {
    std::uint32_t first = 0;  // 0xRRGGBB, no alpha
    std::uint32_t second = 0;
    std::string rows;
};

struct RowLayout {
    std::size_t stride = 0;  // bytes from one row's start to the next
    std::size_t offset = 0;  // where the pixels start within a row
    bool bottomUp = false;   // the last picture row first
};

// Bytes of one packed row of `width` pixels, padding not counted.
inline std::size_t packedRowBytes(int width) {
    return (static_cast<std::size_t>(width) + 7) / 8;
}

// A picture packed one bit a pixel, with what its file's header says of it.
struct PackedPicture {
    int width = 0;
    int height = 0;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    TwoColours pixels;
};

// Packs `rgb` into out.rows in `layout`, the bytes around
// the pixels zero; false when the picture holds more than two colours.
bool packTwoColours(const RasterImage& rgb, const RowLayout& layout, TwoColours& out);

}  // namespace halvex
