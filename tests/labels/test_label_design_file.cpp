// The label design file: every field written and read back the same, the
// units a hand-written file may use, broken files refused naming the line,
// a newer format named as such, and save-as keeping relative paths right.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DesignError.h"
#include "LabelDesignFile.h"
#include "TempDir.h"

using namespace halvex;

namespace {

DesignObject placed(double x, double y, double width, double height, QuarterTurn turn) {
    DesignObject object;
    object.box = {x, y, width, height};
    object.turn = turn;
    return object;
}

// Every object kind, every field away from its default; figures a decimal
// file cannot write exactly (0.1 + 0.2) among them.
LabelDesign everyField() {
    LabelDesign design;
    design.templateName = "Avery L7160 \"Ä&<>\"";
    design.labelWidth = 63.5;
    design.labelHeight = 38.1;

    DesignObject barcode = placed(1.25, 2.5, 40.125, 20, QuarterTurn::Quarter);
    BarcodeObject b;
    b.symbology = "QRCode";
    b.value = "${ean}\x1D"
              "10${lot}\r\n<&>\t end ";
    b.xDimension = 0.1 + 0.2;
    b.barHeight = 12.7;
    b.showValue = false;
    b.checksum = true;
    b.quietZone = false;
    b.options = "ecc=H size=5 mask=3";
    b.colour = 0x12AB34;
    barcode.what = b;

    DesignObject text = placed(3, 25, 57.5, 10, QuarterTurn::Half);
    TextObject t;
    t.text = "  ${name}\nNo. ${serial} €\n\n\xEF\xBF\xBE]]>  ";
    t.family = "DejaVu Serif";
    t.points = 7.5;
    t.bold = true;
    t.italic = true;
    t.colour = 0xFEDCBA;
    t.align = HorizontalAlign::Right;
    t.verticalAlign = VerticalAlign::Bottom;
    t.fit = TextFit::Shrink;
    text.what = t;

    DesignObject image = placed(45, 2, 15, 15, QuarterTurn::ThreeQuarters);
    image.what = ImageObject{"pictures/logo ü.svg"};

    DesignObject box = placed(0.5, 0.5, 62.5, 37.1, QuarterTurn::None);
    box.what = ShapeObject{ShapeKind::Box, 0.25, 0x0000FF, 0xFFFF00};
    DesignObject line = placed(1, 20, 60, 0, QuarterTurn::None);
    line.what = ShapeObject{ShapeKind::Line, 0, 0x808080, std::nullopt};
    DesignObject ellipse = placed(10, 10, 5, 8, QuarterTurn::Quarter);
    ellipse.what = ShapeObject{ShapeKind::Ellipse, 1.5, 0xFF0000, 0x000000};

    design.objects = {barcode, text, image, box, line, ellipse};
    design.counters = {{"serial", -5, 3, 6}, {"box_no", 9'000'000'000'000'000'000LL, -7, 18}};
    design.merge = {"../data/products.csv", "qty"};
    return design;
}

// The root and one object around `object`, on lines 1 and 2.
std::string fileWith(const std::string& object) {
    return "<label-design version=\"1\" width=\"50mm\" height=\"30mm\">\n" + object + "\n</label-design>\n";
}

}  // namespace

TEST(LabelDesignFile, EveryFieldRoundTrips) {
    const LabelDesign design = everyField();
    const std::string text = designText(design);
    EXPECT_EQ(parseDesign(text, "every.halvex"), design) << text;
    // Written once more: the very same bytes.
    EXPECT_EQ(designText(parseDesign(text, "every.halvex")), text);
}

TEST(LabelDesignFile, DefaultsAndUnitsOfAHandWrittenFile) {
    const LabelDesign design = parseDesign(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!-- made by hand -->\n"
        "<label-design version=\"1\" width=\"2.5in\" height=\"72PT\">\n"
        "  <barcode x=\"0in\" y=\"0mm\" width=\"2.5in\" height=\"36pt\">4006381333931</barcode>\n"
        "  <text x=\"1mm\" y=\"1mm\" width=\"10mm\" height=\"5mm\"><![CDATA[a<b]]> &amp; Ä</text>\n"
        "</label-design>",
        "hand.halvex");
    EXPECT_EQ(design.templateName, "");
    EXPECT_DOUBLE_EQ(design.labelWidth, 63.5);
    EXPECT_DOUBLE_EQ(design.labelHeight, 25.4);
    ASSERT_EQ(design.objects.size(), 2u);
    const DesignBox& box = design.objects[0].box;
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_DOUBLE_EQ(box.width, 63.5);
    EXPECT_DOUBLE_EQ(box.height, 12.7);
    EXPECT_EQ(design.objects[0].turn, QuarterTurn::None);
    BarcodeObject b;  // every other field as LabelDesign.h sets it
    b.value = "4006381333931";
    EXPECT_EQ(std::get<BarcodeObject>(design.objects[0].what), b);
    // The file is UTF-8 whatever it declares; text as typed.
    EXPECT_EQ(std::get<TextObject>(design.objects[1].what).text, "a<b & Ä");
    EXPECT_TRUE(design.counters.empty());
    EXPECT_EQ(design.merge, DesignMerge{});
}

