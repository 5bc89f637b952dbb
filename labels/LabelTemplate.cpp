#include "LabelTemplate.h"

#include <array>
#include <cctype>

#include "AsciiCase.h"
#include "SectionFile.h"
#include "SheetError.h"

namespace halvex {

namespace {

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
    if (row.paper) {
        const PaperName* paper = paperNamed(row.paper);
        t.paper = paper->name;
        t.paperWidth = millimetresOf(paper->width, paper->unit);
        t.paperHeight = millimetresOf(paper->height, paper->unit);
    } else {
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

    LabelTemplate read() {
        for (const auto& entry : m_section.entries)
            if (entry.key != "paper" && entry.key != "label" && entry.key != "columns" &&
                entry.key != "rows" && entry.key != "first" && entry.key != "pitch")
                fail(entry.line, "unknown key '" + entry.key +
                                     "'; a template takes paper, label, columns, rows, first and pitch");
        LabelTemplate t;
        t.name = m_section.name;
        readPaper(t);
        const LengthPair label = pair(required("label", "label size"), false);
        t.labelWidth = label.first;
        t.labelHeight = label.second;
        t.unit = label.unit;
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
            if (const SectionEntry* pitch = m_section.find("pitch")) {
                const LengthPair p = pair(*pitch, false);
                t.pitchX = p.first;
                t.pitchY = p.second;
            } else {
                t.pitchX = t.labelWidth;
                t.pitchY = t.labelHeight;
            }
        }
        if (auto problem = findTemplateProblem(t))
            fail(lineOf(problem->field), problem->message);
        return t;
    }

private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw SheetError(lineMessage(m_fileName, line, message));
    }

    const SectionEntry& required(const char* key, const char* what) const {
        if (const SectionEntry* entry = m_section.find(key))
            return *entry;
        fail(m_section.line,
             "the template '" + m_section.name + "' has no " + what + " ('" + key + " = ...')");
    }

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

std::optional<TemplateProblem> findTemplateProblem(const LabelTemplate& t) {
    const auto problem = [](TemplateField field, std::string message) {
        return std::optional<TemplateProblem>(TemplateProblem{field, std::move(message)});
    };
    const std::string bounds = " must measure from " + formatFigure(kMinTemplateLength, 0) + " to " +
                               formatFigure(kMaxTemplateLength, 0) + " mm each way, not ";
    if (!t.roll && (!inBounds(t.paperWidth) || !inBounds(t.paperHeight)))
        return problem(TemplateField::Paper,
                       "the paper" + bounds + pairText(t.paperWidth, t.paperHeight, t.unit));
    if (!inBounds(t.labelWidth) || !inBounds(t.labelHeight))
        return problem(TemplateField::Label,
                       "the label" + bounds + pairText(t.labelWidth, t.labelHeight, t.unit));
    const std::string counts = " must be from 1 to " + std::to_string(kMaxTemplateCount) + ", not ";
    if (t.columns < 1 || t.columns > kMaxTemplateCount)
        return problem(TemplateField::Columns, "the columns" + counts + std::to_string(t.columns));
    if (t.rows < 1 || t.rows > kMaxTemplateCount)
        return problem(TemplateField::Rows, "the rows" + counts + std::to_string(t.rows));
    if (t.roll) {
        const bool pageIsLabel = t.columns == 1 && t.rows == 1 && t.firstX == 0 && t.firstY == 0 &&
                                 t.paperWidth == t.labelWidth && t.paperHeight == t.labelHeight;
        if (!pageIsLabel)
            return problem(TemplateField::Whole, "a roll has one label a page, the page being the label");
        return std::nullopt;
    }
    if (!(t.firstX >= 0) || !(t.firstY >= 0) || t.firstX > kMaxTemplateLength ||
        t.firstY > kMaxTemplateLength)
        return problem(TemplateField::First, "the first label's position must lie on the paper, not " +
                                                 pairText(t.firstX, t.firstY, t.unit));
    if (!(t.pitchX >= t.labelWidth - kLengthTolerance) || t.pitchX > kMaxTemplateLength)
        return problem(TemplateField::Pitch, "the pitch must be at least the label's width (" +
                                                 lengthText(t.labelWidth, t.unit) + "), not " +
                                                 lengthText(t.pitchX, t.unit));
    if (!(t.pitchY >= t.labelHeight - kLengthTolerance) || t.pitchY > kMaxTemplateLength)
        return problem(TemplateField::Pitch, "the pitch must be at least the label's height (" +
                                                 lengthText(t.labelHeight, t.unit) + "), not " +
                                                 lengthText(t.pitchY, t.unit));
    const double right = t.firstX + (t.columns - 1) * t.pitchX + t.labelWidth;
    if (right > t.paperWidth + kLengthTolerance)
        return problem(TemplateField::Whole, "the labels run off the paper: the last column ends " +
                                                 lengthText(right, t.unit) + " from the left edge of paper " +
                                                 lengthText(t.paperWidth, t.unit) + " wide");
    const double bottom = t.firstY + (t.rows - 1) * t.pitchY + t.labelHeight;
    if (bottom > t.paperHeight + kLengthTolerance)
        return problem(TemplateField::Whole, "the labels run off the paper: the last row ends " +
                                                 lengthText(bottom, t.unit) + " from the top edge of paper " +
                                                 lengthText(t.paperHeight, t.unit) + " tall");
    return std::nullopt;
}

const std::vector<LabelTemplate>& builtInTemplates() {
    static const std::vector<LabelTemplate> templates = [] {
        std::vector<LabelTemplate> result;
        for (const auto& row : publishedTemplates)
            result.push_back(fromPublished(row));
        return result;
    }();
    return templates;
}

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
        result.push_back(TemplateReader(section, fileName).read());
    }
    return result;
}

