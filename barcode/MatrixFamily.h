#pragma once
// The 2D and GS1 symbologies by the libzint family that encodes them, and
// the checks and messages about their choices and failures: shared by
// MatrixSymbol.cpp and MatrixChoices.cpp, not part of the engine's interface.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Gs1.h"
#include "MatrixSymbol.h"

namespace halvex {

inline MatrixFamily matrixFamily(MatrixSymbology symbology) {
    return matrixInfo(symbology).family;
}

// "a, b or c"; "first to last" when there are more than five.
std::string choicesText(const std::vector<std::string>& names);

// Throws the user's message for libzint's failure (`status`, its `error`
// text) to encode `length` units of input; `elements` are the GS1 ones, if any.
[[noreturn]] void failMatrixEncoding(MatrixSymbology symbology, const MatrixOptions& options, int status,
                                     std::string_view error, std::size_t length,
                                     const std::vector<Gs1Element>& elements);

}  // namespace halvex
