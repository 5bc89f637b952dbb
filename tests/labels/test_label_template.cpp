// Label templates: the built-in ones against their published figures, the
// listing, lookup, and the user's template file, good and bad.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "LabelTemplate.h"
#include "SheetLayout.h"
#include "SheetTestSupport.h"
#include "TempDir.h"
#include "TemplateListing.h"

using namespace halvex;

namespace {

// Millimetres in an inch; the US sheets' figures are written in inches and multiplied by this, so
// 0.1875 * kInch is 4.7625 mm.
constexpr double kInch = 25.4;

// A catalogue of the built-ins and the user's alone; glabels' templates
// have their own tests (test_glabels_templates.cpp).
const std::filesystem::path kWithoutGlabels;

// The base template of the bad-file cases, line by line; a case replaces,
// drops or adds lines.
const char* const minePaper = "paper = A4\n";
const char* const mineLabel = "label = 63.99 x 38.1 mm\n";
const char* const mineColumns = "columns = 3\n";
const char* const mineRows = "rows = 7\n";
const char* const mineFirst = "first = 7.48 x 15.49 mm\n";
const char* const minePitch = "pitch = 66.04 x 38.1 mm\n";

std::string mine(const std::string& paper = minePaper, const std::string& label = mineLabel,
                 const std::string& columns = mineColumns, const std::string& rows = mineRows,
                 const std::string& first = mineFirst, const std::string& pitch = minePitch) {
    return std::string("[Mine]\n") + paper + label + columns + rows + first + pitch;
}

}  // namespace

// Label k of each built-in template: labels fill rows left to right, then
// top to bottom, so label k is column k % columns, row k / columns, at
// first + column * pitch across and first + row * pitch down.
TEST(LabelTemplate, BuiltInLabelPositions) {
    // The expected rectangle of one label in millimetres, compared within 1e-9 mm, so each
    // built-in's published figures must come out to match almost exactly.
    struct Case {
        const char* name;
        int label;
        double x, y, width, height;  // mm
        const char* why;
    } cases[] = {
        {"L7160", 0, 7.48, 15.49, 63.99, 38.1, "first label at the published 7.48, 15.49"},
        {"L7160", 10, 73.52, 129.79, 63.99, 38.1, "column 1, row 3: 7.48 + 66.04; 15.49 + 3 * 38.1"},
        {"L7160", 20, 139.56, 244.09, 63.99, 38.1,
         "last, column 2, row 6: 7.48 + 2 * 66.04; 15.49 + 6 * 38.1"},
        {"L7651", 0, 4.70, 10.90, 38.1, 21.2, "first label at the published 4.70, 10.90"},
        {"L7651", 32, 85.9, 138.1, 38.1, 21.2, "column 2, row 6: 4.70 + 2 * 40.6; 10.90 + 6 * 21.2"},
        {"L7651", 64, 167.1, 265.3, 38.1, 21.2, "last, column 4, row 12: 4.70 + 4 * 40.6; 10.90 + 12 * 21.2"},
        {"5160", 0, 0.1875 * kInch, 0.5 * kInch, 2.625 * kInch, 1 * kInch,
         "4.7625, 12.7 mm; 66.675 x 25.4 mm"},
        {"5160", 13, 2.9375 * kInch, 4.5 * kInch, 2.625 * kInch, 1 * kInch,
         "column 1, row 4: 0.1875 + 2.75 in = 74.6125 mm; 0.5 + 4 in = 114.3 mm"},
        {"5160", 29, 5.6875 * kInch, 9.5 * kInch, 2.625 * kInch, 1 * kInch,
         "last, column 2, row 9: 0.1875 + 5.5 in = 144.4625 mm; 0.5 + 9 in = 241.3 mm"},
        {"5163", 0, 0.15625 * kInch, 0.5 * kInch, 4 * kInch, 2 * kInch, "3.96875, 12.7 mm; 101.6 x 50.8 mm"},
        {"5163", 4, 0.15625 * kInch, 4.5 * kInch, 4 * kInch, 2 * kInch,
         "column 0, row 2: 0.5 + 2 * 2 in = 114.3 mm"},
        {"5163", 9, 4.34375 * kInch, 8.5 * kInch, 4 * kInch, 2 * kInch,
         "last, column 1, row 4: 0.15625 + 4.1875 in = 110.33125 mm; 0.5 + 4 * 2 in = 215.9 mm"},
        {"62x29", 0, 0, 0, 62, 29, "a roll's label is its page"},
        {"57x32", 0, 0, 0, 57, 32, "a roll's label is its page"},
        {"4x6", 0, 0, 0, 4 * kInch, 6 * kInch, "101.6 x 152.4 mm"},
    };
    // Worked through for 5160 with 3 columns: label 13 is column 13 % 3 = 1 and row 13 / 3 = 4, so
    // x = 0.1875 + 2.75 in and y = 0.5 + 4 * 1 in, since the pitch is 2.75 in across and 1 in
    // down.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " label " + std::to_string(c.label) + ": " + c.why);
        const LabelTemplate t = builtIn(c.name);
        // place takes a label index counted from 0 across the whole sheet; for a roll the only
        // index is 0, and its rectangle is the whole page at 0, 0.
        const PageRectangle r = SheetLayout(t).place(c.label).rectangle;
        EXPECT_NEAR(r.x, c.x, 1e-9);
        EXPECT_NEAR(r.y, c.y, 1e-9);
        EXPECT_NEAR(r.width, c.width, 1e-9);
        EXPECT_NEAR(r.height, c.height, 1e-9);
        // Besides its published position, each placed label must end inside the paper, and the
        // table includes the last label of each sheet.
        EXPECT_LE(r.x + r.width, t.paperWidth);
        EXPECT_LE(r.y + r.height, t.paperHeight);
    }
}

