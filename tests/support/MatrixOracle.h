#pragma once
// Test oracle for the symbols libzint makes: renders a module grid into a
// grey image with a quiet zone, reads it back with zxing-cpp (with the
// error-correction level it reports), and asks the zint command-line tool
// for its own module rows of the same data.

#include <optional>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>

#include "MatrixSymbol.h"
#include "ScanOracle.h"

namespace halvex {

namespace oracle {

// `pixels` pixels a module, `quiet` light modules on every side; a linear
// symbol is drawn `linearHeight` modules tall.
GrayImage renderMatrix(const MatrixSymbol& symbol, int pixels = 4, int quiet = 4, int linearHeight = 30);

struct MatrixRead {
    // The text the symbol stands for, in UTF-8: its bytes read by the ECI
    // when it has one (zxing-cpp's reading), else as Latin-1, the default
    // character set of every symbology here.
    std::string text;
    std::string bytes;       // the decoded bytes, as the symbol holds them
    bool eci = false;        // whether the symbol carries an ECI
    std::string symbology;   // the symbology identifier, e.g. "]Q1", "]C1"
    std::string errorLevel;  // as zxing-cpp reports it: "L".."H" for QR Code, "0".."8" for PDF417
};

// zxing-cpp with the given formats, trying harder; nullopt when it reads nothing.
std::optional<MatrixRead> readMatrix(const GrayImage& image, ZXing::BarcodeFormats formats);

// The zxing-cpp format of a symbology.
ZXing::BarcodeFormats zxingFormat(MatrixSymbology symbology);

// The rows the zint tool prints for `arguments` (started without a shell,
// with --dump added), each a string of '1' dark and '0' light for whole
// hexadecimal digits, so a row may end in up to three padding '0's;
// nullopt when zint fails.
std::optional<std::vector<std::string>> zintDump(const std::vector<std::string>& arguments);

// The symbol's rows in the same form, without padding.
std::vector<std::string> rowsOf(const MatrixSymbol& symbol);

// True when zint's rows are the symbol's, padding aside.
bool sameRows(const std::vector<std::string>& zint, const MatrixSymbol& symbol);

// Bytes printed as C escapes and cut after 80 characters, with their count,
// so that a failing row shows what differs and stays readable.
std::string shown(const std::string& bytes);

// Text whose every character has a Latin-1 byte, letters and signs beyond
// ASCII among them (UTF-8, as typed).
inline const std::string kLatin1Text = "Grüße aus Köln, café © ½";

// `count` copies of `text`.
inline std::string repeated(std::size_t count, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

}  // namespace oracle

}  // namespace halvex
