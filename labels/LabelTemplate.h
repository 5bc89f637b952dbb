#pragma once
// Label sheets and rolls: where the labels of a sheet are, the built-in
// templates, and the user's own templates from a text file.
//
// The template file is the section file of SectionFile.h, one template a
// section, the section name being the template's name:
//
//   # A4 sheet, 2 x 4 labels of 99.1 x 67.7 mm
//   [My shipping]
//   # A3, A4, A5, Letter, Legal, roll, or a size such as 210 x 297 mm
//   paper = A4
//   # width x height
//   label = 99.1 x 67.7 mm
//   columns = 2
//   rows = 4
//   # the first label's left edge from the paper's left edge, its top
//   # edge from the paper's top edge
//   first = 4.65 x 13.1 mm
//   # from a label's left edge to the next one's; from a row's top edge
//   # to the next row's
//   pitch = 101.6 x 67.7 mm
//
//   # one label a page, the page being the label
//   [Shelf roll]
//   paper = roll
//   label = 2.25 x 1.25 in
//
// Comments are whole lines.  Lengths are "A x B mm" or "A x B in" (or each
// figure with its own unit, "8.5 in x 297 mm"); figures are plain decimals
// of at most six digits either side of the point.  paper, label, columns,
// rows and first are required on a sheet; pitch may be left out when the
// labels touch (pitch = label size).  A roll takes paper and label alone.
// Names (at most kMaxTemplateName bytes) are compared without regard to
// case and must differ from each other and from the built-in ones.  Every
// label must lie on the paper and labels may not overlap; a file breaking
// any rule is refused whole, with a message naming the file and the line.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Length.h"

namespace halvex {

inline constexpr double kMinTemplateLength = 1.0;     // mm, any side of paper or label
inline constexpr double kMaxTemplateLength = 1500.0;  // mm
inline constexpr int kMaxTemplateCount = 200;         // columns, and rows, of one sheet
inline constexpr std::size_t kMaxTemplateFile = 256 * 1024;
inline constexpr std::size_t kMaxTemplateName = 40;  // bytes
// The grids of one sheet (glabels' sheets may hold several), and the
// labels of all its grids together.
inline constexpr int kMaxTemplateGrids = 16;
inline constexpr int kMaxLabelsPerSheet = kMaxTemplateCount * kMaxTemplateCount;

// Two figures are the same length when they differ by less than this
// (mm); it absorbs the inch conversion and decimal figures in binary.
inline constexpr double kLengthTolerance = 0.001;

// The outline of a label within its width x height box.
enum class LabelShape {
    Rectangle,  // with cornerRadius, 0 for square corners
    Round,      // a circle as wide as the label
    Ellipse,
    Cd,  // a disc as wide as the label (its box may clip it) with a hole of holeDiameter
};

// A grid of labels beyond a sheet's first: columns x rows from its first
// label's top-left corner, at its pitch; lengths in mm.
struct LabelGrid {
    int columns = 1;
    int rows = 1;
    double firstX = 0;
    double firstY = 0;
    double pitchX = 0;
    double pitchY = 0;
};

struct LabelTemplate {
    std::string name;
    std::string paper;      // "A4", "US Letter", "roll", ..., or empty for a size of its own
    bool roll = false;      // one label a page, the page being the label
    double paperWidth = 0;  // all lengths in mm
    double paperHeight = 0;
    double labelWidth = 0;
    double labelHeight = 0;
    int columns = 1;
    int rows = 1;
    double firstX = 0;                         // the first label's left edge from the paper's left edge
    double firstY = 0;                         // its top edge from the paper's top edge
    double pitchX = 0;                         // from a label's left edge to the next one's in its row
    double pitchY = 0;                         // from a label's top edge to the next row's
    LengthUnit unit = LengthUnit::Millimetre;  // the unit of its published figures, for listings
    LabelShape shape = LabelShape::Rectangle;
    double cornerRadius = 0;  // mm, of a rectangle
    double holeDiameter = 0;  // mm, of a CD
    // Further grids of the sheet, after the one of columns ... pitchY;
    // labels are then counted top to bottom and left to right over all.
    std::vector<LabelGrid> moreGrids;
    // Where it comes from, for search: glabels' brand, part and description.
    std::string brand;
    std::string part;
    std::string description;

