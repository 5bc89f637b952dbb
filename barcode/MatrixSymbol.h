#pragma once
// The symbologies beyond the engine's own linear ones: QR Code, Data Matrix
// (ECC 200), PDF417, Aztec Code, the GS1 kinds (GS1-128, GS1 Data Matrix,
// GS1 QR Code) and Code 128 of any byte string (code set switching, shift,
// FNC4 for bytes 128 to 255, control characters; libzint picks the code
// sets), encoded by libzint into a grid of modules.  Plain
// C++, no I/O; every failure is thrown as EBarcodeError with the message the
// user sees.
//
// Values are text, UTF-8 as typed.  A value whose every character has a
// Latin-1 byte is carried as those bytes without an ECI: QR Code, Data
// Matrix, Aztec Code and PDF417 read bytes as Latin-1 when no ECI says
// otherwise, so every reader shows the text as typed and the symbol stays
// as small as it can be.  Any other value is carried as its UTF-8 bytes
// under the UTF-8 ECI (26), as those standards provide.  A row of bars
// takes Latin-1 only.  GS1 values are element strings, checked by parseGs1
// (Gs1.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeError.h"

namespace halvex {

enum class MatrixSymbology : std::uint8_t {
    QRCode,
    DataMatrix,
    PDF417,
    Aztec,
    GS1_128,
    GS1DataMatrix,
    GS1QRCode,
    Code128,  // any byte string, in the code sets and with the shifts of the full standard
};
inline constexpr int MatrixSymbologyCount = 8;

struct MatrixSymbologyInfo {
    const char* name;         // command-line name, e.g. "GS1-DataMatrix"
    const char* displayName;  // e.g. "GS1 Data Matrix"
    bool gs1;                 // takes GS1 element strings
    bool linear;              // one row of bars, drawn to the bar height
    int quietZone;            // modules of clear space each side its standard asks for
    const char* identifier;   // what a scanner reports for GS1 data ("]C1"), or ""
};
extern const std::array<MatrixSymbologyInfo, MatrixSymbologyCount> MatrixSymbologies;

inline const MatrixSymbologyInfo& matrixInfo(MatrixSymbology symbology) {
    return MatrixSymbologies[static_cast<std::size_t>(symbology)];
}

// The symbology whose name ("QRCode") or display name ("QR Code") equals
// `name`, ignoring ASCII case; nullopt when none does.
std::optional<MatrixSymbology> matrixSymbologyByName(std::string_view name);

// The error-correction levels a user can choose, by name: QR Code "L", "M",
// "Q", "H"; PDF417 security levels "0" to "8"; Aztec Code "10%", "23%",
// "36%", "50%" (each plus 3 code words).  Empty for Data Matrix, whose level
// follows from its size, and GS1-128.
std::vector<std::string> errorCorrectionLevels(MatrixSymbology symbology);

// The symbol sizes a user can choose, by name, smallest first: QR Code
// versions "1" to "40"; Data Matrix "10x10" to "144x144" and "8x18" to
// "16x48" (rows x columns); PDF417 data columns "1" to "30"; Aztec Code
// "compact-1" to "compact-4" and "1" to "32" (layers).  Empty for GS1-128.
std::vector<std::string> symbolSizes(MatrixSymbology symbology);

// The index of a level or size given by name (ASCII case ignored; for Aztec
// Code the % may be left out); throws EBarcodeError naming the choices.
int errorCorrectionByName(MatrixSymbology symbology, std::string_view name);
int symbolSizeByName(MatrixSymbology symbology, std::string_view name);

struct MatrixOptions {
    // Index into errorCorrectionLevels; nullopt lets libzint choose (QR
    // Code: the highest level that fits the smallest version at level L;
    // PDF417: the level recommended for the amount of data; Aztec: 23%).
    std::optional<int> errorCorrection;
    // Index into symbolSizes; nullopt takes the smallest size that holds the value.
    std::optional<int> size;
};

// What the encoder chose, for the line under the picture.
struct MatrixNote {
    enum Kind {
        Size,             // {text}: the size's name, as in symbolSizes
        ErrorCorrection,  // {text}: the level's name, as in errorCorrectionLevels
        Separator,        // {text}: the AI after whose field a separator (FNC1) was put
    };
    Kind kind;
    std::string text;
    bool operator==(const MatrixNote&) const = default;
};

struct MatrixSymbol {
    MatrixSymbology symbology = MatrixSymbology::QRCode;
    int width = 0;                      // modules across
    int rows = 0;                       // rows of modules
    std::vector<std::uint8_t> modules;  // width x rows, 1 dark, 0 light; top row first
    std::vector<int> rowHeights;        // each row's height in modules (PDF417: 3)
    bool linear = false;                // one row of bars, stretched to the bar height
    std::string carried;                // what a scanner reads, as text (see below)
    std::string humanReadable;          // the text to print under the symbol, UTF-8
    int eci = 0;                        // the ECI the symbol carries: 26 (UTF-8), or 0 for none (Latin-1)
    int errorCorrection = -1;           // index of the level in the symbol; -1 when libzint chose it unseen
    int size = -1;                      // index of the size; -1 for GS1-128
    std::vector<MatrixNote> notes;

    bool dark(int x, int row) const { return modules[static_cast<std::size_t>(row) * width + x] != 0; }
    int height() const;  // in modules: the sum of rowHeights
};

// Encodes `value` (UTF-8) as `symbology`.  `carried` is the value; for the
// GS1 kinds it is what a scanner sends after the symbology identifier of
// MatrixSymbologyInfo: AIs and fields without parentheses, a group
// separator (0x1D) where a variable-length field ends, as zxing-cpp reports
// it.  `humanReadable` is the value, or for GS1 the element string with the
// AIs in parentheses.
//
// Throws EBarcodeError for an empty value, a value that is not UTF-8, a
// character beyond Latin-1 in a row of bars, an option the symbology does
// not have, GS1 data that fails its checks, and a value that does not fit,
// e.g.
// "The value is too long for QR Code at error correction level H: 1274 bytes
// do not fit in the largest symbol (version 40)".  A value longer than any
// symbol of the kind holds is refused before libzint sees it.
MatrixSymbol encodeMatrix(MatrixSymbology symbology, std::string_view value,
                          const MatrixOptions& options = {});

// A linear symbol (GS1-128) as the engine's module string: one character a
// bar or space, '5' to '8' a bar, '0' to '3' a space, of 1 to 4 modules;
// TKelBarcode draws it true at ratio 2, whose width classes are 1 to 4
// times Modul.
// Throws EBarcodeError for a symbol that is not linear.
std::string linearModules(const MatrixSymbol& symbol);

}  // namespace halvex
