#pragma once
// Lengths as people write them in the template and calibration files:
// "63.5 x 38.1 mm", "2.625 x 1 in", "8.5 in x 297 mm".  Everything is held
// in millimetres; an inch is exactly 25.4 mm.

#include <string>
#include <string_view>

namespace halvex {

enum class LengthUnit { Millimetre, Inch };

inline constexpr double kMillimetresPerInch = 25.4;

inline constexpr double millimetresOf(double figure, LengthUnit unit) {
    return unit == LengthUnit::Inch ? figure * kMillimetresPerInch : figure;
}

// "mm" or "in".
const char* unitName(LengthUnit unit);

// Two lengths written as "A x B UNIT" or "A UNIT x B UNIT" (UNIT is mm or
// in, in any case; the x may touch its neighbours, "62x29mm").  A unit after
// the second figure alone covers both.  `unit` is the second figure's unit,
// the one a listing shows the pair in.
struct LengthPair {
    double first = 0;   // mm
    double second = 0;  // mm
    LengthUnit unit = LengthUnit::Millimetre;
};

// A figure is decimal digits with an optional fraction (at most six digits
// either side of the point), and a leading minus where `allowNegative`.
// No exponent, no comma, no sign otherwise.  Throws SheetError with a
// message that quotes the text.
double parseFigure(std::string_view text, bool allowNegative);
LengthPair parseLengthPair(std::string_view text, bool allowNegative);

// A whole number from low to high; `what` names it in the message ("the
// columns must be a whole number from 1 to 200, not '0'").
int parseWholeNumber(std::string_view text, int low, int high, std::string_view what);

// `value` with at most `decimals` decimals, trailing zeros and a trailing
// point dropped: 63.99, 38.1, 0.15625, 210.
std::string formatFigure(double value, int decimals);

// A length in millimetres shown in `unit`: mm to four decimals, inches to
// five (the published inch figures go to 1/64 in).
std::string formatLength(double millimetres, LengthUnit unit);

}  // namespace halvex
