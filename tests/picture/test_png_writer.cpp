// The PNG writer's own 1-bit encoding: every level must give back the very
// pixels, for pictures whose rows stress the row and run matching.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "PixelHelpers.h"
#include "PngWriter.h"

using namespace halvex;

namespace {

// Reads four bytes at `at` as one big-endian number, the byte order PNG uses for chunk lengths and
// CRCs: bytes 00 00 00 0D give 13. The caller must keep at + 3 inside the string.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// The IDAT chunks' data; checks each chunk's CRC on the way.
std::string idatOf(const std::string& png) {
    std::string data;
    // The walk starts after the 8-byte signature. Each chunk takes 4 bytes of length, 4 of type,
    // its data and 4 of CRC, so at + 12 <= size means at least an empty chunk still fits.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        // The CRC covers the type and the data but not the length, so it starts at at + 4 and
        // spans length + 4 bytes. The stored sum follows the data at at + 8 + length.
        const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        EXPECT_EQ(crc32(0, bytes, length + 4), be32(png, at + 8 + length)) << type << " chunk's CRC";
        // IDAT data is appended in file order, so a zlib stream split over several IDAT chunks
        // reaches uncompress as one stream.
        if (type == "IDAT")
            data += png.substr(at + 8, length);
        // Steps past length, type, data and CRC: a 13-byte IHDR moves `at` by 25.
        at += 12 + length;
    }
    return data;
}

