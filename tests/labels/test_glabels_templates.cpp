// glabels' template database (Debian glabels-data) read into our templates:
// figures against the XML (a table copied by hand, and every template of the
// installed files through a small reader of the test's own), names, search,
// the order of labels on a sheet of several layouts, and broken files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GlabelsTemplates.h"
#include "LabelTemplate.h"
#include "SheetError.h"
#include "SheetLayout.h"
#include "SheetTestSupport.h"
#include "TempDir.h"

using namespace halvex;

namespace {

constexpr double kInch = 25.4;
constexpr double kPoint = 25.4 / 72;
const std::filesystem::path kInstalled = kGlabelsTemplatesFolder;

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool installed() {
    return std::filesystem::is_directory(kInstalled);
}

struct Grid {
    int columns, rows;
    double firstX, firstY, pitchX, pitchY;  // mm; a pitch of 0: one column (row), any pitch
};

struct Expected {
    const char* name;
    double paperWidth, paperHeight;
    LabelShape shape;
    double labelWidth, labelHeight;
    double corner;  // corner radius, or a CD's hole diameter
    std::vector<Grid> grids;
    const char* why;
};

void expectFigures(const LabelTemplate& t, const Expected& e) {
    constexpr double near = 1e-6;
    EXPECT_NEAR(t.paperWidth, e.paperWidth, near);
    EXPECT_NEAR(t.paperHeight, e.paperHeight, near);
    EXPECT_EQ(t.shape, e.shape);
    EXPECT_NEAR(t.labelWidth, e.labelWidth, near);
    EXPECT_NEAR(t.labelHeight, e.labelHeight, near);
    EXPECT_NEAR(e.shape == LabelShape::Cd ? t.holeDiameter : t.cornerRadius, e.corner, near);
    ASSERT_EQ(t.moreGrids.size() + 1, e.grids.size());
    for (std::size_t i = 0; i < e.grids.size(); ++i) {
        SCOPED_TRACE("layout " + std::to_string(i + 1));
        const LabelGrid g = i == 0 ? t.firstGrid() : t.moreGrids[i - 1];
        const Grid& x = e.grids[i];
        EXPECT_EQ(g.columns, x.columns);
        EXPECT_EQ(g.rows, x.rows);
        EXPECT_NEAR(g.firstX, x.firstX, near);
        EXPECT_NEAR(g.firstY, x.firstY, near);
        if (x.columns > 1) {
            EXPECT_NEAR(g.pitchX, x.pitchX, near);
        }
        if (x.rows > 1) {
            EXPECT_NEAR(g.pitchY, x.pitchY, near);
        }
    }
}

// Figures copied by hand from the glabels-data XML files named in `why`,
// converted here: in = 25.4 mm, pt = 1/72 in, cm = 10 mm, no unit = pt.
TEST(GlabelsTemplates, FiguresOfChosenTemplatesAsTheirXmlWritesThem) {
    if (!installed())
        GTEST_SKIP() << "glabels-data is not installed";
    const double letterW = 8.5 * kInch, letterH = 11 * kInch;
    const Expected cases[] = {
        {"Avery 5160",
         letterW,
         letterH,
         LabelShape::Rectangle,
         2.625 * kInch,
         1 * kInch,
         0.0625 * kInch,
         {{3, 10, 0.15625 * kInch, 0.5 * kInch, 2.78125 * kInch, 1 * kInch}},
         "avery-us-templates.xml: inches, US-Letter, rounded corners"},
        {"Avery 5163",
         letterW,
         letterH,
         LabelShape::Rectangle,
         4 * kInch,
         2 * kInch,
         0.125 * kInch,
         {{2, 5, 0.1625 * kInch, 0.5 * kInch, 4.1875 * kInch, 2 * kInch}},
         "avery-us-templates.xml: glabels' 5163, not our built-in of the same part"},
        {"Avery L7163",
         210,
         297,
         LabelShape::Rectangle,
         280.9 * kPoint,
         108 * kPoint,
         5 * kPoint,
         {{2, 7, 9.5 * kPoint, 43 * kPoint, 292 * kPoint, 108 * kPoint}},
         "avery-iso-templates.xml: equiv of 7163, whose figures have no unit (points)"},
        {"Avery 8293",
         letterW,
         letterH,
         LabelShape::Round,
         1.5 * kInch,
         1.5 * kInch,
         0,
         {{4, 5, 0.5 * kInch, 0.75 * kInch, 2 * kInch, 2 * kInch}},
         "avery-us-templates.xml: equiv of 3274.2, round of radius 0.75 in"},
        {"Begalabel V-100",
         letterW,
         letterH,
         LabelShape::Ellipse,
         1.5 * kInch,
         0.75 * kInch,
         0,
         {{5, 11, 0.375 * kInch, 0.5 * kInch, 1.5625 * kInch, 0.925 * kInch}},
         "begalabel-templates.xml: an ellipse"},
        {"Brother DK-1201",
         82 * kPoint,
         255 * kPoint,
         LabelShape::Rectangle,
         82 * kPoint,
         255 * kPoint,
         4 * kPoint,
         {{1, 1, 0, 0, 0, 0}},
         "brother-other-templates.xml: paper of its own size, dx 0"},
        {"DataBecker 0562",
         210,
         297,
         LabelShape::Cd,
         116,
         116,
         41.275,
         {{1, 2, 5, 5, 0, 171}, {1, 1, 89, 90, 0, 0}},
         "databecker-iso-templates.xml: a CD (hole radius 20.6375 mm), two layouts whose boxes overlap "
         "and discs do not"},
        {"JAC 987349-2",
         210,
         297,
         LabelShape::Rectangle,
         70,
         34,
         1.2,
         {{1, 2, 133.5, 5.5, 0, 39}, {1, 2, 133, 216.5, 0, 39}, {1, 1, 5.5, 130, 0, 0}},
         "jac-iso-templates.xml: three layouts"},
    };
    TemplateCatalogue catalogue(kInstalled);
    for (const Expected& e : cases) {
        SCOPED_TRACE(std::string(e.name) + ": " + e.why);
        const LabelTemplate* t = catalogue.lookup(e.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, e.name);
        expectFigures(*t, e);
    }
}

// ---- The test's own reader of glabels' files: regular expressions over
// the text, independent of expat and of the code under test.

using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const std::string& tag) {
    static const std::regex attribute(R"re(([A-Za-z_0-9]+)="([^"]*)")re");
    Attributes out;
    for (std::sregex_iterator it(tag.begin(), tag.end(), attribute), end; it != end; ++it)
        out[(*it)[1]] = (*it)[2];
    return out;
}

// mm of a glabels length; NaN for one this reader cannot read.
double mmOf(const std::string& text) {
    char* end = nullptr;
    const double figure = std::strtod(text.c_str(), &end);
    const std::string unit = end;
    if (end == text.c_str())
        return NAN;
    if (unit.empty() || unit == "pt")
        return figure * kPoint;
    if (unit == "in")
        return figure * kInch;
    if (unit == "mm")
        return figure;
    if (unit == "cm")
        return figure * 10;
    if (unit == "pc")
        return figure * 12 * kPoint;
    return NAN;
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string withoutComments(std::string text) {
    return std::regex_replace(text, std::regex("<!--[\\s\\S]*?-->"), "");
}

TEST(GlabelsTemplates, EveryInstalledTemplateIsReadAsItsXmlSaysOrNamedInANote) {
    if (!installed())
        GTEST_SKIP() << "glabels-data is not installed";
    std::map<std::string, std::pair<double, double>> papers;
    const std::string paperText = withoutComments(slurp(kInstalled / "paper-sizes.xml"));
    static const std::regex paperTag("<Paper-size[^>]*>");
    for (std::sregex_iterator it(paperText.begin(), paperText.end(), paperTag), end; it != end; ++it) {
        Attributes a = attributesOf(it->str());
        papers[a["id"]] = {mmOf(a["width"]), mmOf(a["height"])};
    }
    ASSERT_GT(papers.count("A4"), 0u);

    TemplateCatalogue catalogue(kInstalled);
    std::string notes;
    for (const std::string& note : catalogue.glabelsNotes())
        notes += note + "\n";
    std::map<std::string, Expected> expected;  // by name, for equivs
    std::vector<std::string> names;
    const std::vector<std::string> listing = catalogue.listing();
    static const std::regex templateElement(R"re(<Template\b([^>]*?)(/>|>([\s\S]*?)</Template>))re");
    static const std::regex labelTag(R"re(<Label-(rectangle|round|ellipse|cd)\b[^>]*>)re");
    static const std::regex layoutTag(R"re(<Layout\b[^>]*>)re");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kInstalled)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with("-templates.xml"))
            continue;
        ++files;
        const std::string text = withoutComments(slurp(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), templateElement), end; it != end; ++it) {
            Attributes a = attributesOf((*it)[1]);
            const std::string name = a["brand"] + " " + a["part"];
            SCOPED_TRACE(file + ": " + name);
            const LabelTemplate* t = catalogue.lookup(name);
            // Every template is listed: with its figures, or with why they
            // cannot be used.
            EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                                    [&](const std::string& line) { return line.starts_with(name + ": "); }),
                      1)
                << "listed once";
            if (!t) {
                EXPECT_NE(notes.find(file + ", line "), std::string::npos);
                EXPECT_NE(notes.find("template '" + name + "' left out"), std::string::npos)
                    << "a template neither read nor named in a note";
                try {
                    catalogue.find(name);
                    ADD_FAILURE() << "an unusable template found";
                } catch (const SheetError& e) {
                    EXPECT_NE(std::string(e.what()).find("cannot be used as glabels' database gives it"),
                              std::string::npos)
                        << e.what();
                }
                continue;
            }
            Expected e{};
            if (a.count("equiv")) {
                const auto original = expected.find(a["brand"] + " " + a["equiv"]);
                ASSERT_NE(original, expected.end()) << "read, though what it is the same as was not";
                e = original->second;
            } else {
                const std::string body = (*it)[3];
                std::smatch label;
                ASSERT_TRUE(std::regex_search(body, label, labelTag));
                Attributes l = attributesOf(label.str());
                const std::string kind = label[1];
                if (a["size"] == "Other") {
                    e.paperWidth = mmOf(a["width"]);
                    e.paperHeight = mmOf(a["height"]);
                } else {
                    e.paperWidth = papers.at(a["size"]).first;
                    e.paperHeight = papers.at(a["size"]).second;
                }
                if (kind == "rectangle" || kind == "ellipse") {
                    e.shape = kind == "rectangle" ? LabelShape::Rectangle : LabelShape::Ellipse;
                    e.labelWidth = mmOf(l["width"]);
                    e.labelHeight = mmOf(l["height"]);
                    e.corner = l.count("round") ? mmOf(l["round"]) : 0;
                } else {
                    e.shape = kind == "round" ? LabelShape::Round : LabelShape::Cd;
                    e.labelWidth = e.labelHeight = 2 * mmOf(l["radius"]);
                    if (l.count("width"))
                        e.labelWidth = mmOf(l["width"]);
                    if (l.count("height"))
                        e.labelHeight = mmOf(l["height"]);
                    e.corner = kind == "cd" ? 2 * mmOf(l["hole"]) : 0;
                }
                for (std::sregex_iterator g(body.begin(), body.end(), layoutTag); g != end; ++g) {
                    Attributes y = attributesOf(g->str());
                    const auto figure = [&](const char* key) { return y.count(key) ? mmOf(y[key]) : 0.0; };
                    e.grids.push_back({std::stoi(y["nx"]), std::stoi(y["ny"]), figure("x0"), figure("y0"),
                                       figure("dx"), figure("dy")});
                }
            }
            e.name = nullptr;
            expected[name] = e;
            expectFigures(*t, e);
        }
    }
    ASSERT_GT(files, 0);
    // Nothing read that the files do not hold.
    for (const LabelTemplate& t : catalogue.templates())
        if (!t.brand.empty()) {
            EXPECT_EQ(expected.count(t.name), 1u) << t.name;
        }
}

