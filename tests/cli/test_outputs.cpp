// render's output formats, each read back by a reader that is not ours:
// Qt's and djpeg's decoders, an XML parser, poppler's pdftoppm and
// pdftotext, and zbar/zxing on the pixels.

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "CliSupport.h"
#include "JpegFacts.h"

using namespace halvex;

using namespace clitest;
using namespace jpegfacts;

namespace {

struct SvgRect {
    double x, y, width, height;
    std::string fill;
};

// The <rect> elements with their fill and the x/y of the enclosing
// group's translation, read by Qt's XML stream parser.
std::vector<SvgRect> svgRects(const std::string& text, std::vector<std::string>* texts = nullptr) {
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::vector<std::pair<std::string, std::pair<double, double>>> groups;
    std::vector<SvgRect> rects;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("g")) {
            std::string fill = groups.empty() ? "" : groups.back().first;
            std::pair<double, double> shift = groups.empty() ? std::pair{0.0, 0.0} : groups.back().second;
            const auto a = xml.attributes();
            if (a.hasAttribute("fill"))
                fill = a.value("fill").toString().toStdString();
            const QString transform = a.value("transform").toString();
            if (transform.startsWith("matrix(")) {
                const QStringList m = transform.mid(7).chopped(1).split(',');
                if (m.size() == 6)
                    shift = {m[4].toDouble(), m[5].toDouble()};
            }
            groups.push_back({fill, shift});
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("g")) {
            groups.pop_back();
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("rect")) {
            const auto a = xml.attributes();
            const auto shift = groups.empty() ? std::pair{0.0, 0.0} : groups.back().second;
            rects.push_back({a.value("x").toDouble() + shift.first, a.value("y").toDouble() + shift.second,
                             a.value("width").toDouble(), a.value("height").toDouble(),
                             groups.empty() ? "" : groups.back().first});
        } else if (texts && xml.isStartElement() && xml.name() == QStringLiteral("text")) {
            texts->push_back(xml.readElementText().toStdString());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rects;
}

}  // namespace

TEST(RenderOutputs, RasterFormatsOpenElsewhereAndDecode) {
    // Code 128 "HALVEX-42" with its quiet zone: zbar reads the file's own
    // pixels, no margin added by the test.  The JPEG is lossy, so it is
    // read as grey through djpeg's decoder as well as Qt's.
    TempFolder dir;
    for (const char* name : {"a.png", "a.bmp", "a.jpg"}) {
        SCOPED_TRACE(name);
        const Outcome run = cli({"render", "-t", "Code128B", "-v", "HALVEX-42", "--modul", "2",
                                 "--quiet-zone", "-o", dir / name});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image(QString::fromStdString(dir / name));
        ASSERT_FALSE(image.isNull());
        // 10 + 11 x (start + 9 + check) + 13 + 10 modules (ISO/IEC 15417), 2 pixels each.
        EXPECT_EQ(image.width(), (10 + 11 * 11 + 13 + 10) * 2);
        const auto zbar = oracle::decodeZbar(toGray(image, 0, 1));
        ASSERT_TRUE(zbar.has_value());
        EXPECT_EQ(zbar->text, "HALVEX-42");
    }
    EXPECT_EQ(
        shell("djpeg -grayscale -outfile " + quoted(dir / "a.pgm") + " " + quoted(dir / "a.jpg")).exitCode,
        0);
    const QImage viaDjpeg(QString::fromStdString(dir / "a.pgm"));
    ASSERT_FALSE(viaDjpeg.isNull());
    const auto zx = oracle::decodeZxing(toGray(viaDjpeg, 0, 1), ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(zx.has_value());
    EXPECT_EQ(zx->text, "HALVEX-42");
    // The two-colour BMP is 1 bit a pixel, as zint writes it, and other
    // readers take it; with --bmp-24 it is 24 bits a pixel (file header +
    // info header + BGR rows), the same pixels.
    const std::string bmp = slurp(dir / "a.bmp");
    ASSERT_GT(bmp.size(), 62u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 1);
    const Outcome identify = shell("identify -format '%w %h %z' " + quoted(dir / "a.bmp"));
    const QImage oneBit(QString::fromStdString(dir / "a.bmp"));
    EXPECT_EQ(identify.out, std::to_string(oneBit.width()) + " " + std::to_string(oneBit.height()) + " 1")
        << identify.err;
    const Outcome zbarimg = shell("zbarimg --quiet --raw " + quoted(dir / "a.bmp"));
    EXPECT_EQ(zbarimg.out, "HALVEX-42\n") << zbarimg.err;
    ASSERT_EQ(cli({"render", "-t", "Code128B", "-v", "HALVEX-42", "--modul", "2", "--quiet-zone", "--bmp-24",
                   "-o", dir / "b.bmp"})
                  .exitCode,
              0);
    const std::string bmp24 = slurp(dir / "b.bmp");
    ASSERT_GT(bmp24.size(), 54u);
    EXPECT_EQ(bmp24.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp24[28]), 24);
    EXPECT_EQ(QImage(QString::fromStdString(dir / "b.bmp")).convertToFormat(QImage::Format_RGB32),
              QImage(QString::fromStdString(dir / "a.bmp")).convertToFormat(QImage::Format_RGB32));
}

