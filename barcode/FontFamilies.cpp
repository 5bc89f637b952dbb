#include "FontFamilies.h"

#include <array>

#include "AsciiCase.h"

namespace halvex {

namespace {

struct Substitute {
    std::string_view windowsName;
    std::string_view family;
};

constexpr std::array<Substitute, 5> kSubstitutes = {{
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Century Gothic", "URW Gothic"},
}};

}  // namespace

std::string fontFamilyOf(std::string_view name) {
    for (const Substitute& s : kSubstitutes)
        if (equalIgnoringAsciiCase(name, s.windowsName))
            return std::string(s.family);
    return std::string(name);
}

}  // namespace halvex
