/*
 * Reads glabels paper-size and template XML through expat into LabelTemplate records. FileReader
 * takes the parser's callbacks, gathering papers and one Draft for each Template element; it
 * records only the first fault of each draft and stops the whole file for structural trouble.
 * readTemplates then turns each draft into a template through complete, or copies an earlier
 * template for an equiv, keeping an index of lowered names so that the first template of a name
 * wins. readGlabelsFolder reads paper-sizes.xml first and then every *-templates.xml in sorted
 * order, sharing one index so an equiv may name a template of an earlier file. Trouble becomes
 * notes, not exceptions.
 */
#include "GlabelsTemplates.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "AsciiCase.h"
#include "SectionFile.h"
#include "SheetError.h"

namespace halvex {

namespace {

constexpr int kMaxDepth = 32;  // elements within elements

struct Unit {
    const char* name;
    double millimetres;
};

// glabels' units; a figure without one is in points (1/72 in).
constexpr std::array<Unit, 5> units{{
    {"pt", 25.4 / 72},
    {"in", 25.4},
    {"mm", 1},
    {"cm", 10},
    {"pc", 25.4 / 6},
}};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Where an attribute is, by name, in expat's name, value, ..., nullptr list.
const char* attribute(const XML_Char** attributes, const char* name) {
    // expat passes attributes as name, value pairs ended by a null name.
    for (int i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

// Text fit for a name or listing: bounded, no control characters.
bool plainText(std::string_view text) {
    if (text.size() > kMaxGlabelsAttribute)
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

LengthUnit unitOfLength(std::string_view text) {
    // Only an "in" ending gives inches; pt, pc, cm, mm and a bare figure are all listed in
    // millimetres.
    return endsWith(text, "in") ? LengthUnit::Inch : LengthUnit::Millimetre;
}

// A name lowered for lookups.
std::string key(std::string_view name) {
    return asciiLowered(name);
}

// One Template element as read, before it is checked.
struct Draft {
    int line = 0;
    std::string brand, part, size, description, equiv;
    std::optional<std::string> paperWidth, paperHeight;
    std::string labelElement;  // "Label-rectangle", ...; empty before one
    LabelTemplate figures;
    std::vector<LabelGrid> grids;
    std::string fault;  // the first thing wrong with it
};

// Reads one file's text through expat; collects papers and templates.
class FileReader {
public:
    FileReader(std::string_view fileName, std::vector<std::string>& notes)
        : m_fileName(fileName), m_notes(notes) {}

    // False when the file is not read (its note written).
    bool read(std::string_view xml) {
        // The encoding is fixed to UTF-8, whatever the document declares.
        XML_Parser parser = XML_ParserCreate("UTF-8");
        if (!parser) {
            note(0, "cannot start an XML reader");
            return false;
        }
        m_parser = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &FileReader::startThunk, &FileReader::endThunk);
        // Any document type declaration stops the parse, so such a file is left out whole.
        XML_SetStartDoctypeDeclHandler(parser, &FileReader::doctypeThunk);
        // The whole text goes in one final call; a stop from a handler makes this call fail.
        const bool parsed =
            XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
        // The line is read before the parser is freed below.
        const int line = static_cast<int>(XML_GetCurrentLineNumber(parser));
        if (!parsed)
            note(line, "left out whole: " + (m_stopReason.empty()
                                                 ? std::string(XML_ErrorString(XML_GetErrorCode(parser)))
                                                 : m_stopReason));
        XML_ParserFree(parser);
        return parsed;
    }

    std::vector<GlabelsPaper> papers;
    std::vector<Draft> drafts;

private:
    static void startThunk(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<FileReader*>(self)->start(name, attributes);
    }
    static void endThunk(void* self, const XML_Char* name) { static_cast<FileReader*>(self)->end(name); }
    static void doctypeThunk(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<FileReader*>(self)->stop("a document type declaration is not read");
    }

    void stop(const std::string& reason) {
        // Only the first reason is kept.
        if (m_stopReason.empty())
            m_stopReason = reason;
        XML_StopParser(m_parser, XML_FALSE);
    }

    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(m_parser)); }

    void note(int line, const std::string& message) {
        m_notes.push_back(lineMessage(m_fileName, line, message));
    }

    void start(std::string_view name, const XML_Char** attributes) {
        // The depth counts every element, even those ignored below, because end() takes one off
        // for each.
        if (++m_depth > kMaxDepth)
            return stop("elements nested more than " + std::to_string(kMaxDepth) + " deep");
        if (name == "Paper-size")
            return readPaper(attributes);
        if (name == "Template") {
            if (m_draft)
                return stop("a Template inside a Template");
            if (drafts.size() >= std::size_t(kMaxGlabelsTemplates))
                return stop("more than " + std::to_string(kMaxGlabelsTemplates) + " templates");
            return startTemplate(attributes);
        }
        // Outside a Template, elements other than Paper-size are ignored.
        if (!m_draft)
            return;
        if (name.starts_with("Label-")) {
            if (!m_draft->labelElement.empty())
                return fault("it has more than one label outline");
            m_draft->labelElement = name;
            // Remembered so that only a Layout directly inside the label outline is read.
            m_labelDepth = m_depth;
            return readLabel(name, attributes);
        }
        if (name == "Layout" && m_depth == m_labelDepth + 1)
            readLayout(attributes);
    }

    void end(std::string_view name) {
        --m_depth;
        // A draft is kept when its Template closes, even with a fault; readTemplates decides what
        // becomes of it.
        if (name == "Template" && m_draft) {
            drafts.push_back(std::move(*m_draft));
            m_draft.reset();
        }
    }

    void fault(const std::string& what) {
        // Only the first fault is kept. Callers need a draft, so this runs only inside a Template.
        if (m_draft->fault.empty())
            m_draft->fault = what;
    }

    // The attribute as text, empty when it is missing; a fault when it is
    // too long or holds control characters.
    std::string text(const XML_Char** attributes, const char* name) {
        const char* value = attribute(attributes, name);
        if (!value)
            return {};
        const std::string_view view(value);
        if (!plainText(view)) {
            if (m_draft)
                fault(std::string("its ") + name + " is longer than " + std::to_string(kMaxGlabelsAttribute) +
                      " bytes or holds control characters");
            return {};
        }
        return std::string(view);
    }

    // A length attribute in mm; `fallback` when it is missing, a fault when
    // it is not a length.
    double length(const XML_Char** attributes, const char* name, std::optional<double> fallback) {
        const char* value = attribute(attributes, name);
        if (!value) {
            // A missing attribute with no fallback is a fault; 0 stands in for it so reading can
            // go on.
            if (!fallback)
                fault(std::string("it has no ") + name);
            return fallback.value_or(0);
        }
        const std::optional<double> mm = parseGlabelsLength(value);
        if (!mm) {
            // At most 40 bytes of the bad value go into the message.
            fault(std::string("its ") + name + " is not a length: '" +
                  std::string(std::string_view(value).substr(0, 40)) + "'");
            return 0;
        }
        return *mm;
    }

    int count(const XML_Char** attributes, const char* name) {
        const char* value = attribute(attributes, name);
        int n = 0;
        const std::string_view view = value ? value : "";
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), n);
        // The whole value must be digits forming a count from 1 to kMaxTemplateCount: "3 " or "0"
        // is a fault. After a fault, 1 is returned so later figures can still be computed.
        if (!value || error != std::errc() || end != view.data() + view.size() || n < 1 ||
            n > kMaxTemplateCount) {
            fault(std::string("its ") + name + " must be a whole number from 1 to " +
                  std::to_string(kMaxTemplateCount) + ", not '" + std::string(view.substr(0, 20)) + "'");
            return 1;
        }
        return n;
    }

