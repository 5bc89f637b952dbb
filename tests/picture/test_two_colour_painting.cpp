// The 1-bit files' own painting: whatever it paints must be, bit for bit,
// what painting the 32-bit picture and packing it gives (the oracle here),
// and where it cannot be it must say so rather than guess.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "Composition.h"
#include "PixelHelpers.h"
#include "PngWriter.h"
#include "Rendering.h"
#include "TextPath.h"
#include "TwoColourPainting.h"

using namespace halvex;

namespace {

// Direct means paintTwoColours produced the 1-bit rows itself. Painter means it returned nullopt,
// leaving the picture to be painted in 32 bits and packed.
enum class Way { Direct, Painter };

// Checks `list` in both files' row layouts: the same bits and colours as
// the painted picture packed, or nullopt exactly where that picture holds
// a third colour; and which way it went.
void expectAsPainted(const DisplayList& list, Way expected) {
    // A single TextPath both renders the oracle picture and is handed to paintTwoColours, so both
    // measure and draw with the same faces.
    TextPath fonts;
    const QImage painted = toQImage(renderImage(list, &fonts));
    // Both layouts are checked for the same width: PNG rows run top-down and BMP rows bottom-up,
    // each with its own byte layout per row.
    for (const RowLayout& layout : {pngRowLayout(list.width), bmpRowLayout(list.width)}) {
        SCOPED_TRACE(layout.bottomUp ? "BMP rows" : "PNG rows");
        TwoColours packed;
        // packTwoColours reports whether the painted picture holds at most two colours, filling
        // packed when it does.
        const bool twoColours = packTwoColours(fromQImage(painted), layout, packed);
        const std::optional<TwoColours> direct = paintTwoColours(list, layout, fonts);
        // The way is checked first, so a Direct case that returns nullopt, or a Painter case that
        // paints, fails here.
        EXPECT_EQ(direct.has_value(), expected == Way::Direct);
        if (!direct)
            continue;
        // A direct result implies the oracle picture packs. The ASSERT stops the test before the
        // unfilled packed is read.
        ASSERT_TRUE(twoColours) << "painted directly, yet the painted picture holds a third colour";
        // The palette entries must match in order, so the colour that becomes bit 0 must be the
        // same as well.
        EXPECT_EQ(direct->first, packed.first);
        EXPECT_EQ(direct->second, packed.second);
        ASSERT_EQ(direct->rows.size(), packed.rows.size());
        // The rows are compared byte by byte. The first mismatch ends the test and reports its
        // index.
        for (std::size_t i = 0; i < packed.rows.size(); ++i)
            ASSERT_EQ(direct->rows[i], packed.rows[i]) << "first differing byte " << i;
    }
}

// Builds a text item in the design font with the given ink. Its width is measured by the same text
// path that will draw it, and no box is set.
DisplayText textAt(int x, int y, std::string text, TColor ink = clBlack) {
    DisplayText item;
    item.x = x;
    item.y = y;
    item.text = std::move(text);
    item.font = designTextFont();
    item.font.Color = ink;
    TextPath fonts;
    item.width = fonts.advance(item.font, item.text);
    return item;
}

}  // namespace

