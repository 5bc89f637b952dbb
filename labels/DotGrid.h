#pragma once
// Bars on the printer's dot grid.  A printer puts ink on whole dots only;
// a module that is not a whole number of dots comes out as a mix of
// narrower and wider bars.  So the narrow module is made a whole number of
// dots and the symbol's origin is put on a dot edge: then every bar edge
// falls on a dot edge.
//
// Dots count from the page's top-left corner.  A figure in dots is
// rounded to a whole dot with halves going to the even dot (the house rule
// for every real to integer), after being taken to a millionth of a dot, so
// that a decimal length that lies on a half dot rounds as that half does
// (0.127 mm at 300 dpi is exactly 1.5 dots and becomes 2).

#include <string>

namespace halvex {

inline constexpr int kMinPrinterDpi = 72;
inline constexpr int kMaxPrinterDpi = 4800;
inline constexpr double kMinXDimension = 0.01;  // mm
inline constexpr double kMaxXDimension = 10.0;  // mm
// Positions on the grid are at most this far from the page's corner (mm),
// any larger figure is refused before it is rounded.
inline constexpr double kMaxGridLength = 10000.0;

// Above this relative change of the module's width, a warning says so.
inline constexpr double kModuleChangeWarning = 0.10;

// Throws SheetError "the printer resolution must be from 72 to 4800 dpi,
// not 5".
void checkPrinterDpi(int dpi);

// `millimetres` in dots as a real figure, not rounded.
double dotsOfExactly(double millimetres, int dpi);

// `millimetres` in whole dots, rounded as above.  Throws SheetError for a
// length beyond kMaxGridLength (or not a number) and a bad resolution.
long long dotsOf(double millimetres, int dpi);

// The length of `dots` dots in mm (exact up to the double).
double millimetresOfDots(long long dots, int dpi);

// `millimetres` moved to the nearest dot edge: millimetresOfDots(dotsOf()).
double onDotGrid(double millimetres, int dpi);

struct ModuleOnGrid {
    int dots = 1;         // the narrow module, at least one dot
    double width = 0;     // its width in mm
    double change = 0;    // (width - wanted) / wanted
    std::string warning;  // empty unless |change| > kModuleChangeWarning
};

// The narrow module of `wanted` mm (kMinXDimension to kMaxXDimension) on a
// `dpi` printer.  The warning reads "the X-dimension 0.1 mm becomes 1 dot at
// 203 dpi, 0.1251 mm: 25.1 % wider".  Throws SheetError for a bad X-dimension
// or resolution.
ModuleOnGrid narrowModuleOnGrid(double wanted, int dpi);

}  // namespace halvex
