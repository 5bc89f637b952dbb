// The composed picture: its size, where its parts go, its limits, and that
// each of the main window's symbologies decodes from it.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <climits>
#include <string>

#include "Composition.h"
#include "FontMapping.h"
#include "PixelHelpers.h"
#include "QtCanvas.h"
#include "Rendering.h"

using namespace halvex;

namespace {

TFont fontOfPoints(int points) {
    TFont f = designTextFont();
    f.SetSize(points);
    return f;
}

// `text` in `font` drawn alone at (x, y) on a white w x h picture.
QImage textAlone(int w, int h, int x, int y, const TFont& font, const std::string& text) {
    QImage image = canvasImage(w, h, 0xFFFFFFFF);
    QtCanvas canvas(image);
    canvas.Font = font;
    canvas.TextOut(x, y, text);
    return image;
}

// Rows first..last of `a` and `b` agree pixel for pixel.
void expectSameRows(const QImage& a, const QImage& b, int first, int last) {
    ASSERT_EQ(a.width(), b.width());
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (colourAt(a, x, y) != colourAt(b, x, y)) {
                ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
                return;
            }
}

bool anyInk(const QImage& image, int firstRow, int lastRow) {
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colourAt(image, x, y) != clWhite)
                return true;
    return false;
}

}  // namespace

TEST(Composition, DefaultPicture) {
    // Code 128B "12345678", 20 mm, value shown in MS Sans Serif 12 points:
    // Hb = 56, H = 56 + 2 x 12 = 80; W = (start + 8 data + check) x 11 + 13
    // modules = 123 (ISO/IEC 15417).  The bars cover rows 0..56; the value
    // is centred with its top at y = 57.
    const PictureInputs inputs;
    const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
    ASSERT_EQ(picture.size(), QSize(123, 80));
    EXPECT_EQ(colourAt(picture, 0, 0), clBlack);     // start character's first bar
    EXPECT_EQ(colourAt(picture, 0, 56), clBlack);    // bars reach row Hb
    EXPECT_EQ(colourAt(picture, 122, 56), clBlack);  // stop's last bar
    const int tw = QFontMetrics(toQFont(inputs.valueFont)).horizontalAdvance("12345678");
    const QImage expected = textAlone(123, 80, (123 - tw) / 2, 57, inputs.valueFont, "12345678");
    expectSameRows(picture, expected, 57, 79);
    EXPECT_TRUE(anyInk(picture, 57, 79));
}

TEST(Composition, TwoLinesWorkedExample) {
    // Line 1 "A" in 12 points, line 2 "B" in 10 points, value in 12 points,
    // 20 mm: H = 56 + 24 + 17 + 15 = 112; A at (1, 80), B at (1, 97).
    PictureInputs inputs;
    inputs.line1 = "A";
    inputs.line1Font = fontOfPoints(12);
    inputs.line2 = "B";
    inputs.line2Font = fontOfPoints(10);
    const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
    ASSERT_EQ(picture.size(), QSize(123, 112));
    QImage expected = textAlone(123, 112, 1, 80, inputs.line1Font, "A");
    {
        QtCanvas canvas(expected);
        canvas.Font = inputs.line2Font;
        canvas.TextOut(1, 97, "B");
    }
    expectSameRows(picture, expected, 80, 111);
    EXPECT_TRUE(anyInk(picture, 80, 96));
    EXPECT_TRUE(anyInk(picture, 97, 111));
}