// Paper and label counts as published, and each built-in passes the checks
// a user's template must pass.
TEST(LabelTemplate, BuiltInSheets) {
    // roll marks a template whose page is a single label; those rows have 1 column and 1 row, and
    // their paper is the size of the label.
    struct Case {
        const char* name;
        double paperWidth, paperHeight;
        int columns, rows;
        bool roll;
        const char* why;
    } cases[] = {
        {"L7160", 210, 297, 3, 7, false, "A4, 21 labels"},
        {"L7651", 210, 297, 5, 13, false, "A4, 65 labels"},
        {"5160", 8.5 * kInch, 11 * kInch, 3, 10, false, "US Letter 215.9 x 279.4 mm, 30 labels"},
        {"5163", 8.5 * kInch, 11 * kInch, 2, 5, false, "US Letter, 10 labels"},
        {"62x29", 62, 29, 1, 1, true, "the page is the label"},
        {"57x32", 57, 32, 1, 1, true, "the page is the label"},
        {"4x6", 4 * kInch, 6 * kInch, 1, 1, true, "the page is the label"},
    };
    // The table must list every built-in: adding one without a row here stops the test at this
    // ASSERT before any case is checked.
    ASSERT_EQ(builtInTemplates().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        const LabelTemplate t = builtIn(c.name);
        EXPECT_NEAR(t.paperWidth, c.paperWidth, 1e-9);
        EXPECT_NEAR(t.paperHeight, c.paperHeight, 1e-9);
        EXPECT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(t.roll, c.roll);
        // findTemplateProblem runs the checks a user's template must pass; googletest evaluates
        // the streamed text only when the expectation fails, so problem->message is read only when
        // a problem was found.
        const auto problem = findTemplateProblem(t);
        EXPECT_FALSE(problem) << problem->message;
    }
}

// `halvex-barcode sheet --list-templates`: each template in the unit of its
// published figures, with the keys of the template file.
TEST(LabelTemplate, Listing) {
    // The user's template is listed after the built-ins; its left-out pitch shows as 90 x 20 mm,
    // the label size, and counts of one read '1 column, 1 row'.
    std::vector<std::string> expected = builtInTemplateListing();
    expected.push_back(
        "Strip: paper 100 x 30 mm, label 90 x 20 mm, 1 column, 1 row, first 5 x 5 mm, pitch 90 x 20 mm");
    // kWithoutGlabels keeps glabels' templates out, so the listing is exactly the built-ins plus
    // Strip; the name given to addText is the one that error messages quote.
    TemplateCatalogue catalogue(kWithoutGlabels);
    catalogue.addText(
        "[Strip]\npaper = 100 x 30 mm\nlabel = 90 x 20 mm\ncolumns = 1\nrows = 1\nfirst = 5 x 5 mm\n",
        "mine.txt");
    EXPECT_EQ(catalogue.listing(), expected);
}