    // The first grid, as the others are held.
    LabelGrid firstGrid() const { return {columns, rows, firstX, firstY, pitchX, pitchY}; }
    int labelsPerPage() const {
        int count = columns * rows;
        for (const LabelGrid& grid : moreGrids)
            count += grid.columns * grid.rows;
        return count;
    }
};

// A template of glabels' database whose figures cannot be used as they
// stand (its labels off its paper or into each other, a figure
// unreadable): it is listed with why, so that a user looking for the part
// they bought finds it and learns what is wrong, and it is never laid out.
struct UnusableTemplate {
    std::string name;  // "Brand Part"
    std::string description;
    std::string why;
};

// The figure of a template that is at fault, for the message's line.
enum class TemplateField { Paper, Label, Columns, Rows, First, Pitch, Whole };

struct TemplateProblem {
    TemplateField field = TemplateField::Whole;
    std::string message;
};

// What is wrong with a template, if anything: sizes out of bounds, the
// pitch below the label size (overlapping labels, within one grid or
// between grids; round labels by their discs), labels off the paper, a
// roll whose page is not its label, a corner radius or a CD's hole larger
// than the label.  Lengths that differ by less than `tolerance` (mm) are
// the same.
std::optional<TemplateProblem> findTemplateProblem(const LabelTemplate& labelTemplate,
                                                   double tolerance = kLengthTolerance);

// L7160, L7651, 5160, 5163 and the rolls 62x29, 57x32 and 4x6.
const std::vector<LabelTemplate>& builtInTemplates();

// The templates of a template file's text; `existing` are the names they
// must not repeat.  Throws SheetError "fileName, line N: ...".
std::vector<LabelTemplate> parseTemplates(std::string_view text, std::string_view fileName,
                                          std::span<const LabelTemplate> existing = {});

// One line for a template, in its own unit:
// "L7160: paper A4 (210 x 297 mm), label 63.99 x 38.1 mm, 3 columns, 7 rows, first 7.48 x 15.49 mm, pitch
// 66.04 x 38.1 mm"; a roll: "62x29: roll, label 62 x 29 mm".
std::string describeTemplate(const LabelTemplate& labelTemplate);

// The built-in templates, glabels' (read from their folder the first time
// a lookup misses the others, or a listing or search asks for them), then
// those the user adds.  A name is looked up in the built-ins, then the
// user's, then glabels': the built-ins and the user's own keep their names
// before glabels'.  glabels' templates are named "Brand Part" and, where
// no other template of the catalogue has that name, by the part alone.
class TemplateCatalogue {
public:
    // glabels' templates from defaultGlabelsFolder().
    TemplateCatalogue();
    // From `glabelsFolder`; an empty path reads none.
    explicit TemplateCatalogue(std::filesystem::path glabelsFolder);

    // Add the templates of a file (at most kMaxTemplateFile bytes) or of a
    // file's text; on any error nothing is added and SheetError says why.
    // Their names must differ from the built-ins' and each other's.
    void addFile(const std::filesystem::path& path);
    void addText(std::string_view text, std::string_view fileName);

    // By name, regardless of case; nullptr when there is none.
    const LabelTemplate* lookup(std::string_view name) const;
    // The same, throwing SheetError "there is no label template 'X'", and
    // where glabels' folder is missing, which package brings it.
    const LabelTemplate& find(std::string_view name) const;

    // Every template, in catalogue order (glabels' read).
    const std::vector<LabelTemplate>& templates() const;

    // The templates whose name, brand, part or description holds every
    // word of `words` (regardless of case), or, when `words` is a size
    // ("63.5 x 38.1", mm unless it says in), whose label measures that,
    // either way round, within kSearchSizeTolerance.  Catalogue order.
    std::vector<const LabelTemplate*> search(std::string_view words) const;

    // describeTemplate() of each, in catalogue order, then a line for each
    // of glabels' templates that cannot be used, saying why: the text of
    // `halvex-barcode sheet --list-templates`.
    std::vector<std::string> listing() const;

    // What of glabels' database was left out, and why (read by now).
    const std::vector<std::string>& glabelsNotes() const;
    // Whether glabels' folder is there (read by now).
    bool glabelsFound() const {
        readGlabels();
        return m_glabelsFound;
    }
    // Whether glabels' templates were read, for tests that a run on a
    // built-in template does not.
    bool glabelsRead() const { return m_glabelsRead; }

private:
    void readGlabels() const;
    const LabelTemplate* lookupOwn(std::string_view name) const;

    std::size_t m_builtInCount = 0;
    std::vector<LabelTemplate> m_own;  // the built-ins, then the user's
    std::filesystem::path m_glabelsFolder;
    mutable bool m_glabelsRead = false;
    mutable bool m_glabelsFound = false;
    mutable std::vector<LabelTemplate> m_glabels;
    mutable std::vector<std::string> m_glabelsNotes;
    mutable std::vector<UnusableTemplate> m_glabelsUnusable;
    // Lowered names (and parts) of glabels' templates -> their index.
    mutable std::vector<std::pair<std::string, std::size_t>> m_glabelsNames;
    mutable std::vector<LabelTemplate> m_all;  // templates(), made when asked
    mutable bool m_allStale = true;
};

inline constexpr double kSearchSizeTolerance = 0.1;  // mm

}  // namespace halvex
