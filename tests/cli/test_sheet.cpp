// halvex-barcode sheet: the PDF it writes read back by tools that are not
// ours (pdfinfo, pdfimages, pdftoppm at the printer's resolution, zxing-cpp
// on every label), against the template figures as published.

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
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

// A template's figures in mm, as the label makers publish them.
struct Sheet {
    // One template's geometry in millimetres: the paper, a grid of columns by rows, each label's
    // size, the first label's top-left corner, and the step from one label's corner to the next.
    const char* name;
    double paperWidth, paperHeight;
    int columns, rows;
    double labelWidth, labelHeight;
    double firstX, firstY;
    double pitchX, pitchY;

    // Slots on one page: L7160 gives 3 x 7 = 21.
    int perPage() const { return columns * rows; }
    // Slots run left to right, then down. On L7160, position 4 is column 4 % 3 = 1, so x = 7.48 +
    // 66.04 = 73.52 mm.
    double labelX(int position) const { return firstX + (position % columns) * pitchX; }
    // Integer division picks the row. Position 4 on L7160 is row 4 / 3 = 1, so y = 15.49 + 38.1 =
    // 53.59 mm.
    double labelY(int position) const { return firstY + (position / columns) * pitchY; }
};

// Millimetres in an inch. The US templates are given as inches times this, and a length in
// millimetres times 72 / inch is in PDF points.
constexpr double inch = 25.4;
// The figures follow the field order: name, paper width and height, columns, rows, label width and
// height, first corner x and y, pitch x and y.
const Sheet L7160{"L7160", 210, 297, 3, 7, 63.99, 38.1, 7.48, 15.49, 66.04, 38.1};
const Sheet Avery5160{"5160",   8.5 * inch,    11 * inch,  3,           10,      2.625 * inch,
                      1 * inch, 0.1875 * inch, 0.5 * inch, 2.75 * inch, 1 * inch};
const Sheet Avery5163{"5163",         8.5 * inch, 11 * inch,     2,       5, 4 * inch, 2 * inch,
                      0.15625 * inch, 0.5 * inch, 4.1875 * inch, 2 * inch};
// One slot a page, the page the label's own size, so each label is a page of its own. Only
// position 0 is ever used, so the pitch never applies.
const Sheet Roll62x29{"62x29", 62, 29, 1, 1, 62, 29, 0, 0, 62, 29};

// One run of the sheet command and what its PDF must show.
struct SheetCase {
    std::vector<std::string> args;  // the values and the picture; -o is added
    // A reference: the cases bind it to the file-scope templates, which outlive every case.
    const Sheet& sheet;
    // The printer resolution, given again beside the arguments so the check can build the dot grid
    // from it.
    int dpi;
    int moduleDots;  // the X-dimension asked for, in whole dots of the printer
    // Slots left empty on the first page before the first label; every label moves this many slots
    // on.
    int start;
    std::vector<std::string> values;  // in label order
    bool checkHeight;                 // --no-text: the bars are the whole picture, centred both ways
    // Passed to SCOPED_TRACE, so a failure names its case.
    const char* why;
};

// The pages are rasterised at this many pixels a printer dot.  At the
// printer's own resolution the rasteriser would move an edge that lies
// between two dots onto one of them (its stroke adjustment); at four pixels
// a dot such an edge still shows off its dot's edge.
constexpr int kPixelsPerDot = 4;