TEST(GlabelsTemplates, NamesLookedUpRegardlessOfCase) {
    if (!installed())
        GTEST_SKIP() << "glabels-data is not installed";
    TemplateCatalogue catalogue(kInstalled);
    struct Case {
        const char* asked;
        const char* found;  // nullptr: none
        const char* why;
    } cases[] = {
        {"avery l7160", "Avery L7160", "brand and part, in any case"},
        {"Avery 5160", "Avery 5160", "glabels' full name"},
        {"5160", "5160", "the built-in keeps its bare name before glabels' part"},
        {"L7160", "L7160", "the built-in again"},
        {"L7163", "Avery L7163", "a part no other template has"},
        {"l7163", "Avery L7163", "a part in any case"},
        {"DK-1201", "Brother DK-1201", "another maker's part"},
        {"Avery", nullptr, "a brand alone is no name"},
        {"Avery  5160", nullptr, "the name as written, one space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + ": " + c.why);
        const LabelTemplate* t = catalogue.lookup(c.asked);
        if (!c.found) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, c.found);
    }
    // A part that two templates share is not a name of either.
    std::map<std::string, int> parts;
    for (const LabelTemplate& t : catalogue.templates())
        if (!t.part.empty())
            ++parts[lowered(t.part)];
    for (const auto& [part, count] : parts) {
        const bool builtIn = std::any_of(builtInTemplates().begin(), builtInTemplates().end(),
                                         [&](const LabelTemplate& t) { return lowered(t.name) == part; });
        if (count > 1 && !builtIn) {
            EXPECT_EQ(catalogue.lookup(part), nullptr) << part;
        }
    }
}