TEST(Composition, PictureHeights) {
    struct Row {
        int heightMM;
        bool display;
        const char* line1;
        const char* line2;
        int height;
        const char* comment;
    } rows[] = {
        {10, true, "", "", 28 + 24, "10 mm: 28.3 truncated to 28 rows of bars"},
        {1, false, "", "", 2, "1 mm: 2.83 truncated to 2"},
        {20, true, "   ", "", 80, "a line of blanks adds no room"},
        {20, true, "\t \r", "x", 80 + 17, "control characters count as blank; line 2 alone adds s2 + 5"},
        {20, false, "x", "", 56 + 17, "no value: line 1 right under the bars"},
        {0, true, "", "", 24, "0 mm: bars of height 0, room for the value only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        PictureInputs inputs;
        inputs.heightMM = row.heightMM;
        inputs.display = row.display;
        inputs.line1 = row.line1;
        inputs.line2 = row.line2;
        EXPECT_EQ(toQImage(renderImage(composePicture(inputs).drawing)).height(), row.height);
    }
}

TEST(Composition, LineTwoAloneTakesLineOnesPlace) {
    // With line 1 blank, line 2 is drawn at H - s2 - 5 = 80: the place line 1
    // would have had.
    PictureInputs inputs;
    inputs.line2 = "B";
    const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
    ASSERT_EQ(picture.height(), 97);
    const QImage expected = textAlone(123, 97, 1, 80, inputs.line2Font, "B");
    expectSameRows(picture, expected, 80, 96);
}

TEST(Composition, AbsurdPicturesAreRefusedWithAMessage) {
    struct Row {
        int heightMM;
        int fontHeight;
        int valueLength;
        bool display;
        const char* comment;
    } rows[] = {
        {20000, -16, 8, true, "56600 rows of bars: taller than the largest side"},
        {INT_MAX, -16, 8, true, "height in millimetres that overflows on conversion"},
        {INT_MIN, -16, 8, true, "negative height that overflows on conversion"},
        {-50, -16, 8, false, "negative height: a picture of no rows"},
        {20, -100000, 8, true, "a 75000-point value font"},
        {20, INT_MIN, 8, true, "a font height that cannot be negated"},
        {20, -16, 3000, true, "a value 33000 pixels wide"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        PictureInputs inputs;
        inputs.heightMM = row.heightMM;
        inputs.valueFont.Height = row.fontHeight;
        inputs.value = std::string(static_cast<std::size_t>(row.valueLength), '7');
        inputs.display = row.display;
        try {
            toQImage(renderImage(composePicture(inputs).drawing));
            ADD_FAILURE() << "expected the picture to be refused";
        } catch (const EBarcodeError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("The picture would be") ||
                        message.starts_with("The bars would be"))
                << message;
        }
    }
}

TEST(Composition, EngineErrorsPassThrough) {
    PictureInputs inputs;
    inputs.symbology = bcCode128C;
    inputs.value = "12 34";
    try {
        toQImage(renderImage(composePicture(inputs).drawing));
        FAIL() << "expected an encoding error";
    } catch (const EBarcodeError& e) {
        EXPECT_STREQ(e.what(), "Barcode must be numeric");
    }
}

TEST(Composition, RotatedPictureFitsTheBars) {
    // At 90 degrees the bars are Hb + 1 = 57 pixels across and W = 123 down;
    // the value goes under them: H = 122 + 2 x 12, W' = 57.  Every edge of the
    // bars' box is touched by a bar.
    PictureInputs inputs;
    inputs.angle = 90;
    const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
    ASSERT_EQ(picture.size(), QSize(57, 122 + 24));
    const QRect bars = boxOf(picture.copy(0, 0, 57, 123), [](TColor v) { return v == clBlack; });
    EXPECT_EQ(bars, QRect(0, 0, 57, 123));
    EXPECT_TRUE(anyInk(picture, 124, picture.height() - 1));
    // Still a symbol: zxing, trying rotations, reads the upright bars.
    const auto zx = oracle::decodeZxing(toGray(picture), ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(zx.has_value());
    EXPECT_EQ(zx->text, "12345678");
    // An odd angle: the bars' box still starts at (0, 0) and fills the width.
    inputs.angle = 33;
    const QImage odd = toQImage(renderImage(composePicture(inputs).drawing));
    // The value's box starts at the row after the bars' lowest row, which is
    // the picture's height less 2 x 12 for the value.
    const int barsRows = odd.height() - 24 + 1;
    const QRect oddBars = boxOf(odd.copy(0, 0, odd.width(), barsRows), [](TColor v) { return v == clBlack; });
    EXPECT_EQ(oddBars.topLeft(), QPoint(0, 0));
    EXPECT_EQ(oddBars.width(), odd.width());
    EXPECT_EQ(oddBars.height(), barsRows);
}

TEST(Composition, TheQuietZoneTurnsWithTheSymbol) {
    // EAN-13 at 2 pixels a module: 11 modules before its start, 7 after its
    // end (ISO/IEC 15420 table 5), 7 along the bars.  A positive angle turns
    // the bars counter-clockwise: at 90 degrees the start is at the bottom.
    // The clear space is counted from each edge of the picture to the
    // nearest bar, in modules.
    struct Case {
        double angle;
        int left, top, right, bottom;
        const char* why;
    } cases[] = {
        {0, 11, 7, 7, 7, "upright: the start at the left; row Hb is the bars', not the zone's"},
        {90, 7, 7, 7, 11, "the start at the bottom, the end at the top"},
        {180, 7, 7, 11, 7, "upside down: the start at the right"},
        {270, 7, 11, 7, 7, "the start at the top"},
        {-90, 7, 11, 7, 7, "-90 is 270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.symbology = bcCodeEAN13;
        inputs.value = "4006381333931";
        inputs.modul = 2;
        inputs.quietZone = true;
        inputs.display = false;
        inputs.angle = c.angle;
        const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
        const QRect bars = boxOf(picture, [](TColor v) { return v == clBlack; });
        ASSERT_FALSE(bars.isEmpty());
        EXPECT_EQ(bars.left(), 2 * c.left);
        EXPECT_EQ(bars.top(), 2 * c.top);
        EXPECT_EQ(picture.width() - 1 - bars.right(), 2 * c.right);
        EXPECT_EQ(picture.height() - 1 - bars.bottom(), 2 * c.bottom);
        // Turned upright again, the symbol is whole: 95 modules of bars.
        EXPECT_EQ(c.angle == 0 || c.angle == 180 ? bars.width() : bars.height(), 95 * 2);
    }
}

// One composed picture per symbology of the main window's list, with values
// as the window hands them over (gathered, completed with the check digit).
struct SymbologyCase {
    const char* item;
    TBarcodeType type;
    const char* value;
    ZXing::BarcodeFormat format;
    const char* decoded;
};

void PrintTo(const SymbologyCase& c, std::ostream* os) {
    *os << c.item;
}

class ComposedSymbology : public testing::TestWithParam<SymbologyCase> {};

TEST_P(ComposedSymbology, DecodesToItsValue) {
    const SymbologyCase& c = GetParam();
    PictureInputs inputs;
    inputs.symbology = c.type;
    inputs.value = c.value;
    inputs.line1 = "Line one";
    inputs.line2 = "Line two";
    const QImage picture = toQImage(renderImage(composePicture(inputs).drawing));
    const oracle::GrayImage gray = toGray(picture);
    const auto zx = oracle::decodeZxing(gray, c.format);
    ASSERT_TRUE(zx.has_value()) << c.item;
    EXPECT_EQ(zx->text, c.decoded) << c.item;
    const auto zb = oracle::decodeZbar(gray);
    ASSERT_TRUE(zb.has_value()) << c.item;
    // zbar reports UPC-A as the EAN-13 number it is part of: a leading 0.
    const std::string zbarExpected =
        c.type == bcCodeUPC_A ? "0" + std::string(c.decoded) : std::string(c.decoded);
    EXPECT_EQ(zb->text, zbarExpected) << c.item;
}

// Check digits of the EAN/UPC values are those printed on the products the
// numbers come from (GS1 examples); decoders report UPC-A as 12 digits.
INSTANTIATE_TEST_SUITE_P(
    MainWindowList, ComposedSymbology,
    testing::Values(
        SymbologyCase{"Code 128B", bcCode128B, "Halvex 128", ZXing::BarcodeFormat::Code128, "Halvex 128"},
        SymbologyCase{"EAN128", bcCodeEAN128B, "0112345678901231", ZXing::BarcodeFormat::Code128,
                      "0112345678901231"},
        SymbologyCase{"Code 39", bcCode39, "ABC-1", ZXing::BarcodeFormat::Code39, "ABC-1"},
        SymbologyCase{"Code 93", bcCode93, "CODE 93", ZXing::BarcodeFormat::Code93, "CODE 93"},
        SymbologyCase{"Code 25", bcCode_2_5_interleaved, "12345670", ZXing::BarcodeFormat::ITF, "12345670"},
        SymbologyCase{"EAN13", bcCodeEAN13, "4006381333931", ZXing::BarcodeFormat::EAN13, "4006381333931"},
        SymbologyCase{"EAN8", bcCodeEAN8, "96385074", ZXing::BarcodeFormat::EAN8, "96385074"},
        SymbologyCase{"UPC_A", bcCodeUPC_A, "036000291452", ZXing::BarcodeFormat::UPCA, "036000291452"},
        SymbologyCase{"Code 128C", bcCode128C, "12345678", ZXing::BarcodeFormat::Code128, "12345678"}),
    [](const testing::TestParamInfo<SymbologyCase>& info) {
        std::string name;
        for (const char* p = info.param.item; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });
