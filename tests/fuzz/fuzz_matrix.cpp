// Arbitrary input to libzint's symbologies: the first byte picks the
// symbology, the next three an error-correction level, a size and a mask
// (or none), the rest is the value.  A refusal has a message; a symbol is a full grid
// of the size it says, carries the value's bytes (for GS1, what a scanner
// sends for the parsed elements) and shows the value as typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "Gs1.h"
#include "MatrixSymbol.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader input(data, size);
    const auto symbology = static_cast<MatrixSymbology>(input.take<std::uint8_t>() % MatrixSymbologyCount);
    const std::uint8_t level = input.take<std::uint8_t>();
    const std::uint8_t sized = input.take<std::uint8_t>();
    const std::uint8_t masked = input.take<std::uint8_t>();
    // Longer values only repeat the encoders' slowest paths.
    const std::string value(input.bytes(1200));
    MatrixOptions options;
    const auto levels = errorCorrectionLevels(symbology).size();
    const auto sizes = symbolSizes(symbology).size();
    if (level & 0x80)
        options.errorCorrection = levels ? int(level % levels) : int(level & 0x7f);
    if (sized & 0x80)
        options.size = sizes ? int(sized % sizes) : int(sized & 0x7f);
    const auto masks = maskPatterns(symbology).size();
    if (masked & 0x80)
        options.mask = masks ? int(masked % masks) : int(masked & 0x7f);
    MatrixSymbol symbol;
    try {
        symbol = encodeMatrix(symbology, value, options);
    } catch (const EBarcodeError& e) {
        check(std::string_view(e.what()).size() > 0);
        return 0;
    }
    check(symbol.symbology == symbology);
    check(symbol.width > 0 && symbol.rows > 0);
    check(symbol.modules.size() == std::size_t(symbol.width) * std::size_t(symbol.rows));
    check(symbol.rowHeights.size() == std::size_t(symbol.rows));
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    if (info.value == MatrixValue::Gs1) {
        const std::vector<Gs1Element> elements = parseGs1(value);
        check(symbol.carried == gs1Transmitted(elements));
        check(symbol.humanReadable == gs1HumanReadable(elements));
    } else if (info.carried == MatrixCarried::Value) {
        check(symbol.carried == value);
        check(symbol.humanReadable == value);
    } else {
        check(!symbol.carried.empty());
    }
    if (options.size)
        check(symbol.size == *options.size);
    return 0;
}
