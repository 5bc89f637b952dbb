#pragma once
// The one exception of the label sheet code: a plain message for the user,
// naming the file and line where a file is at fault.

#include <stdexcept>
#include <string>

namespace halvex {

class SheetError : public std::runtime_error {
public:
    explicit SheetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace halvex