    void readPaper(const XML_Char** attributes) {
        GlabelsPaper paper;
        const char* id = attribute(attributes, "id");
        const char* name = attribute(attributes, "_name");
        const char* width = attribute(attributes, "width");
        const char* height = attribute(attributes, "height");
        const auto w = width ? parseGlabelsLength(width) : std::nullopt;
        const auto h = height ? parseGlabelsLength(height) : std::nullopt;
        // A paper that does not qualify is noted and skipped; the rest of the file goes on.
        if (!id || !plainText(id) || (name && !plainText(name)) || !w || !h) {
            note(line(), "a paper size left out: it needs an id and a width and height");
            return;
        }
        if (papers.size() >= std::size_t(kMaxGlabelsTemplates))
            return stop("too many paper sizes");
        // A paper without a _name is listed under its id; its unit follows the width's text.
        papers.push_back({id, name ? name : id, *w, *h, unitOfLength(width)});
    }

    void startTemplate(const XML_Char** attributes) {
        m_draft.emplace();
        Draft& d = *m_draft;
        d.line = line();
        d.brand = text(attributes, "brand");
        d.part = text(attributes, "part");
        d.size = text(attributes, "size");
        d.equiv = text(attributes, "equiv");
        d.description = text(attributes, "_description");
        if (d.description.empty())
            d.description = text(attributes, "description");
        // The paper size is kept as text and parsed only in complete, when the size is "Other" or
        // empty.
        if (attribute(attributes, "width"))
            d.paperWidth = attribute(attributes, "width");
        if (attribute(attributes, "height"))
            d.paperHeight = attribute(attributes, "height");
        if (d.brand.empty() || d.part.empty())
            fault("it needs a brand and a part");
    }

