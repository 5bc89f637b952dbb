#include "BmpWriter.h"

#include <algorithm>
#include <cstdint>

namespace {

void putLE16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void putLE32(std::string& out, std::uint32_t v) {
    putLE16(out, v & 0xFFFF);
    putLE16(out, v >> 16);
}

}  // namespace

std::string encodeBmp(const QImage& image) {
    requireImage(image);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
    const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;  // rows end on 4-byte boundaries
    const std::uint32_t pixelBytes = rowBytes * height;
    constexpr std::uint32_t headerBytes = 14 + 40;

    std::string out;
    out.reserve(headerBytes + pixelBytes);
    // BITMAPFILEHEADER
    out += "BM";
    putLE32(out, headerBytes + pixelBytes);
    putLE32(out, 0);
    putLE32(out, headerBytes);
    // BITMAPINFOHEADER: bottom-up rows, 24 bits, no compression
    putLE32(out, 40);
    putLE32(out, width);
    putLE32(out, height);
    putLE16(out, 1);
    putLE16(out, 24);
    putLE32(out, 0);
    putLE32(out, pixelBytes);
    putLE32(out, static_cast<std::uint32_t>(std::max(0, rgb.dotsPerMeterX())));
    putLE32(out, static_cast<std::uint32_t>(std::max(0, rgb.dotsPerMeterY())));
    putLE32(out, 0);
    putLE32(out, 0);
    for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
        const uchar* in = rgb.constScanLine(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<char>(in[3 * x + 2]));  // blue, green, red
            out.push_back(static_cast<char>(in[3 * x + 1]));
            out.push_back(static_cast<char>(in[3 * x]));
        }
        out.append(rowBytes - width * 3, '\0');
    }
    return out;
}

void writeBmp(const QImage& image, const std::string& path, Durability durability) {
    replaceFile(path, encodeBmp(image), durability);
}
