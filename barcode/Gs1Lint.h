#pragma once
// The content checks of the GS1 AI table, one per Gs1Linter: each looks at
// one component of an AI's field (its characters and length already
// checked) and says what is wrong with it.  Plain C++, no I/O.

#include <optional>
#include <string>
#include <string_view>

#include "Gs1AiTable.h"

namespace halvex {

struct Gs1Finding {
    std::string what;  // e.g. "251301 is not a valid date", "check digit should be 3"
    int at = -1;       // the offset in the component to name as a position, -1 for none
};

// What `linter` finds wrong with `component`; nothing when it passes.
std::optional<Gs1Finding> gs1Lint(Gs1Linter linter, std::string_view component);

// The GS1 character sets: is `c` one of the set's characters?
bool gs1InCharacterSet(Gs1CharacterSet set, char c);

}  // namespace halvex
