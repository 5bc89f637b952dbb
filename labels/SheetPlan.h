#pragma once
// Where the composed picture of each label is drawn on the page: what the
// PDF writer, the print preview and printing need, in one place so that
// they all put it in the same spot.
//
// For label k: its rectangle on its page (SheetLayout), moved and scaled
// by the printer's calibration, the picture centred in that, and the
// picture's top-left corner moved to the nearest dot edge of the printer
// when its resolution is known.  With the narrow module a whole number of
// dots (narrowModuleOnGrid), every bar edge then falls on a dot edge.
//
// The fit is checked against the template's label as the user measures it,
// never against the calibrated one: calibration moves a picture, it does
// not make it smaller.

#include <optional>

#include "Calibration.h"
#include "SheetLayout.h"

namespace halvex {

struct PicturePlace {
    int page = 0;
    int position = 0;  // on its page
    double x = 0;      // the picture's top-left corner, mm from the page's
    double y = 0;
};

class SheetPlan {
public:
    // Throws SheetError when the picture does not fit the template's label,
    // the start position is bad, the calibration is out of bounds or the
    // resolution is not one of a printer.
    SheetPlan(const LabelTemplate& labelTemplate, int start, double pictureWidth, double pictureHeight,
              const Calibration& calibration = {}, std::optional<int> printerDpi = std::nullopt);

    const SheetLayout& layout() const { return m_layout; }
    int pageCount(int labelCount) const { return m_layout.pageCount(labelCount); }
    PicturePlace place(int label) const;

private:
    SheetLayout m_layout;
    double m_pictureWidth;
    double m_pictureHeight;
    Calibration m_calibration;
    std::optional<int> m_printerDpi;
};

}  // namespace halvex