TEST(LabelDesignFile, BrokenFilesAreRefusedNamingTheLine) {
    const std::string box = "x=\"1mm\" y=\"1mm\" width=\"10mm\" height=\"10mm\"";
    std::string manyObjects;
    for (std::size_t i = 0; i <= kMaxDesignObjects; ++i)
        manyObjects += "<box " + box + "/>";
    struct Case {
        std::string text;
        const char* message;
        const char* why;
    } cases[] = {
        {"", "d.halvex, line 1: this is not a well-formed XML file (no element found)", "an empty file"},
        {"<label-design version=\"1\" width=\"50mm\" height=\"30mm\">\n<box",
         "d.halvex, line 2: this is not a well-formed XML file", "cut off"},
        {"<design/>", "d.halvex, line 1: this is not a label design: its root element is <design>",
         "another root"},
        {"<label-design width=\"50mm\" height=\"30mm\"/>", "d.halvex, line 1: <label-design> has no version",
         "no version"},
        {"<label-design version=\"one\" width=\"5mm\" height=\"5mm\"/>",
         "d.halvex, line 1: the design format's version must be a whole number from 1", "a version in words"},
        {"<label-design version=\"1\" height=\"30mm\"/>",
         "d.halvex, line 1: <label-design> needs the attribute width", "no width"},
        {"<label-design version=\"1\" width=\"0mm\" height=\"30mm\"/>",
         "d.halvex, line 1: the label's size must be more than 0", "a label of no width"},
        {"<label-design version=\"1\" width=\"50\" height=\"30mm\"/>",
         "d.halvex, line 1: the label's width '50' needs a unit: mm, in or pt", "a length without its unit"},
        {"<label-design version=\"1\" width=\"50cm\" height=\"30mm\"/>",
         "d.halvex, line 1: the label's width '50cm' has the unit 'cm'", "an unknown unit"},
        {"<label-design version=\"1\" width=\"5e1mm\" height=\"30mm\"/>",
         "d.halvex, line 1: the label's width '5e1' is not a figure such as 12.5",
         "an exponent is no figure"},
        {"<label-design version=\"1\" width=\"1e400mm\" height=\"30mm\"/>",
         "d.halvex, line 1: the label's width '1e400' is not a figure", "a figure beyond a double"},
        {fileWith("<box " + box + " colour=\"#000000\"/>"),
         "d.halvex, line 2: <box> has no attribute 'colour'", "an attribute of another kind"},
        {fileWith("<circle " + box + "/>"),
         "d.halvex, line 2: there is no element <circle> in a label design", "an unknown element"},
        {fileWith("<box x=\"1mm\" y=\"1mm\" width=\"10mm\"/>"),
         "d.halvex, line 2: <box> needs the attribute height", "a box without its height"},
        {fileWith("<box x=\"45mm\" y=\"1mm\" width=\"10mm\" height=\"10mm\"/>"),
         "d.halvex, line 2: <box>: its box (10mm by 10mm at 45mm, 1mm) leaves the label of 50mm by 30mm",
         "a box off the label's right edge"},
        {fileWith("<box x=\"-1mm\" y=\"1mm\" width=\"10mm\" height=\"10mm\"/>"), "leaves the label",
         "left of it"},
        {fileWith("<ellipse x=\"1mm\" y=\"1mm\" width=\"10mm\" height=\"0mm\"/>"),
         "d.halvex, line 2: <ellipse>: its box has no size", "an ellipse of no height"},
        {fileWith("<line x=\"1mm\" y=\"1mm\" width=\"0mm\" height=\"0mm\"/>"),
         "d.halvex, line 2: <line>: its box has no size", "a line of no length"},
        {fileWith("<box " + box + " turn=\"45\"/>"), "d.halvex, line 2: turn is 0, 90, 180 or 270, not '45'",
         "a turn not a quarter"},
        {fileWith("<box " + box + " fill=\"red\"/>"),
         "d.halvex, line 2: fill 'red' is not a colour written #RRGGBB", "a colour by name"},
        {fileWith("<box " + box + " line-width=\"0.3.1mm\"/>"),
         "d.halvex, line 2: line-width '0.3.1' is not a figure", "a bad number"},
        {fileWith("<barcode " + box + " symbology=\"Code39x\"/>"),
         "d.halvex, line 2: <barcode>: there is no symbology 'Code39x'; did you mean Code39?",
         "an unknown symbology, a close one named"},
        {fileWith("<barcode " + box + " symbology=\"QRCode\" options=\"mask=9\"/>"),
         "d.halvex, line 2: <barcode>: its options: QR Code has no mask pattern \"9\"; choose 0 to 7",
         "a mask QR Code does not have"},
        {fileWith("<barcode " + box + " symbology=\"MicroQR\" options=\"colour=red\"/>"),
         "d.halvex, line 2: <barcode>: its options: There is no option \"colour\"", "an unknown option"},
        {fileWith("<barcode " + box + " symbology=\"EAN13\" options=\"ecc=H\"/>"),
         "d.halvex, line 2: <barcode>: its options are for libzint's symbologies; EAN13 has none",
         "the engine's bars have no options"},
        {fileWith("<barcode " + box + " show-value=\"true\"/>"), "d.halvex, line 2: show-value is yes or no",
         "a switch in other words"},
        {fileWith("<barcode " + box + " x-dimension=\"0mm\"/>"),
         "d.halvex, line 2: <barcode>: its x-dimension", "no module width"},
        {fileWith("<text " + box + " points=\"0\"/>"),
         "d.halvex, line 2: <text>: its size must be more than 0", "no font size"},
        {fileWith("<text " + box + " align=\"center\"/>"),
         "d.halvex, line 2: align is one of left, centre, right, not 'center'", "an alignment misspelt"},
        {fileWith("<text " + box + "><b>bold</b></text>"), "d.halvex, line 2: <b> cannot stand inside <text>",
         "markup in a text"},
        {fileWith("<text " + box + ">a<char code=\"55296\"/></text>"),
         "d.halvex, line 2: character 55296 is half", "a surrogate"},
        {fileWith("<image " + box + " path=\"\"/>"), "d.halvex, line 2: <image>: its path is empty",
         "an image of no file"},
        {fileWith("<image " + box + "/>"), "d.halvex, line 2: <image> needs the attribute path", "no path"},
        {fileWith("<box " + box + ">words</box>"),
         "d.halvex, line 2: text 'words' stands where the file has none", "text in a shape"},
        {fileWith("<counter name=\"n\"/>"), "d.halvex, line 2: the counter name 'n' is the record number's",
         "a counter named as the record number"},
        {fileWith("<counter name=\"c\" width=\"19\"/>"),
         "d.halvex, line 2: a counter's width must be a whole number", "a counter too wide"},
        {fileWith("<counter name=\"c\" start=\"9223372036854775808\"/>"),
         "d.halvex, line 2: a counter's start must be a whole number", "past a long long"},
        {fileWith("<counter name=\"c\"/>\n<counter name=\"c\"/>"),
         "d.halvex, line 3: there are two counters named 'c'", "a counter twice"},
        {fileWith("<merge data=\"a.csv\"/>\n<merge/>"), "d.halvex, line 3: a design has at most one <merge>",
         "two merges"},
        {fileWith(manyObjects), "d.halvex, line 2: a design has at most 500 objects", "too many objects"},
        {"<!DOCTYPE label-design [<!ENTITY a \"aaaa\">]>\n<label-design version=\"1\"/>",
         "d.halvex, line 1: a design file has no document type declaration", "entities are not expanded"},
        {fileWith("<text " + box + ">\xC3</text>"), "d.halvex, line 2: this is not a well-formed XML file",
         "not UTF-8"},
        {fileWith("<text " + box + ">" + std::string(kMaxDesignText + 1, 'x') + "</text>"),
         "d.halvex, line 2: the text of <text> is longer than 65536 bytes", "a text too long"},
    };
    for (const auto& c : cases) {
        try {
            parseDesign(c.text, "d.halvex");
            ADD_FAILURE() << c.why;
        } catch (const DesignError& e) {
            const std::string message = e.what();
            const bool whole = std::string_view(c.message).rfind("d.halvex", 0) == 0;
            if (whole)
                EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.why << ": " << message;
            else
                EXPECT_NE(message.find(c.message), std::string::npos) << c.why << ": " << message;
        }
    }
}