TEST(GlabelsTemplates, SearchByWordsAndBySize) {
    if (!installed())
        GTEST_SKIP() << "glabels-data is not installed";
    TemplateCatalogue catalogue(kInstalled);
    struct Case {
        const char* words;
        const char* oneFound;  // a template among those found
        double width, height;  // a size searched for, mm; 0: words
        const char* why;
    } cases[] = {
        {"avery address", "Avery 5160", 0, 0, "brand and description, all words"},
        {"AVERY L7163", "Avery L7163", 0, 0, "any case"},
        {"63.5 x 38.1", "Herma 4103", 63.5, 38.1, "a size in mm"},
        {"38.1x63.5", "Herma 4103", 63.5, 38.1, "either way round, x touching"},
        {"63.45 x 38.05", "Herma 4103", 63.45, 38.05, "within 0.1 mm"},
        {"63.99 x 38.1 mm", "L7160", 63.99, 38.1, "the built-in of that size too"},
        {"2.625 x 1 in", "Avery 5160", 2.625 * kInch, kInch, "a size in inches"},
        {"small round", "Avery 8293", 0, 0, "words of an equiv's description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.words) + ": " + c.why);
        const auto found = catalogue.search(c.words);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const LabelTemplate* t) { return t->name == c.oneFound; }));
        for (const LabelTemplate* t : found) {
            if (c.width > 0) {
                const auto near = [](double a, double b) { return std::abs(a - b) <= 0.1 + 1e-9; };
                EXPECT_TRUE((near(t->labelWidth, c.width) && near(t->labelHeight, c.height)) ||
                            (near(t->labelWidth, c.height) && near(t->labelHeight, c.width)))
                    << t->name;
            } else {
                const std::string text = lowered(t->name + " " + t->description);
                std::istringstream words(lowered(c.words));
                for (std::string word; words >> word;)
                    EXPECT_NE(text.find(word), std::string::npos) << t->name << " lacks " << word;
            }
        }
    }
    const auto offBy = catalogue.search("63.3 x 38.1");
    EXPECT_TRUE(std::none_of(offBy.begin(), offBy.end(), [](const LabelTemplate* t) {
        return t->name == "Herma 4103";
    })) << "0.2 mm off is not the size";
    EXPECT_TRUE(catalogue.search("zzyzx").empty());
}

