/*
 * Supplies label templates from three sources (a built-in table of published sheets and rolls,
 * sections of template files read by TemplateReader, and a glabels folder) and checks each with
 * findTemplateProblem. Lengths are held in millimetres; each template's unit serves only to write
 * figures back in messages and descriptions. TemplateCatalogue keeps its own templates (built-ins,
 * then added files) apart from the glabels ones, reads the folder only when a lookup misses its
 * own templates or the whole list is wanted, and rebuilds the merged list only when m_allStale is
 * set. Names match ignoring ASCII case.
 */
#include "LabelTemplate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "AsciiCase.h"
#include "GlabelsTemplates.h"
#include "SectionFile.h"
#include "SheetError.h"

namespace halvex {

namespace {

// paperNamed accepts either spelling, so "letter" and "US Letter" find the same row; `name` is
// what gets stored in a template.
struct PaperName {
    const char* name;  // as the template file and listings write it
    const char* otherName;
    double width;
    double height;
    LengthUnit unit;
};

// ISO 216 A sizes; the US sizes of ANSI/ASME Y14.1.
constexpr std::array<PaperName, 5> paperNames{{
    {"A3", "A3", 297, 420, LengthUnit::Millimetre},
    {"A4", "A4", 210, 297, LengthUnit::Millimetre},
    {"A5", "A5", 148, 210, LengthUnit::Millimetre},
    {"US Letter", "Letter", 8.5, 11, LengthUnit::Inch},
    {"US Legal", "Legal", 8.5, 14, LengthUnit::Inch},
}};

// Every figure of a row is in `unit`; fromPublished turns them into millimetres.
struct PublishedTemplate {
    const char* name;
    const char* paper;  // a name of paperNames, or nullptr for a roll
    LengthUnit unit;    // of every figure on the row
    double labelWidth, labelHeight;
    int columns, rows;
    double firstX, firstY;
    double pitchX, pitchY;
};

// Figures from the makers' published template data (Avery L7160, L7651,
// 5160, 5163; the common 62 x 29 mm, 57 x 32 mm and 4 x 6 in thermal rolls).
constexpr std::array<PublishedTemplate, 7> publishedTemplates{{
    {"L7160", "A4", LengthUnit::Millimetre, 63.99, 38.1, 3, 7, 7.48, 15.49, 66.04, 38.1},
    {"L7651", "A4", LengthUnit::Millimetre, 38.1, 21.2, 5, 13, 4.70, 10.90, 40.6, 21.2},
    {"5160", "US Letter", LengthUnit::Inch, 2.625, 1, 3, 10, 0.1875, 0.5, 2.75, 1},
    {"5163", "US Letter", LengthUnit::Inch, 4, 2, 2, 5, 0.15625, 0.5, 4.1875, 2},
    {"62x29", nullptr, LengthUnit::Millimetre, 62, 29, 1, 1, 0, 0, 62, 29},
    {"57x32", nullptr, LengthUnit::Millimetre, 57, 32, 1, 1, 0, 0, 57, 32},
    {"4x6", nullptr, LengthUnit::Inch, 4, 6, 1, 1, 0, 0, 4, 6},
}};

// Linear search ignoring ASCII case over both names of each row; nullptr for a custom size or an
// unknown name.
const PaperName* paperNamed(std::string_view name) {
    for (const auto& paper : paperNames)
        if (equalIgnoringAsciiCase(name, paper.name) || equalIgnoringAsciiCase(name, paper.otherName))
            return &paper;
    return nullptr;
}

std::string lengthText(double millimetres, LengthUnit unit) {
    return formatLength(millimetres, unit) + " " + unitName(unit);
}

std::string pairText(double first, double second, LengthUnit unit) {
    return formatLength(first, unit) + " x " + formatLength(second, unit) + " " + unitName(unit);
}

// A NaN fails both comparisons, so it is out of bounds too.
bool inBounds(double length) {
    return length >= kMinTemplateLength && length <= kMaxTemplateLength;
}

LabelTemplate fromPublished(const PublishedTemplate& row) {
    const auto mm = [&](double figure) { return millimetresOf(figure, row.unit); };
    LabelTemplate t;
    t.name = row.name;
    t.unit = row.unit;
    t.labelWidth = mm(row.labelWidth);
    t.labelHeight = mm(row.labelHeight);
    t.columns = row.columns;
    t.rows = row.rows;
    t.firstX = mm(row.firstX);
    t.firstY = mm(row.firstY);
    t.pitchX = mm(row.pitchX);
    t.pitchY = mm(row.pitchY);
    // Every paper the table rows name is in paperNames, so `paper` is not null here.
    if (row.paper) {
        const PaperName* paper = paperNamed(row.paper);
        t.paper = paper->name;
        t.paperWidth = millimetresOf(paper->width, paper->unit);
        t.paperHeight = millimetresOf(paper->height, paper->unit);
    } else {
        // A roll's page is its label, with one label at 0, 0 and pitch equal to the label, which
        // is the shape findTemplateProblem demands of a roll.
        t.paper = "roll";
        t.roll = true;
        t.paperWidth = t.labelWidth;
        t.paperHeight = t.labelHeight;
    }
    return t;
}

// Reads one section of a template file into a template.
class TemplateReader {
public:
    TemplateReader(const Section& section, std::string_view fileName)
        : m_section(section), m_fileName(fileName) {}