TEST(RenderOutputs, ControlCharactersLeaveVectorFilesReadable) {
    // Code 128 carries any byte, the group separator (29) too; XML cannot
    // hold it, and in the text it shows as nothing.  The SVG must parse, its text be the value without it,
    // and other text still be escaped; the PDF's text has no control either.
    TempFolder dir;
    const std::string value = "0112345\x1d"
                              "10A<&>";
    const Outcome svg = cli({"render", "-t", "Code128", "-v", value, "--line1",
                             "a\x01\x7f\xC2\x85\xC3\xA9\"b", "-o", dir / "g.svg"});
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    std::vector<std::string> texts;
    svgRects(slurp(dir / "g.svg"), &texts);  // fails the test on an XML error
    EXPECT_NE(std::find(texts.begin(), texts.end(), "011234510A<&>"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "a\u00e9\"b"), texts.end())
        << "C0, DEL and C1 (U+0085) left out";
    const Outcome pdf = cli({"render", "-t", "Code128", "-v", value, "-o", dir / "g.pdf"});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    const Outcome text = shell("pdftotext " + quoted(dir / "g.pdf") + " -");
    EXPECT_NE(text.out.find("011234510A<&>"), std::string::npos) << text.out;
}

TEST(RenderOutputs, FileNamesAreTheFileSystemsBytes) {
    // Text arguments must be UTF-8; a file name is taken as the bytes it
    // is, as a folder written in Latin-1 long ago names itself.
    TempFolder dir;
    const std::string latin1 = dir / "caf\xE9.png";
    const Outcome run = cli({"render", "-t", "Code128", "-v", "Café", "-o", latin1});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(latin1));
    const Outcome text = cli({"render", "-t", "Code128B", "-v", "Caf\xE9", "-o", dir / "b.png"});
    EXPECT_EQ(text.exitCode, 2);
    EXPECT_NE(text.err.find("--value: not UTF-8 text (byte 0xE9 at byte 4)"), std::string::npos) << text.err;
    EXPECT_FALSE(fs::exists(dir / "b.png"));
}