// Format_RGB32 reads back as 0xFFRRGGBB, so pixels compare directly with the opaque QRgb constants
// used below.
QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST(PngWriter, TwoColourPicturesComeBackPixelForPixel) {
    // Both colours carry alpha 0xFF, as pixel() on an RGB32 image does, so no pixel is counted
    // wrong for its alpha alone.
    constexpr QRgb white = 0xFFFFFFFF, black = 0xFF000000;
    struct Row {
        const char* comment;
        QImage image;
    };
    std::vector<Row> rows;
    // A barcode-like picture: bars over many equal rows, then a row of
    // "text", odd width so the last byte is partial.
    {
        // 253 pixels pack into 32 bytes a row, and the last byte holds 5 pixels. The bars cover
        // rows 0 to 69, so those rows repeat exactly.
        QImage image = filled(253, 90, white);
        QPainter p(&image);
        for (int x = 3; x < 250; x += 7)
            p.fillRect(x, 0, 1 + x % 3, 70, QColor(black));
        p.fillRect(40, 75, 5, 9, QColor(black));
        p.fillRect(100, 78, 40, 2, QColor(black));
        rows.push_back({"bars and text: repeats of the row above, runs of white", image});
    }
    {
        // The black pixel moves one column a row with period 3, so the data repeats every three
        // rows of 2 bytes each.
        QImage image = filled(3, 700, white);
        for (int y = 0; y < 700; ++y)
            image.setPixel(y % 3, y, black);
        rows.push_back({"3 pixels wide: rows of 2 bytes, matches longer than 258 bytes", image});
    }
    {
        // 4100 pixels give 513 bytes plus the filter byte. Rows 0 and 1 are alike, and so are rows
        // 3 and 4.
        QImage image = filled(4100, 5, white);
        QPainter p(&image);
        p.fillRect(0, 0, 2050, 2, QColor(black));
        p.fillRect(1000, 3, 17, 2, QColor(black));
        rows.push_back({"rows of 514 bytes: the row above beyond distance 258", image});
    }
    {
        // 32767 pixels pack into 4096 bytes, 4097 with the filter byte.
        QImage image = filled(32767, 3, white);
        QPainter p(&image);
        p.fillRect(32760, 0, 7, 2, QColor(black));
        rows.push_back({"widest picture: the row above 4097 bytes back", image});
    }
    {
        // Navy and cream are neither black nor white, so the 1-bit form must still keep the two
        // colours apart.
        QImage image = filled(123, 77, 0xFF000080);
        std::mt19937 random(7);
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 123; ++x)
                if (random() & 1)
                    image.setPixel(x, y, 0xFFFFFFCC);
        rows.push_back({"noise in navy and cream: every byte value as a literal", image});
    }
    rows.push_back({"1 x 1, one colour", filled(1, 1, white)});
    {
        // Each row is the one above with one pixel changed every 1 to 300
        // bytes at random: matches of every length from 3 to 258.
        QImage image = filled(8 * 400, 300, white);
        // A fixed seed makes every run draw the same picture.
        std::mt19937 random(11);
        for (int y = 1; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)), image.width(), line);
            // x moves in whole multiples of 8, so each flipped pixel opens a byte and changes lie
            // 1 to 300 bytes apart.
            for (int x = static_cast<int>(random() % 300) * 8; x < image.width();
                 x += (1 + random() % 300) * 8)
                line[x] = line[x] == white ? black : white;
        }
        rows.push_back({"matches of every length", image});
    }
    // Rows of 2 to 32768 bytes: the row above at every distance code.
    for (int stride :
         {2,   3,   4,   6,    8,    12,   16,   24,   32,   48,   64,    96,    128,   192,   256,
          384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576, 32767, 32768}) {
        // 8 × (stride − 1) pixels fill stride − 1 bytes, so with the filter byte a row is exactly
        // `stride` bytes long.
        QImage image = filled(8 * (stride - 1), 3, white);
        for (int x = 0; x < image.width(); x += 5)
            image.setPixel(x, 0, black);
        QPainter p(&image);
        // Row 1 becomes a copy of row 0 while row 2 stays white, so row 1 matches the bytes
        // exactly one row back.
        p.drawImage(0, 1, image.copy(0, 0, image.width(), 1));
        rows.push_back({"a repeated row", image});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        // Every picture is encoded at each of these levels, and each must round-trip.
        for (int level : {-1, 0, 1, 9}) {
            SCOPED_TRACE(level);
            const std::string png = encodePng(fromQImage(row.image), level);
            // 33 bytes cover the signature and the whole IHDR chunk, so png[24], IHDR's bit-depth
            // byte (8 + 4 + 4 + 4 + 4), exists.
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png[24], 1) << "1-bit depth";
            // zlib itself checks the stream and its Adler-32 sum.
            const std::string idat = idatOf(png);
            // A 1-bit row takes ceil(width / 8) bytes after its filter byte: 253 pixels give 32 +
            // 1 = 33.
            const std::size_t rowBytes = (static_cast<std::size_t>(row.image.width()) + 7) / 8 + 1;
            // `raw` holds exactly the expected size. A stream inflating to more fails uncompress,
            // and one inflating to fewer shows in rawSize below.
            std::string raw(rowBytes * row.image.height(), '\0');
            uLongf rawSize = static_cast<uLongf>(raw.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                 reinterpret_cast<const Bytef*>(idat.data()),
                                 static_cast<uLong>(idat.size())),
                      Z_OK);
            EXPECT_EQ(rawSize, raw.size());
            QImage back;
            // Qt's own PNG decoder reads the file, independent of this program's reader.
            ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                          static_cast<int>(png.size()), "PNG"));
            ASSERT_EQ(back.size(), row.image.size());
            const QImage got = back.convertToFormat(QImage::Format_RGB32);
            // Counting mismatches keeps a failure to one line instead of one per pixel.
            int wrong = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x)
                    wrong += got.pixel(x, y) != row.image.pixel(x, y);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// On a 40-pixel row, x 0 lies in the first byte, 13 in the second, and 36 and 39 in the last.
TEST(PngWriter, AThirdColourAnywhereKeepsFullColour) {
    // One pixel of a third colour, in the first bytes' pixels, in the middle
    // or in the last, partial byte of a row, must not be lost to 1 bit.
    for (const QPoint at : {QPoint(0, 0), QPoint(13, 4), QPoint(36, 9), QPoint(39, 2)}) {
        SCOPED_TRACE(at.x());
        QImage image = filled(40, 10, 0xFFFFFFFF);
        // Black every third pixel on row 5 makes the picture two-coloured before the third colour
        // is added.
        for (int x = 0; x < 40; x += 3)
            image.setPixel(x, 5, 0xFF000000);
        image.setPixel(at, 0xFFCC0000);
        const std::string png = encodePng(fromQImage(image), 1);
        ASSERT_GT(png.size(), 33u);
        // Depth 8 at the IHDR's bit-depth byte shows the writer left the 1-bit form.
        EXPECT_EQ(png[24], 8) << "8 bits a sample";
        QImage back;
        ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                      static_cast<int>(png.size()), "PNG"));
        const QImage got = back.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(got.size(), image.size());
        EXPECT_EQ(got.pixel(at), 0xFFCC0000u);
        // The black dots must survive beside the third colour too.
        EXPECT_EQ(got.pixel(3, 5), 0xFF000000u);
    }
}
