#pragma once
// The one exception of label designs, their merged data and their fields:
// a plain message for the user that names the file and line, or the record
// and the field, where the fault is.

#include <stdexcept>
#include <string>

namespace halvex {

class DesignError : public std::runtime_error {
public:
    explicit DesignError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace halvex