    // Unknown keys are refused before any required key is looked for, so a misspelt key is
    // reported as unknown rather than as a missing one.
    LabelTemplate read() {
        for (const auto& entry : m_section.entries)
            if (entry.key != "paper" && entry.key != "label" && entry.key != "columns" &&
                entry.key != "rows" && entry.key != "first" && entry.key != "pitch")
                fail(entry.line, "unknown key '" + entry.key +
                                     "'; a template takes paper, label, columns, rows, first and pitch");
        LabelTemplate t;
        t.name = m_section.name;
        // Sets t.roll first, which decides below whether grid keys are required or refused.
        readPaper(t);
        const LengthPair label = pair(required("label", "label size"), false);
        t.labelWidth = label.first;
        t.labelHeight = label.second;
        t.unit = label.unit;
        // For a roll the grid keys are refused; columns, rows and first keep LabelTemplate's
        // defaults, which findTemplateProblem then requires to be one label at 0, 0.
        if (t.roll) {
            for (const char* key : {"columns", "rows", "first", "pitch"})
                if (const SectionEntry* entry = m_section.find(key))
                    fail(entry->line, std::string("a roll has one label a page; leave out '") + key + "'");
            t.paperWidth = t.labelWidth;
            t.paperHeight = t.labelHeight;
            t.pitchX = t.labelWidth;
            t.pitchY = t.labelHeight;
        } else {
            t.columns = whole(required("columns", "number of columns"), "the columns");
            t.rows = whole(required("rows", "number of rows"), "the rows");
            const LengthPair first = pair(required("first", "first label position"), false);
            t.firstX = first.first;
            t.firstY = first.second;
            // Without a pitch the labels touch: each one starts where the previous ends.
            if (const SectionEntry* pitch = m_section.find("pitch")) {
                const LengthPair p = pair(*pitch, false);
                t.pitchX = p.first;
                t.pitchY = p.second;
            } else {
                t.pitchX = t.labelWidth;
                t.pitchY = t.labelHeight;
            }
        }
        // The problem's field picks the line of its key, so the message points at the entry to
        // change.
        if (auto problem = findTemplateProblem(t))
            fail(lineOf(problem->field), problem->message);
        return t;
    }

private:
    // Marked [[noreturn]] so that required, pair and whole may end in a call to it with no return
    // value after.
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw SheetError(lineMessage(m_fileName, line, message));
    }

    // A missing key is blamed on the section's own line, as there is no entry to point at.
    const SectionEntry& required(const char* key, const char* what) const {
        if (const SectionEntry* entry = m_section.find(key))
            return *entry;
        fail(m_section.line,
             "the template '" + m_section.name + "' has no " + what + " ('" + key + " = ...')");
    }

