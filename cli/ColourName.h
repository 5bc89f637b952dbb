#pragma once
// Colours as the command line takes them: "#RRGGBB", "#RGB" (and the
// longer hex forms) or a colour keyword of SVG ("navy", "LightBlue").

#include <optional>
#include <string>
#include <string_view>

#include "Font.h"

namespace halvex {

// The colour as 0xRRGGBB, or nullopt when the text names none.
std::optional<TColor> parseColour(std::string_view text);

}  // namespace halvex