// Every label slot of every page: the labels of the run decode to their
// values in order, their bars centred in their label within half a
// millimetre, the first bar's edge on a dot edge and every bar and space a
// whole number of narrow modules of whole dots (no pixel part ink along the
// bars); the slots before the start and after the last label are blank.
void checkSheet(const SheetCase& c, const std::string& pdf) {
    const Sheet& sheet = c.sheet;
    // Pixels an inch of the rendering: 300 dpi becomes 1200, four pixels to each printer dot.
    const int dpi = c.dpi * kPixelsPerDot;
    // Rounds up the slots used divided by the slots a page. 25 labels from slot 0 on L7160 give (0
    // + 25 + 20) / 21 = 2 pages; 5 from slot 28 on 5160 give (28 + 5 + 29) / 30 = 2; 3 on the roll
    // give 3.
    const int pages = (c.start + int(c.values.size()) + sheet.perPage() - 1) / sheet.perPage();
    // ASSERT ends the check here, because the loop below would read pages the file does not have.
    ASSERT_EQ(printtest::pdfPageCount(QString::fromStdString(pdf)), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // Exactly the paper, not rounded to whole points.
        const auto [width, height] = printtest::pdfPageSizePoints(QString::fromStdString(pdf), page);
        // 210 mm is 595.28 points and 297 mm is 841.89 points; a tolerance of 0.01 fails a size
        // rounded to 595 or 842.
        EXPECT_NEAR(width, sheet.paperWidth * 72 / inch, 0.01);
        EXPECT_NEAR(height, sheet.paperHeight * 72 / inch, 0.01);
        // Every slot of the page is rendered, used or not, so blank slots are checked as well.
        for (int position = 0; position < sheet.perPage(); ++position) {
            // Skipped slots come out as negative indices. In the 5160 case, page 1 position 27 is
            // label -1 (blank), page 2 position 0 is 30 - 28 = 2, and position 3 is 5, past the
            // five values, so blank again.
            const int label = (page - 1) * sheet.perPage() + position - c.start;
            SCOPED_TRACE("position " + std::to_string(position) + ", label " + std::to_string(label));
            // Set by renderArea. Below, origin plus a position inside the area gives the position
            // on the whole page at the same resolution, which the dot-grid test needs.
            QPoint origin;
            const QImage area =
                sheetcheck::renderArea(QString::fromStdString(pdf), page, dpi, sheet.labelX(position),
                                       sheet.labelY(position), sheet.labelWidth, sheet.labelHeight, &origin);
            ASSERT_FALSE(area.isNull());
            // All three formats used by the cases are accepted in one call, so one call serves
            // every case; the decoded value is then compared exactly.
            const sheetcheck::LabelSeen seen =
                sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 |
                                                   ZXing::BarcodeFormat::EAN13);
            // Indices below 0 are the skipped slots before the start; indices from the value count
            // up are the unused slots after the last label.
            if (label < 0 || label >= int(c.values.size())) {
                EXPECT_TRUE(seen.blank) << "a slot without a label stays blank";
                continue;
            }
            // Stops before the measurements below, which all read the bar box.
            ASSERT_FALSE(seen.bars.isNull());
            // The expected value is wrapped in an optional, so a failed decode (an empty optional)
            // also fails this comparison.
            EXPECT_EQ(seen.value, std::optional<std::string>(c.values[std::size_t(label)]));

            // Centre of the bar box in page pixels, then in millimetres. On L7160 slot 0 the
            // label's centre is 7.48 + 63.99 / 2 = 39.475 mm, which it must be within 0.5 mm of.
            const double barsCentreX =
                sheetcheck::millimetresOf(origin.x() + seen.bars.left() + (seen.bars.width()) / 2.0, dpi);
            EXPECT_NEAR(barsCentreX, sheet.labelX(position) + sheet.labelWidth / 2, 0.5);
            // Only with --no-text are the bars the whole picture, so only then are they checked
            // for vertical centring. With text under them, they need only begin inside the label.
            if (c.checkHeight) {
                const double barsCentreY =
                    sheetcheck::millimetresOf(origin.y() + seen.bars.top() + seen.bars.height() / 2.0, dpi);
                EXPECT_NEAR(barsCentreY, sheet.labelY(position) + sheet.labelHeight / 2, 0.5);
            } else {
                const double barsTop = sheetcheck::millimetresOf(origin.y() + seen.bars.top(), dpi);
                // Strictly below the label's top edge: bars at or above that edge would run onto
                // the slot above.
                EXPECT_GT(barsTop, sheet.labelY(position));
            }
            EXPECT_EQ(seen.partPixels, 0) << "a bar edge between two dots";
            ASSERT_FALSE(seen.runs.empty());
            // A page pixel divisible by four is the first pixel of a printer dot. At 1200 pixels
            // an inch, pixel 40 starts dot 10, while pixel 41 lies inside it.
            EXPECT_EQ((origin.x() + seen.bars.left()) % kPixelsPerDot, 0)
                << "the first bar begins inside a dot";
            // The narrow module in rendered pixels: 4 dots at four pixels a dot is 16.
            const int module = c.moduleDots * kPixelsPerDot;
            // The narrowest run must equal the module asked for. A symbol drawn at twice the
            // module would pass the multiple test below but fail here.
            EXPECT_EQ(*std::min_element(seen.runs.begin(), seen.runs.end()), module);
            // With a 16-pixel module, a run of 48 passes and a run of 44 fails, and the message
            // reports it as 11 dots.
            for (int run : seen.runs)
                EXPECT_EQ(run % module, 0) << "a bar or space of " << run / double(kPixelsPerDot) << " dots";
        }
    }
    const auto encodings = sheetcheck::pdfImageEncodings(QString::fromStdString(pdf));
    // Asserted before the list is read, so the emptiness test below never dereferences an empty
    // optional.
    ASSERT_TRUE(encodings.has_value());
    EXPECT_TRUE(encodings->empty()) << "bars and text go as shapes, no image at all";
}

