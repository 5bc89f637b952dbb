// A picture's PDF, written by cairo from its display list, read back by
// poppler (pdfinfo, pdftoppm, pdftotext, pdffonts), which is not ours: the
// page is exactly the picture, a pixel 1/dpi inch; the rendered page scans
// as its value; rectangles cover exactly their pixels; text is text, found
// where the picture puts it, in a font the file embeds.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "../printing/PrintTestSupport.h"
#include "Composition.h"
#include "PdfWriter.h"
#include "PixelHelpers.h"
#include "TextPath.h"

using namespace halvex;

namespace {

std::string savedPdf(const QTemporaryDir& dir, const std::string& bytes) {
    const std::string file = dir.filePath(QStringLiteral("picture.pdf")).toStdString();
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The page rendered in colour by pdftoppm at `dpi`.
QImage colourPage(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    if (!printtest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                     QStringLiteral("-singlefile"), pdf, base}))
        return {};
    return QImage(base + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

TFont pixelFont(const std::string& name, int pixels) {
    TFont font;
    font.Name = name;
    font.Height = -pixels;
    return font;
}

}  // namespace

TEST(PdfWriter, ThePageIsExactlyThePictureAndEachRectangleItsPixels) {
    const struct {
        int width, height, dpi;
        const char* why;
    } cases[] = {
        {100, 60, 254, "28.3465 x 17.0079 pt: no whole points"},
        {157, 41, 300, "37.68 x 9.84 pt"},
        {96, 300, 96, "one pixel a point and a third: 72 x 225 pt"},
        {1201, 37, 1200, "the fine grid: 72.06 x 2.22 pt"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DisplayList list;
        list.width = c.width;
        list.height = c.height;
        list.background = 0xFFFF00;  // yellow
        // A red bar, a white one inside it and a rectangle of the
        // background's colour over the red one, which a vector file leaves
        // out: the red bar stays whole.
        list.items.push_back(DisplayRectangle{10, 5, 29, 24, 0xFF0000});
        list.items.push_back(DisplayRectangle{40, 5, 40, 24, 0xFFFFFF});
        list.items.push_back(DisplayRectangle{12, 7, 14, 9, 0xFFFF00});
        const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(list, c.dpi)));

        ASSERT_EQ(printtest::pdfPageCount(pdf), 1);
        const auto [width, height] = printtest::pdfPageSizePoints(pdf, 1);
        EXPECT_NEAR(width, c.width * 72.0 / c.dpi, 0.001);
        EXPECT_NEAR(height, c.height * 72.0 / c.dpi, 0.001);

        // At the picture's own resolution one picture pixel is one pixel
        // (pdftoppm may add a row or column for a size a hair over whole).
        const QImage page = colourPage(pdf, c.dpi);
        ASSERT_TRUE(page.width() - c.width == 0 || page.width() - c.width == 1) << page.width();
        ASSERT_TRUE(page.height() - c.height == 0 || page.height() - c.height == 1) << page.height();
        const QImage picture = page.copy(0, 0, c.width, c.height);
        EXPECT_EQ(boxOf(picture, [](TColor p) { return p == 0xFF0000; }), QRect(10, 5, 20, 20));
        EXPECT_EQ(boxOf(picture, [](TColor p) { return p == 0xFFFFFF; }), QRect(40, 5, 1, 20));
        EXPECT_EQ(colourAt(page, 0, 0), 0xFFFF00u) << "the background";
        EXPECT_EQ(colourAt(page, c.width - 1, c.height - 1), 0xFFFF00u) << "the background";
    }
}

TEST(PdfWriter, ARotatedBarIsItsPolygonFilledAndOutlined) {
    // A bar turned 45 degrees, filled and outlined in black with the
    // one-pixel pen through its corners, and an outline alone in blue.
    DisplayList list;
    list.width = 120;
    list.height = 120;
    list.items.push_back(DisplayPolygon{{TPoint{20, 40}, TPoint{40, 20}, TPoint{60, 40}, TPoint{40, 60}}});
    list.items.push_back(DisplayPolygon{
        {TPoint{70, 70}, TPoint{110, 70}, TPoint{110, 110}, TPoint{70, 110}}, 0, false, 0x0000FF, 3});
    QTemporaryDir dir;
    const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(list, 72)));
    const QImage page = colourPage(pdf, 72 * 4);
    ASSERT_FALSE(page.isNull());
    const auto dark = [](TColor p) { return (p & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p >> 16) < 64; };
    // Through the corners, half the one-pixel pen beyond them.
    const QRect diamond = boxOf(page.copy(0, 0, 260, 260), dark);
    EXPECT_NEAR(diamond.left(), 20 * 4 - 2, 2);
    EXPECT_NEAR(diamond.right() + 1, 60 * 4 + 2, 2);
    EXPECT_NEAR(diamond.top(), 20 * 4 - 2, 2);
    EXPECT_NEAR(diamond.bottom() + 1, 60 * 4 + 2, 2);
    EXPECT_TRUE(dark(colourAt(page, 40 * 4, 40 * 4))) << "filled";
    // The outline only: a 3-pixel blue pen, the square's inside white.
    const auto blue = [](TColor p) { return (p & 0xFF) > 192 && (p >> 16) < 64; };
    const QRect square = boxOf(page, blue);
    EXPECT_NEAR(square.left(), 70 * 4 - 6, 1);
    EXPECT_NEAR(square.right() + 1, 110 * 4 + 6, 1);
    EXPECT_EQ(colourAt(page, 90 * 4, 90 * 4), 0xFFFFFFu) << "not filled";
    EXPECT_TRUE(blue(colourAt(page, 70 * 4, 90 * 4)));
}