    // Rethrows the length parser's message with this file and the entry's line in front.
    LengthPair pair(const SectionEntry& entry, bool allowNegative) const {
        try {
            return parseLengthPair(entry.value, allowNegative);
        } catch (const SheetError& error) {
            fail(entry.line, error.what());
        }
    }

    int whole(const SectionEntry& entry, std::string_view what) const {
        try {
            return parseWholeNumber(entry.value, 1, kMaxTemplateCount, what);
        } catch (const SheetError& error) {
            fail(entry.line, error.what());
        }
    }

    // Tries "roll", then a named paper, then a size; only a value starting with a digit is parsed
    // as a size, so a misspelt name gets the list of names rather than a length error. A custom
    // size leaves t.paper as LabelTemplate gives it.
    void readPaper(LabelTemplate& t) const {
        const SectionEntry& entry = required("paper", "paper");
        if (equalIgnoringAsciiCase(entry.value, "roll")) {
            t.paper = "roll";
            t.roll = true;
        } else if (const PaperName* paper = paperNamed(entry.value)) {
            t.paper = paper->name;
            t.paperWidth = millimetresOf(paper->width, paper->unit);
            t.paperHeight = millimetresOf(paper->height, paper->unit);
        } else {
            const bool looksLikeSize =
                !entry.value.empty() && std::isdigit(static_cast<unsigned char>(entry.value[0]));
            if (!looksLikeSize)
                fail(entry.line,
                     "unknown paper '" + entry.value +
                         "'; write A3, A4, A5, Letter, Legal, roll or a size such as 100 x 150 mm");
            const LengthPair size = pair(entry, false);
            t.paperWidth = size.first;
            t.paperHeight = size.second;
        }
    }

    // TemplateField::Whole, and a field whose key the section lacks (such as a defaulted pitch),
    // fall back to the section's line.
    int lineOf(TemplateField field) const {
        const char* key = nullptr;
        switch (field) {
        case TemplateField::Paper: key = "paper"; break;
        case TemplateField::Label: key = "label"; break;
        case TemplateField::Columns: key = "columns"; break;
        case TemplateField::Rows: key = "rows"; break;
        case TemplateField::First: key = "first"; break;
        case TemplateField::Pitch: key = "pitch"; break;
        case TemplateField::Whole: break;
        }
        const SectionEntry* entry = key ? m_section.find(key) : nullptr;
        return entry ? entry->line : m_section.line;
    }

    const Section& m_section;
    std::string_view m_fileName;
};

}  // namespace

