// The core's text path against Qt, which the windows draw with: the same
// TFont must measure the same and put its ink in the same places, so that
// a picture is the same whichever of the two draws it.  Qt is the oracle:
// QFontMetrics and QPainter (text antialiasing off) over toQFont's font.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "FontMapping.h"
#include "QtText.h"
#include "TextPath.h"

using namespace halvex;

namespace {

struct FontRow {
    const char* name;
    int height;
    bool bold;
    bool italic;
    bool underline;
    bool strikeOut;
    // Qt draws TrueType glyphs from FreeType's hinted mono bitmaps, as we
    // do, but rasterizes CFF outlines (URW Gothic) its own way: there only
    // the ink's box is compared.
    bool samePixels;
    const char* why;
};

// clang-format off
const FontRow kFonts[] = {
    {"MS Sans Serif",   -11, false, false, false, false, true,  "the program's default font"},
    {"MS Sans Serif",    -8, false, false, false, false, true,  "smallest common size: metrics round from fractions"},
    {"Arial",           -16, true,  false, true,  true,  true,   "real bold face, underline and strike-out"},
    {"Times New Roman", -13, false, false, false, false, true,  "serif face, odd size"},
    {"Times New Roman", -20, false, true,  false, false, true,  "real italic face"},
    {"Times New Roman", -37, true,  true,  true,  false, true,  "bold italic, a thicker underline"},
    {"Courier New",     -11, false, false, false, true,  true,   "monospaced face, strike-out"},
    {"DejaVu Sans",     -14, false, false, false, false, true,  "a face asked for by its own name"},
    {"DejaVu Sans",     -20, true,  true,  false, false, true,  "bold oblique face"},
    {"Century Gothic",  -18, false, false, false, false, false, "CFF outlines (URW Gothic), large line gap"},
    {"Century Gothic",  -18, true,  false, true,  false, false, "the family's Demi as its bold"},
    {"Arial",            19, false, false, false, false, true,  "positive height: a cell height"},
    {"Times New Roman",   0, false, false, false, false, true,  "zero height: the 16-pixel default cell"},
    {"Courier New",      50, true,  false, false, false, true,  "large cell height"},
    {"Arial",           -64, false, false, true,  true,  true,  "largest size Qt draws from hinted bitmaps"},
    {"Arial",           -65, false, false, true,  true,  true,  "from here Qt fills unhinted outlines"},
    {"Times New Roman", -72, false, false, false, false, true,  "outline size, serif"},
    {"WenQuanYi Micro Hei", -16, true, false, false, false, true,  "no bold face: emboldened as Qt does"},
    {"Liberation Sans", -13, false, true,  false, false, true,  "italic CJK falls back on a face without italic"},
};

struct TextRow {
    const char* text;
    const char* why;
};

const TextRow kTexts[] = {
    {"Hello, World 0123", "ASCII"},
    {"AVAWaTo", "kerning pairs"},
    {"Grüße", "Latin-1 letters"},
    {"Αλφάβητο", "Greek"},
    {"Кириллица", "Cyrillic"},
    {"条形码", "CJK: the face lacks it and falls back"},
    {"Code 条形码 12", "Latin and CJK runs in one text"},
    {"a\tb\x01" "c\n", "a tab stop, a control character's missing glyph, a line break"},
    {"A\xFF" "B", "a byte that is not UTF-8: the replacement character"},
};
// clang-format on

TFont fontOf(const FontRow& row) {
    TFont font;
    font.Name = row.name;
    font.Height = row.height;
    font.Bold = row.bold;
    font.Italic = row.italic;
    font.Underline = row.underline;
    font.StrikeOut = row.strikeOut;
    return font;
}

std::string describe(const FontRow& row) {
    return std::string(row.name) + " " + std::to_string(row.height) + (row.bold ? " bold" : "") +
           (row.italic ? " italic" : "") + " (" + row.why + ")";
}

constexpr int kMargin = 12;
constexpr TColor kInk = 0x102030;

struct Ink {
    std::vector<bool> set;
    int width = 0;
    int height = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive box; right < left when empty

    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && set[y * width + x]; }
    bool near(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x + dx, y + dy))
                    return true;
        return false;
    }
};