TEST(LabelDesignFile, ANewerFormatIsNamed) {
    // Whatever else the newer file holds, its version is what the user hears.
    const std::string text =
        "<label-design version=\"2\" width=\"50mm\" height=\"30mm\" colour-space=\"cmyk\">\n"
        "  <hologram/>\n</label-design>\n";
    try {
        parseDesign(text, "shelf.halvex");
        ADD_FAILURE() << "a newer file";
    } catch (const DesignError& e) {
        EXPECT_STREQ(e.what(), "shelf.halvex was made by a newer version of this program (design format 2); "
                               "this one reads format 1");
    }
}

TEST(LabelDesignFile, DesignsTheFileCannotHoldAreNotWritten) {
    struct Case {
        void (*change)(LabelDesign&);
        const char* message;
        const char* why;
    } cases[] = {
        {[](LabelDesign& d) { d.objects[3].box.x = 10; }, "object 4 (box): its box", "a box off the label"},
        {[](LabelDesign& d) { d.objects[0].box.width = std::nan(""); },
         "object 1 (barcode): its box is not a number", "a length not a number"},
        {[](LabelDesign& d) { std::get<BarcodeObject>(d.objects[0].what).symbology = "Nope"; },
         "object 1 (barcode): there is no symbology 'Nope'", "an unknown symbology"},
        {[](LabelDesign& d) { std::get<TextObject>(d.objects[1].what).text = "\xFF"; },
         "object 2 (text): its text is not UTF-8", "text that is not UTF-8"},
        {[](LabelDesign& d) { d.templateName = "a\x01z"; }, "the template's name holds a control character",
         "a control character in an attribute"},
        {[](LabelDesign& d) { d.counters.push_back(d.counters[0]); }, "there are two counters named 'serial'",
         "a counter twice"},
    };
    for (const auto& c : cases) {
        LabelDesign design = everyField();
        c.change(design);
        try {
            designText(design);
            ADD_FAILURE() << c.why;
        } catch (const DesignError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.why << ": " << e.what();
        }
    }
}