namespace {

using Problem = std::optional<TemplateProblem>;

Problem problemOf(TemplateField field, std::string message) {
    return TemplateProblem{field, std::move(message)};
}

// What is wrong with one grid of a sheet; `prefix` names a grid beyond the
// first ("layout 2: ").
Problem findGridProblem(const LabelTemplate& t, const LabelGrid& g, const std::string& prefix,
                        double tolerance) {
    // Counts are checked first so the position arithmetic below works on sane grids.
    const std::string counts = " must be from 1 to " + std::to_string(kMaxTemplateCount) + ", not ";
    if (g.columns < 1 || g.columns > kMaxTemplateCount)
        return problemOf(TemplateField::Columns, prefix + "the columns" + counts + std::to_string(g.columns));
    if (g.rows < 1 || g.rows > kMaxTemplateCount)
        return problemOf(TemplateField::Rows, prefix + "the rows" + counts + std::to_string(g.rows));
    // A roll's position, pitch and page are judged by findTemplateProblem's one-label rule
    // instead.
    if (t.roll)
        return std::nullopt;
    // Written as !(x >= 0) so that a NaN position is refused too.
    if (!(g.firstX >= 0) || !(g.firstY >= 0) || g.firstX > kMaxTemplateLength ||
        g.firstY > kMaxTemplateLength)
        return problemOf(TemplateField::First, prefix +
                                                   "the first label's position must lie on the paper, not " +
                                                   pairText(g.firstX, g.firstY, t.unit));
    // The tolerance lets a pitch a rounding error short of the label pass; a NaN pitch is refused.
    if (!(g.pitchX >= t.labelWidth - tolerance) || g.pitchX > kMaxTemplateLength)
        return problemOf(TemplateField::Pitch, prefix + "the pitch must be at least the label's width (" +
                                                   lengthText(t.labelWidth, t.unit) + "), not " +
                                                   lengthText(g.pitchX, t.unit));
    if (!(g.pitchY >= t.labelHeight - tolerance) || g.pitchY > kMaxTemplateLength)
        return problemOf(TemplateField::Pitch, prefix + "the pitch must be at least the label's height (" +
                                                   lengthText(t.labelHeight, t.unit) + "), not " +
                                                   lengthText(g.pitchY, t.unit));
    // Far edge of the last column: for L7160, 7.48 + 2 x 66.04 + 63.99 = 203.55 mm, inside the 210
    // mm of A4; its last row ends 15.49 + 6 x 38.1 + 38.1 = 282.19 mm down, inside 297.
    const double right = g.firstX + (g.columns - 1) * g.pitchX + t.labelWidth;
    if (right > t.paperWidth + tolerance)
        return problemOf(TemplateField::Whole,
                         prefix + "the labels run off the paper: the last column ends " +
                             lengthText(right, t.unit) + " from the left edge of paper " +
                             lengthText(t.paperWidth, t.unit) + " wide");
    const double bottom = g.firstY + (g.rows - 1) * g.pitchY + t.labelHeight;
    if (bottom > t.paperHeight + tolerance)
        return problemOf(TemplateField::Whole, prefix + "the labels run off the paper: the last row ends " +
                                                   lengthText(bottom, t.unit) +
                                                   " from the top edge of paper " +
                                                   lengthText(t.paperHeight, t.unit) + " tall");
    return std::nullopt;
}

// The indexes of a grid's columns (or rows) whose label overlaps one that
// starts at `start` and is `size` long, as [low, high]; low > high for none.
std::pair<long, long> overlapping(double start, double size, double first, double pitch, int count,
                                  double tolerance) {
    // Both grids hold labels of the same size, so index i overlaps when its start lies strictly
    // within `reach` of `start`. For start 10, size 5, first 0, pitch 5 and no tolerance: low =
    // ceil(5/5) = 1, bumped to 2 since 5 only touches; high = floor(15/5) = 3, lowered to 2; only
    // index 2, at 10, overlaps.
    const double reach = size - tolerance;  // touching is not overlapping
    long low = static_cast<long>(std::ceil((start - reach - first) / pitch));
    long high = static_cast<long>(std::floor((start + reach - first) / pitch));
    // A label of the grid at index i spans [first + i * pitch, + size): it
    // overlaps when it starts less than `reach` either side of `start`.
    if (first + low * pitch <= start - reach)
        ++low;
    if (first + high * pitch >= start + reach)
        --high;
    // Clamped to the grid's own indexes; a label beyond either end of grid b yields low > high.
    return {std::max(low, 0L), std::min(high, static_cast<long>(count) - 1)};
}

// Whether a label of grid `a` overlaps one of grid `b`: for each label of
// `a` the one or two columns and rows of `b` whose boxes it could touch;
// round labels (and CDs) overlap only where their discs do.
bool gridsOverlap(const LabelTemplate& t, const LabelGrid& a, const LabelGrid& b, double tolerance) {
    // A disc's diameter is taken as the longer side; a disc label is expected to be square.
    const bool discs = t.shape == LabelShape::Round || t.shape == LabelShape::Cd;
    const double diameter = std::max(t.labelWidth, t.labelHeight);
    for (int row = 0; row < a.rows; ++row) {
        const double y = a.firstY + row * a.pitchY;
        const auto rows = overlapping(y, t.labelHeight, b.firstY, b.pitchY, b.rows, tolerance);
        // Columns are skipped for a row of a that meets no row of b.
        for (int column = 0; column < a.columns && rows.first <= rows.second; ++column) {
            const double x = a.firstX + column * a.pitchX;
            const auto columns = overlapping(x, t.labelWidth, b.firstX, b.pitchX, b.columns, tolerance);
            for (long j = rows.first; j <= rows.second; ++j)
                for (long i = columns.first; i <= columns.second; ++i) {
                    // Boxes that meet are enough for square-cornered labels.
                    if (!discs)
                        return true;
                    // The distance between two boxes' corners equals that between their centres,
                    // as the boxes have one size; discs overlap when it is under a diameter.
                    const double dx = b.firstX + i * b.pitchX - x, dy = b.firstY + j * b.pitchY - y;
                    if (std::hypot(dx, dy) < diameter - tolerance)
                        return true;
                }
        }
    }
    return false;
}

Problem findShapeProblem(const LabelTemplate& t, double tolerance) {
    const double narrow = std::min(t.labelWidth, t.labelHeight);
    // The comparison is written negated so a NaN radius fails it.
    if (t.shape == LabelShape::Rectangle &&
        !(t.cornerRadius >= 0 && t.cornerRadius <= narrow / 2 + tolerance))
        return problemOf(TemplateField::Label, "the corner radius must be from 0 to half the label's side (" +
                                                   lengthText(narrow / 2, t.unit) + "), not " +
                                                   lengthText(t.cornerRadius, t.unit));
    if (t.shape == LabelShape::Cd && !(t.holeDiameter >= 0 && t.holeDiameter < narrow))
        return problemOf(TemplateField::Label, "the hole of a CD label must be smaller than the label (" +
                                                   lengthText(narrow, t.unit) + "), not " +
                                                   lengthText(t.holeDiameter, t.unit));
    return std::nullopt;
}

}  // namespace