// Sheets that glabels-data does not hold, written by the test: each file
// breaks one rule, beside a good one that must still be read.
TEST(GlabelsTemplates, BrokenFilesAndTemplatesAreLeftOutWithANote) {
    TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    write("paper-sizes.xml", R"(<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" width="210mm" height="297mm"/>
</Glabels-paper-sizes>)");
    const auto sheet = [](const std::string& part, const std::string& label, const std::string& layouts,
                          const std::string& size = "size=\"A4\"") {
        return "  <Template brand=\"Test\" part=\"" + part + "\" " + size +
               " _description=\"Fixture\">\n    " + label + "\n" + layouts +
               "\n    </Label-rectangle>\n  </Template>\n";
    };
    const std::string rect = R"(<Label-rectangle id="0" width="60mm" height="30mm" round="2mm">)";
    const std::string grid = R"(      <Layout nx="3" ny="9" x0="10mm" y0="10mm" dx="62mm" dy="30mm"/>)";
    write("good-templates.xml",
          "<Glabels-templates>\n" + sheet("GOOD", rect, grid) +
              sheet("OFF", rect, R"(      <Layout nx="4" ny="9" x0="10mm" y0="10mm" dx="62mm" dy="30mm"/>)") +
              sheet("OVERLAP", rect,
                    R"(      <Layout nx="3" ny="9" x0="10mm" y0="10mm" dx="50mm" dy="30mm"/>)") +
              sheet("TWICE", rect, grid + "\n" + grid) + sheet("NOPAPER", rect, grid, "size=\"B99\"") +
              sheet("BADLENGTH", R"(<Label-rectangle id="0" width="60furlongs" height="30mm">)", grid) +
              sheet("HUGE", rect, R"(      <Layout nx="100000" ny="1" x0="0" y0="0" dx="62mm" dy="30mm"/>)") +
              sheet("GOOD", rect, grid) + R"(  <Template brand="Test" part="SAME" equiv="GOOD"/>
  <Template brand="Test" part="LOST" equiv="NONE"/>
</Glabels-templates>
)");
    write("broken-templates.xml", "<Glabels-templates>\n" + sheet("FINE", rect, grid) + "<Template brand=");
    write("doctype-templates.xml", R"(<?xml version="1.0"?>
<!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<Glabels-templates><Template brand="Test" part="&b;" size="A4"/></Glabels-templates>)");
    write("deep-templates.xml", std::string(10000, '<') + "");
    {
        std::string nested;
        for (int i = 0; i < 100; ++i)
            nested += "<a>";
        write("nested-templates.xml", "<Glabels-templates>" + nested);
    }

    TemplateCatalogue catalogue(dir.path());
    std::string notes;
    for (const std::string& note : catalogue.glabelsNotes())
        notes += note + "\n";
    const std::string good = (dir / "good-templates.xml").string();
    struct Case {
        const char* name;  // looked up
        bool read;
        std::string note;  // in the notes; empty: none of this name
        const char* why;
    } cases[] = {
        {"Test GOOD", true, "", "a sound sheet"},
        {"GOOD", true, "", "its part alone"},
        {"Test SAME", true, "", "an equiv of it"},
        {"Test OFF", false, good + ", line 7: template 'Test OFF' left out: the labels run off the paper",
         "a fourth column beyond the paper"},
        {"Test OVERLAP", false,
         good + ", line 12: template 'Test OVERLAP' left out: the pitch must be at least the label's width",
         "labels 60 mm wide 50 mm apart"},
        {"Test TWICE", false,
         "template 'Test TWICE' left out: layout 2: its labels overlap those of layout 1",
         "the same layout twice"},
        {"Test NOPAPER", false,
         "template 'Test NOPAPER' left out: its paper 'B99' is not one of paper-sizes.xml",
         "an unknown paper"},
        {"Test BADLENGTH", false,
         "template 'Test BADLENGTH' left out: its width is not a length: '60furlongs'", "an unknown unit"},
        {"Test HUGE", false, "template 'Test HUGE' left out: its nx must be a whole number from 1 to 200",
         "an absurd count, refused before anything is allocated for it"},
        {"Test LOST", false, "template 'Test LOST' left out: the template it is the same as, 'Test NONE'",
         "an equiv of nothing"},
        {"Test FINE", false, (dir / "broken-templates.xml").string() + ", line 7: left out whole:",
         "a file cut short is left out whole, its good template too"},
        {"Test &b;", false, (dir / "doctype-templates.xml").string() + ", line 2: left out whole:",
         "a DTD (entities that multiply) is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(catalogue.lookup(c.name) != nullptr, c.read);
        if (!c.note.empty()) {
            EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
        }
    }
    EXPECT_NE(notes.find("template 'Test GOOD' left out: a template of that name comes before it"),
              std::string::npos)
        << notes;
    EXPECT_NE(
        notes.find((dir / "nested-templates.xml").string() + ", line 1: left out whole: elements nested"),
        std::string::npos)
        << notes;
    EXPECT_NE(notes.find((dir / "deep-templates.xml").string()), std::string::npos) << notes;
    // The built-ins stay whatever glabels' files hold.
    EXPECT_EQ(catalogue.find("L7160").name, "L7160");
}

TEST(GlabelsTemplates, WithoutTheFolderTheBuiltInsStayAndAMissNamesThePackage) {
    TempDir dir;
    TemplateCatalogue catalogue(dir / "none");
    EXPECT_EQ(catalogue.templates().size(), builtInTemplates().size());
    EXPECT_EQ(catalogue.find("5160").name, "5160");
    EXPECT_EQ(messageOf([&] { catalogue.find("Avery 8160"); }),
              "there is no label template 'Avery 8160'; the templates of most makers come with the Debian "
              "package glabels-data (apt install glabels-data)");
    EXPECT_TRUE(catalogue.glabelsNotes().empty());
    if (installed()) {
        TemplateCatalogue withGlabels(kInstalled);
        EXPECT_EQ(messageOf([&] { withGlabels.find("Avery 99999"); }),
                  "there is no label template 'Avery 99999'");
    }
}

TEST(GlabelsTemplates, ReadOnlyWhenABuiltInDoesNotAnswer) {
    TemplateCatalogue catalogue(kInstalled);
    EXPECT_EQ(catalogue.find("l7160").name, "L7160");
    EXPECT_EQ(catalogue.find("62X29").name, "62x29");
    EXPECT_FALSE(catalogue.glabelsRead()) << "a built-in's lookup reads no file";
    static_cast<void>(catalogue.lookup("Avery 5160"));
    EXPECT_TRUE(catalogue.glabelsRead());
}

// glabels counts the labels of a sheet of several layouts top to bottom,
// then left to right, over all of them.
TEST(GlabelsTemplates, LabelsOfSeveralLayoutsTopToBottomThenLeftToRight) {
    TempDir dir;
    std::ofstream(dir / "paper-sizes.xml") << R"(<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" width="210mm" height="297mm"/></Glabels-paper-sizes>)";
    // Two columns 100 mm apart, rows 40 mm apart; a second layout puts a
    // label between rows 1 and 2 on the right, and one at the very top.
    std::ofstream(dir / "x-templates.xml") << R"(<Glabels-templates>
  <Template brand="Test" part="MIX" size="A4"><Label-round id="0" radius="15mm">
    <Layout nx="2" ny="3" x0="10mm" y0="50mm" dx="100mm" dy="40mm"/>
    <Layout nx="1" ny="2" x0="160mm" y0="10mm" dx="0" dy="60mm"/>
  </Label-round></Template></Glabels-templates>)";
    TemplateCatalogue catalogue(dir.path());
    const LabelTemplate& t = catalogue.find("Test MIX");
    ASSERT_EQ(t.labelsPerPage(), 8);
    const SheetLayout layout(t);
    const double expected[][2] = {{160, 10}, {10, 50},  {110, 50}, {160, 70},
                                  {10, 90},  {110, 90}, {10, 130}, {110, 130}};
    for (int position = 0; position < 8; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        const PageRectangle r = layout.labelRectangle(position);
        EXPECT_DOUBLE_EQ(r.x, expected[position][0]);
        EXPECT_DOUBLE_EQ(r.y, expected[position][1]);
        EXPECT_DOUBLE_EQ(r.width, 30);
    }
    // The second sheet starts over; a start skips slots in this order.
    EXPECT_EQ(SheetLayout(t, 3).place(0).rectangle.y, 70);
    EXPECT_EQ(layout.place(8).page, 1);
    EXPECT_EQ(layout.place(9).rectangle.x, 10);
}

}  // namespace