TEST(LabelTemplate, LookupIgnoresCase) {
    // A default catalogue finds built-ins such as L7160 as well as the added Shelf Roll, whose
    // paper = roll needs nothing but a label size.
    TemplateCatalogue catalogue;
    catalogue.addText("[Shelf Roll]\npaper = roll\nlabel = 40 x 20 mm\n", "mine.txt");
    struct Case {
        const char* asked;
        const char* found;  // nullptr: none
        const char* why;
    } cases[] = {
        {"L7160", "L7160", "as written"},
        {"l7160", "L7160", "lower case"},
        {"4X6", "4x6", "upper case x"},
        {"shelf roll", "Shelf Roll", "a user's template"},
        {"L716", nullptr, "a prefix is not a name"},
        {"", nullptr, "no name"},
    };
    // Names match whole and without regard to case, including the x in 4x6; lookup gives a null
    // pointer when nothing matches, and find raises a message quoting the name as it was asked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LabelTemplate* t = catalogue.lookup(c.asked);
        if (!c.found) {
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(messageOf([&] { catalogue.find(c.asked); }),
                      "there is no label template '" + std::string(c.asked) + "'");
        } else {
            ASSERT_NE(t, nullptr);
            // The stored name keeps the case it was defined with, not the case it was asked in.
            EXPECT_EQ(t->name, c.found);
        }
    }
}

// A file with every kind of line a person writes: comments, blank lines,
// CR LF, a byte order mark, inches, mixed units, a left-out pitch, a roll.
TEST(LabelTemplate, UserFile) {
    // One file mixes CR LF and LF endings, '#' and ';' comments and a blank line; it also writes a
    // key as '  Columns=2', with leading blanks, another case and no spaces, writes '101.6x67.7MM'
    // with no blanks and an upper-case unit, and gives Mixed's figures each its own unit.
    const std::string text = "\xEF\xBB\xBF# my templates\r\n"
                             "[Shipping]\r\n"
                             "paper = A4\r\n"
                             "label = 99.1 x 67.7 mm\r\n"
                             "  Columns=2\r\n"
                             "rows = 4\r\n"
                             "first = 4.65 x 13.1 mm\r\n"
                             "pitch = 101.6x67.7MM\r\n"
                             "\r\n"
                             "; a roll\n"
                             "[Shelf]\n"
                             "paper = roll\n"
                             "label = 2.25 x 1.25 in\n"
                             "[Mixed]\n"
                             "paper = 8.5 in x 297 mm\n"
                             "label = 2in x 30mm\n"
                             "columns = 4\n"
                             "rows = 9\n"
                             "first = 0.25 in x 5 mm\n";
    TemplateCatalogue catalogue;
    // Shelf sets only paper and label: a roll needs no columns, rows, first or pitch.
    catalogue.addText(text, "templates.txt");
    struct Case {
        const char* name;
        int label;
        double x, y, width, height, paperWidth, paperHeight;
        const char* why;
    } cases[] = {
        {"Shipping", 7, 106.25, 216.2, 99.1, 67.7, 210, 297,
         "column 1, row 3: 4.65 + 101.6; 13.1 + 3 * 67.7"},
        {"Shelf", 0, 0, 0, 57.15, 31.75, 57.15, 31.75, "roll 2.25 x 1.25 in = 57.15 x 31.75 mm"},
        {"Mixed", 9, 57.15, 65, 50.8, 30, 215.9, 297,
         "no pitch: labels touch; column 1, row 2: 0.25 in + 50.8 = 57.15 mm; 5 + 2 * 30 mm"},
    };
    // Shipping has 2 columns, so label 7 is column 1, row 3; Mixed has 4 columns and no pitch, so
    // label 9 is column 1, row 2 at 6.35 + 50.8 = 57.15 and 5 + 2 * 30 = 65, the pitch taken as
    // the 50.8 x 30 mm label.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        const LabelTemplate& t = catalogue.find(c.name);
        const PageRectangle r = SheetLayout(t).place(c.label).rectangle;
        EXPECT_NEAR(r.x, c.x, 1e-9);
        EXPECT_NEAR(r.y, c.y, 1e-9);
        EXPECT_NEAR(r.width, c.width, 1e-9);
        EXPECT_NEAR(r.height, c.height, 1e-9);
        // For a roll the paper is the label, here 2.25 x 1.25 in in millimetres; Mixed's paper is
        // 8.5 in = 215.9 mm by 297 mm.
        EXPECT_NEAR(t.paperWidth, c.paperWidth, 1e-9);
        EXPECT_NEAR(t.paperHeight, c.paperHeight, 1e-9);
    }
}

