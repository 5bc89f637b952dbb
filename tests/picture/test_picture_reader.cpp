// Reading picture files back, as --verify does: our own files give back
// their very pixels, files of another writer (Qt's) too, and bytes that are
// no such file, or a header that asks for more than a picture may be, give
// nothing rather than a crash or an allocation of its size.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <string>

#include "BmpWriter.h"
#include "JpegWriter.h"
#include "PictureReader.h"
#include "PixelHelpers.h"
#include "PngWriter.h"
#include "Rendering.h"

using namespace halvex;

namespace {

// Bars of two colours, or with a third colour in a corner, `width` wide.
RasterImage barsOf(int width, int height, bool thirdColour) {
    RasterImage picture = filledImage(width, height, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 3) % 2 == 0)
                picture.row(y)[x] = opaquePixel(0x000080);
    if (thirdColour)
        picture.row(0)[0] = opaquePixel(0xC04020);
    picture.dotsPerMeterX = 11811;  // 300 an inch
    picture.dotsPerMeterY = 11811;
    return picture;
}

std::string qtWritten(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TEST(PictureReader, OurFilesGiveBackTheirPixels) {
    struct Case {
        const char* why;
        RasterImage picture;
        std::string (*encode)(const RasterImage&);
    };
    const Case cases[] = {
        {"1-bit PNG, a width not a multiple of 8", barsOf(37, 5, false),
         [](const RasterImage& p) { return encodePng(p, 1); }},
        {"1-bit PNG, zlib's compressor", barsOf(64, 3, false),
         [](const RasterImage& p) { return encodePng(p, 9); }},
        {"8-bit RGB PNG: three colours", barsOf(29, 4, true),
         [](const RasterImage& p) { return encodePng(p, 1); }},
        {"1-bit BMP, rows padded to four bytes", barsOf(33, 6, false),
         [](const RasterImage& p) { return encodeBmp(p, BmpDepth::Smallest); }},
        {"24-bit BMP", barsOf(31, 4, true), [](const RasterImage& p) { return encodeBmp(p); }},
        {"one pixel", barsOf(1, 1, false), [](const RasterImage& p) { return encodePng(p, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<RasterImage> back = readPicture(c.encode(c.picture));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, c.picture.width);
        EXPECT_EQ(back->height, c.picture.height);
        EXPECT_EQ(back->pixels, c.picture.pixels);
        EXPECT_EQ(back->dotsPerMeterX, c.picture.dotsPerMeterX);
    }
}

TEST(PictureReader, JpegComesBackNearlyAsItWas) {
    const RasterImage picture = barsOf(48, 16, false);
    const std::optional<RasterImage> back = readPicture(encodeJpeg(picture, 90));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width, picture.width);
    ASSERT_EQ(back->height, picture.height);
    // Lossy: each pixel near its colour, and dark bars stay dark.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const bool dark = (picture.colour(x, y) & 0xFF) < 0xFF;
            const int blue = static_cast<int>(back->colour(x, y) & 0xFF);
            EXPECT_EQ(dark, blue < 0xC0) << x << "," << y;
        }
}

TEST(PictureReader, AnotherWritersFilesReadAsThatWriterReadsThem) {
    // Qt writes PNG with filters of its own choice, and BMP at 24 bits for
    // a picture without alpha.
    QImage image(45, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 30, (x * y) % 256));
    for (const char* format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const std::optional<RasterImage> back = readPicture(qtWritten(image, format));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->pixels, fromQImage(image).pixels);
    }
}

TEST(PictureReader, RefusesWhatIsNoPictureOrTooLarge) {
    const std::string png = encodePng(barsOf(40, 4, true), 1);
    const std::string bmp = encodeBmp(barsOf(40, 4, true));
    std::string hugePng = png;
    hugePng[16] = '\x7F';  // IHDR width 0x7Fxxxxxx
    std::string hugeBmp = bmp;
    hugeBmp[21] = '\x40';  // width beyond any picture
    std::string brokenZlib = png;
    brokenZlib[png.find("IDAT") + 6] ^= 0x55;
    struct Case {
        const char* why;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"text", "hello, world"},
        {"a PNG cut short", png.substr(0, png.size() / 2)},
        {"a PNG's signature alone", png.substr(0, 8)},
        {"a PNG header asking for two billion columns", hugePng},
        {"a PNG whose pixels do not inflate", brokenZlib},
        {"a BMP cut short", bmp.substr(0, 60)},
        {"a BMP header asking for a billion columns", hugeBmp},
        {"a JPEG's marker alone", "\xFF\xD8\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(readPicture(c.bytes).has_value());
    }
}