    void readLabel(std::string_view element, const XML_Char** attributes) {
        LabelTemplate& t = m_draft->figures;
        // Listings show the label's figures in the unit this attribute was written in.
        const char* first = nullptr;  // the attribute whose unit listings take
        if (element == "Label-rectangle") {
            t.shape = LabelShape::Rectangle;
            t.labelWidth = length(attributes, "width", std::nullopt);
            t.labelHeight = length(attributes, "height", std::nullopt);
            t.cornerRadius = length(attributes, "round", 0.0);
            first = "width";
        } else if (element == "Label-round") {
            t.shape = LabelShape::Round;
            // A round label's box is its diameter both ways.
            t.labelWidth = t.labelHeight = 2 * length(attributes, "radius", std::nullopt);
            first = "radius";
        } else if (element == "Label-ellipse") {
            t.shape = LabelShape::Ellipse;
            t.labelWidth = length(attributes, "width", std::nullopt);
            t.labelHeight = length(attributes, "height", std::nullopt);
            first = "width";
        } else if (element == "Label-cd") {
            t.shape = LabelShape::Cd;
            const double diameter = 2 * length(attributes, "radius", std::nullopt);
            // A business-card CD is the disc clipped to a narrower box.
            t.labelWidth = length(attributes, "width", diameter);
            t.labelHeight = length(attributes, "height", diameter);
            // The hole is given as a radius and held as a diameter.
            t.holeDiameter = 2 * length(attributes, "hole", std::nullopt);
            first = "radius";
        } else {
            return fault("its label outline " + std::string(element.substr(0, 40)) + " is not one we place");
        }
        if (const char* value = attribute(attributes, first))
            t.unit = unitOfLength(value);
    }

    void readLayout(const XML_Char** attributes) {
        if (m_draft->grids.size() >= std::size_t(kMaxTemplateGrids))
            return fault("it has more than " + std::to_string(kMaxTemplateGrids) + " layouts");
        // The label outline has already been read, because a Layout is only read directly inside
        // one.
        const LabelTemplate& t = m_draft->figures;
        LabelGrid grid;
        grid.columns = count(attributes, "nx");
        grid.rows = count(attributes, "ny");
        grid.firstX = length(attributes, "x0", 0.0);
        grid.firstY = length(attributes, "y0", 0.0);
        // dx is required unless there is a single column, where the label's width stands in when
        // it is missing.
        grid.pitchX =
            length(attributes, "dx", grid.columns == 1 ? std::optional(t.labelWidth) : std::nullopt);
        grid.pitchY = length(attributes, "dy", grid.rows == 1 ? std::optional(t.labelHeight) : std::nullopt);
        // One column (or row) has no pitch to speak of: glabels' files leave
        // it out or write 0 then.  It is held as the label's size.
        if (grid.columns == 1)
            grid.pitchX = std::max(grid.pitchX, t.labelWidth);
        if (grid.rows == 1)
            grid.pitchY = std::max(grid.pitchY, t.labelHeight);
        m_draft->grids.push_back(grid);
    }

    std::string_view m_fileName;
    std::vector<std::string>& m_notes;
    XML_Parser m_parser = nullptr;
    std::string m_stopReason;
    int m_depth = 0;
    int m_labelDepth = 0;
    // Engaged only between a Template's start and end.
    std::optional<Draft> m_draft;
};