// Every fault a template file can have: the file and line, and what is wrong.
TEST(LabelTemplate, BadFiles) {
    struct Case {
        // text is a std::string so cases can be built with mine() and +; the NUL case passes an
        // explicit length of 25 because a char* literal would end at the NUL.
        std::string text;
        // The messages show these rules: a count is a whole number from 1 to 200; a figure has no
        // sign and no decimal comma, and seven digits such as 1234567 are refused; lengths are in
        // mm or in; paper and label measure 1 to 1500 mm each way; a line holds at most 1000 bytes
        // and a name at most 40.
        const char* message;
        // Worked overflow: with first at 20 mm and 3 columns 66.04 mm apart, the last column ends
        // at 20 + 2 * 66.04 + 63.99 = 216.07 mm, past A4's 210; separately, the pitch must be at
        // least the label size each way.
        const char* why;
    } cases[] = {
        {mine(minePaper, mineLabel, mineColumns, mineRows, mineFirst, "pitch = 60 x 38.1 mm\n"),
         "templates.txt, line 7: the pitch must be at least the label's width (63.99 mm), not 60 mm",
         "63.99 mm labels 60 mm apart overlap"},
        {mine(minePaper, mineLabel, mineColumns, mineRows, mineFirst, "pitch = 66.04 x 38 mm\n"),
         "templates.txt, line 7: the pitch must be at least the label's height (38.1 mm), not 38 mm",
         "rows 38 mm apart overlap 38.1 mm labels"},
        {mine(minePaper, mineLabel, mineColumns, mineRows, "first = 20 x 15.49 mm\n"),
         "templates.txt, line 1: the labels run off the paper: the last column ends 216.07 mm from the left "
         "edge "
         "of paper 210 mm wide",
         "20 + 2 * 66.04 + 63.99 = 216.07 > 210"},
        {mine(minePaper, mineLabel, mineColumns, "rows = 8\n"),
         "templates.txt, line 1: the labels run off the paper: the last row ends 320.29 mm from the top edge "
         "of "
         "paper 297 mm tall",
         "15.49 + 7 * 38.1 + 38.1 = 320.29 > 297"},
        {"[Big]\npaper = A5\nlabel = 150 x 10 mm\ncolumns = 1\nrows = 1\nfirst = 0 x 0 mm\n",
         "templates.txt, line 1: the labels run off the paper: the last column ends 150 mm from the left "
         "edge of "
         "paper 148 mm wide",
         "a label wider than its paper"},
        {mine(minePaper, mineLabel, "columns = 0\n"),
         "templates.txt, line 4: the columns must be a whole number from 1 to 200, not '0'", "no columns"},
        {mine(minePaper, mineLabel, mineColumns, "rows = 100000\n"),
         "templates.txt, line 5: the rows must be a whole number from 1 to 200, not '100000'",
         "absurd count"},
        {mine(minePaper, mineLabel, mineColumns, "rows = -1\n"),
         "templates.txt, line 5: the rows must be a whole number from 1 to 200, not '-1'", "negative count"},
        {mine(minePaper, mineLabel, "columns = 2.5\n"),
         "templates.txt, line 4: the columns must be a whole number from 1 to 200, not '2.5'", "not whole"},
        {mine(minePaper, "label = 6.4 x 3.8 cm\n"),
         "templates.txt, line 3: unknown unit 'cm': lengths are in mm or in", "only mm and in"},
        {mine(minePaper, "label = 63.99 pt x 38.1 mm\n"),
         "templates.txt, line 3: unknown unit 'pt': lengths are in mm or in",
         "a unknown unit on the first figure"},
        {mine(minePaper, "label = 63.99 x 38.1\n"),
         "templates.txt, line 3: '63.99 x 38.1' needs a unit after its last figure: mm or in", "no unit"},
        {mine(minePaper, "label = 63.99 mm\n"),
         "templates.txt, line 3: expected two lengths such as '63.5 x 38.1 mm', not '63.99 mm'",
         "one length"},
        {mine(minePaper, "label = 63,99 x 38,1 mm\n"),
         "templates.txt, line 3: '63,99' is not a figure such as 38.1", "decimal comma"},
        {mine(minePaper, "label = 63.99 x 38.1 mm x 2 mm\n"),
         "templates.txt, line 3: unexpected 'x 2 mm' after the second length in '63.99 x 38.1 mm x 2 mm'",
         "three lengths"},
        {mine(minePaper, "label = 1234567 x 38.1 mm\n"),
         "templates.txt, line 3: '1234567' is not a figure such as 38.1", "more than six digits"},
        {mine(minePaper, "label = 0.5 x 38.1 mm\n"),
         "templates.txt, line 3: the label must measure from 1 to 1500 mm each way, not 0.5 x 38.1 mm",
         "a label too small to hold anything"},
        {mine(minePaper, mineLabel, mineColumns, mineRows, "first = -1 x 15.49 mm\n"),
         "templates.txt, line 6: '-1' is not a figure such as 38.1", "a position off the paper's edge"},
        {mine("paper = A9\n"),
         "templates.txt, line 2: unknown paper 'A9'; write A3, A4, A5, Letter, Legal, roll or a size such as "
         "100 "
         "x 150 mm",
         "unknown paper name"},
        {mine("paper = 2000 x 297 mm\n"),
         "templates.txt, line 2: the paper must measure from 1 to 1500 mm each way, not 2000 x 297 mm",
         "absurd paper"},
        {mine() + "colour = red\n",
         "templates.txt, line 8: unknown key 'colour'; a template takes paper, label, columns, rows, first "
         "and "
         "pitch",
         "unknown key"},
        {mine() + "ROWS = 8\n", "templates.txt, line 8: 'rows' is given twice in [Mine] (first on line 5)",
         "keys ignore case, so this is rows again"},
        {mine(minePaper, ""), "templates.txt, line 1: the template 'Mine' has no label size ('label = ...')",
         "a required key left out"},
        {mine(minePaper, mineLabel, "columns 3\n"),
         "templates.txt, line 4: expected 'key = value' or '[name]', not 'columns 3'", "no ="},
        {mine(minePaper, mineLabel, mineColumns, mineRows, mineFirst, "pitch =\n"),
         "templates.txt, line 7: 'pitch' has no value", "empty value"},
        {"paper = A4\n" + mine(),
         "templates.txt, line 1: 'paper' comes before the first section; start one with '[name]'",
         "a key outside any template"},
        {mine() + "[mine]\npaper = roll\nlabel = 62 x 29 mm\n",
         "templates.txt, line 8: the template 'mine' is already defined on line 1", "names ignore case"},
        {"[l7160]\npaper = roll\nlabel = 62 x 29 mm\n",
         "templates.txt, line 1: there is already a template 'L7160'", "the name of a built-in template"},
        {mine(minePaper, std::string("label = 63.99\0 x 38.1 mm\n", 25)),
         "templates.txt, line 3: the line holds a control character", "a NUL byte: not a text file"},
        {"# " + std::string(2000, 'x') + "\n" + mine(),
         "templates.txt, line 1: the line is longer than 1000 bytes", "an endless line"},
        {"[R]\npaper = roll\nlabel = 62 x 29 mm\ncolumns = 2\n",
         "templates.txt, line 4: a roll has one label a page; leave out 'columns'",
         "a roll is one label a page"},
        {"[]\n", "templates.txt, line 1: the section has no name", "empty name"},
        {"[Mine\n", "templates.txt, line 1: a section line is '[name]' with nothing after the ']'", "no ]"},
        {"[" + std::string(41, 'N') + "]\npaper = roll\nlabel = 62 x 29 mm\n",
         "templates.txt, line 1: a template's name may have at most 40 bytes", "41-byte name"},
    };
    // The index goes into the trace beside why, to find the failing row in this long table.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.why);
        // A fresh catalogue for each case, so templates from an earlier case never clash; the
        // duplicate cases clash only within their own text or with a built-in.
        TemplateCatalogue catalogue(kWithoutGlabels);
        EXPECT_EQ(messageOf([&] { catalogue.addText(c.text, "templates.txt"); }), c.message);
        // Refused whole: no template of the file was added.
        EXPECT_EQ(catalogue.templates().size(), builtInTemplates().size());
    }
}