// Every linear symbology, composed under each variant, must paint directly exactly where the
// oracle allows it.
TEST(TwoColourPainting, ComposedPicturesOfEveryLinearSymbology) {
    const struct {
        Symbology type;
        const char* value;
    } symbols[] = {
        {bcCode_2_5_interleaved, "12345670"},
        {bcCode_2_5_industrial, "1234"},
        {bcCode_2_5_matrix, "1234"},
        {bcCode39, "ABC-1"},
        {bcCode39Extended, "Ab+1"},
        {bcCode128A, "ABC"},
        {bcCode128B, "Halvex 128"},
        {bcCode128C, "123456"},
        {bcCode93, "CODE 93"},
        {bcCode93Extended, "Code 93"},
        {bcCodeMSI, "1234"},
        {bcCodePostNet, "12345"},
        {bcCodeCodabar, "40156"},
        {bcCodeEAN8, "96385074"},
        {bcCodeEAN13, "4006381333931"},
        {bcCodeUPC_A, "036000291452"},
        {bcCodeUPC_E0, "01234565"},
        {bcCodeUPC_E1, "11234562"},
        {bcCodeUPC_Supp2, "12"},
        {bcCodeUPC_Supp5, "12345"},
        {bcCodeEAN128A, "ABC"},
        {bcCodeEAN128B, "Abc"},
        {bcCodeEAN128C, "123456"},
    };
    // Each variant changes the default inputs, states which way it expects, and names itself for
    // the trace.
    const struct {
        void (*set)(PictureInputs&);
        Way way;
        const char* why;
    } variants[] = {
        {[](PictureInputs&) {}, Way::Direct, "as the window draws it: the value under the bars"},
        {[](PictureInputs& i) { i.quietZone = true; }, Way::Direct,
         "a quiet zone: the top-left pixel is paper"},
        {[](PictureInputs& i) { i.modul = 3; }, Way::Direct, "wide modules"},
        {[](PictureInputs& i) {
             i.line1 = "Shelf 4 Ärger €";  // A with diaeresis: ink above the capitals; € beyond Latin-1
             i.line2 = "Wg jq";
         },
         Way::Direct, "two text lines, an accent and descenders"},
        {[](PictureInputs& i) {
             i.foreground = 0x800000;  // navy
             i.background = 0xCCFFFF;
             i.valueFont.Color = 0x800000;
         },
         Way::Direct, "colours of the user's"},
        {[](PictureInputs& i) {
             i.valueFont.Height = -40;
             i.valueFont.Bold = true;
         },
         Way::Direct, "a large bold value"},
        {[](PictureInputs& i) { i.display = false; }, Way::Direct, "bars alone"},
        {[](PictureInputs& i) { i.angle = 90; }, Way::Direct,
         "turned a right angle: upright rectangles still"},
        {[](PictureInputs& i) { i.angle = 180; }, Way::Direct, "upside down"},
        {[](PictureInputs& i) { i.angle = 30; }, Way::Painter,
         "turned 30 degrees: slanted bars are polygons"},
        {[](PictureInputs& i) {
             i.line1 = "red";
             i.line1Font.Color = TColor{0x0000FF};
         },
         Way::Painter, "a line in red: a third colour"},
    };
    // 23 symbologies times 11 variants gives 253 pictures, each checked in both row layouts.
    for (const auto& symbol : symbols) {
        for (const auto& variant : variants) {
            SCOPED_TRACE(std::string(symbol.value) + ", " + variant.why);
            PictureInputs inputs;
            inputs.symbology = symbol.type;
            inputs.value = symbol.value;
            variant.set(inputs);
            const ComposedPicture composed = composePicture(inputs);
            // Only 90 and 180 degree turns that show some text count here. A 30 degree turn keeps
            // its Painter expectation from the table.
            const bool textTurned = (inputs.angle == 90 || inputs.angle == 180) &&
                                    (inputs.display || !inputs.line1.empty() || !inputs.line2.empty());
            // Turned text is painted on its own picture turned, which may
            // or may not fit its margin; either way it must be right.
            if (textTurned) {
                TextPath fonts;
                const RowLayout layout = pngRowLayout(composed.drawing.width);
                // paintTwoColours is asked first which way it took, and that answer becomes the
                // expectation, so only its bits are held to the oracle.
                const bool direct = paintTwoColours(composed.drawing, layout, fonts).has_value();
                expectAsPainted(composed.drawing, direct ? Way::Direct : Way::Painter);
            } else {
                expectAsPainted(composed.drawing, variant.way);
            }
        }
    }
}