TEST(LabelDesignFile, SaveAsRebasesRelativePaths) {
    TempDir dir;
    std::filesystem::create_directories(dir / "old");
    std::filesystem::create_directories(dir / "new/deeper");
    LabelDesign design = everyField();
    std::get<ImageObject>(design.objects[2].what).path = "logo.png";
    design.merge.dataPath = "../data/products.csv";
    design.objects.push_back(design.objects[2]);
    std::get<ImageObject>(design.objects.back().what).path = "/usr/share/pixmaps/absolute.png";

    struct Case {
        const char* file;
        const char* image;
        const char* data;
        const char* why;
    } cases[] = {
        {"new/deeper/label.halvex", "../../old/logo.png", "../../data/products.csv", "into another folder"},
        {"old/again.halvex", "logo.png", "../data/products.csv", "the same folder: unchanged"},
        {"label.halvex", "old/logo.png", "data/products.csv", "the folder above"},
    };
    for (const auto& c : cases) {
        saveDesign(design, dir / c.file, dir / "old");
        const LabelDesign saved = readDesign(dir / c.file);
        EXPECT_EQ(std::get<ImageObject>(saved.objects[2].what).path, c.image) << c.why;
        EXPECT_EQ(saved.merge.dataPath, c.data) << c.why;
        EXPECT_EQ(std::get<ImageObject>(saved.objects.back().what).path, "/usr/share/pixmaps/absolute.png")
            << c.why;
        // Everything else as it was.
        LabelDesign back = saved;
        back.objects[2] = design.objects[2];
        back.merge = design.merge;
        EXPECT_EQ(back, design) << c.why;
    }
}

TEST(LabelDesignFile, AFailedSaveLeavesTheOldFile) {
    TempDir dir;
    const auto path = dir / "label.halvex";
    saveDesign(everyField(), path, dir.path());
    const std::string before = readFile(path);
    LabelDesign broken = everyField();
    broken.objects[0].box.x = 60;
    EXPECT_THROW(saveDesign(broken, path, dir.path()), DesignError);
    EXPECT_EQ(readFile(path), before);
    EXPECT_THROW(saveDesign(everyField(), dir / "no-such-folder/label.halvex", dir.path()), DesignError);
}

TEST(LabelDesignFile, ReadingNamesTheFile) {
    TempDir dir;
    try {
        readDesign(dir / "none.halvex");
        ADD_FAILURE() << "a missing file";
    } catch (const DesignError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "none.halvex").string() + ": there is no such design file");
    }
    writeFile(dir / "big.halvex", std::string(kMaxDesignFile + 1, ' '));
    try {
        readDesign(dir / "big.halvex");
        ADD_FAILURE() << "a file too large";
    } catch (const DesignError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir / "big.halvex").string() + ": the file is larger than 4 MB: it is no label design");
    }
}