TEST(PdfWriter, APictureScansAsItsValue) {
    const struct {
        Symbology symbology;
        std::string value;
        int dpi;
        ZXing::BarcodeFormat format;
        const char* why;
    } cases[] = {
        {bcCode128B, "HALVEX-128", 300, ZXing::BarcodeFormat::Code128,
         "a row of bars at a printer's resolution"},
        {bcCodeEAN13, "4006381333931", 600, ZXing::BarcodeFormat::EAN13, "EAN-13 with its guard bars long"},
        {MatrixSymbology::QRCode, "https://example.com/Halvex?q=1", 203, ZXing::BarcodeFormat::QRCode,
         "a 2D symbol at a thermal printer's resolution"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs;
        inputs.symbology = c.symbology;
        inputs.value = c.value;
        inputs.dpi = c.dpi;
        inputs.paperBars = true;
        inputs.modul = c.dpi / 96 + 1;
        const ComposedPicture composed = composePicture(inputs);
        const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(composed.drawing, c.dpi)));
        const QImage page = printtest::pdfPageImage(pdf, 1, c.dpi);
        ASSERT_NEAR(page.width(), composed.layout.width, 1);
        ASSERT_NEAR(page.height(), composed.layout.height, 1);
        const auto read = oracle::decodeZxing(toGray(page, 40, 1), c.format);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.value);
    }
}

// Each line at its place: pdftotext puts a word from its first glyph's
// origin, and its box over the baseline.  The fonts are in the file, so
// that a reader without them shows the same text.
TEST(PdfWriter, TextIsTextAtItsPlaceInAnEmbeddedFont) {
    const struct {
        std::string text;
        TFont font;
        int x, y;
        const char* why;
    } cases[] = {
        {"Grüße", pixelFont("Arial", 40), 30, 20, "Latin-1 beyond ASCII"},
        {"Склад", pixelFont("Times New Roman", 36), 260, 20, "Cyrillic, a serif face"},
        {"条形码", pixelFont("MS Sans Serif", 48), 30, 120,
         "Chinese, from the face fontconfig falls back on"},
        {"Courier", pixelFont("Courier New", 30), 260, 120, "a fixed-pitch face"},
    };
    TextPath fonts;
    DisplayList list;
    list.width = 600;
    list.height = 220;
    for (const auto& c : cases)
        list.items.push_back(
            DisplayText{c.x, c.y, c.text, c.font, std::nullopt, fonts.advance(c.font, c.text)});
    const int dpi = 144;  // a pixel half a point
    QTemporaryDir dir;
    const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(list, dpi)));

    const std::vector<printtest::PdfWord> words = printtest::pdfPageWords(pdf, 1);
    ASSERT_EQ(words.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const printtest::PdfWord& word = words[i];
        EXPECT_EQ(word.text.toStdString(), c.text);
        const double toPoints = 72.0 / dpi;
        const TextMetrics metrics = fonts.metrics(c.font);
        EXPECT_NEAR(word.xMin, c.x * toPoints, 1.0);
        EXPECT_NEAR(word.xMax, (c.x + fonts.advance(c.font, c.text)) * toPoints, 1.5);
        const double baseline = (c.y + metrics.ascent) * toPoints;
        EXPECT_LT(word.yMin, baseline);
        EXPECT_GT(word.yMax, baseline);
        EXPECT_NEAR(word.yMax - word.yMin, (metrics.ascent + metrics.descent) * toPoints,
                    (metrics.ascent + metrics.descent) * toPoints / 3);
    }

    // pdffonts: name, type, encoding, then emb, sub, uni as yes or no.
    const auto table = printtest::run(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(table.has_value());
    const QStringList lines = table->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_GE(lines.size(), 4) << "a face for each font: " << table->toStdString();
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(fields.size(), 7);
        const qsizetype emb = fields.size() - 5;
        EXPECT_EQ(fields[emb], QStringLiteral("yes")) << "embedded";
        EXPECT_EQ(fields[emb + 1], QStringLiteral("yes")) << "a subset";
        EXPECT_EQ(fields[emb + 2], QStringLiteral("yes")) << "with its text's characters";
    }
}