std::optional<TemplateProblem> findTemplateProblem(const LabelTemplate& t, double tolerance) {
    const std::string bounds = " must measure from " + formatFigure(kMinTemplateLength, 0) + " to " +
                               formatFigure(kMaxTemplateLength, 0) + " mm each way, not ";
    // A roll's paper is copied from its label, so only the label bounds apply to it.
    if (!t.roll && (!inBounds(t.paperWidth) || !inBounds(t.paperHeight)))
        return problemOf(TemplateField::Paper,
                         "the paper" + bounds + pairText(t.paperWidth, t.paperHeight, t.unit));
    if (!inBounds(t.labelWidth) || !inBounds(t.labelHeight))
        return problemOf(TemplateField::Label,
                         "the label" + bounds + pairText(t.labelWidth, t.labelHeight, t.unit));
    // The checks run in order and the first problem found is returned, so a template with several
    // faults reports only one.
    if (auto problem = findGridProblem(t, t.firstGrid(), "", tolerance))
        return problem;
    if (t.roll) {
        // Exact comparisons hold because readers set a roll's page, pitch and position by copying
        // the label.
        const bool pageIsLabel = t.columns == 1 && t.rows == 1 && t.firstX == 0 && t.firstY == 0 &&
                                 t.paperWidth == t.labelWidth && t.paperHeight == t.labelHeight &&
                                 t.moreGrids.empty();
        if (!pageIsLabel)
            return problemOf(TemplateField::Whole, "a roll has one label a page, the page being the label");
        return findShapeProblem(t, tolerance);
    }
    // moreGrids excludes the first grid, so reaching kMaxTemplateGrids here means one grid too
    // many.
    if (t.moreGrids.size() >= std::size_t(kMaxTemplateGrids))
        return problemOf(TemplateField::Whole,
                         "a sheet has at most " + std::to_string(kMaxTemplateGrids) + " layouts of labels");
    std::vector<LabelGrid> grids{t.firstGrid()};
    long long labels = t.columns * t.rows;
    // Each extra grid is checked alone, then its labels are counted, then it is tested against
    // every grid before it, the first included, so every pair of grids is compared once.
    for (const LabelGrid& grid : t.moreGrids) {
        const std::string prefix = "layout " + std::to_string(grids.size() + 1) + ": ";
        if (auto problem = findGridProblem(t, grid, prefix, tolerance))
            return problem;
        labels += grid.columns * grid.rows;
        if (labels > kMaxLabelsPerSheet)
            return problemOf(TemplateField::Whole,
                             "a sheet has at most " + std::to_string(kMaxLabelsPerSheet) + " labels");
        for (std::size_t i = 0; i < grids.size(); ++i)
            if (gridsOverlap(t, grids[i], grid, tolerance))
                return problemOf(TemplateField::Whole,
                                 prefix + "its labels overlap those of layout " + std::to_string(i + 1));
        grids.push_back(grid);
    }
    return findShapeProblem(t, tolerance);
}