TEST(RenderOutputs, JpegIsBaselineFullColourWithQuality90Tables) {
    TempFolder dir;
    const Outcome run =
        cli({"render", "-t", "EAN13", "-v", "4006381333931", "--fg", "#203080", "-o", dir / "c.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JpegFacts facts = readJpegMarkers(slurp(dir / "c.jpg"));
    EXPECT_EQ(facts.sofMarker, 0xC0) << "SOF0 is baseline sequential DCT (T.81 table B.1)";
    EXPECT_EQ(facts.components, 3);
    ASSERT_EQ(facts.tables.count(0), 1u);
    ASSERT_EQ(facts.tables.count(1), 1u);
    EXPECT_EQ(facts.tables.at(0), scaledForQuality90(kLuminance));
    EXPECT_EQ(facts.tables.at(1), scaledForQuality90(kChrominance));
}

TEST(RenderOutputs, SvgBarsAreRectanglesWhereTheRasterHasThem) {
    // The same picture as PNG and SVG: every dark run of the PNG's top bar
    // row is one foreground rectangle of the SVG at the same x and width,
    // and the value is text.
    TempFolder dir;
    const std::vector<std::string> common = {"render", "-t",      "Code39", "-v",
                                             "SVG1",   "--modul", "3",      "--quiet-zone"};
    auto png = common, svg = common;
    png.insert(png.end(), {"-o", dir / "s.png"});
    svg.insert(svg.end(), {"-o", dir / "s.svg"});
    ASSERT_EQ(cli(png).exitCode, 0);
    ASSERT_EQ(cli(svg).exitCode, 0);
    const QImage raster(QString::fromStdString(dir / "s.png"));
    ASSERT_FALSE(raster.isNull());
    const auto runs = darkRuns(raster, 10 * 3);  // the first row below the top quiet zone
    // Code 39: *SVG1* is 6 characters of 5 bars (ISO/IEC 16388).
    ASSERT_EQ(runs.size(), 30u);
    EXPECT_EQ(runs.front().first, 10 * 3) << "the quiet zone: 10 modules of 3 pixels";

    std::vector<std::string> texts;
    std::vector<SvgRect> bars;
    for (const SvgRect& r : svgRects(slurp(dir / "s.svg"), &texts))
        if (r.fill == "#000000")
            bars.push_back(r);
    ASSERT_EQ(bars.size(), runs.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_DOUBLE_EQ(bars[i].x, runs[i].first) << "bar " << i;
        EXPECT_DOUBLE_EQ(bars[i].width, runs[i].second) << "bar " << i;
        EXPECT_DOUBLE_EQ(bars[i].y, 3 * 10) << "bar " << i << " starts below the top quiet zone";
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SVG1"), texts.end());
}

TEST(RenderOutputs, PdfRastersAndDecodes) {
    // At --dpi 150 one picture pixel is one pdftoppm pixel at -r 150.
    TempFolder dir;
    const Outcome run = cli({"render", "-t", "EAN13", "-v", "4006381333931", "--modul", "2", "--quiet-zone",
                             "--dpi", "150", "--line1", "Pens", "-o", dir / "p.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(shell("pdftoppm -r 150 -gray -singlefile " + quoted(dir / "p.pdf") + " " + quoted(dir / "p"))
                  .exitCode,
              0);
    const QImage page(QString::fromStdString(dir / "p.pgm"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), (11 + 95 + 7) * 2, 1);
    const auto zbar = oracle::decodeZbar(toGray(page, 0, 1));
    ASSERT_TRUE(zbar.has_value());
    EXPECT_EQ(zbar->text, "4006381333931");
    const Outcome text = shell("pdftotext " + quoted(dir / "p.pdf") + " -");
    EXPECT_NE(text.out.find("Pens"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("4006381333931"), std::string::npos) << text.out;
}

// Dark rows down column `x` from the top.
int darkRowsDown(const QImage& image, int x) {
    int rows = 0;
    while (rows < image.height() && qGray(image.pixel(x, rows)) < 128)
        ++rows;
    return rows;
}

// --height-mm is the bars' height on paper in every format: measured in
// each file as a reader sees it, within half a dot of the resolution.  At
// 96, the screen's, a raster picture keeps the main window's 2.83 pixels
// a millimetre; a vector file's bars are true to --height-mm there too.
TEST(RenderOutputs, BarsAreAsHighOnPaperAsTheHeightAsks) {
    struct Case {
        const char* file;
        int dpi;
        int heightMM;
        const char* why;
    } cases[] = {
        {"b.png", 300, 20, "a PNG at 300 dpi: 236 rows, 19.98 mm; once 56 rows, 4.7 mm"},
        {"b.pdf", 300, 20, "the PDF of the same picture"},
        {"b.svg", 300, 20, "the SVG of it, in millimetres"},
        {"c.pdf", 600, 13, "13 mm at 600 dpi: 307 rows"},
        {"c.svg", 203, 25, "25 mm at a thermal printer's 203 dpi: 200 rows"},
        {"c.png", 1200, 7, "7 mm at 1200 dpi: 331 rows"},
        {"d.pdf", 96, 20, "a PDF at the default 96: 76 rows, where the PNG keeps the window's 56"},
        {"d.svg", 96, 20, "an SVG at the default 96"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string file = dir / c.file;
        const Outcome run = cli({"render", "-t", "Code128B", "-v", "ABC-123", "--height-mm",
                                 std::to_string(c.heightMM), "--dpi", std::to_string(c.dpi), "-o", file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        double millimetres = 0;
        const std::string name = c.file;
        if (name.ends_with(".png")) {
            const QImage image(QString::fromStdString(file));
            ASSERT_FALSE(image.isNull());
            EXPECT_NEAR(image.dotsPerMeterY() * 0.0254, c.dpi, 0.5);
            millimetres = darkRowsDown(image, 0) * 25.4 / c.dpi;
        } else if (name.ends_with(".svg")) {
            // The first dark rectangle is the start character's first bar;
            // the root's width in mm over its view box's gives mm a unit.
            const std::string svg = slurp(file);
            QXmlStreamReader xml(QByteArray::fromStdString(svg));
            while (xml.readNextStartElement() && xml.name() != QStringLiteral("svg")) {}
            const QString width = xml.attributes().value("width").toString();
            ASSERT_TRUE(width.endsWith("mm")) << width.toStdString();
            const QStringList viewBox = xml.attributes().value("viewBox").toString().split(' ');
            ASSERT_EQ(viewBox.size(), 4);
            const double mmPerUnit = width.chopped(2).toDouble() / viewBox[2].toDouble();
            const auto rects = svgRects(svg);
            const auto bar = std::find_if(rects.begin(), rects.end(),
                                          [](const SvgRect& r) { return r.fill == "#000000"; });
            ASSERT_NE(bar, rects.end());
            millimetres = bar->height * mmPerUnit;
        } else {
            // Rasterised at four pixels a dot, so that each edge on the
            // dot grid lies on a pixel edge.
            const int pixelsPerInch = 4 * c.dpi;
            ASSERT_EQ(shell("pdftoppm -r " + std::to_string(pixelsPerInch) + " -gray -singlefile " +
                            quoted(file) + " " + quoted(dir / "page"))
                          .exitCode,
                      0);
            const QImage page(QString::fromStdString(dir / "page.pgm"));
            ASSERT_FALSE(page.isNull());
            millimetres = darkRowsDown(page, 2) * 25.4 / pixelsPerInch;
        }
        EXPECT_LE(std::fabs(millimetres - c.heightMM), 0.5 * 25.4 / c.dpi)
            << "the bars are " << millimetres << " mm high";
    }
    // The screen's resolution keeps the window's bars: 20 x 2.83 = 56, and
    // the bars cover rows 0 to 56.
    ASSERT_EQ(cli({"render", "-t", "Code128B", "-v", "ABC-123", "-o", dir / "screen.png"}).exitCode, 0);
    EXPECT_EQ(darkRowsDown(QImage(QString::fromStdString(dir / "screen.png")), 0), 57);
}

// A PDF's page is exactly its picture: 1/dpi inch a pixel, not rounded to
// whole points.  (At 96 the PNG keeps the window's bar height and the PDF
// does not: see BarsAreAsHighOnPaperAsTheHeightAsks.)
TEST(RenderOutputs, APdfPageIsExactlyItsPicture) {
    TempFolder dir;
    for (const int dpi : {203, 300, 254}) {
        SCOPED_TRACE(dpi);
        const std::vector<std::string> common = {
            "render", "-t", "Code128B", "-v", "ABC-123", "--x-dim", "0.33", "--dpi", std::to_string(dpi)};
        auto png = common, pdf = common;
        png.insert(png.end(), {"-o", dir / "p.png"});
        pdf.insert(pdf.end(), {"-o", dir / "p.pdf"});
        ASSERT_EQ(cli(png).exitCode, 0);
        ASSERT_EQ(cli(pdf).exitCode, 0);
        const QImage picture(QString::fromStdString(dir / "p.png"));
        const Outcome info = shell("pdfinfo " + quoted(dir / "p.pdf"));
        const std::size_t line = info.out.find("Page size:");
        ASSERT_NE(line, std::string::npos) << info.out << info.err;
        double width = 0, height = 0;
        ASSERT_EQ(std::sscanf(info.out.substr(line).c_str(), "Page size: %lf x %lf", &width, &height), 2)
            << info.out;
        EXPECT_NEAR(width, picture.width() * 72.0 / dpi, 0.01);
        EXPECT_NEAR(height, picture.height() * 72.0 / dpi, 0.01);
    }
}

TEST(RenderOutputs, ModuleWidthFromMillimetres) {
    struct Row {
        const char* xdim;
        const char* dpi;
        int modul;
        bool warns;
        const char* comment;
    } rows[] = {
        {"0.33", "300", 4, false, "3.90 pixels round to 4: +2.6 %"},
        {"0.2", "300", 2, true, "2.36 pixels round to 2: -15.3 %"},
        {"0.254", "96", 1, false, "0.96 pixels round to 1: +4 %"},
        {"0.1", "96", 1, true, "0.38 pixels: at least 1 pixel, +164 %"},
    };
    TempFolder dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        const Outcome run = cli({"render", "-t", "Code128B", "-v", "X", "--no-text", "--x-dim", row.xdim,
                                 "--dpi", row.dpi, "-o", dir / "x.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("warning") != std::string::npos, row.warns) << run.err;
        const QImage image(QString::fromStdString(dir / "x.png"));
        // start + X + check = 3 x 11 + stop 13 modules
        EXPECT_EQ(image.width(), 46 * row.modul);
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, std::atof(row.dpi), 0.5);
    }
    const Outcome both = cli({"render", "-t", "Code128B", "-v", "X", "--x-dim", "0.3", "--dpi", "300",
                              "--modul", "2", "-o", dir / "y.png"});
    EXPECT_EQ(both.exitCode, 2);
    const Outcome huge =
        cli({"render", "-t", "Code128B", "-v", "X", "--x-dim", "10", "--dpi", "300", "-o", dir / "y.png"});
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_NE(huge.err.find("at most 49"), std::string::npos) << huge.err;
    EXPECT_FALSE(fs::exists(dir / "y.png"));
}

TEST(RenderOutputs, ColoursAndErrors) {
    TempFolder dir;
    const Outcome run =
        cli({"render", "-t", "Code128B", "-v", "C", "--fg", "navy", "--bg", "#FFFFCC", "-o", dir / "k.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(QString::fromStdString(dir / "k.png"));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000080u) << "the start bar in navy (SVG colour name)";
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1) & 0xFFFFFF, 0xFFFFCCu);

    struct Row {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
        const char* comment;
    } rows[] = {
        {{"--fg", "nocolour"}, 2, "--fg wants", "an unknown colour name"},
        {{"--fg", "white"}, 2, "same colour", "bars as light as the background"},
        {{"-o", "/nonexistent-folder/x.png"},
         1,
         "Cannot create file /nonexistent-folder/x.png",
         "no such folder"},
        {{"-o", dir / "x.gif"}, 2, ".png, .bmp, .jpg, .svg or .pdf", "an extension no writer takes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        std::vector<std::string> args = {"render", "-t", "Code128B", "-v", "C"};
        if (row.args[0] != "-o")
            args.insert(args.end(), {"-o", dir / "e.png"});
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome r = cli(args);
        EXPECT_EQ(r.exitCode, row.exitCode);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "e.png"));
    EXPECT_FALSE(fs::exists(dir / "x.gif"));
}