// The paper of a size id, nullptr for an unknown one.
const GlabelsPaper* paperOf(const std::vector<GlabelsPaper>& papers, std::string_view id) {
    for (const GlabelsPaper& paper : papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

// The template of a draft that is not an equiv, or its fault.
std::string complete(Draft& d, const std::vector<GlabelsPaper>& papers) {
    // The checks run in order, and a fault found while reading comes before any of them.
    if (!d.fault.empty())
        return d.fault;
    LabelTemplate& t = d.figures;
    if (d.labelElement.empty())
        return "it has no label outline";
    if (d.grids.empty())
        return "it has no layout of labels";
    // "Other" or no size means the Template's own width and height give the paper.
    if (d.size == "Other" || d.size.empty()) {
        const auto w = d.paperWidth ? parseGlabelsLength(*d.paperWidth) : std::nullopt;
        const auto h = d.paperHeight ? parseGlabelsLength(*d.paperHeight) : std::nullopt;
        if (!w || !h)
            return "its paper of its own size needs a width and height";
        t.paperWidth = *w;
        t.paperHeight = *h;
    } else if (const GlabelsPaper* paper = paperOf(papers, d.size)) {
        t.paper = paper->name;
        t.paperWidth = paper->width;
        t.paperHeight = paper->height;
    } else {
        // A named paper must be one read from paper-sizes.xml; with no papers read, every named
        // paper ends here.
        return "its paper '" + d.size + "' is not one of paper-sizes.xml";
    }
    const LabelGrid& first = d.grids.front();
    t.columns = first.columns;
    t.rows = first.rows;
    t.firstX = first.firstX;
    t.firstY = first.firstY;
    t.pitchX = first.pitchX;
    t.pitchY = first.pitchY;
    // The first layout gives the main grid; any others go to moreGrids in file order.
    t.moreGrids.assign(d.grids.begin() + 1, d.grids.end());
    if (auto problem = findTemplateProblem(t, kGlabelsTolerance))
        return problem->message;
    // An empty text means the template is complete.
    return {};
}

// In an index, a name whose template was left out.
constexpr std::size_t kLeftOut = static_cast<std::size_t>(-1);

// Reads `xml` into `out`, each name new to `index` (lowered name -> place
// in `out`, or kLeftOut), equivs resolved against what `out` holds.
void readTemplates(std::string_view xml, std::string_view fileName, const std::vector<GlabelsPaper>& papers,
                   std::vector<std::string>& notes, std::vector<LabelTemplate>& out,
                   std::unordered_map<std::string, std::size_t>& index,
                   std::vector<UnusableTemplate>* unusable) {
    FileReader reader(fileName, notes);
    if (!reader.read(xml))
        return;
    for (Draft& d : reader.drafts) {
        // Names are brand plus part; the index key is lowered, so names differing only in ASCII
        // case clash.
        const std::string name = d.brand + " " + d.part;
        const auto skip = [&](const std::string& why) {
            notes.push_back(lineMessage(fileName, d.line, "template '" + name + "' left out: " + why));
        };
        if (out.size() >= std::size_t(kMaxGlabelsTemplates))
            return skip("more than " + std::to_string(kMaxGlabelsTemplates) + " templates");
        if (const auto before = index.find(key(name)); before != index.end()) {
            // When the earlier template of that name was left out, this one is passed over without
            // a note.
            if (before->second != kLeftOut)
                skip("a template of that name comes before it");
            continue;
        }
        LabelTemplate t;
        // A faulted equiv goes through complete, which reports its fault.
        if (!d.equiv.empty() && d.fault.empty()) {
            // The equiv is looked up under the same brand, among the templates before it, earlier
            // files included.
            const auto original = index.find(key(d.brand + " " + d.equiv));
            if (original == index.end() || original->second == kLeftOut) {
                const std::string why =
                    "the template it is the same as, '" + d.brand + " " + d.equiv + "', " +
                    (original == index.end() ? "comes nowhere before it" : "was left out");
                skip(why);
                if (unusable) {
                    // The same as an unusable one: unusable for its reason.
                    const auto same = std::find_if(unusable->begin(), unusable->end(), [&](const auto& u) {
                        return key(u.name) == key(d.brand + " " + d.equiv);
                    });
                    unusable->push_back({name, d.description, same != unusable->end() ? same->why : why});
                }
                index.emplace(key(name), kLeftOut);
                continue;
            }
            // The copy keeps the earlier figures and paper; its description is replaced only when
            // this one gives one, and its name, brand and part are set below.
            t = out[original->second];
            if (!d.description.empty())
                t.description = d.description;
        } else {
            if (std::string fault = complete(d, papers); !fault.empty()) {
                skip(fault);
                if (unusable)
                    unusable->push_back({name, d.description, fault});
                index.emplace(key(name), kLeftOut);
                continue;
            }
            t = std::move(d.figures);
            t.description = d.description;
        }
        t.name = name;
        t.brand = d.brand;
        t.part = d.part;
        // The place is recorded before the push, so it is the new template's index in `out`.
        index.emplace(key(name), out.size());
        out.push_back(std::move(t));
    }
}

}  // namespace

std::optional<double> parseGlabelsLength(std::string_view text) {
    // Longer than 32 bytes is refused before any parsing.
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    double figure = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), figure, std::chars_format::general);
    // from_chars takes no leading '+' or space; negative and infinite figures are refused.
    if (error != std::errc() || !std::isfinite(figure) || figure < 0)
        return std::nullopt;
    const std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
    double scale = 0;
    if (unit.empty())
        scale = units[0].millimetres;
    // What follows the figure must be one unit exactly: "2.5in" gives 63.5 mm, "144" gives 144
    // points, 50.8 mm, and "2.5 in" is refused.
    for (const Unit& u : units)
        if (unit == u.name)
            scale = u.millimetres;
    if (scale == 0)
        return std::nullopt;
    const double mm = figure * scale;
    if (mm > 100 * kMaxTemplateLength)  // far beyond any sheet; findTemplateProblem says more
        return std::nullopt;
    return mm;
}