// Builds count values upward from first. Each number is zero-padded on the left to width digits
// and placed after the prefix.
std::vector<std::string> numbered(const std::string& prefix, int first, int count, int width) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) {
        std::string digits = std::to_string(first + i);
        // The padding is width minus the number of digits, floored at zero. With width 4, 98
        // becomes 0098 and 12345 stays 12345.
        values.push_back(prefix + std::string(std::size_t(std::max(0, width - int(digits.size()))), '0') +
                         digits);
    }
    return values;
}

// Each case runs the CLI into a folder of its own and passes the whole PDF to checkSheet.
TEST(Sheet, LabelsScanAsTheirValuesInOrderAtTheirPlacesOnTheDotGrid) {
    const SheetCase cases[] = {
        {{"-t", "Code128B", "--series", "1001:25", "--template", "L7160", "--x-dim", "0.33", "--printer-dpi",
          "300"},
         L7160,
         300,
         4,
         0,
         numbered("", 1001, 25, 4),
         false,
         "two A4 sheets, 21 labels and 4; 0.33 mm is 3.9 dots at 300 dpi, so 4"},
        {{"-t", "Code39", "--series", "A0098:5", "--template", "5160", "--start", "28", "--x-dim", "0.25",
          "--printer-dpi", "203", "--height-mm", "10"},
         Avery5160,
         203,
         2,
         28,
         numbered("A", 98, 5, 4),
         false,
         "US Letter: a sheet used up to its 29th label, the run goes on on a second sheet; a thermal "
         "printer's 203 dpi, 0.25 mm is 2 dots; the series keeps its width past 99"},
        {{"-t", "Code128B", "-v", "ROLL-7", "--copies", "3", "--template", "62x29", "--x-dim", "0.254",
          "--printer-dpi", "600", "--no-text"},
         Roll62x29,
         600,
         6,
         0,
         {"ROLL-7", "ROLL-7", "ROLL-7"},
         true,
         "a roll: one page a label, wider than high; bars alone, centred both ways"},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder dir;
        // The subcommand comes first, then the case's own arguments, then the output path last.
        std::vector<std::string> args = {"sheet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir / "labels.pdf"});
        const Outcome run = cli(args);
        // A failed run prints its standard error, and ASSERT skips the checks of a PDF that may
        // not exist.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A run that succeeds must also leave standard error empty, so none of these modules may
        // draw a warning.
        EXPECT_EQ(run.err, "");
        checkSheet(c, dir / "labels.pdf");
    }
}

// The issue's own run: a list of 25 values on L7160 at 300 dpi gives two A4
// sheets, 21 labels and 4, each scanning as its value from a 300-dpi
// rendering with every bar on the dot grid.
TEST(Sheet, AListOfTwentyFiveValuesFillsTwoL7160Sheets) {
    TempFolder dir;
    // seq writes 1001 to 1025, one a line, so this input matches the series of the first case
    // above.
    const Outcome seq = shell("{ seq 1001 1025 > " + quoted(dir / "v.txt") + "; }");
    ASSERT_EQ(seq.exitCode, 0) << seq.err;
    const Outcome run = cli({"sheet", "-t", "Code128B", "-i", dir / "v.txt", "--template", "L7160", "--x-dim",
                             "0.33", "--printer-dpi", "300", "-o", dir / "s.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The summary gives the module as printed, not as asked: 4 dots at 300 dpi is 4 x 25.4 / 300 =
    // 0.3387 mm, not 0.33.
    EXPECT_EQ(run.out, "25 labels on 2 pages of L7160, narrow module 0.3387 mm: " + dir / "s.pdf" + "\n");
    // The case's arguments stay empty because the run above has already written the file.
    checkSheet({{}, L7160, 300, 4, 0, numbered("", 1001, 25, 4), false, "seq 1001 1025"}, dir / "s.pdf");
}

// A CSV file as batch reads it: the column by its header name in any case,
// quoted fields, and each label's own text line from the column line1,
// UTF-8 and printed as typed.
TEST(Sheet, ACsvFileGivesEachLabelItsValueAndItsTextLine) {
    TempFolder dir;
    writeFile(dir / "stock.csv",
              "\xEF\xBB\xBFline1,SKU\r\nMüsli €2,A-1\r\n\r\n\"Склад №4, 点茗\",\"A-\"\"2\"\r\n");
    const Outcome run = cli({"sheet", "-t", "Code128B", "-i", dir / "stock.csv", "-c", "sku", "--template",
                             "5163", "--no-text", "-o", dir / "stock.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QString pdf = QString::fromStdString(dir / "stock.pdf");
    // With --no-text the value is not printed, so only the line1 text is found. The quoted field
    // splits at its spaces into words, and each word keeps its comma.
    const auto words = printtest::pdfPageWords(pdf, 1);
    std::vector<std::string> texts;
    for (const auto& word : words)
        texts.push_back(word.text.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Müsli", "€2", "Склад", "№4,", "点茗"}));
    const char* values[] = {"A-1", "A-\"2"};
    // Positions 0 and 1 must carry the two records, so the blank line between them takes no slot.
    for (int position = 0; position < 2; ++position) {
        // Rendered at 600 pixels an inch, for decoding only; no dot grid is checked here.
        const QImage area =
            sheetcheck::renderArea(pdf, 1, 600, Avery5163.labelX(position), Avery5163.labelY(position),
                                   Avery5163.labelWidth, Avery5163.labelHeight);
        EXPECT_EQ(sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128).value,
                  std::optional<std::string>(values[position]));
    }
}

// Text lines as pdftotext finds them, each line the box of its words,
// against the bars as pdftoppm draws them.  pdftotext takes a font's
// ascent and descent unrounded from the font, where the picture rounds them
// to whole pixels: its boxes may reach half a picture pixel further.
struct TextCase {
    std::vector<std::string> args;  // a sheet or render command without -o
    const Sheet* sheet;             // null for render: the page is the picture
    int dpi;
    std::size_t lines;  // the value and the text lines
    const char* why;
};

// Checks one label or picture, all in PDF points: each text line stays inside its label or page,
// below the bars, and clear of every other line, each test allowing the slack.
void checkTextRows(const TextCase& c, const std::string& pdf) {
    const QString file = QString::fromStdString(pdf);
    // About 2.835 points a millimetre. The label's box is built in points to match the word boxes
    // from pdfPageWords.
    constexpr double pointsPerMm = 72 / inch;
    QRectF area;
    // On a sheet only slot 0 is examined, because each case prints a single value, which goes in
    // the first label.
    if (c.sheet) {
        area = QRectF(c.sheet->labelX(0) * pointsPerMm, c.sheet->labelY(0) * pointsPerMm,
                      c.sheet->labelWidth * pointsPerMm, c.sheet->labelHeight * pointsPerMm);
    } else {
        const auto [width, height] = printtest::pdfPageSizePoints(file, 1);
        area = QRectF(0, 0, width, height);
    }
    // Half a printer pixel in points: 0.12 pt at 300 dpi, 0.375 pt at 96.
    const double slack = 0.5 * 72 / c.dpi;

    // The words of a line share their top.
    std::vector<QRectF> lines;
    for (const printtest::PdfWord& word : printtest::pdfPageWords(file, 1)) {
        const QRectF box(QPointF(word.xMin, word.yMin), QPointF(word.xMax, word.yMax));
        // Tops within 0.01 pt count as one line. A new top starts a new line; a repeated top
        // widens that line's box by union.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QRectF& l) {
            return std::fabs(l.top() - box.top()) < 0.01;
        });
        if (line == lines.end())
            lines.push_back(box);
        else
            *line |= box;
    }
    // The count includes the value's own line when it is printed; the roll case uses --no-text and
    // expects only its two text lines.
    ASSERT_EQ(lines.size(), c.lines);

    // The bars from a rendering at four pixels a dot: their box in points.
    const int pixelsPerInch = 4 * c.dpi;
    QPoint origin;
    // renderArea takes millimetres, so the area in points is divided back by points a millimetre.
    const QImage image =
        sheetcheck::renderArea(file, 1, pixelsPerInch, area.x() / pointsPerMm, area.y() / pointsPerMm,
                               area.width() / pointsPerMm, area.height() / pointsPerMm, &origin);
    ASSERT_FALSE(image.isNull());
    const QRect bars =
        sheetcheck::inspectLabel(image, ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN13).bars;
    ASSERT_FALSE(bars.isNull());
    // QRect's bottom() is the last row inside the box, so one is added to get its lower edge
    // before pixels become points at 72 an inch.
    const double barsBottom = (origin.y() + bars.bottom() + 1) * 72.0 / pixelsPerInch;

    // The label or page, grown by the slack on each side.
    const QRectF room = area.adjusted(-slack, -slack, slack, slack);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRectF& line = lines[i];
        EXPECT_TRUE(room.contains(line)) << "line " << i << " leaves its label or page: " << line.top()
                                         << " to " << line.bottom() << " pt";
        // A line may start up to the slack above the bars' lower edge, the rounding allowed for
        // the word boxes.
        EXPECT_GE(line.top(), barsBottom - slack) << "line " << i << " over the bars";
        // Each pair is tested once, j after i. The two lines must lie one above the other in
        // either order, touching within the slack.
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_TRUE(line.bottom() <= lines[j].top() + slack || lines[j].bottom() <= line.top() + slack)
                << "lines " << i << " and " << j << " overlap: " << line.top() << " to " << line.bottom()
                << " and " << lines[j].top() << " to " << lines[j].bottom() << " pt";
    }
}

// Sheet labels and PDF pictures from the render command go through the same check; each case
// appends -o to its arguments.
TEST(Sheet, TextOnLabelsAndInPdfPicturesNeverOverprints) {
    const TextCase cases[] = {
        {{"sheet", "-t", "EAN13", "-v", "4006381333931", "--template", "L7160", "--x-dim", "0.33",
          "--printer-dpi", "300", "--line1", "Cheese", "--line2", "Best before 2027"},
         &L7160,
         300,
         3,
         "12-point lines at 300 dpi, 50 pixels, each in the rows its font takes: once they overlapped"},
        {{"sheet", "-t", "Code128B", "-v", "gypsy", "--template", "L7160", "--printer-dpi", "600", "--line1",
          "jolly quip", "--line2", "Quality goods", "--line1-font", "Arial:24", "--height-mm", "15"},
         &L7160,
         600,
         3,
         "600 dpi, descenders in each line, line 1 in 18 points"},
        {{"sheet", "-t", "Code128B", "-v", "ROLL", "--template", "62x29", "--printer-dpi", "203",
          "--height-mm", "12", "--no-text", "--line1", "Keep dry", "--line2", "This way up"},
         &Roll62x29,
         203,
         2,
         "a roll at 203 dpi, no value: line 1 right under the bars"},
        {{"render", "-t", "Code128B", "-v", "12345678", "--line1", "Cheesy gap", "--line2", "Best before"},
         nullptr,
         96,
         3,
         "a PDF picture at 96: 16-pixel lines"},
        {{"render", "-t", "Code128B", "-v", "12345678", "--dpi", "300", "--value-font", "Arial:50", "--line1",
          "Cheesy gap", "--line1-font", "Arial:50", "--line2", "Best before", "--line2-font", "Arial:50"},
         nullptr,
         300,
         3,
         "a PDF picture at 300 dpi with 50-pixel fonts"},
        {{"render", "-t", "Code128B", "-v", "12345678", "--dpi", "600", "--value-font", "Arial:100",
          "--line1", "Cheesy gap, well past the bars", "--line1-font", "Arial:100", "--line2", "Best before",
          "--line2-font", "Arial:90"},
         nullptr,
         600,
         3,
         "a PDF picture at 600 dpi, a line wider than the bars"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder dir;
        // Copied, because -o is appended and the case is const.
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", dir / "text.pdf"});
        const Outcome run = cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        checkTextRows(c, dir / "text.pdf");
    }
}

// Each refusal is run against an existing output file, which must keep its content, and the
// expected message is searched for anywhere in standard error.
TEST(Sheet, RefusalsSayWhyAndWriteNothing) {
    TempFolder dir;
    // The fifth line of the file sets columns = 0; the first case expects the error to name that
    // line.
    writeFile(dir / "mine.txt", "# my labels\n[Mine]\npaper = A4\nlabel = 70 x 40 mm\ncolumns = 0\nrows = 3\n"
                                "first = 5 x 5 mm\n");
    // The third line, Nuts, has only one field, so row 2 has no name field.
    writeFile(dir / "short.csv", "sku,name\nA-1,Bolts\nNuts\n");
    // An opening quote that never closes, spread over 70000 bytes: more than the 65536-byte record
    // limit the message gives.
    writeFile(dir / "open.csv", "sku\n\"A-1\n" + std::string(70000, 'x') + "\n");
    writeFile(dir / "unclosed.csv", "sku\nA-1\n\"A-2\nA-3\n");
    // The second row holds a byte that the case's message expects to be refused as not UTF-8.
    writeFile(dir / "latin1.csv", "sku,line1\nA-1,Bolts\nA-2,\"Caf\xE9\"\n");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // in standard error
        const char* why;
    } cases[] = {
        {{"-t", "Code128B", "-v", "1", "--template", "Mine", "--templates", dir / "mine.txt"},
         1,
         "mine.txt, line 5",
         "a bad template file names its line"},
        {{"-t", "Code128B", "-v", "1", "--template", "L9999"},
         1,
         "there is no label template 'L9999'",
         "an unknown template"},
        {{"-t", "Code128B", "--series", "998:5", "--template", "L7160"},
         1,
         "runs out of digits",
         "998, 999 and then 1000 has a digit more: refused, not wrapped to 000"},
        {{"-t", "Code128B", "-v", "HALVEX", "--height-mm", "60", "--template", "L7651"},
         1,
         "label 1 (HALVEX): the symbol is",
         "bars 60 mm high on paper; the label is 21.2 mm: refused, never clipped"},
        {{"-t", "Code128B", "--series", "A01:3", "--line1",
          "WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE", "--template", "L7160"},
         1,
         "label 1 (A01): with its text the picture is ",
         "a line wider than the label: refused, not run across the next label"},
        {{"-t", "Code128B", "--series", "A01:3", "--line1",
          "WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE", "--template", "L7160"},
         1,
         " mm; the label L7160 is 63.99 x 38.1 mm: a smaller font or a shorter line would make it fit",
         "the message says what would make it fit"},
        {{"-t", "Code128B", "--series", "1:3", "--template", "L7651", "--x-dim", "3"},
         1,
         "mm wide; the label L7651 is 38.1 mm wide",
         "a module of 3 mm makes the symbol wider than its label"},
        {{"-t", "EAN13", "--series", "40063813339A1:3", "--template", "L7160"},
         1,
         "label 1 (40063813339A1)",
         "a value the symbology refuses names its label"},
        {{"-t", "Code128B", "-v", "1", "--template", "L7160", "--start", "21"},
         2,
         "the start position must be from 0 to 20",
         "L7160 has 21 labels: at most 20 can be skipped"},
        {{"-t", "Code128B", "-v", "1", "--template", "L7160", "--printer-dpi", "5"},
         2,
         "the printer resolution must be from 72 to 4800 dpi, not 5",
         "no printer has 5 dots an inch"},
        {{"-t", "Code128B", "-v", "1", "--template", "L7160", "--x-dim", "1e308"},
         2,
         "--x-dim: the X-dimension must be from 0.01 to 10 mm, not 1e308 mm",
         "an absurd figure is quoted as typed, not as its 309 digits"},
        {{"-t", "Code128B", "-i", dir / "short.csv", "-c", "name", "--template", "L7160"},
         1,
         "short.csv, row 2: no field for column 'name'",
         "a row without the value's field"},
        {{"-t", "Code128B", "-i", dir / "open.csv", "-c", "sku", "--template", "L7160"},
         1,
         "open.csv, row 1: the record on line 2 is longer than 65536 bytes",
         "a quote never closed, over more than a record's bytes"},
        {{"-t", "Code128B", "-i", dir / "unclosed.csv", "-c", "sku", "--template", "L7160"},
         1,
         "unclosed.csv, row 2: the quoted field of the record on line 3 is never closed",
         "a quote never closed before the end: no label takes the lines after it as its value"},
        {{"-t", "Code128B", "-i", dir / "latin1.csv", "-c", "sku", "--template", "L7160"},
         1,
         "latin1.csv, row 2: line 3 is not UTF-8 text (byte 0xE9); save the file as UTF-8 text",
         "a file saved in Latin-1 is refused naming the line, not drawn as other characters"},
        {{"-t", "Code128B", "-v", "Caf€", "--template", "L7160"},
         1,
         "Code128B cannot encode '€' (character 4)",
         "a character a row of bars cannot carry"},
        {{"-t", "Code128B", "-i", dir / "missing.txt", "--template", "L7160"},
         2,
         "cannot read",
         "no such file"},
        {{"-t", "Code128B", "-i", dir / "short.csv", "-c", "ean", "--template", "L7160"},
         2,
         "no column 'ean' in the header",
         "no such column"},
        {{"-t", "Code128B", "-v", "1", "-c", "sku", "--template", "L7160"},
         2,
         "--column names a column",
         "a column without a file"},
        {{"-t", "Code128B", "--template", "L7160"}, 2, "exactly one of", "no values"},
        {{"-t", "Code128B", "-v", "1", "--series", "1:2", "--template", "L7160"},
         2,
         "exactly one of",
         "two sources of values"},
        {{"-t", "Code128B", "--series", "1:2", "--copies", "2", "--template", "L7160"},
         2,
         "--copies counts the labels of one -v VALUE",
         "copies of a series"},
        {{"-t", "Code128B", "-v", "1"}, 2, "--template is required", "no template"},
        {{"-t", "Nonsense", "-v", "1", "--template", "L7160"},
         2,
         "unknown barcode type",
         "no such symbology"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Rewritten before every case, so the check after a run sees the old content only if that
        // run left the file alone.
        writeFile(dir / "old.pdf", "the old file");
        std::vector<std::string> args = {"sheet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir / "old.pdf"});
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refusal must neither replace nor truncate an existing output.
        EXPECT_TRUE(slurp(dir / "old.pdf") == "the old file") << "the old file was replaced";
    }
    // The output's extension is checked too: a .png path is refused with code 2, and no file
    // appears.
    const Outcome png =
        cli({"sheet", "-t", "Code128B", "-v", "1", "--template", "L7160", "-o", dir / "a.png"});
    EXPECT_EQ(png.exitCode, 2);
    EXPECT_NE(png.err.find("must end in .pdf"), std::string::npos) << png.err;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// A module that rounds far from the size asked for still writes the PDF, with a warning on
// standard error giving the dots used and how much wider they are.
TEST(Sheet, AModuleFarFromItsDotsIsWrittenWithAWarning) {
    TempFolder dir;
    // 0.1 mm at 203 dpi is 0.8 dots: one dot, 0.1251 mm.
    const Outcome run = cli({"sheet", "-t", "Code128B", "-v", "42", "--template", "L7160", "--x-dim", "0.1",
                             "--printer-dpi", "203", "-o", dir / "a.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 0.1251 / 0.1 is 1.251, hence 25.1 % wider. Exit code 0 shows that a warning does not refuse
    // the run.
    EXPECT_NE(
        run.err.find("warning: the X-dimension 0.1 mm becomes 1 dot at 203 dpi, 0.1251 mm: 25.1 % wider"),
        std::string::npos)
        << run.err;
    // One value makes one page.
    EXPECT_EQ(printtest::pdfPageCount(QString::fromStdString(dir / "a.pdf")), 1);
}

TEST(Sheet, ListsEveryTemplateWithItsFigures) {
    TempFolder dir;
    writeFile(dir / "mine.txt", "[Shelf roll]\npaper = roll\nlabel = 2.25 x 1.25 in\n");
    // Without glabels' database (test_sheet_glabels.cpp lists with one).
    const Outcome run = shell("HALVEX_GLABELS_TEMPLATES=" + quoted(dir / "none") + " " + quoted(HALVEX_CLI) +
                              " sheet --list-templates --templates " + quoted(dir / "mine.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = builtInTemplateListing();
    // The user's template comes after every built-in one, as 'name: roll, label W x H unit', with
    // its inches kept as typed.
    expected.push_back("Shelf roll: roll, label 2.25 x 1.25 in");
    std::string all;
    for (const std::string& line : expected)
        all += line + "\n";
    EXPECT_EQ(run.out, all);
}

// A printer's calibration moves every label's picture by its offset.
TEST(Sheet, ThePrintersCalibrationMovesThePictures) {
    TempFolder dir;
    // Two printers: one with an offset of 1.5 mm across and -1 mm down, the other with only a
    // resolution.
    writeFile(dir / "HalvexPrinters.ini",
              "[Label printer]\noffset = 1.5 x -1 mm\n[Thermal]\nresolution = 203 dpi\n");
    // Runs the same command from inside the folder, where the printers file lies; only the
    // --printer option differs between the two runs.
    const auto make = [&](const std::string& name, bool calibrated) {
        std::string command = "cd " + quoted(dir.path().string()) + " && " + quoted(HALVEX_CLI) +
                              " sheet -t Code128B -v 12 --template L7160 --no-text --printer-dpi 300 -o " +
                              name;
        if (calibrated)
            command += " --printer 'Label printer'";
        return shell(command);
    };
    ASSERT_EQ(make("plain.pdf", false).exitCode, 0);
    const Outcome calibrated = make("moved.pdf", true);
    ASSERT_EQ(calibrated.exitCode, 0) << calibrated.err;
    QRect boxes[2];
    int i = 0;
    for (const char* name : {"plain.pdf", "moved.pdf"}) {
        // 80 x 60 mm from the page corner covers L7160's first label (7.48 to 71.47 mm across,
        // 15.49 to 53.59 mm down) with room for the shift.
        const QImage area = sheetcheck::renderArea(QString::fromStdString(dir / name), 1, 300, 0, 0, 80, 60);
        boxes[i++] = sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128).bars;
    }
    ASSERT_FALSE(boxes[0].isNull());
    // 1.5 mm and 1 mm are 17.7 and 11.8 dots: the corner goes to the nearest dot.
    EXPECT_NEAR(boxes[1].left() - boxes[0].left(), 1.5 * 300 / inch, 1.0);
    EXPECT_NEAR(boxes[1].top() - boxes[0].top(), -1.0 * 300 / inch, 1.0);
    // Equal sizes show that the calibration moves the picture without scaling it.
    EXPECT_EQ(boxes[1].size(), boxes[0].size());

    // A calibration that names the printer's resolution puts the bars on its
    // dots: a module of 1/96 inch is 2.1 dots at 203 dpi, so 2.
    const Outcome thermal =
        shell("cd " + quoted(dir.path().string()) + " && " + quoted(HALVEX_CLI) +
              " sheet -t Code128B -v 12 --template L7160 --printer Thermal -o thermal.pdf");
    ASSERT_EQ(thermal.exitCode, 0) << thermal.err;
    // Rendered at four pixels a 203-dpi dot, from the page corner, so area pixels are also page
    // pixels.
    const QImage area =
        sheetcheck::renderArea(QString::fromStdString(dir / "thermal.pdf"), 1, 203 * 4, 0, 0, 80, 60);
    const sheetcheck::LabelSeen seen = sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128);
    ASSERT_FALSE(seen.runs.empty());
    // One module of two dots, at four pixels a dot, is 8 pixels.
    EXPECT_EQ(*std::min_element(seen.runs.begin(), seen.runs.end()), 2 * 4);
    EXPECT_EQ(seen.bars.left() % 4, 0);
    EXPECT_EQ(seen.partPixels, 0);

    // A printer name with no section in the file is not an error.
    const Outcome unknown = shell("cd " + quoted(dir.path().string()) + " && " + quoted(HALVEX_CLI) +
                                  " sheet -t Code128B -v 12 --template L7160 --printer Other -o other.pdf");
    EXPECT_EQ(unknown.exitCode, 0) << "a printer without a calibration prints as it is: " << unknown.err;
}

}  // namespace
