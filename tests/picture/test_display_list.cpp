// The composed picture as data: the display list alone must carry the
// symbol (a decoder reads the bars painted from its rectangles without Qt),
// its bars lie where the module string puts them, its colours and texts are
// final, and the image painted from it is the list's pixels.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "Composition.h"
#include "FontMapping.h"
#include "PixelHelpers.h"
#include "Rendering.h"

using namespace halvex;

namespace {

template <typename Item>
std::vector<Item> itemsOf(const DisplayList& list) {
    std::vector<Item> out;
    for (const DisplayItem& item : list.items)
        if (const Item* i = std::get_if<Item>(&item))
            out.push_back(*i);
    return out;
}

// The list's rectangles of `ink` painted black on white, with no other code
// of ours on the way, plus a quiet zone for the decoders.
oracle::GrayImage inkOf(const DisplayList& list, TColor ink) {
    oracle::GrayImage image;
    image.width = list.width + 40;
    image.height = list.height + 40;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    for (const DisplayRectangle& r : itemsOf<DisplayRectangle>(list))
        if (r.colour == ink)
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x)
                    image.pixels[static_cast<std::size_t>(y + 20) * image.width + x + 20] = 0;
    return oracle::scale(image, 2);
}

// The width of a module code at Ratio 2: classes 0 to 3 are 1, 2, 3 and 4
// narrow modules wide; '0'-'3' spaces, '5'-'8' bars, 'A'-'D' half bars.
int unitsOf(char code) {
    const int widthClass = code >= 'A' ? code - 'A' : code >= '5' ? code - '5' : code - '0';
    return widthClass + 1;
}

struct SymbolCase {
    TBarcodeType type;
    const char* value;
    ZXing::BarcodeFormat format;
    const char* decoded;
    const char* why;
};

const SymbolCase Symbols[] = {
    {bcCode128B, "Halvex 128", ZXing::BarcodeFormat::Code128, "Halvex 128", "ISO/IEC 15417, set B"},
    {bcCodeEAN13, "4006381333931", ZXing::BarcodeFormat::EAN13, "4006381333931",
     "the GS1 EAN-13 example; guard bars longer than the rest"},
    {bcCode39, "ABC-1", ZXing::BarcodeFormat::Code39, "ABC-1", "wide and narrow elements"},
    {bcCode_2_5_interleaved, "12345670", ZXing::BarcodeFormat::ITF, "12345670", "digit pairs"},
};

}  // namespace

TEST(DisplayList, TheRectanglesAloneCarryTheSymbolAtTheModulePositions) {
    for (const SymbolCase& c : Symbols) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.symbology = c.type;
        inputs.value = c.value;
        inputs.modul = 2;
        inputs.quietZone = true;
        inputs.foreground = 0x000080;
        inputs.background = 0xFFFFCC;
        const ComposedPicture composed = composePicture(inputs);
        const PictureLayout& layout = composed.layout;

        // One rectangle a module code, side by side from the quiet zone on.
        const std::vector<DisplayRectangle> bars = itemsOf<DisplayRectangle>(composed.drawing);
        ASSERT_EQ(bars.size(), composed.encoding.modules.size());
        int x = layout.marginLeft;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const char code = composed.encoding.modules[i];
            const bool space = code <= '3';
            SCOPED_TRACE("module " + std::to_string(i) + " '" + std::string(1, code) + "'");
            EXPECT_EQ(bars[i].left, x);
            EXPECT_EQ(bars[i].right, x + unitsOf(code) * inputs.modul - 1);
            EXPECT_EQ(bars[i].top, layout.marginTop);
            EXPECT_EQ(bars[i].colour, space ? inputs.background : inputs.foreground);
            x = bars[i].right + 1;
        }
        EXPECT_EQ(x, layout.marginLeft + layout.contentWidth);

        const auto read = oracle::decodeZxing(inkOf(composed.drawing, inputs.foreground), c.format);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.decoded);
    }
}