std::filesystem::path defaultGlabelsFolder() {
    // A set, non-empty environment variable overrides the built-in folder.
    if (const char* folder = std::getenv(kGlabelsFolderVariable); folder && *folder)
        return folder;
    return kGlabelsTemplatesFolder;
}

std::vector<GlabelsPaper> parseGlabelsPapers(std::string_view xml, std::string_view fileName,
                                             std::vector<std::string>& notes) {
    FileReader reader(fileName, notes);
    if (!reader.read(xml))
        return {};
    return std::move(reader.papers);
}

std::vector<LabelTemplate> parseGlabelsTemplates(std::string_view xml, std::string_view fileName,
                                                 const std::vector<GlabelsPaper>& papers,
                                                 std::vector<std::string>& notes,
                                                 const std::vector<LabelTemplate>& earlier,
                                                 std::vector<UnusableTemplate>* unusable) {
    // The earlier templates are put in first, so equivs and duplicate names are checked against
    // them; they are erased afterwards, leaving only this file's new templates. The cap on the
    // count includes them.
    std::vector<LabelTemplate> out = earlier;
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < out.size(); ++i)
        index.emplace(key(out[i].name), i);
    readTemplates(xml, fileName, papers, notes, out, index, unusable);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(earlier.size()));
    return out;
}

GlabelsTemplates readGlabelsFolder(const std::filesystem::path& folder) {
    GlabelsTemplates result;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return result;
    result.folderFound = true;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!endsWith(name, "-templates.xml"))
            continue;
        // The cap is applied in listing order, before sorting, so which files are kept follows the
        // directory's order.
        if (files.size() >= std::size_t(kMaxGlabelsFiles)) {
            result.notes.push_back(folder.string() + ": only the first " + std::to_string(kMaxGlabelsFiles) +
                                   " template files are read");
            break;
        }
        files.push_back(it->path());
    }
    if (error)
        result.notes.push_back(folder.string() + ": cannot list the folder: " + error.message());
    // Sorted so that the reading order, and so which of two same-named templates wins, does not
    // follow the listing order.
    std::sort(files.begin(), files.end());

    std::vector<GlabelsPaper> papers;
    const std::filesystem::path paperFile = folder / "paper-sizes.xml";
    try {
        papers =
            parseGlabelsPapers(readSmallFile(paperFile, kMaxGlabelsFile), paperFile.string(), result.notes);
    } catch (const SheetError& e) {
        // The reading goes on without papers; templates of their own size can still be read.
        result.notes.push_back(std::string(e.what()) + "; templates on a named paper are left out");
    }
    // One index across all files: the first template of a name wins, and equivs may reach into
    // earlier files.
    std::unordered_map<std::string, std::size_t> index;
    for (const std::filesystem::path& file : files) {
        std::string xml;
        try {
            xml = readSmallFile(file, kMaxGlabelsFile);
        } catch (const SheetError& e) {
            // A file that cannot be read is noted and skipped; the others are still read.
            result.notes.push_back(e.what());
            continue;
        }
        readTemplates(xml, file.string(), papers, result.notes, result.templates, index, &result.unusable);
    }
    return result;
}

}  // namespace halvex
