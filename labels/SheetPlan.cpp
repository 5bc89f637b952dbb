/*
 * Combines a SheetLayout with the picture's size, the printer calibration and an optional printer
 * resolution to give each label's picture position. The constructor validates all of them up
 * front. place then only computes: it takes the layout rectangle, applies the calibration, takes
 * the picture room, centres the picture and, when a resolution is known, moves the corner onto the
 * dot grid.
 */
#include "SheetPlan.h"

#include "DotGrid.h"
#include "SheetError.h"

namespace halvex {

SheetPlan::SheetPlan(const LabelTemplate& labelTemplate, int start, double pictureWidth, double pictureHeight,
                     const Calibration& calibration, std::optional<int> printerDpi)
    : m_layout(labelTemplate, start),
      m_pictureWidth(pictureWidth),
      m_pictureHeight(pictureHeight),
      m_calibration(calibration),
      m_printerDpi(printerDpi) {
    // Written as a negated test so that a NaN size is refused too, before any fit check divides or
    // compares with it.
    if (!(pictureWidth > 0 && pictureHeight > 0))
        throw SheetError("the symbol has no size to place on a label");
    // The fit is checked against the uncalibrated label, while calibration is applied only in
    // place.
    m_layout.checkFits(pictureWidth, pictureHeight);
    m_layout.checkShapeFits(pictureWidth, pictureHeight);
    if (auto problem = findCalibrationProblem(calibration))
        throw SheetError(*problem);
    if (printerDpi)
        checkPrinterDpi(*printerDpi);
}

PicturePlace SheetPlan::place(int label) const {
    const LabelPlace labelPlace = m_layout.place(label);
    const PageRectangle calibrated = applyCalibration(labelPlace.rectangle, m_calibration);
    const PageRectangle picture =
        centredIn(m_layout.pictureRoom(calibrated), m_pictureWidth, m_pictureHeight);
    PicturePlace place{labelPlace.page, labelPlace.position, picture.x, picture.y};
    if (m_printerDpi) {
        // Only the corner moves onto the dot grid; the picture's size stays as given.
        place.x = onDotGrid(place.x, *m_printerDpi);
        place.y = onDotGrid(place.y, *m_printerDpi);
    }
    return place;
}

}  // namespace halvex
