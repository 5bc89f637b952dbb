// halvex-barcode sheet on templates of glabels' database (glabels-data):
// every label's picture scans as its value where glabels puts the label,
// in glabels' order over several layouts, and no ink crosses a label's
// outline (a rectangle, a circle, a CD's disc and hole).  The labels'
// places are copied by hand from the XML files named in each case.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../printing/PrintTestSupport.h"
#include "CliSupport.h"
#include "SheetCheck.h"
#include "TempDir.h"
#include "TemplateListing.h"

using namespace halvex;
using namespace clitest;

namespace {

// Millimetres in an inch; point is the millimetres in one PDF point, so millimetres divided by
// point gives points.
constexpr double inch = 25.4;
constexpr double point = 25.4 / 72;
// The database's install folder. The two tests that read it are skipped when it is absent.
const char* const kGlabels = "/usr/share/libglabels-3.0/templates";

// The outlines the ink check knows; Cd is a disc with a hole at its centre.
enum class Outline { Rectangle, Circle, Cd };

// A template as its database describes it, with every label's corner listed rather than a grid,
// because one sheet may mix layouts.
struct GlabelsSheet {
    const char* name;
    double paperWidth, paperHeight;
    double labelWidth, labelHeight;
    Outline outline;
    double hole;                                    // a CD's hole diameter
    std::vector<std::pair<double, double>> labels;  // top-left corners in glabels' order
    const char* why;
};

// Corners row by row, left to right within each row. 3 columns by 10 rows give 30 corners; the
// fourth is the start of row 1, at (x0, y0 + dy).
std::vector<std::pair<double, double>> grid(int columns, int rows, double x0, double y0, double dx,
                                            double dy) {
    std::vector<std::pair<double, double>> corners;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            corners.emplace_back(x0 + column * dx, y0 + row * dy);
    return corners;
}

// Whether a point (mm) lies within a label's outline, `slack` mm outside
// it counted in (the rasteriser's pixel).
bool within(const GlabelsSheet& s, std::pair<double, double> corner, double x, double y, double slack) {
    // The box test comes first and is all a rectangle needs; round outlines then test the distance
    // from the box's centre.
    const double left = corner.first, top = corner.second;
    if (x < left - slack || x > left + s.labelWidth + slack || y < top - slack ||
        y > top + s.labelHeight + slack)
        return false;
    if (s.outline == Outline::Rectangle)
        return true;
    const double dx = x - (left + s.labelWidth / 2), dy = y - (top + s.labelHeight / 2);
    const double distance = std::hypot(dx, dy);
    // The radius is half the larger side; the round labels here all have square boxes. A CD of 116
    // mm has radius 58 mm, and its 41.275 mm hole puts any point nearer than 20.64 mm to the
    // centre (less the slack) outside.
    if (distance > std::max(s.labelWidth, s.labelHeight) / 2 + slack)
        return false;
    return s.outline != Outline::Cd || distance >= s.hole / 2 - slack;
}

// The series is as long as each template's corner list, so one page is filled exactly, and the
// area at each corner must decode to its own value.
TEST(SheetGlabels, EveryLabelScansWithinItsOutline) {
    if (!std::filesystem::is_directory(kGlabels))
        GTEST_SKIP() << "glabels-data is not installed";
    const GlabelsSheet sheets[] = {
        {"Avery 5160", 8.5 * inch, 11 * inch, 2.625 * inch, 1 * inch, Outline::Rectangle, 0,
         grid(3, 10, 0.15625 * inch, 0.5 * inch, 2.78125 * inch, 1 * inch),
         "avery-us-templates.xml: not the built-in 5160, whose first column and pitch differ"},
        {"Avery 8293", 8.5 * inch, 11 * inch, 1.5 * inch, 1.5 * inch, Outline::Circle, 0,
         grid(4, 5, 0.5 * inch, 0.75 * inch, 2 * inch, 2 * inch),
         "avery-us-templates.xml: round labels of radius 0.75 in (equiv of 3274.2)"},
        {"DataBecker 0562",
         210,
         297,
         116,
         116,
         Outline::Cd,
         41.275,
         {{5, 5}, {89, 90}, {5, 176}},
         "databecker-iso-templates.xml: CDs of two layouts, 1 x 2 at (5, 5) 171 mm apart and one at "
         "(89, 90): top to bottom"},
    };
    constexpr int dpi = 300;
    for (const GlabelsSheet& s : sheets) {
        SCOPED_TRACE(std::string(s.name) + ": " + s.why);
        TempFolder dir;
        const int count = int(s.labels.size());
        // The values are L01 upward; the expected ones are padded the same way below.
        const Outcome run =
            cli({"sheet", "-t", "Code128B", "--series", "L01:" + std::to_string(count), "--template", s.name,
                 "--x-dim", "0.254", "--printer-dpi", "300", "--height-mm", "8", "-o", dir / "g.pdf"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QString pdf = QString::fromStdString(dir / "g.pdf");
        ASSERT_EQ(printtest::pdfPageCount(pdf), 1);
        const auto [width, height] = printtest::pdfPageSizePoints(pdf, 1);
        // The paper in points: 8.5 inches is 612 points.
        EXPECT_NEAR(width, s.paperWidth / point, 0.01);
        EXPECT_NEAR(height, s.paperHeight / point, 0.01);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE("label " + std::to_string(i));
            const auto [x, y] = s.labels[std::size_t(i)];
            // Each area is the label's box at its listed corner, so a label drawn anywhere else
            // would not decode here.
            const QImage area = sheetcheck::renderArea(pdf, 1, dpi, x, y, s.labelWidth, s.labelHeight);
            ASSERT_FALSE(area.isNull());
            const sheetcheck::LabelSeen seen = sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128);
            // Padded to two digits to match the series: i = 0 gives L01, and i = 29 gives L30. The
            // min keeps the padding count from going negative.
            const std::string digits = std::to_string(i + 1);
            EXPECT_EQ(seen.value,
                      "L" + std::string(2 - std::min<std::size_t>(2, digits.size()), '0') + digits);
        }
        // The whole page: every ink pixel within some label's outline.
        constexpr int pageDpi = 100;
        const QImage page = sheetcheck::renderArea(pdf, 1, pageDpi, 0, 0, s.paperWidth, s.paperHeight);
        ASSERT_FALSE(page.isNull());
        int stray = 0;
        for (int py = 0; py < page.height(); ++py) {
            const uchar* row = page.constScanLine(py);
            for (int px = 0; px < page.width(); ++px) {
                if (!sheetcheck::isInk(row[px]))
                    continue;
                // Each pixel's centre in millimetres: pixel 10 lies at 10.5 x 0.254 = 2.667 mm.
                const double mx = (px + 0.5) * 25.4 / pageDpi, my = (py + 0.5) * 25.4 / pageDpi;
                // One pixel of slack, for the rasteriser's edge pixels.
                const double slack = 25.4 / pageDpi;
                bool inside = false;
                // A pixel passes if it lies within any label; once one label matches, || skips the
                // rest.
                for (const auto& corner : s.labels)
                    inside = inside || within(s, corner, mx, my, slack);
                stray += inside ? 0 : 1;
            }
        }
        EXPECT_EQ(stray, 0) << "ink outside every label's outline";
    }
}

// A picture too large for a round label's circle is refused, though it
// fits the label's square box.
TEST(SheetGlabels, APictureBeyondARoundLabelsCircleIsRefused) {
    if (!std::filesystem::is_directory(kGlabels))
        GTEST_SKIP() << "glabels-data is not installed";
    TempFolder dir;
    // Bars 28 mm high and the value under them: about 17.3 x 34.3 mm, inside
    // the 38.1 mm box but with corners 19.2 mm from the centre of a circle of
    // radius 19.05 mm.  20 mm bars fit.
    const Outcome run = cli({"sheet", "-t", "Code128B", "-v", "R-1", "--template", "Avery 8293", "--x-dim",
                             "0.254", "--height-mm", "28", "-o", dir / "r.pdf"});
    // The square box would take the picture; it is the circle that refuses it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("does not fit within the round label Avery 8293 (38.1 x 38.1 mm)"),
              std::string::npos)
        << run.err;
    // A refusal writes no PDF.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.pdf"));
    // The same value with 20 mm bars fits inside the circle.
    const Outcome lower = cli({"sheet", "-t", "Code128B", "-v", "R-1", "--template", "Avery 8293", "--x-dim",
                               "0.254", "--height-mm", "20", "-o", dir / "r.pdf"});
    EXPECT_EQ(lower.exitCode, 0) << lower.err;
}

