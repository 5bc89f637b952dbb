#pragma once
// Every symbology a picture can show: one of the engine's own linear ones
// (TBarcodeType) or one that libzint encodes (MatrixSymbology: the 2D
// symbols and the GS1 kinds).  A small value type, so that a picture's
// inputs, the scan check and the front ends name either kind the same way.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Barcode.h"
#include "MatrixSymbol.h"

namespace halvex {

class Symbology {
public:
    constexpr Symbology(TBarcodeType engine) : m_kind(engine) {}
    constexpr Symbology(MatrixSymbology matrix) : m_kind(matrix) {}

    // The engine's symbology, or nullopt for a libzint one.
    std::optional<TBarcodeType> engine() const;
    // The libzint symbology, or nullopt for one of the engine's.
    std::optional<MatrixSymbology> matrix() const;
    // A row of bars (the engine's and GS1-128), drawn to the bar height.
    bool linear() const;
    // The name the command line takes and `types` lists ("Code128B", "QRCode").
    const char* name() const;

    bool operator==(const Symbology&) const = default;

private:
    std::variant<TBarcodeType, MatrixSymbology> m_kind;
};

// Every symbology in the order `types` lists them: the engine's 23 by their
// TBarcodeType, then the libzint ones by their MatrixSymbology; `index`
// is 0 to SymbologyCount - 1.
inline constexpr int SymbologyCount = BarcodeTypeCount + MatrixSymbologyCount;
Symbology symbologyOfIndex(int index);

// The symbology an engine name ("bcCode128B", "Code128B") or a libzint name
// ("QRCode", "QR Code", "GS1-128"), or another name users know it by
// ("EAN-13", "Code 128B", "ITF-14", "C25INTER"), stands for; ASCII case,
// spaces, '-', '_', '.' and '/' do not count.
std::optional<Symbology> symbologyByName(std::string_view name);

// The names users know a symbology by, as symbologyByName takes them: the
// name `types` lists, the display name and the other names (an engine
// symbology's standard names, a libzint one's aliases), in that order.
std::vector<std::string> symbologyNames(const Symbology& symbology);

// The name `types` lists of the symbology whose name is closest to `name`,
// within a typing slip; nullopt when none is that close.
std::optional<std::string> closestSymbologyName(std::string_view name);

// The value as the symbology's encoder takes it, from `text` as typed
// (UTF-8).  The engine's symbologies get its Latin-1 bytes; libzint's get
// the text, and encodeMatrix carries it as Latin-1 or under the UTF-8 ECI.
// Every front end's value passes here on its way into a symbol (the
// picture composition calls it).  Throws EBarcodeError when `text` is not
// UTF-8, for a row of bars at a character that has no Latin-1 byte
// ("Code128B cannot encode '€' (character 3): ..."), and for the GS1
// kinds at a character beyond ASCII.
std::string encoderValue(const Symbology& symbology, std::string_view text);

}  // namespace halvex
