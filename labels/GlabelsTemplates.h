#pragma once
// glabels' database of label templates (Debian glabels-data), read at run
// time: every "*-templates.xml" of its folder, with the paper sizes of
// paper-sizes.xml beside them.
//
// A template is named "Brand Part" ("Avery 5160"); it is a sheet of a named
// paper (size="A4") or of its own size (size="Other" width=... height=...),
// with one label outline (Label-rectangle, -round, -ellipse or -cd) placed
// by one or more Layout grids (nx ny x0 y0 dx dy).  A Template with equiv=
// is another part of the same brand with the same figures.  Lengths carry
// a unit: pt (the default), in, mm, cm or pc.  Markup and Meta elements are
// not needed to place a label and are passed over.
//
// Everything is bounded: the size of a file, the number of files, of
// templates, of layouts and the length of every attribute.  A template
// that breaks a rule (a label off its paper, overlapping labels, an absurd
// or unreadable figure, an unknown paper) is left out with a note naming
// its file and line; a file that is not well-formed XML (or declares a
// DTD) is left out whole with a note.  Nothing here throws for bad data.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LabelTemplate.h"

namespace halvex {

inline constexpr const char* kGlabelsTemplatesFolder = "/usr/share/libglabels-3.0/templates";
// Names the folder in place of kGlabelsTemplatesFolder, as for tests.
inline constexpr const char* kGlabelsFolderVariable = "HALVEX_GLABELS_TEMPLATES";
inline constexpr const char* kGlabelsPackageHint =
    "the templates of most makers come with the Debian package glabels-data (apt install glabels-data)";

inline constexpr std::size_t kMaxGlabelsFile = 4 * 1024 * 1024;  // bytes; the largest is about 160 KiB
inline constexpr int kMaxGlabelsFiles = 256;
inline constexpr int kMaxGlabelsTemplates = 20000;        // of all files together
inline constexpr std::size_t kMaxGlabelsAttribute = 256;  // bytes of one attribute's value
// glabels' figures are rounded (to 1/10 mm, or to a few digits of a point
// or an inch), so a label may seem to run this far (mm) into its neighbour
// or off its paper; beyond it a template is refused.
inline constexpr double kGlabelsTolerance = 0.05;

// A paper of paper-sizes.xml.
struct GlabelsPaper {
    std::string id;    // "US-Letter", as templates name it
    std::string name;  // "US Letter", as listings show it
    double width = 0;  // mm
    double height = 0;
    LengthUnit unit = LengthUnit::Millimetre;
};

struct GlabelsTemplates {
    bool folderFound = false;
    std::vector<LabelTemplate> templates;    // in file order, files by name
    std::vector<UnusableTemplate> unusable;  // likewise
    std::vector<std::string> notes;          // what was left out, and why
};

// The folder to read: $HALVEX_GLABELS_TEMPLATES when set, else
// kGlabelsTemplatesFolder.
std::filesystem::path defaultGlabelsFolder();

// Every template of the folder's *-templates.xml files.  A missing folder
// gives none, folderFound false and no note.
GlabelsTemplates readGlabelsFolder(const std::filesystem::path& folder);

// The papers of a paper-sizes.xml text; `notes` gets what was left out.
std::vector<GlabelsPaper> parseGlabelsPapers(std::string_view xml, std::string_view fileName,
                                             std::vector<std::string>& notes);

// The templates of one file's text on `papers`, equiv resolved within the
// text and against `earlier`.  `notes` gets what was left out.
std::vector<LabelTemplate> parseGlabelsTemplates(std::string_view xml, std::string_view fileName,
                                                 const std::vector<GlabelsPaper>& papers,
                                                 std::vector<std::string>& notes,
                                                 const std::vector<LabelTemplate>& earlier = {},
                                                 std::vector<UnusableTemplate>* unusable = nullptr);

// A glabels length ("2.5in", "5", "3.2mm") in mm; nothing for one that is
// not a plain non-negative figure with a known unit.
std::optional<double> parseGlabelsLength(std::string_view text);

}  // namespace halvex