const std::vector<LabelTemplate>& builtInTemplates() {
    // Built once, on the first call, from the published table; later calls return the same vector.
    static const std::vector<LabelTemplate> templates = [] {
        std::vector<LabelTemplate> result;
        for (const auto& row : publishedTemplates)
            result.push_back(fromPublished(row));
        return result;
    }();
    return templates;
}

// `existing` is matched by name ignoring case, and so is every earlier section of this file;
// glabels names are not checked here, and lookup finds own templates before glabels ones.
std::vector<LabelTemplate> parseTemplates(std::string_view text, std::string_view fileName,
                                          std::span<const LabelTemplate> existing) {
    const std::vector<Section> sections = parseSections(text, fileName);
    std::vector<LabelTemplate> result;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        const auto fail = [&](const std::string& message) {
            throw SheetError(lineMessage(fileName, section.line, message));
        };
        if (section.name.size() > kMaxTemplateName)
            fail("a template's name may have at most " + std::to_string(kMaxTemplateName) + " bytes");
        for (const auto& other : existing)
            if (equalIgnoringAsciiCase(other.name, section.name))
                fail("there is already a template '" + other.name + "'");
        for (std::size_t j = 0; j < i; ++j)
            if (equalIgnoringAsciiCase(sections[j].name, section.name))
                fail("the template '" + section.name + "' is already defined on line " +
                     std::to_string(sections[j].line));
        // Each section is read only after its name passed, so the first bad section stops the
        // whole file and nothing of it is returned.
        result.push_back(TemplateReader(section, fileName).read());
    }
    return result;
}