template <typename IsInk>
Ink inkOf(int width, int height, IsInk isInk) {
    Ink ink;
    ink.width = width;
    ink.height = height;
    ink.set.assign(static_cast<std::size_t>(width) * height, false);
    ink.left = width;
    ink.top = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isInk(x, y)) {
                ink.set[y * width + x] = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

Ink qtInk(const TFont& font, const std::string& text, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QFont q = toQFont(font);
        painter.setFont(q);
        painter.setPen(QColor::fromRgb(toQRgb(kInk)));
        painter.drawText(QPoint(kMargin, kMargin + QFontMetrics(q).ascent()), fromBytes(text));
    }
    return inkOf(width, height, [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu; });
}

Ink ourInk(TextPath& path, const TFont& font, const std::string& text, int width, int height) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
    path.draw(font, text, kMargin, kMargin, kInk, image);
    return inkOf(width, height, [&](int x, int y) {
        const TColor c = image.colour(x, y);
        EXPECT_TRUE(c == 0xFFFFFF || c == kInk) << "a colour that was not asked for";
        return c != 0xFFFFFF;
    });
}

// The first pixel of `a` with no pixel of `b` at most one pixel away.
std::string strayPixel(const Ink& a, const Ink& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) && !b.near(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

TEST(TextPath, MetricsEqualQts) {
    TextPath path;
    for (const FontRow& row : kFonts) {
        const TFont font = fontOf(row);
        const QFontMetrics qt(toQFont(font));
        const TextMetrics ours = path.metrics(font);
        const std::string what = describe(row);
        EXPECT_EQ(ours.ascent, qt.ascent()) << what;
        EXPECT_EQ(ours.descent, qt.descent()) << what;
        EXPECT_EQ(ours.lineSpacing, qt.lineSpacing()) << what;
        EXPECT_EQ(ours.underlinePosition, qt.underlinePos()) << what;
        EXPECT_EQ(ours.strikeOutPosition, -qt.strikeOutPos()) << what;
        EXPECT_EQ(ours.lineThickness, qt.lineWidth()) << what;
    }
}

TEST(TextPath, AdvancesEqualQts) {
    TextPath path;
    for (const FontRow& row : kFonts) {
        const TFont font = fontOf(row);
        const QFontMetrics qt(toQFont(font));
        for (const TextRow& text : kTexts) {
            const int ours = path.advance(font, text.text);
            EXPECT_EQ(ours, qt.horizontalAdvance(fromBytes(text.text)))
                << describe(row) << ": " << text.text << " (" << text.why << ")";
            // Measured again, from the kept width, it stays the same.
            EXPECT_EQ(path.advance(font, text.text), ours);
        }
    }
}

TEST(TextPath, InkLiesWhereQtPutsIt) {
    TextPath path;
    for (const FontRow& row : kFonts) {
        const TFont font = fontOf(row);
        const QFontMetrics qt(toQFont(font));
        for (const TextRow& text : kTexts) {
            const std::string what = describe(row) + ": " + text.text + " (" + text.why + ")";
            const int width = qt.horizontalAdvance(fromBytes(text.text)) + 2 * kMargin + qt.height();
            const int height = qt.lineSpacing() + 2 * kMargin;
            const Ink theirs = qtInk(font, text.text, width, height);
            const Ink ours = ourInk(path, font, text.text, width, height);
            ASSERT_LE(theirs.left, theirs.right) << "Qt drew nothing: " << what;
            EXPECT_NEAR(ours.left, theirs.left, 1) << what;
            EXPECT_NEAR(ours.right, theirs.right, 1) << what;
            EXPECT_NEAR(ours.top, theirs.top, 1) << what;
            EXPECT_NEAR(ours.bottom, theirs.bottom, 1) << what;
            if (!row.samePixels)
                continue;
            // Every pixel of either has one of the other's beside it.
            EXPECT_EQ(strayPixel(ours, theirs), "") << "ours without Qt's: " << what;
            EXPECT_EQ(strayPixel(theirs, ours), "") << "Qt's without ours: " << what;
        }
    }
}

}  // namespace
