#pragma once
// Options whose figure has a range: a figure outside it is a usage error
// (exit 2, as any other), and the message gives the figure as it was typed,
// not as a double prints (1e308 stays 1e308).

#include <string>

#include <CLI/CLI.hpp>

namespace halvex {

// Checks the option's text against [low, high]; text that is no number at
// all is left to the option's own parsing.  `what` names the figure
// ("the X-dimension"), `unit` follows each figure ("mm", "dpi").
CLI::Validator figureWithin(double low, double high, const std::string& what, const std::string& unit);

}  // namespace halvex