namespace {

std::string countText(int n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

std::string gridText(const LabelGrid& g, LengthUnit unit) {
    return countText(g.columns, " column, ", " columns, ") + countText(g.rows, " row", " rows") + ", first " +
           pairText(g.firstX, g.firstY, unit) + ", pitch " + pairText(g.pitchX, g.pitchY, unit);
}

// The label's outline where it is not a plain rectangle: ", round".
std::string shapeText(const LabelTemplate& t) {
    switch (t.shape) {
    case LabelShape::Rectangle:
        // Square corners add nothing to the description.
        return t.cornerRadius > 0 ? ", corners rounded " + lengthText(t.cornerRadius, t.unit) : "";
    case LabelShape::Round: return ", round";
    case LabelShape::Ellipse: return ", elliptical";
    case LabelShape::Cd: return ", CD with a hole of " + lengthText(t.holeDiameter, t.unit);
    }
    return "";
}

}  // namespace

std::string describeTemplate(const LabelTemplate& t) {
    const std::string label = "label " + pairText(t.labelWidth, t.labelHeight, t.unit) + shapeText(t);
    if (t.roll)
        return t.name + ": roll, " + label;
    std::string paper = "paper ";
    // A named paper is written in its own unit; a paper name not in paperNames (a template with
    // another paper) gets its size in the template's unit; no name at all gives the size alone.
    const PaperName* named = t.paper.empty() ? nullptr : paperNamed(t.paper);
    if (named)
        paper += t.paper + " (" + formatFigure(named->width, 5) + " x " + formatFigure(named->height, 5) +
                 " " + unitName(named->unit) + ")";
    else if (!t.paper.empty())
        paper += t.paper + " (" + pairText(t.paperWidth, t.paperHeight, t.unit) + ")";
    else
        paper += pairText(t.paperWidth, t.paperHeight, t.unit);
    std::string text = t.name + ": " + paper + ", " + label + ", " + gridText(t.firstGrid(), t.unit);
    for (const LabelGrid& grid : t.moreGrids)
        text += "; and " + gridText(grid, t.unit);
    return text;
}

TemplateCatalogue::TemplateCatalogue() : TemplateCatalogue(defaultGlabelsFolder()) {}

// m_builtInCount marks where the built-ins end in m_own, so templates() can place the glabels
// templates between them and the added ones.
TemplateCatalogue::TemplateCatalogue(std::filesystem::path glabelsFolder)
    : m_builtInCount(builtInTemplates().size()),
      m_own(builtInTemplates()),
      m_glabelsFolder(std::move(glabelsFolder)) {}

void TemplateCatalogue::addFile(const std::filesystem::path& path) {
    addText(readSmallFile(path, kMaxTemplateFile), path.string());
}

void TemplateCatalogue::addText(std::string_view text, std::string_view fileName) {
    // Parsing against m_own refuses a name already used; if it throws, m_own is left as it was,
    // because nothing is inserted before parsing succeeds.
    std::vector<LabelTemplate> added = parseTemplates(text, fileName, m_own);
    m_own.insert(m_own.end(), added.begin(), added.end());
    m_allStale = true;
}

// Const but filling the cache members; m_glabelsRead is set before reading, so the folder is read
// at most once, even when reading it throws.
void TemplateCatalogue::readGlabels() const {
    if (m_glabelsRead)
        return;
    m_glabelsRead = true;
    m_allStale = true;
    if (m_glabelsFolder.empty())
        return;
    GlabelsTemplates read = readGlabelsFolder(m_glabelsFolder);
    m_glabelsFound = read.folderFound;
    m_glabels = std::move(read.templates);
    m_glabelsNotes = std::move(read.notes);
    m_glabelsUnusable = std::move(read.unusable);
    // Full names, then each part that no other template has as its part
    // nor as its name.
    std::vector<std::pair<std::string, std::size_t>> names, parts;
    names.reserve(m_glabels.size());
    parts.reserve(m_glabels.size());
    // Names and parts are lowered so that a binary search on the sorted pairs matches ignoring
    // ASCII case.
    for (std::size_t i = 0; i < m_glabels.size(); ++i) {
        names.emplace_back(asciiLowered(m_glabels[i].name), i);
        parts.emplace_back(asciiLowered(m_glabels[i].part), i);
    }
    std::sort(names.begin(), names.end());
    std::sort(parts.begin(), parts.end());
    const auto isName = [&](const std::string& lowered) {
        const auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(lowered, std::size_t(0)));
        return it != names.end() && it->first == lowered;
    };
    m_glabelsNames = names;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part shared by two templates (the same part number of two makers) is left out for
        // both, so asking for it finds neither.
        const bool unique = (i == 0 || parts[i - 1].first != parts[i].first) &&
                            (i + 1 == parts.size() || parts[i + 1].first != parts[i].first);
        if (unique && !isName(parts[i].first))
            m_glabelsNames.push_back(parts[i]);
    }
    // Sorted by name and then index, so among equal full names lookup finds the lowest index.
    std::sort(m_glabelsNames.begin(), m_glabelsNames.end());
}

const LabelTemplate* TemplateCatalogue::lookupOwn(std::string_view name) const {
    for (const auto& t : m_own)
        if (equalIgnoringAsciiCase(t.name, name))
            return &t;
    return nullptr;
}

const LabelTemplate* TemplateCatalogue::lookup(std::string_view name) const {
    if (const LabelTemplate* own = lookupOwn(name))
        return own;
    readGlabels();
    // Index 0 sorts before every entry of the same name, so lower_bound lands on the first of
    // them.
    const std::pair<std::string, std::size_t> wanted{asciiLowered(name), 0};
    const auto it = std::lower_bound(m_glabelsNames.begin(), m_glabelsNames.end(), wanted);
    if (it != m_glabelsNames.end() && it->first == wanted.first)
        return &m_glabels[it->second];
    return nullptr;
}