// The box goes under the text, as wide as the item says and as high as the
// font's ascent and descent; the underline and the strike-out run the
// text's advance at the font's positions (the underline's top, the
// strike-out's middle).
TEST(PdfWriter, TheTextsBoxAndLinesAreWhereTheFontPutsThem) {
    TextPath fonts;
    TFont font = pixelFont("Arial", 40);
    font.Color = 0x0000FF;
    font.Underline = true;
    font.StrikeOut = true;
    const std::string text = "HALVEX";
    const int advance = fonts.advance(font, text);
    const TextMetrics metrics = fonts.metrics(font);
    DisplayList list;
    list.width = 400;
    list.height = 100;
    list.items.push_back(DisplayText{20, 10, text, font, TColor{0x00FF00}, advance + 30});
    QTemporaryDir dir;
    const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(list, 96)));
    const QImage page = colourPage(pdf, 96);
    ASSERT_EQ(page.size(), QSize(400, 100));

    const QRect box = boxOf(page, [](TColor p) { return p != 0xFFFFFF; });
    EXPECT_EQ(box, QRect(20, 10, advance + 30, metrics.ascent + metrics.descent));
    EXPECT_EQ(colourAt(page, 20 + advance + 20, 12), 0x00FF00u) << "the box beyond the text";

    const int baseline = 10 + metrics.ascent;
    const auto blue = [](TColor p) { return (p & 0xFF) > 160 && ((p >> 8) & 0xFF) < 96; };
    const struct {
        int top;
        const char* why;
    } lines[] = {
        {baseline + metrics.underlinePosition, "the underline, under the baseline"},
        {baseline + metrics.strikeOutPosition - metrics.lineThickness / 2,
         "the strike-out, centred through the capitals"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.why);
        const QRect seen =
            boxOf(page.copy(0, line.top, 400, metrics.lineThickness), blue).translated(0, line.top);
        EXPECT_EQ(seen.left(), 20);
        EXPECT_EQ(seen.right() + 1, 20 + advance);
        EXPECT_EQ(seen.height(), metrics.lineThickness);
    }
}

TEST(PdfWriter, AFileThatCannotBeWrittenSaysWhy) {
    // The sink throws as a full disk would: that is what the writer throws,
    // and nothing more goes to the sink.
    int writes = 0;
    bool thrown = false;
    try {
        PdfFile pdf(
            [&](std::string_view) {
                ++writes;
                throw std::runtime_error("No space left on device");
            },
            100, 100, "Full");
        pdf.finish();
    } catch (const std::runtime_error& error) {
        thrown = true;
        EXPECT_EQ(std::string(error.what()), "No space left on device");
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(writes, 1);

    const struct {
        double width, height;
        const char* why;
    } sizes[] = {{0, 100, "no width"},
                 {100, -1, "a negative height"},
                 {std::numeric_limits<double>::infinity(), 100, "an endless width"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.why);
        EXPECT_THROW(PdfFile([](std::string_view) {}, size.width, size.height, "None"), EBarcodeError);
    }
    EXPECT_THROW(encodePdf(DisplayList{10, 10, clWhite, {}}, 0), EBarcodeError) << "no resolution";
}

// Files one after another, each with text paths of their own, each embed
// the font of their own text: none takes a face over from a file before.
TEST(PdfWriter, EachFileEmbedsTheFontsOfItsOwnText) {
    const struct {
        const char* face;
        const char* embedded;  // as pdffonts names it, after the subset's tag
        const char* text;
    } cases[] = {
        {"Arial", "LiberationSans", "Sans"},
        {"Times New Roman", "LiberationSerif", "Serif"},
        {"Courier New", "LiberationMono", "Mono"},
        {"Arial", "LiberationSans", "Again"},
        {"Times New Roman", "LiberationSerif", "Twice"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        const TFont font = pixelFont(c.face, 30);
        DisplayList list{300, 60, clWhite, {}};
        list.items.push_back(DisplayText{10, 10, c.text, font, std::nullopt, 0});
        const QString pdf = QString::fromStdString(savedPdf(dir, encodePdf(list, 96)));
        const auto table = printtest::run(QStringLiteral("pdffonts"), {pdf});
        ASSERT_TRUE(table.has_value());
        const QStringList lines = table->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(lines.size(), 1) << table->toStdString();
        const QString name = lines[0].section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(name.section(QLatin1Char('+'), 1).toStdString(), c.embedded);
        const auto words = printtest::pdfPageWords(pdf, 1);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].text.toStdString(), c.text);
    }
}