TEST(DisplayList, TextsAreWhereTheLayoutPutsThemInTheirFinalColours) {
    // 20 mm, value in 12 points under the bars, line 1 in 12 points and
    // line 2 in 10 points; a 10-module quiet zone of Code 128 (ISO/IEC
    // 15417) left, right, above and below.
    PictureInputs inputs;
    inputs.line1 = "A";
    inputs.line2 = "B";
    inputs.line2Font.SetSize(10);
    inputs.valueFont.Color = 0xCC0000;  // a colour of its own stays
    inputs.foreground = 0x000080;
    inputs.background = 0xFFFFCC;
    inputs.quietZone = true;
    const ComposedPicture composed = composePicture(inputs);
    const std::vector<DisplayText> texts = itemsOf<DisplayText>(composed.drawing);
    ASSERT_EQ(texts.size(), 3u);
    const int margin = 10;
    EXPECT_EQ(composed.layout.marginLeft, margin);
    EXPECT_EQ(composed.layout.marginTop, margin);

    const DisplayText& value = texts[0];
    EXPECT_EQ(value.text, composed.encoding.text);
    EXPECT_EQ(value.text, "12345678");
    const int tw = QFontMetrics(toQFont(inputs.valueFont)).horizontalAdvance("12345678");
    EXPECT_EQ(value.width, tw);
    EXPECT_EQ(value.x, margin + (123 - tw) / 2);
    EXPECT_EQ(value.y, margin + 57);
    EXPECT_EQ(value.font.Color, 0xCC0000u);
    EXPECT_EQ(value.box, inputs.background);

    // H = 56 + 24 + 17 + 15 = 112: A at (1, 80), B at (1, 97).
    EXPECT_EQ(composed.layout.contentHeight, 112);
    const struct {
        const DisplayText& text;
        const char* expected;
        int y;
    } lines[] = {{texts[1], "A", 80}, {texts[2], "B", 97}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.expected);
        EXPECT_EQ(line.text.text, line.expected);
        EXPECT_EQ(line.text.x, margin + 1);
        EXPECT_EQ(line.text.y, margin + line.y);
        EXPECT_EQ(line.text.font.Color, inputs.foreground) << "the engine's black is the foreground";
        EXPECT_EQ(line.text.box, inputs.background);
    }
    EXPECT_EQ(composed.drawing.background, inputs.background);
    EXPECT_EQ(composed.drawing.width, 123 + 2 * margin);
    EXPECT_EQ(composed.drawing.height, 112 + 2 * margin);
}

TEST(DisplayList, TheImageIsTheListsPixels) {
    // Every pixel of every rectangle has the rectangle's colour; outside
    // the bars and the text boxes the background shows.
    PictureInputs inputs;
    inputs.symbology = bcCodeEAN13;
    inputs.value = "4006381333931";
    inputs.modul = 3;
    inputs.quietZone = true;
    inputs.foreground = 0x003300;
    inputs.background = 0xEEEEFF;
    const ComposedPicture composed = composePicture(inputs);
    const QImage image = toQImage(renderImage(composed.drawing));
    ASSERT_EQ(image.size(), QSize(composed.drawing.width, composed.drawing.height));
    const std::vector<DisplayRectangle> bars = itemsOf<DisplayRectangle>(composed.drawing);
    ASSERT_FALSE(bars.empty());
    for (const DisplayRectangle& r : bars) {
        const QRect box = boxOf(image.copy(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1),
                                [&](TColor v) { return v != r.colour; });
        EXPECT_TRUE(box.isNull()) << "rectangle at x = " << r.left;
    }
    EXPECT_EQ(colourAt(image, 0, 0), inputs.background);
    EXPECT_EQ(colourAt(image, image.width() - 1, image.height() - 1), inputs.background);
}

TEST(DisplayList, RotatedBarsArePolygonsAndTheImageStillScans) {
    struct Case {
        double angle;
        bool polygons;
        const char* why;
    } cases[] = {
        {90, true, "a quarter turn: the bars lie across"},
        {180, false, "upside down: still upright rectangles"},
        {270, true, "three quarters"},
        {33, true, "an odd angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.angle = c.angle;
        inputs.modul = 2;
        const ComposedPicture composed = composePicture(inputs);
        const std::size_t modules = composed.encoding.modules.size();
        EXPECT_EQ(itemsOf<DisplayPolygon>(composed.drawing).size(), c.polygons ? modules : 0u);
        EXPECT_EQ(itemsOf<DisplayRectangle>(composed.drawing).size(), c.polygons ? 0u : modules);
        if (c.angle == 33)
            continue;  // no decoder reads a slanted symbol
        const auto read = oracle::decodeZxing(toGray(toQImage(renderImage(composed.drawing))),
                                              ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, "12345678");
    }
}

TEST(DisplayList, EachCompositionStandsAlone) {
    // Nothing carries over from one picture to the next: an EAN-13 with a
    // clamped ratio and a quiet zone, then Code 128 wider and rotated, then
    // the EAN-13 again gives the first picture again.
    PictureInputs ean;
    ean.symbology = bcCodeEAN13;
    ean.value = "4006381333931";
    ean.quietZone = true;
    PictureInputs other;
    other.value = "HALVEX";
    other.modul = 3;
    other.angle = 90;
    other.checksum = true;
    const ComposedPicture first = composePicture(ean);
    composePicture(other);
    const ComposedPicture again = composePicture(ean);
    EXPECT_EQ(again.encoding, first.encoding);
    EXPECT_EQ(again.drawing.items, first.drawing.items);
}
