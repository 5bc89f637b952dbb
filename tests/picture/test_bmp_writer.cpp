// The BMP writer: a two-colour picture as a 1-bit file when asked for the
// smallest, any other as 24 bits, and either way the very pixels back when
// Qt's reader opens it.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "PixelHelpers.h"

using namespace halvex;

namespace {

std::uint32_t le32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | (std::uint32_t(std::uint8_t(s[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 16) | (std::uint32_t(std::uint8_t(s[at + 3])) << 24);
}

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Bars over most rows and a different last row, so a row that repeats
// the one above and one that does not both occur, bottom-up in the file.
QImage bars(int width, int height, QRgb background, QRgb ink) {
    QImage image = filled(width, height, background);
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x < width; x += 3)
            image.setPixel(x, y, ink);
    image.setPixel(width - 1, height - 1, ink);
    return image;
}

}  // namespace

TEST(BmpWriter, PicturesComeBackPixelForPixelAtTheirDepth) {
    constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000, navy = 0xFF000080, cream = 0xFFFFFFCC;
    struct Row {
        QImage image;
        BmpDepth depth;
        int bits;
        const char* why;
    } rows[] = {
        {bars(1, 3, white, black), BmpDepth::Smallest, 1, "1 pixel wide: one byte of a 4-byte row"},
        {bars(33, 4, white, black), BmpDepth::Smallest, 1, "33 pixels: 5 bytes, the last partial"},
        {bars(64, 2, white, black), BmpDepth::Smallest, 1, "64 pixels: 8 whole bytes, no padding"},
        {bars(30, 5, cream, navy), BmpDepth::Smallest, 1, "any two colours, in the palette"},
        {bars(9, 5, black, white), BmpDepth::Smallest, 1, "the first pixel's colour is not always white"},
        {filled(7, 2, navy), BmpDepth::Smallest, 1, "one colour"},
        {bars(30, 5, white, black), BmpDepth::TrueColour, 24, "24 bits when asked for"},
        {[] {
             QImage image = bars(31, 4, white, black);
             image.setPixel(5, 2, 0xFFFF0000);
             return image;
         }(),
         BmpDepth::Smallest, 24, "a third colour: 24 bits"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QImage image = row.image;
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        const std::string file = encodeBmp(fromQImage(image), row.depth);
        ASSERT_GT(file.size(), 54u);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(le32(file, 2), file.size()) << "the file size in its header";
        EXPECT_EQ(std::uint8_t(file[28]), row.bits);
        const std::size_t rowBytes =
            row.bits == 1 ? (image.width() + 31) / 32 * 4 : (image.width() * 3 + 3) / 4 * 4;
        EXPECT_EQ(file.size() - le32(file, 10), rowBytes * image.height()) << "rows padded to 4 bytes";
        QImage read;
        ASSERT_TRUE(read.loadFromData(reinterpret_cast<const uchar*>(file.data()), file.size(), "BMP"));
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image);
        EXPECT_EQ(read.dotsPerMeterX(), 11811);
    }
}
