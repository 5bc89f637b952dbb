// Pictures made for a resolution (files, sheets and rolls), read from their
// display lists: the bars as long on paper as the height asks, and text
// that never overprints other text or the bars and stays inside the
// picture, whatever the fonts' sizes at that resolution.  The window's own
// picture (dpi 0) keeps its layout; test_composition.cpp holds it to it.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRect>

#include <cmath>
#include <string>
#include <vector>

#include "Composition.h"
#include "FontMapping.h"
#include "PixelHelpers.h"
#include "Rendering.h"

using namespace halvex;

namespace {

// A font of `points` at `dpi`, as a label's picture scales the window's
// fonts: points x dpi / 72 pixels.
TFont fontAt(int points, int dpi, const char* face = "MS Sans Serif") {
    // Starts from designTextFont so every other field keeps its default, and changes only the face
    // and the size.
    TFont font = designTextFont();
    font.Name = face;
    // Rounded to the nearest pixel and stored negated, as pixelFont does in the PDF tests; for
    // example, 12 points at 300 dpi is 12 × 300 / 72 = 50 pixels, so Height is -50.
    font.Height = -static_cast<int>(std::nearbyint(points * dpi / 72.0));
    return font;
}

// What seenIn gathers from a display list, so the tests can check the layout without rendering the
// picture.
struct Seen {
    std::vector<QRect> texts;  // each as painted: its advance by its font's ascent and descent
    QRect bars;                // the union of every bar and polygon in the foreground
    // The foreground bars in display-list order, so front() is the first bar drawn.
    std::vector<DisplayRectangle> rectangles;
};

// Rectangles count only in the foreground colour, because a rectangle of another colour puts no
// ink of the bars on the picture; polygons count whatever their colour.
Seen seenIn(const DisplayList& drawing, TColor foreground = clBlack) {
    Seen seen;
    for (const DisplayItem& item : drawing.items) {
        if (const auto* text = std::get_if<DisplayText>(&item)) {
            const QFontMetrics metrics(toQFont(text->font));
            // The height is measured with Qt's own font metrics, so the composer's vertical
            // reserve for each line is checked against a second measure of ascent and descent.
            seen.texts.emplace_back(text->x, text->y, text->width, metrics.ascent() + metrics.descent());
        } else if (const auto* bar = std::get_if<DisplayRectangle>(&item)) {
            if (bar->colour != foreground)
                continue;
            // The two-point QRect is inclusive, so right and bottom are the last pixels: left 10
            // and right 12 give a width of 3.
            seen.bars |= QRect(QPoint(bar->left, bar->top), QPoint(bar->right, bar->bottom));
            seen.rectangles.push_back(*bar);
        } else if (const auto* polygon = std::get_if<DisplayPolygon>(&item)) {
            // Only the corners are added, each as one pixel, so a rotated bar adds the bounding
            // box of its corners.
            for (const TPoint& p : polygon->points)
                seen.bars |= QRect(p.X, p.Y, 1, 1);
        }
    }
    return seen;
}

// Gives "left,top widthxheight" for failure messages.
std::string describe(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

}  // namespace

// Composes each case from its dpi, fonts, lines, angle and flags, then checks that it has the
// expected number of texts, that the bars and every text lie inside the picture, that no text
// meets the bars or another text, and that neither line is reported cut.
TEST(PaperPicture, TextNeverOverprintsAndStaysInsideThePicture) {
    struct Case {
        int dpi;
        Symbology symbology;
        std::string value;
        TFont valueFont;
        std::string line1, line2;
        TFont line1Font, line2Font;
        double angle;
        bool display;
        bool quietZone;
        const char* why;
    } cases[] = {
        {96, bcCode128B, "12345678", designTextFont(), "Cheesy gap", "Best before", fontAt(30, 96),
         designTextFont(), 0, true, false,
         "at 96 a 40-pixel font needs some 45 rows; the window's layout gives it 30 + 5"},
        {300, bcCodeEAN13, "4006381333931", fontAt(12, 300), "Cheese", "Best before 2027", fontAt(12, 300),
         fontAt(12, 300), 0, true, false,
         "12 points at 300 dpi are 50 pixels; the window's reserve was 38 rows a line"},
        {600, bcCode128B, "HALVEX-600", fontAt(12, 600), "gypsy jolly", "quietly", fontAt(14, 600),
         fontAt(10, 600), 0, true, true, "600 dpi: 100-pixel fonts, descenders in both lines, a quiet zone"},
        {300, bcCode39, "ABC", fontAt(8, 300), "Only line one", "", fontAt(24, 300), designTextFont(), 0,
         false, false, "no value: line 1 starts below the bars' last row, not on it"},
        {300, bcCode128B, "ROTATED", fontAt(12, 300), "Turned", "Still apart", fontAt(12, 300),
         fontAt(12, 300), 90, true, false, "rotated bars: the text under their box"},
        {300, bcCodeEAN8, "96385074", fontAt(20, 300), "", "Line two only", designTextFont(), fontAt(12, 300),
         0, true, false, "a value wider than the bars widens the picture; line 2 alone"},
        {300, Symbology(MatrixSymbology::QRCode), "HALVEX", fontAt(12, 300), "Scan me", "QR", fontAt(12, 300),
         fontAt(12, 300), 0, true, false, "a 2D symbol with its value and lines"},
        {203, bcCode128B, "THERMAL", fontAt(12, 203), "A line much wider than the symbol it sits under",
         "short", fontAt(12, 203), fontAt(12, 203), 0, true, false,
         "a line wider than the bars widens the picture instead of being cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.dpi = c.dpi;
        inputs.symbology = c.symbology;
        inputs.value = c.value;
        inputs.valueFont = c.valueFont;
        inputs.line1 = c.line1;
        inputs.line2 = c.line2;
        inputs.line1Font = c.line1Font;
        inputs.line2Font = c.line2Font;
        inputs.angle = c.angle;
        inputs.display = c.display;
        inputs.quietZone = c.quietZone;
        // Scales the module with the resolution: 96 gives 2, 203 gives 3, 300 gives 4 and 600
        // gives 7.
        inputs.modul = c.dpi / 96 + 1;
        const ComposedPicture picture = composePicture(inputs);
        const Seen seen = seenIn(picture.drawing);
        // One text for the value when it is displayed, plus one for each non-empty line; the "Only
        // line one" case expects 1.
        const std::size_t expectedTexts =
            (c.display ? 1 : 0) + (c.line1.empty() ? 0 : 1) + (c.line2.empty() ? 0 : 1);
        // This is an ASSERT because the pairwise checks below index texts and are only meaningful
        // for the right count.
        ASSERT_EQ(seen.texts.size(), expectedTexts);
        ASSERT_FALSE(seen.bars.isEmpty());
        const QRect whole(0, 0, picture.drawing.width, picture.drawing.height);
        EXPECT_TRUE(whole.contains(seen.bars)) << describe(seen.bars);
        for (std::size_t i = 0; i < seen.texts.size(); ++i) {
            const QRect& text = seen.texts[i];
            EXPECT_TRUE(whole.contains(text)) << "text " << i << " at " << describe(text) << " leaves the "
                                              << describe(whole) << " picture";
            // The box is tested against the union of every bar, so a text that sits in a gap
            // between bars still counts as overprinting them.
            EXPECT_FALSE(text.intersects(seen.bars))
                << "text " << i << " at " << describe(text) << " over the bars at " << describe(seen.bars);
            // Each pair is compared once, with j starting past i.
            for (std::size_t j = i + 1; j < seen.texts.size(); ++j)
                EXPECT_FALSE(text.intersects(seen.texts[j]))
                    << "texts " << i << " and " << j << " overlap: " << describe(text) << " and "
                    << describe(seen.texts[j]);
        }
        // The composer must widen the picture for a long line rather than cut it and set these
        // flags.
        EXPECT_FALSE(picture.layout.line1Cut || picture.layout.line2Cut);
    }
}

// The bars' rows from the display list: heightMM at the resolution, to
// half a row; at 96, the screen's, the window's 2.83 pixels a millimetre.
TEST(PaperPicture, BarsAreAsLongOnPaperAsTheHeightAsks) {
    struct Case {
        int dpi;
        int heightMM;
        bool display;
        int rows;
        const char* why;
    } cases[] = {
        {300, 20, true, 236, "20 mm at 300 dpi are 236.2 rows"},
        {300, 20, false, 236, "without text too: the bars keep every row of their height"},
        {600, 15, true, 354, "15 mm at 600 dpi are 354.3 rows"},
        {203, 25, true, 200, "25 mm at 203 dpi are 199.8 rows"},
        {1200, 1, true, 47, "1 mm at 1200 dpi are 47.2 rows"},
        {96, 20, true, 57, "at 96 the window's bars: 20 x 2.83 = 56, and rows 0 to 56"},
        {96, 10, false, 28, "at 96 without text the window's picture: 28 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.dpi = c.dpi;
        inputs.heightMM = c.heightMM;
        inputs.display = c.display;
        const ComposedPicture picture = composePicture(inputs);
        const Seen seen = seenIn(picture.drawing);
        ASSERT_FALSE(seen.rectangles.empty());
        const DisplayRectangle& first = seen.rectangles.front();
        // The rows run from the first bar's top to its bottom, clipped to the picture's last row
        // and counted inclusively: at 96 dpi and 20 mm, 20 × 2.83 = 56.6 truncates to 56, so rows
        // 0 to 56 are 57.
        const int rows = std::min(first.bottom, picture.drawing.height - 1) - first.top + 1;
        EXPECT_EQ(rows, c.rows);
        // At 96 dpi the window's 2.83-pixels-a-millimetre rule sets the height, not true
        // millimetres, so the paper tolerance does not apply.
        if (c.dpi != 96) {
            // The error must be within half a row: at 300 dpi, 236 rows are 19.98 mm, against a
            // tolerance of 0.042 mm.
            EXPECT_LE(std::fabs(rows * 25.4 / c.dpi - c.heightMM), 0.5 * 25.4 / c.dpi);
        }
    }
}

// A height that gives fewer than one pixel or more than 32767, and a resolution that is not
// positive, must each be refused with its message.
TEST(PaperPicture, BarsTooShortOrTallForAnyPictureAreRefused) {
    struct Case {
        int dpi;
        int heightMM;
        const char* message;
        const char* why;
    } cases[] = {
        {300, 0, "The bars would be 0 pixels high at 300 pixels an inch; they need at least one.", "0 mm"},
        {72, -3, "The bars would be -9 pixels high at 72 pixels an inch; they need at least one.",
         "a negative height"},
        {4800, 200, "The bars would be 37794 pixels high; a picture is at most 32767 pixels each way.",
         "200 mm at 4800 dpi"},
        {-5, 20, "The resolution must be a positive number of pixels an inch, not -5.", "no resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.dpi = c.dpi;
        inputs.heightMM = c.heightMM;
        // If composePicture returns, the case fails; if it throws, the exact message is compared.
        try {
            composePicture(inputs);
            ADD_FAILURE() << "expected a refusal";
        } catch (const EBarcodeError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Widened for its text, the picture still holds a whole symbol: the
// decoders read it, the value centred under the bars.
TEST(PaperPicture, AWidenedPictureStillScans) {
    PictureInputs inputs;
    inputs.dpi = 300;
    inputs.symbology = bcCodeEAN8;
    inputs.value = "96385074";
    inputs.modul = 2;
    // 28 points at 300 dpi is 117 pixels, a value font wide enough to pass the bars of EAN-8 at
    // module 2.
    inputs.valueFont = fontAt(28, 300);
    inputs.line1 = "A line that runs well past the bars";
    inputs.line1Font = fontAt(12, 300);
    const ComposedPicture picture = composePicture(inputs);
    const Seen seen = seenIn(picture.drawing);
    ASSERT_EQ(seen.texts.size(), 2u);
    EXPECT_GT(seen.texts[0].width(), seen.bars.width()) << "the value is wider than the bars";
    EXPECT_NEAR(seen.texts[0].center().x(), seen.bars.center().x(), 1) << "and centred under them";
    // right() is inclusive, so the picture's width is right() + 1.
    EXPECT_EQ(picture.drawing.width, seen.texts[1].right() + 1) << "the picture ends where line 1 does";
    const QImage image = toQImage(renderImage(picture.drawing));
    // The whole rendered picture is decoded, so widening it for text must keep the bars whole and
    // readable.
    const auto zx = oracle::decodeZxing(toGray(image), ZXing::BarcodeFormat::EAN8);
    ASSERT_TRUE(zx.has_value());
    EXPECT_EQ(zx->text, "96385074");
}