const LabelTemplate& TemplateCatalogue::find(std::string_view name) const {
    if (const LabelTemplate* t = lookup(name))
        return *t;
    // A name glabels lists but could not turn into a template gets its reason instead of plain
    // absence.
    for (const UnusableTemplate& t : m_glabelsUnusable)
        if (equalIgnoringAsciiCase(t.name, name))
            throw SheetError("the label template '" + t.name +
                             "' cannot be used as glabels' database gives it: " + t.why);
    std::string message = "there is no label template '" + std::string(name) + "'";
    if (!m_glabelsFound && !m_glabelsFolder.empty())
        message += std::string("; ") + kGlabelsPackageHint;
    throw SheetError(message);
}

const std::vector<LabelTemplate>& TemplateCatalogue::templates() const {
    readGlabels();
    // Order: built-ins, then glabels, then templates added from files. Pointers from search point
    // into m_all and last only until the next rebuild, which follows addText.
    if (m_allStale) {
        m_all.clear();
        m_all.reserve(m_own.size() + m_glabels.size());
        m_all.insert(m_all.end(), m_own.begin(), m_own.begin() + static_cast<std::ptrdiff_t>(m_builtInCount));
        m_all.insert(m_all.end(), m_glabels.begin(), m_glabels.end());
        m_all.insert(m_all.end(), m_own.begin() + static_cast<std::ptrdiff_t>(m_builtInCount), m_own.end());
        m_allStale = false;
    }
    return m_all;
}

const std::vector<std::string>& TemplateCatalogue::glabelsNotes() const {
    readGlabels();
    return m_glabelsNotes;
}

namespace {

// A size to search for: "63.5 x 38.1", "63.5x38.1 mm", "2.625 x 1 in".
std::optional<LengthPair> searchSize(std::string_view words) {
    while (!words.empty() && words.front() == ' ')
        words.remove_prefix(1);
    while (!words.empty() && words.back() == ' ')
        words.remove_suffix(1);
    if (words.empty() || !std::isdigit(static_cast<unsigned char>(words.front())))
        return std::nullopt;
    // A last letter means a unit was written; a trailing 'x' is not one, and a size without a unit
    // is read as millimetres.
    const bool hasUnit = std::isalpha(static_cast<unsigned char>(words.back())) && words.back() != 'x';
    try {
        return parseLengthPair(hasUnit ? std::string(words) : std::string(words) + " mm", false);
    } catch (const SheetError&) {
        return std::nullopt;
    }
}

bool measures(const LabelTemplate& t, const LengthPair& size) {
    // The small slack absorbs rounding from turning inches into millimetres.
    const auto near = [](double a, double b) { return std::abs(a - b) <= kSearchSizeTolerance + 1e-9; };
    return (near(t.labelWidth, size.first) && near(t.labelHeight, size.second)) ||
           (near(t.labelWidth, size.second) && near(t.labelHeight, size.first));
}

// Words match anywhere in name, brand, part and description, even inside a longer word; an empty
// word list matches every template.
bool holdsEveryWord(const LabelTemplate& t, const std::vector<std::string>& words) {
    const std::string text = asciiLowered(t.name + " " + t.brand + " " + t.part + " " + t.description);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

}  // namespace

std::vector<const LabelTemplate*> TemplateCatalogue::search(std::string_view words) const {
    std::vector<const LabelTemplate*> found;
    const std::optional<LengthPair> size = searchSize(words);
    std::vector<std::string> lowered;
    if (!size) {
        std::string word;
        // The space appended ends the last word; spaces and tabs split words, so "avery  5160"
        // gives two words.
        for (const char c : std::string(words) + " ") {
            if (c == ' ' || c == '\t') {
                if (!word.empty())
                    lowered.push_back(asciiLowered(word));
                word.clear();
            } else {
                word += c;
            }
        }
    }
    for (const LabelTemplate& t : templates())
        if (size ? measures(t, *size) : holdsEveryWord(t, lowered))
            found.push_back(&t);
    return found;
}

std::vector<std::string> TemplateCatalogue::listing() const {
    std::vector<std::string> lines;
    for (const auto& t : templates())
        lines.push_back(describeTemplate(t));
    // Unusable glabels templates come last, after every usable one.
    for (const UnusableTemplate& t : m_glabelsUnusable)
        lines.push_back(t.name + ": not usable as glabels' database gives it: " + t.why);
    return lines;
}

}  // namespace halvex
