/*
 * Builds a BMP file in memory, either 24 bits a pixel or 1 bit a pixel with a two-colour palette,
 * and writes it through replaceFile. encodeBmp tries packTwoColours in bmpRowLayout and falls back
 * to 24 bits when packing fails. Both paths call putHeaders, which reads the file size from the
 * string. The string must therefore be allocated at its full size before the headers are written.
 */
#include "BmpWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "TwoColourRows.h"

namespace halvex {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;

// Fields are written little-endian, low byte first, and the pointer advances past them.
void putLE16(char*& out, unsigned v) {
    *out++ = static_cast<char>(v & 0xFF);
    *out++ = static_cast<char>((v >> 8) & 0xFF);
}

void putLE32(char*& out, std::uint32_t v) {
    putLE16(out, v & 0xFFFF);
    putLE16(out, v >> 16);
}

// Rows end on 4-byte boundaries.
std::uint32_t paddedRow(std::uint64_t bytes) {
    // Rounds up to a multiple of 4: a row of 5 pixels at 3 bytes each is 15 bytes, padded to 16.
    return static_cast<std::uint32_t>((bytes + 3) & ~std::uint64_t{3});
}

// BITMAPFILEHEADER and BITMAPINFOHEADER (bottom-up rows, no compression)
// into the first `headerBytes` of `out`, which holds the whole file.
void putHeaders(std::string& out, int width, int height, int dotsPerMeterX, int dotsPerMeterY, unsigned bits,
                std::uint32_t headerBytes, std::uint32_t paletteSize) {
    char* at = out.data();
    *at++ = 'B';
    *at++ = 'M';
    putLE32(at, static_cast<std::uint32_t>(out.size()));
    putLE32(at, 0);
    putLE32(at, headerBytes);
    putLE32(at, kInfoHeaderBytes);
    putLE32(at, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom-up, which is why the writers start from
    // the last image row.
    putLE32(at, static_cast<std::uint32_t>(height));
    putLE16(at, 1);
    putLE16(at, bits);
    putLE32(at, 0);
    // The image size covers everything after headerBytes; for the 1-bit file that excludes the
    // palette, which headerBytes already counts.
    putLE32(at, static_cast<std::uint32_t>(out.size() - headerBytes));
    // A negative resolution is written as 0.
    putLE32(at, static_cast<std::uint32_t>(std::max(0, dotsPerMeterX)));
    putLE32(at, static_cast<std::uint32_t>(std::max(0, dotsPerMeterY)));
    // 0 palette entries for the 24-bit file, which has no palette; 2 for the 1-bit file.
    putLE32(at, paletteSize);
    putLE32(at, 0);
}

// A pixel's bytes in memory are blue, green, red and alpha, as a BMP file's
// are blue, green and red.
std::string trueColourBmp(const RasterImage& rgb) {
    const int width = rgb.width;
    const int height = rgb.height;
    const std::uint32_t rowBytes = paddedRow(std::uint64_t{3} * static_cast<std::uint32_t>(width));
    constexpr std::uint32_t headerBytes = kFileHeaderBytes + kInfoHeaderBytes;
    // The zero fill leaves every row's padding bytes at zero.
    std::string out(headerBytes + std::size_t{rowBytes} * static_cast<std::size_t>(height), '\0');
    putHeaders(out, width, height, rgb.dotsPerMeterX, rgb.dotsPerMeterY, 24, headerBytes, 0);
    char* row = out.data() + headerBytes;
    for (int y = height - 1; y >= 0; --y, row += rowBytes) {
        const std::uint32_t* in = rgb.row(y);
        // Rows of bars repeat the row above them in the file.
        if (y < height - 1 && std::memcmp(in, rgb.row(y + 1), sizeof(std::uint32_t) * width) == 0) {
            std::memcpy(row, row - rowBytes, rowBytes);
            continue;
        }
        auto* pixel = reinterpret_cast<unsigned char*>(row);
        for (int x = 0; x < width; ++x, pixel += 3) {
            // Only the low three bytes are kept, so alpha is dropped.
            pixel[0] = static_cast<unsigned char>(in[x]);
            pixel[1] = static_cast<unsigned char>(in[x] >> 8);
            pixel[2] = static_cast<unsigned char>(in[x] >> 16);
        }
    }
    return out;
}

}  // namespace

RowLayout bmpRowLayout(int width) {
    return RowLayout{paddedRow(packedRowBytes(width)), 0, true};
}

std::string encodeTwoColourBmp(const PackedPicture& picture) {
    constexpr std::uint32_t paletteBytes = 2 * 4;
    constexpr std::uint32_t headerBytes = kFileHeaderBytes + kInfoHeaderBytes + paletteBytes;
    const TwoColours& pixels = picture.pixels;
    // The packed rows are already bottom-up and padded as bmpRowLayout asks, so they are copied in
    // one block.
    std::string out(headerBytes + pixels.rows.size(), '\0');
    putHeaders(out, picture.width, picture.height, picture.dotsPerMeterX, picture.dotsPerMeterY, 1,
               headerBytes, 2);
    char* palette = out.data() + kFileHeaderBytes + kInfoHeaderBytes;
    // The first colour becomes palette index 0, which pixel bits of 0 select.
    for (std::uint32_t c : {pixels.first, pixels.second}) {  // blue, green, red, 0
        *palette++ = static_cast<char>(c & 0xFF);
        *palette++ = static_cast<char>((c >> 8) & 0xFF);
        *palette++ = static_cast<char>((c >> 16) & 0xFF);
        *palette++ = 0;
    }
    std::memcpy(out.data() + headerBytes, pixels.rows.data(), pixels.rows.size());
    return out;
}

std::string encodeBmp(const RasterImage& image, BmpDepth depth) {
    requireImage(image);
    if (depth == BmpDepth::TrueColour)
        return trueColourBmp(image);
    PackedPicture packed{image.width, image.height, image.dotsPerMeterX, image.dotsPerMeterY, {}};
    // packTwoColours fails when the image holds more than two colours, and the image is then
    // written at 24 bits.
    if (!packTwoColours(image, bmpRowLayout(image.width), packed.pixels))
        return trueColourBmp(image);
    return encodeTwoColourBmp(packed);
}

WriteNotice writeBmp(const RasterImage& image, const std::string& path, Durability durability) {
    // encodeBmp is called with its default depth, so this always writes a 24-bit file.
    return replaceFile(path, encodeBmp(image), durability);
}

}  // namespace halvex
