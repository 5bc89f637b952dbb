// A label design drawn: each object at its place, within its box, turned;
// barcodes on the dot grid that scan as their filled values, refused
// rather than cut when they do not fit; images read once and a JPEG
// embedded in a PDF as its own bytes.

#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BarcodeError.h"
#include "DesignPicture.h"
#include "JpegWriter.h"
#include "PdfWriter.h"
#include "ScanOracle.h"
#include "SheetError.h"
#include "TempDir.h"

using namespace halvex;

namespace {

// All pictures are drawn at 300 dots per inch, so one millimetre is 300 / 25.4 ≈ 11.81 pixels and
// one pixel about 0.085 mm. Tolerances below are given in these pixels.
constexpr int kDpi = 300;
constexpr double kPixelsPerMm = kDpi / 25.4;
constexpr double kPixel = 1 / kPixelsPerMm;  // mm

// Builds a design of the given size in mm holding the objects in the order given. Only the size
// and the objects vary between tests; the template name is always the same.
LabelDesign labelOf(double width, double height, std::vector<DesignObject> objects) {
    LabelDesign design;
    design.templateName = "test";
    design.labelWidth = width;
    design.labelHeight = height;
    design.objects = std::move(objects);
    return design;
}

// `what` is deduced, so a barcode, text, shape or image object can be passed directly and stored
// as the object's content. It is unturned unless a turn is given.
DesignObject at(DesignBox box, auto what, QuarterTurn turn = QuarterTurn::None) {
    DesignObject object;
    object.box = box;
    object.turn = turn;
    object.what = what;
    return object;
}

// Only the low 24 bits, the colour, are compared. A pixel therefore counts as ink whenever its
// colour differs from pure white, whatever its alpha byte.
bool isInk(std::uint32_t pixel) {
    return (pixel & 0xFFFFFFu) != 0xFFFFFFu;
}

// The smallest rectangle of pixels that are not white, in mm; empty when
// there are none.
struct Extent {
    // The fields start inverted so the first ink pixel sets all four edges. `right` stays below
    // zero exactly when no ink was found, which is what empty() tests.
    double left = 1e9, top = 1e9, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};
// Scans only the pixels inside `within` (in mm) and widens the extent by each ink pixel's whole
// square. For example, a lone ink pixel in column 59 gives left 59 / 11.81 ≈ 4.996 mm and right 60
// / 11.81 ≈ 5.08 mm. The default box is larger than any label here, so it covers the whole
// picture.
Extent inkExtent(const RasterImage& image, DesignBox within = {0, 0, 1e6, 1e6}) {
    Extent e;
    // Box edges become pixel indices by truncation. The start is clamped at zero and the end at
    // the picture's size, so a box reaching past the picture reads only the pixels it actually
    // has.
    const int x0 = std::max(0, static_cast<int>(within.x * kPixelsPerMm));
    const int y0 = std::max(0, static_cast<int>(within.y * kPixelsPerMm));
    const int x1 = std::min(image.width, static_cast<int>((within.x + within.width) * kPixelsPerMm));
    const int y1 = std::min(image.height, static_cast<int>((within.y + within.height) * kPixelsPerMm));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (isInk(image.pixels[std::size_t(y) * image.width + x])) {
                e.left = std::min(e.left, x / kPixelsPerMm);
                e.right = std::max(e.right, (x + 1) / kPixelsPerMm);
                e.top = std::min(e.top, y / kPixelsPerMm);
                e.bottom = std::max(e.bottom, (y + 1) / kPixelsPerMm);
            }
    return e;
}

// Makes the 8-bit grey image the scan oracle reads. Red, green and blue are weighted 30:59:11 in
// integer arithmetic and alpha is ignored, so black gives 0 and white gives 255.
oracle::GrayImage grayOf(const RasterImage& image) {
    oracle::GrayImage gray;
    gray.width = image.width;
    gray.height = image.height;
    for (std::uint32_t p : image.pixels) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        gray.pixels.push_back(static_cast<unsigned char>((r * 30 + g * 59 + b * 11) / 100));
    }
    return gray;
}

