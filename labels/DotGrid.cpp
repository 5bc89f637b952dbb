/*
 * Turns lengths in mm into whole printer dots and back, and fits the narrow bar module to a whole
 * number of dots. dotsOf checks the resolution and the range, then rounds in two steps: first to a
 * millionth of a dot, then to a whole dot, both with std::nearbyint (halves to even in the default
 * rounding mode). onDotGrid and narrowModuleOnGrid are built from dotsOf and millimetresOfDots.
 */
#include "DotGrid.h"

#include <algorithm>
#include <cmath>

#include "Length.h"
#include "SheetError.h"

namespace halvex {

void checkPrinterDpi(int dpi) {
    if (dpi < kMinPrinterDpi || dpi > kMaxPrinterDpi)
        throw SheetError("the printer resolution must be from " + std::to_string(kMinPrinterDpi) + " to " +
                         std::to_string(kMaxPrinterDpi) + " dpi, not " + std::to_string(dpi));
}

double dotsOfExactly(double millimetres, int dpi) {
    return millimetres * dpi / kMillimetresPerInch;
}

long long dotsOf(double millimetres, int dpi) {
    checkPrinterDpi(dpi);
    // Written as a negated `<=` so that a NaN length, for which every comparison is false, is
    // refused too.
    if (!(std::fabs(millimetres) <= kMaxGridLength))
        throw SheetError("the length " + formatFigure(millimetres, 4) +
                         " mm is too far off the page for the dot grid");
    // To a millionth of a dot first: the product of a decimal length and the
    // resolution lands a hair beside the half it stands for.
    const double millionths = std::nearbyint(dotsOfExactly(millimetres, dpi) * 1e6);
    // Worked through: 0.127 mm at 300 dpi gives about 1.5 dots, 1500000 millionths, then 1.5,
    // which rounds to the even 2.
    return static_cast<long long>(std::nearbyint(millionths / 1e6));
}

double millimetresOfDots(long long dots, int dpi) {
    return double(dots) * kMillimetresPerInch / dpi;
}

double onDotGrid(double millimetres, int dpi) {
    return millimetresOfDots(dotsOf(millimetres, dpi), dpi);
}

ModuleOnGrid narrowModuleOnGrid(double wanted, int dpi) {
    checkPrinterDpi(dpi);
    if (!(wanted >= kMinXDimension && wanted <= kMaxXDimension))
        throw SheetError("the X-dimension must be from " + formatFigure(kMinXDimension, 2) + " to " +
                         formatFigure(kMaxXDimension, 2) + " mm, not " + formatFigure(wanted, 4) + " mm");
    ModuleOnGrid module;
    // At least one dot: 0.01 mm at 203 dpi is about 0.08 dots, which rounds to 0 and is raised to
    // 1.
    module.dots = int(std::max(1LL, dotsOf(wanted, dpi)));
    module.width = millimetresOfDots(module.dots, dpi);
    // `wanted` is at least kMinXDimension here, so the division never meets zero; 0.1 mm at 203
    // dpi gives 1 dot, 0.1251 mm, change about +0.251.
    module.change = (module.width - wanted) / wanted;
    if (std::fabs(module.change) > kModuleChangeWarning)
        module.warning = "the X-dimension " + formatFigure(wanted, 4) + " mm becomes " +
                         std::to_string(module.dots) + (module.dots == 1 ? " dot" : " dots") + " at " +
                         std::to_string(dpi) + " dpi, " + formatFigure(module.width, 4) +
                         " mm: " + formatFigure(std::fabs(module.change) * 100, 1) + " % " +
                         (module.change > 0 ? "wider" : "narrower");
    return module;
}

}  // namespace halvex
