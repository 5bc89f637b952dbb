#pragma once
// What the label sheet tests share: the message of a refused input and the
// built-in templates.

#include <string>

#include "LabelTemplate.h"
#include "SheetError.h"

namespace halvex {

// The message of the SheetError that `action` throws, or "" when it throws none.
template <typename Action>
std::string messageOf(Action action) {
    try {
        action();
    } catch (const SheetError& error) {
        return error.what();
    }
    return "";
}

// A copy: the catalogue it comes from is gone after the call.
inline LabelTemplate builtIn(const std::string& name) {
    return TemplateCatalogue().find(name);
}

}  // namespace halvex