// A record's fields, filled the simple way the tests need.
FieldFill recordFill(std::string value) {
    // Only the first "${ean}" is replaced (6 is the placeholder's length); any other text comes
    // back unchanged.
    return [value](std::string_view text) {
        std::string out(text);
        const std::size_t at = out.find("${ean}");
        if (at != std::string::npos)
            out.replace(at, 6, value);
        return out;
    };
}

// Writes a PNG of one ARGB colour, with alpha in the top byte, so image tests have a file of known
// pixel size and colour.
void writePng(const std::filesystem::path& path, int width, int height, std::uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* c = cairo_create(s);
    // Each channel is taken from the packed value and scaled to the 0–1 range that cairo expects.
    cairo_set_source_rgba(c, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_paint(c);
    cairo_destroy(c);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

}  // namespace

// One object of each kind goes on a 99.1 x 67.7 mm label, and each is then found where its box
// says. The logo is a 40 x 20 pixel PNG in the temporary directory, which is also handed to the
// painter as the base for relative file names.
TEST(DesignPicture, EachObjectStandsInItsBox) {
    const TempDir dir;
    writePng(dir / "logo.png", 40, 20, 0xFF2040C0);
    BarcodeObject ean;
    ean.value = "${ean}";
    ean.xDimension = 0.33;
    ean.barHeight = 15;
    TextObject name;
    name.text = "Grüße aus Köln";
    name.points = 9;
    ShapeObject frame;
    frame.kind = ShapeKind::Box;
    frame.lineWidth = 0.5;
    // `why` only names each object for the reader; just the objects themselves go into the design.
    struct Placed {
        const char* why;
        DesignObject object;
    };
    const Placed placed[] = {
        {"a box's outline", at({1, 1, 97, 65}, frame)},
        {"a text", at({5, 4, 60, 8}, name)},
        {"an image, its proportions kept", at({70, 4, 20, 20}, ImageObject{"logo.png"})},
        {"a barcode", at({5, 30, 60, 32}, ean)},
    };
    std::vector<DesignObject> objects;
    for (const Placed& p : placed)
        objects.push_back(p.object);
    // The fill turns the barcode's "${ean}" into the record's value as the picture is made.
    DesignPainter painter(labelOf(99.1, 67.7, objects), {kDpi, dir.path()});
    const RasterImage image = painter.picture(kDpi, recordFill("4006381333931"));

    // Each search box is widened by about 1 mm past its object's box, so ink just outside the box
    // would still be seen.
    const Extent text = inkExtent(image, {4, 3, 62, 10});
    ASSERT_FALSE(text.empty());
    EXPECT_NEAR(text.left, 5, 0.5) << "left-aligned text starts at its box";
    EXPECT_GE(text.top, 4);
    const Extent logo = inkExtent(image, {69, 3, 22, 22});
    ASSERT_FALSE(logo.empty());
    // Scaled up from 0.5 mm pixels, its edges are blurred by half of one.
    EXPECT_NEAR(logo.left, 70, 0.3);
    EXPECT_NEAR(logo.right, 90, 0.3);
    // Worked example: the 2:1 logo fitted into a 20 mm square is 20 x 10 mm, which leaves 5 mm
    // above and below it. That puts the top at 4 + 5 = 9 mm and the bottom at 19 mm.
    EXPECT_NEAR(logo.top, 4 + 5, 0.3) << "a 2:1 image in a square box is centred, half its height";
    EXPECT_NEAR(logo.bottom, 4 + 15, 0.3);
    // Samples the pixel at (80, 14) mm, the middle of the logo, to check that its colour arrives
    // unchanged apart from alpha.
    const std::uint32_t centre =
        image.pixels[std::size_t(14 * kPixelsPerMm) * image.width + int(80 * kPixelsPerMm)];
    EXPECT_EQ(centre & 0xFFFFFF, 0x2040C0u);
    // Searching the whole picture finds the frame at {1, 1, 97, 65} as the outermost ink. The 0.1
    // mm tolerance is about 1.2 pixels.
    const Extent outline = inkExtent(image);
    EXPECT_NEAR(outline.left, 1, 0.1);
    EXPECT_NEAR(outline.right, 98, 0.1) << "the outline stays inside its box";

    // The barcode: centred in its box with its quiet zones (11 modules
    // before, 7 after), and reading as the record's value.
    const Extent bars = inkExtent(image, {4.5, 29.5, 61, 33});
    // Worked example: the box's centre is 5 + 60 / 2 = 35 mm. Because the quiet zones are unequal,
    // the bars' own centre shifts right by (11 − 7) / 2 × 0.33 = 0.66 mm, and this must hold
    // within two pixels.
    EXPECT_NEAR((bars.left + bars.right) / 2, 35 + (11 - 7) / 2.0 * 0.33, 2 * kPixel);
    // The whole picture is decoded, so the text, logo and frame around the barcode must not stop
    // it from being read.
    const auto read = oracle::decodeZxing(grayOf(image), ZXing::BarcodeFormat::EAN13);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "4006381333931");
}