// addFile reports a problem as the path, ': ' and a reason; each case reads an entry set up in a
// temporary folder.
TEST(LabelTemplate, FilesThatCannotBeRead) {
    TempDir dir;
    // 300 KiB of '#', over the 256 KiB limit the message states; since the text is all comment,
    // its size is its only fault.
    writeFile(dir / "huge.txt", std::string(300 * 1024, '#'));
    writeFile(dir / "good.txt", "[Shelf]\npaper = roll\nlabel = 40 x 20 mm\n");
    // A named pipe made with mkfifo, mode 0600; the test stops here if the system will not make
    // one.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* message;  // after the path and ": "; empty for a good file
        const char* why;
    } cases[] = {
        {"none.txt", "there is no such file", "missing"},
        {"huge.txt", "the file is larger than 256 KiB", "bounded read"},
        {"pipe.txt", "is not a plain file", "a pipe would block a read"},
        {".", "is not a plain file", "a folder"},
        {"good.txt", "", "read and added"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TemplateCatalogue catalogue;
        // '.' joined to the folder names the folder itself, the case of a path that is a
        // directory.
        const auto path = dir / c.name;
        const std::string message = messageOf([&] { catalogue.addFile(path); });
        if (*c.message) {
            EXPECT_EQ(message, path.string() + ": " + c.message);
        } else {
            EXPECT_EQ(message, "");
            // The good file's Shelf template is added and found by a lower-case lookup.
            EXPECT_NE(catalogue.lookup("shelf"), nullptr);
        }
    }
}
