#pragma once
// A run of labels: the picture of each label composed at the printer's
// resolution, one picture pixel a printer dot, with the narrow module a
// whole number of dots, and each label's picture placed on its page
// (SheetPlan: centred in its calibrated label, its corner on a dot edge).
// The command line's sheet PDF and the print preview's label pages are both
// made from a run, so they put every picture in the same spot.
//
// The label's picture is the main window's picture made for paper: the
// bars are heightMM long, the fonts keep the size the single-picture page
// prints them at (96 picture pixels an inch), the text takes the rows its
// fonts need at the printer's resolution, and the module is the
// X-dimension asked for, made whole dots.

#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "Composition.h"
#include "DotGrid.h"
#include "LabelTemplate.h"

namespace halvex {

// The resolution of the window's picture on paper.
inline constexpr double kDesignPixelsPerInch = 96.0;
// Without a printer resolution the picture is composed on this grid: a
// PDF that goes to an unknown printer, rounded to 1/1200 inch.
inline constexpr int kFineGridDpi = 1200;

struct LabelPictureOptions {
    std::optional<double> xDimension;  // mm; none: the design's own module
    std::optional<int> printerDpi;     // none: kFineGridDpi, corners not snapped
};

struct LabelPicture {
    PictureInputs inputs;  // the value is each label's
    // Picture pixels an inch: the printer's resolution, or a whole part of
    // it (1/2, 1/3, ...) when the module would be wider than
    // kMaxModulePixels dots; a picture pixel is then that many whole dots.
    int dpi = kFineGridDpi;
    std::optional<int> printerDpi;  // the grid the pictures' corners go on
    ModuleOnGrid module;            // in picture pixels; its warning when it changed by more than 10 %
};

// The design's picture at the options' resolution.  Throws SheetError for a
// bad X-dimension or resolution.
LabelPicture labelPictureFor(const PictureInputs& design, const LabelPictureOptions& options);

// What one label shows: its value and, where a list gives them, text lines
// of its own in place of the picture's.
struct LabelText {
    std::string value;
    std::optional<std::string> line1;
    std::optional<std::string> line2;
};

struct PlacedLabel {
    int page = 0;      // from 0
    int position = 0;  // on its page, 0 = top left
    std::string value;
    std::optional<std::string> line1;
    std::optional<std::string> line2;
    double x = 0;  // the picture's top-left corner, mm from the page's
    double y = 0;
    double width = 0;  // the picture, mm
    double height = 0;
};

struct LabelRun {
    LabelTemplate labelTemplate;
    LabelPicture picture;
    int pageCount = 0;
    std::vector<PlacedLabel> labels;  // in run order

    // The paper of every page, mm: the sheet, or the label of a roll.
    double paperWidth() const;
    double paperHeight() const;
};

// The run of `values` on `labelTemplate`, `start` labels of the first sheet
// skipped.  Throws SheetError for no values or more than kMaxLabels, a bad
// start or calibration, and for a value that cannot be drawn or whose
// picture does not fit its label: "label 3 (1003): the symbol is 71.2 mm
// wide; the label L7160 is 63.99 mm wide", or when its text alone makes
// it too large, "label 1 (A01): with its text the picture is 137.35 x 31.05
// mm; the label L7160 is 63.99 x 38.1 mm: a smaller font or a shorter line
// would make it fit".  Nothing is ever clipped.
LabelRun planLabelRun(const LabelPicture& picture, const std::vector<LabelText>& labels,
                      const LabelTemplate& labelTemplate, int start, const Calibration& calibration = {});
// The same for labels that differ in their value alone.
LabelRun planLabelRun(const LabelPicture& picture, const std::vector<std::string>& values,
                      const LabelTemplate& labelTemplate, int start, const Calibration& calibration = {});

// The picture inputs of one label of the run.
PictureInputs labelInputs(const LabelRun& run, const PlacedLabel& label);

}  // namespace halvex