// At 0.254 mm the module is a whole number of dots, so each bar edge can land on a pixel edge.
// Each of the four quarter turns is drawn on its own 60 mm square label.
TEST(DesignPicture, BarcodesAreOnTheDotGridAndScanTurnedEveryWay) {
    BarcodeObject code;
    code.symbology = "Code128B";
    code.value = "HALVEX-42";
    code.xDimension = 0.254;  // 3 dots at 300 dpi
    code.barHeight = 10;
    code.showValue = false;  // antialiased text would hide a grey bar edge
    for (const QuarterTurn turn :
         {QuarterTurn::None, QuarterTurn::Quarter, QuarterTurn::Half, QuarterTurn::ThreeQuarters}) {
        const bool sideways = turn == QuarterTurn::Quarter || turn == QuarterTurn::ThreeQuarters;
        // A sideways symbol gets its box's width and height swapped, so the same 45 x 20 mm space
        // is offered along the symbol's length. The origin is not on a whole pixel (3.3 mm ≈ 38.98
        // pixels).
        const DesignBox box = sideways ? DesignBox{3.3, 2.7, 20, 45} : DesignBox{3.3, 2.7, 45, 20};
        // The value holds no placeholder, so the painter has no base directory and the picture is
        // made with an empty fill.
        DesignPainter painter(labelOf(60, 60, {at(box, code, turn)}), {kDpi, {}});
        const RasterImage image = painter.picture(kDpi, {});
        // Every pixel is black or white: no bar edge falls between dots.
        int grey = 0;
        for (std::uint32_t p : image.pixels)
            grey += (p & 0xFFFFFF) != 0 && (p & 0xFFFFFF) != 0xFFFFFF;
        const Extent bars = inkExtent(image);
        const auto read = oracle::decodeZxing(grayOf(image), ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(read) << int(turn);
        EXPECT_EQ(read->text, "HALVEX-42") << int(turn);
        // The bars must stay inside the box, with 0.01 mm of slack for the mm edges computed from
        // pixel counts.
        EXPECT_GE(bars.left, box.x - 0.01) << int(turn);
        EXPECT_LE(bars.right, box.x + box.width + 0.01) << int(turn);
        EXPECT_GE(bars.top, box.y - 0.01) << int(turn);
        EXPECT_LE(bars.bottom, box.y + box.height + 0.01) << int(turn);
        EXPECT_EQ(grey, 0) << int(turn);
        // Bars run across the symbol's length: upright unless turned sideways.
        const double across = sideways ? bars.bottom - bars.top : bars.right - bars.left;
        EXPECT_GT(across, 20) << int(turn);
    }
}

// Each case must throw a SheetError whose message contains the expected phrase. A case that
// returns normally is reported with its `why`.
TEST(DesignPicture, WhatCannotBeDrawnIsRefused) {
    BarcodeObject ean;
    ean.value = "${ean}";
    ean.xDimension = 0.33;
    ean.barHeight = 15;
    struct Case {
        const char* why;
        LabelDesign design;
        std::string value;
        std::string message;
    };
    BarcodeObject unknown = ean;
    unknown.symbology = "NoSuchCode";
    // Worked example: 95 modules plus 11 + 7 of quiet zone make 113 × 0.33 ≈ 37.3 mm, more than
    // the 20 mm box. The second box starts at 50 mm and is 20 mm wide, so it ends at 70 mm, past
    // the 60 mm label.
    const Case cases[] = {
        {"a barcode wider than its box", labelOf(60, 30, {at({1, 1, 20, 25}, ean)}), "4006381333931",
         "its box is 20 x 25 mm"},
        {"a box off the label", labelOf(60, 30, {at({50, 1, 20, 25}, ean)}), "4006381333931",
         "is not on the label"},
        {"an unknown symbology", labelOf(60, 30, {at({1, 1, 50, 25}, unknown)}), "4006381333931",
         "there is no symbology 'NoSuchCode'"},
        {"an image that is not there",
         labelOf(60, 30, {at({1, 1, 10, 10}, ImageObject{"/no/such/logo.png"})}), "",
         "there is no file /no/such/logo.png"},
    };
    for (const Case& c : cases) {
        try {
            // Both building the painter and drawing sit inside the try, so a refusal from either
            // one counts.
            DesignPainter painter(c.design, {kDpi, {}});
            painter.picture(kDpi, recordFill(c.value));
            ADD_FAILURE() << c.why << ": nothing refused";
        } catch (const SheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.why << ": " << e.what();
        }
    }
    // A value the symbology cannot carry exactly is the engine's refusal.
    DesignPainter painter(labelOf(60, 30, {at({1, 1, 50, 25}, ean)}), {kDpi, {}});
    // This value differs from the valid 4006381333931 only in its last digit. The refusal
    // therefore comes from the barcode engine as EBarcodeError, not as SheetError.
    EXPECT_THROW(painter.picture(kDpi, recordFill("4006381333932")), EBarcodeError) << "a wrong check digit";
}

// The same overlong 14-point text goes in a 30 x 12 mm box, once wrapped and once shrunk. Either
// way its ink must stay inside the box, and the ink's height shows which fit was applied.
TEST(DesignPicture, TextNeverLeavesItsBox) {
    TextObject text;
    text.text = "A long product name that cannot possibly fit on one line of this box, and more";
    text.points = 14;
    for (const TextFit fit : {TextFit::Wrap, TextFit::Shrink}) {
        text.fit = fit;
        const DesignBox box{4, 4, 30, 12};
        DesignPainter painter(labelOf(40, 20, {at(box, text)}), {kDpi, {}});
        const RasterImage image = painter.picture(kDpi, {});
        const Extent all = inkExtent(image);
        ASSERT_FALSE(all.empty());
        // Within a pixel: the box's edge may halve one.
        EXPECT_GE(all.left, box.x - kPixel);
        EXPECT_LE(all.right, box.x + box.width + kPixel);
        EXPECT_GE(all.top, box.y - kPixel);
        EXPECT_LE(all.bottom, box.y + box.height + kPixel);
        if (fit == TextFit::Wrap)
            EXPECT_GT(all.bottom - all.top, 6) << "wrapped: two lines of 14 points";
        else
            EXPECT_LT(all.bottom - all.top, 3) << "shrunk: one line, far smaller than 14 points";
    }
}

// A flat 64 x 32 photo is encoded as JPEG, written to a file, then drawn twice onto one PDF page.
// The PDF must contain the file's exact bytes exactly once.
TEST(DesignPicture, AJpegGoesIntoThePdfAsItsOwnBytes) {
    const TempDir dir;
    RasterImage photo;
    photo.width = 64;
    photo.height = 32;
    photo.pixels.assign(64 * 32, 0xFF808040u);
    const std::string jpeg = encodeJpeg(photo);
    std::ofstream(dir / "photo.jpg", std::ios::binary) << jpeg;
    // More than 100 bytes keeps the later search from matching a very short string somewhere else
    // in the PDF.
    ASSERT_GT(jpeg.size(), 100u);

    DesignPainter painter(labelOf(50, 30, {at({5, 5, 40, 20}, ImageObject{"photo.jpg"})}),
                          {kDpi, dir.path()});
    std::string pdf;
    {
        // The page size is converted from mm to points. Every byte the file writes arrives through
        // the lambda and is appended to `pdf`.
        PdfFile file([&](std::string_view bytes) { pdf += bytes; }, 50 * kPointsPerMillimetre,
                     30 * kPointsPerMillimetre, "test");
        painter.paint(file.context(), 0, 0, {});
        painter.paint(file.context(), 0, 0, {});  // twice: embedded once
        file.finish();
    }
    const std::size_t first = pdf.find(jpeg);
    ASSERT_NE(first, std::string::npos) << "the JPEG's bytes, unchanged";
    // Searching again from one byte past the first match finds any second copy.
    EXPECT_EQ(pdf.find(jpeg, first + 1), std::string::npos) << "once, however often it is drawn";
}

// An SVG logo is drawn as a drawing: at its place with its colours in a
// picture, and as shapes, not an image, in a PDF.  One with no size of
// its own but a viewBox keeps the viewBox's proportions.
TEST(DesignPicture, AnSvgImageIsDrawnAsShapes) {
    // Three SVG files are written: one with its own width and height, one with only a viewBox, and
    // one cut off in the middle of an element.
    const TempDir dir;
    std::ofstream(dir / "sized.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                                        R"(<rect width="200" height="100" fill="#c02040"/></svg>)";
    std::ofstream(dir / "viewbox.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)"
                                          R"(<rect width="200" height="100" fill="#c02040"/></svg>)";
    std::ofstream(dir / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect";
    for (const char* file : {"sized.svg", "viewbox.svg"}) {
        SCOPED_TRACE(file);
        const LabelDesign design = labelOf(50, 40, {at({5, 5, 40, 30}, ImageObject{file})});
        DesignPainter painter(design, {kDpi, dir.path()});
        const RasterImage image = painter.picture(kDpi, {});
        const Extent logo = inkExtent(image);
        ASSERT_FALSE(logo.empty());
        // 2:1 in a 40 x 30 mm box: 40 x 20 mm, centred.
        EXPECT_NEAR(logo.left, 5, 2 * kPixel);
        EXPECT_NEAR(logo.right, 45, 2 * kPixel);
        EXPECT_NEAR(logo.top, 10, 2 * kPixel);
        EXPECT_NEAR(logo.bottom, 30, 2 * kPixel);
        // The pixel at (25, 20) mm, the drawing's centre, must have the rectangle's fill colour.
        EXPECT_EQ(image.pixels[std::size_t(20 * kPixelsPerMm) * image.width + int(25 * kPixelsPerMm)] &
                      0xFFFFFF,
                  0xC02040u);

        std::string pdf;
        PdfFile file_([&](std::string_view bytes) { pdf += bytes; }, 50 * kPointsPerMillimetre,
                      40 * kPointsPerMillimetre, "test");
        painter.paint(file_.context(), 0, 0, {});
        file_.finish();
        // "/Subtype /Image" is how a PDF marks an image object. Its absence shows the SVG went in
        // as paths.
        EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos) << "shapes, not an image";
    }
    try {
        // Only the painter is built here, with no drawing call: the broken file must be refused at
        // construction, with its name in the message.
        DesignPainter(labelOf(50, 40, {at({5, 5, 40, 30}, ImageObject{"broken.svg"})}), {kDpi, dir.path()});
        ADD_FAILURE() << "a broken SVG file drawn";
    } catch (const SheetError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.svg"), std::string::npos) << e.what();
    }
}