// Without glabels' folder the built-ins still serve, and a glabels name
// says which package brings it; --search finds by words and by size.
TEST(SheetGlabels, ListingSearchAndAMissingDatabase) {
    TempFolder dir;
    // A prefix that points the database at a path that does not exist, so no maker's templates
    // load.
    const std::string none = "HALVEX_GLABELS_TEMPLATES=" + quoted(dir / "none") + " ";
    // Every argument is quoted, so a template name with a space reaches the CLI as one argument.
    const auto run = [](const std::string& prefix, const std::vector<std::string>& args) {
        std::string command = prefix + quoted(HALVEX_CLI);
        for (const std::string& a : args)
            command += " " + quoted(a);
        return shell(command);
    };
    const Outcome missing =
        run(none, {"sheet", "-t", "Code128B", "-v", "1", "--template", "Avery 8160", "-o", dir / "m.pdf"});
    EXPECT_EQ(missing.exitCode, 1);
    // The whole message is compared: a name not among the built-ins says which package brings the
    // makers' templates.
    EXPECT_EQ(
        missing.err,
        "halvex-barcode sheet: there is no label template 'Avery 8160'; the templates of most makers come "
        "with the Debian package glabels-data (apt install glabels-data)\n");
    // 5160 is built in, so it still works without the database.
    const Outcome builtIn = run(none, {"sheet", "-t", "Code128B", "-v", "1", "--template", "5160",
                                       "--height-mm", "8", "-o", dir / "b.pdf"});
    EXPECT_EQ(builtIn.exitCode, 0) << builtIn.err;

    // A database of one maker's file, written here.
    std::filesystem::create_directory(dir / "db");
    writeFile(dir / "db/paper-sizes.xml",
              R"(<Glabels-paper-sizes><Paper-size id="A4" _name="A4" width="210mm" height="297mm"/>
</Glabels-paper-sizes>)");
    // Two templates, each with one layout: R40, a round label of radius 20 mm, and S63, a
    // rectangle with rounded corners.
    writeFile(dir / "db/test-templates.xml", R"(<Glabels-templates>
  <Template brand="Acme" part="R40" size="A4" _description="Round stickers">
    <Label-round id="0" radius="20mm"><Layout nx="4" ny="6" x0="15mm" y0="20mm" dx="47mm" dy="45mm"/></Label-round>
  </Template>
  <Template brand="Acme" part="S63" size="A4" _description="Address labels">
    <Label-rectangle id="0" width="63.5mm" height="38.1mm" round="2mm">
      <Layout nx="3" ny="7" x0="7mm" y0="15mm" dx="66mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>)");
    writeFile(dir / "mine.txt", "[Shelf roll]\npaper = roll\nlabel = 2.25 x 1.25 in\n");
    const std::string db = "HALVEX_GLABELS_TEMPLATES=" + quoted(dir / "db") + " ";
    // A round label is listed by its box, radius 20 mm as 40 x 40 mm, with the word round where a
    // rectangle gives its corners.
    const std::string round =
        "Acme R40: paper A4 (210 x 297 mm), label 40 x 40 mm, round, 4 columns, 6 rows, first 15 x 20 mm, "
        "pitch 47 x 45 mm";
    const std::string address =
        "Acme S63: paper A4 (210 x 297 mm), label 63.5 x 38.1 mm, corners rounded 2 mm, 3 columns, 7 rows, "
        "first 7 x 15 mm, pitch 66 x 38.1 mm";
    std::string all;
    for (const std::string& line : builtInTemplateListing())
        all += line + "\n";
    all += round + "\n" + address + "\nShelf roll: roll, label 2.25 x 1.25 in\n";
    const Outcome listing = run(db, {"sheet", "--list-templates", "--templates", dir / "mine.txt"});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.out, all) << "the built-ins, glabels', then the user's";
    struct Case {
        const char* words;
        std::string out;
        const char* why;
    } cases[] = {
        {"round", round + "\n", "a word of the description"},
        {"ACME address", address + "\n", "every word, any case"},
        {"38.1 x 63.5", address + "\n", "a size either way round"},
        {"64.5 x 38.1", "", "0.5 mm off the built-in L7160 and more off S63: another size"},
    };
    // A search prints each matching listing line; when nothing matches it prints nothing and exits
    // with 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome found = run(db, {"sheet", "--list-templates", "--search", c.words});
        EXPECT_EQ(found.out, c.out);
        EXPECT_EQ(found.exitCode, c.out.empty() ? 1 : 0) << found.err;
    }
    // The part number alone, in lower case, selects Acme R40, and the summary line names it.
    const Outcome sheet = run(db, {"sheet", "-t", "Code128B", "-v", "7", "--template", "r40", "--height-mm",
                                   "8", "-o", dir / "r.pdf"});
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
    EXPECT_NE(sheet.out.find("of Acme R40"), std::string::npos) << sheet.out;
}

}  // namespace
