#pragma once
// The options `sheet` and `batch` share for label designs, and how their
// refusals are told.

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "DesignCommands.h"

namespace halvex {

// A designed label's picture from `batch`, unless --dpi says otherwise.
inline constexpr int kDesignPictureDpi = 300;

// --design FILE, --quantity COLUMN and --delimiter; returns --design.
CLI::Option* addDesignDataOptions(CLI::App& command, std::string& design, std::string& quantityColumn,
                                  std::string& delimiter);

// The data options of a run; throws CLI::ValidationError for a delimiter
// that is none of comma, semicolon and tab.
DesignDataOptions designDataOf(const std::string& design, const std::string& input,
                               const std::string& quantityColumn, const std::string& delimiter);

// Runs a design command, telling a refusal on standard error as
// "halvex-barcode COMMAND: ..." and returning 1 for it.
int runDesignCommand(const char* command, const std::function<int()>& run);

}  // namespace halvex