// Small lists built by hand on a 40 × 30 picture probe clipping, overpainting, byte boundaries,
// text and colours one at a time.
TEST(TwoColourPainting, HandMadeListsAtTheEdges) {
    const struct {
        std::vector<DisplayItem> items;
        TColor background;
        Way way;
        const char* why;
    } cases[] = {
        {{}, clWhite, Way::Direct, "nothing but paper: both palette entries the paper's"},
        {{DisplayRectangle{0, 0, 3, 29, clBlack}, DisplayRectangle{4, 0, 5, 29, clWhite},
          DisplayRectangle{6, 0, 8, 29, clBlack}},
         clWhite,
         Way::Direct,
         "a bar at the top-left corner: the bits turn over"},
        {{DisplayRectangle{-5, -5, 2, 40, clBlack}, DisplayRectangle{37, 3, 80, 9, clBlack}},
         clWhite,
         Way::Direct,
         "bars reaching beyond every edge are cut there"},
        {{DisplayRectangle{2, 2, 30, 20, clBlack}, DisplayRectangle{10, 5, 12, 25, clWhite},
          DisplayRectangle{13, 2, 14, 20, clBlack}},
         clWhite,
         Way::Direct,
         "paper over ink, runs of unequal heights"},
        {{DisplayRectangle{3, 0, 3, 29, clBlack}, DisplayRectangle{4, 0, 11, 29, clBlack},
          DisplayRectangle{12, 0, 20, 29, clWhite}, DisplayRectangle{21, 0, 39, 29, clBlack}},
         clWhite,
         Way::Direct,
         "a run across byte boundaries, in one row and copied down"},
        {{DisplayRectangle{0, 0, 39, 29, clBlack}, DisplayRectangle{0, 0, 39, 29, clWhite}},
         clWhite,
         Way::Direct,
         "ink painted over by paper: one colour left"},
        {{DisplayRectangle{1, 1, 5, 5, clBlack}, DisplayRectangle{7, 1, 9, 5, TColor{0x0000FF}}},
         clWhite,
         Way::Painter,
         "a third colour"},
        {{textAt(2, 4, "Wg Ä")}, clWhite, Way::Direct, "text alone"},
        {{DisplayRectangle{0, 0, 39, 29, clBlack}, textAt(1, 2, "Ab", clWhite)},
         clWhite,
         Way::Direct,
         "paper-coloured text on ink"},
        {{textAt(-6, -7, "Wide text here")}, clWhite, Way::Direct, "text cut by the top and left edges"},
        {{[] {
              // The lambda returns a text item with a white box, which is then placed under a full
              // black rectangle on black paper.
              DisplayText boxed = textAt(3, 6, "12");
              boxed.box = clWhite;
              return DisplayItem(boxed);
          }(),
          DisplayRectangle{0, 0, 39, 29, clBlack}},
         clBlack,
         Way::Direct,
         "a boxed text under ink"},
        {{DisplayRectangle{0, 10, 39, 12, clBlack},
          [] {
              // Here the boxed text comes after the bar, so its white box must clear the bar's ink
              // beneath the text.
              DisplayText boxed = textAt(4, 5, "45");
              boxed.box = clWhite;
              return DisplayItem(boxed);
          }()},
         clWhite,
         Way::Direct,
         "a text's box clears the bar under it"},
        {{textAt(2, 2, "x", TColor{0xFF0000}), DisplayRectangle{0, 20, 10, 25, clBlack}},
         clWhite,
         Way::Painter,
         "ink of a third colour"},
        {{DisplayPolygon{
             {TPoint{1, 1}, TPoint{5, 1}, TPoint{7, 9}, TPoint{2, 9}}, clBlack, true, clBlack, 1}},
         clWhite,
         Way::Painter,
         "a slanted bar is the painter's"},
    };
    // Each case keeps its own background, so the cases on black paper test paper that is not
    // white.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DisplayList list;
        list.width = 40;
        list.height = 30;
        list.background = c.background;
        list.items = c.items;
        expectAsPainted(list, c.way);
    }
}
