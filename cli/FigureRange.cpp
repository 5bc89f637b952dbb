/*
 * Builds a CLI11 validator that parses the option's text with strtod and refuses a number outside
 * [low, high]. Text that is not wholly a number is left to the option's own conversion.
 */
#include "FigureRange.h"

#include <cmath>
#include <cstdlib>

#include "Length.h"

namespace halvex {

CLI::Validator figureWithin(double low, double high, const std::string& what, const std::string& unit) {
    const auto check = [=](const std::string& typed) -> std::string {
        const char* begin = typed.c_str();
        char* end = nullptr;
        const double figure = std::strtod(begin, &end);
        // Trailing characters, as in "3mm", also count as no number here.
        if (end == begin || *end != '\0')
            return {};
        // HUGE_VAL from an overflow and NaN are outside every range too.
        if (figure >= low && figure <= high)
            return {};
        return what + " must be from " + formatFigure(low, 4) + " to " + formatFigure(high, 4) + " " + unit +
               ", not " + typed + " " + unit;
    };
    return CLI::Validator(check, "");
}

}  // namespace halvex