std::string describeTemplate(const LabelTemplate& t) {
    const std::string label = "label " + pairText(t.labelWidth, t.labelHeight, t.unit);
    if (t.roll)
        return t.name + ": roll, " + label;
    std::string paper = "paper ";
    const PaperName* named = t.paper.empty() ? nullptr : paperNamed(t.paper);
    if (named)
        paper += t.paper + " (" + formatFigure(named->width, 5) + " x " + formatFigure(named->height, 5) +
                 " " + unitName(named->unit) + ")";
    else
        paper += pairText(t.paperWidth, t.paperHeight, t.unit);
    const auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + (n == 1 ? one : many);
    };
    return t.name + ": " + paper + ", " + label + ", " + count(t.columns, " column, ", " columns, ") +
           count(t.rows, " row", " rows") + ", first " + pairText(t.firstX, t.firstY, t.unit) + ", pitch " +
           pairText(t.pitchX, t.pitchY, t.unit);
}

TemplateCatalogue::TemplateCatalogue() : m_templates(builtInTemplates()) {}

void TemplateCatalogue::addFile(const std::filesystem::path& path) {
    addText(readSmallFile(path, kMaxTemplateFile), path.string());
}

void TemplateCatalogue::addText(std::string_view text, std::string_view fileName) {
    std::vector<LabelTemplate> added = parseTemplates(text, fileName, m_templates);
    m_templates.insert(m_templates.end(), added.begin(), added.end());
}

const LabelTemplate* TemplateCatalogue::lookup(std::string_view name) const {
    for (const auto& t : m_templates)
        if (equalIgnoringAsciiCase(t.name, name))
            return &t;
    return nullptr;
}

const LabelTemplate& TemplateCatalogue::find(std::string_view name) const {
    if (const LabelTemplate* t = lookup(name))
        return *t;
    throw SheetError("there is no label template '" + std::string(name) + "'");
}

std::vector<std::string> TemplateCatalogue::listing() const {
    std::vector<std::string> lines;
    for (const auto& t : m_templates)
        lines.push_back(describeTemplate(t));
    return lines;
}

}  // namespace halvex
