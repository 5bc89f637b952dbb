#pragma once
// The engine's 23 linear encoders as functions: a value and its options in,
// an encoding result out.  Nothing is shared between calls: no component,
// no I/O, the tables constant.  The value is bytes, Latin-1 for text, as
// TKelBarcode::SetText takes it; the result's text, carried, intended and
// notes are Latin-1 too (encodingAsText turns them into UTF-8).  Errors are
// thrown as EBarcodeError with the component's messages.
//
// TKelBarcode is the layer over these: MakeData, Encode and the Code_*
// members run the same code on the component's Text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Barcode.h"
#include "Encoding.h"

namespace halvex {

// What the encoders read besides the value.
struct EncoderOptions {
    TBarcodeType type = bcCodeEAN13;
    bool checksum = false;                 // add the optional check digit or character
    TCheckSumMethod method = csmModulo10;  // how EAN, UPC and EAN-128 form it
};

// The value encoded as `options.type` says, as MakeData does it: a numeric
// symbology's value is first trimmed of spaces and control characters at
// both ends and must then be digits.  `text` of the result is the value as
// the symbol shows it, which MakeData stores back into Text.
TEncoding encodeLinear(std::string_view value, const EncoderOptions& options);

// One symbology each, as the Code_* member of the same name: the value as
// given, no trimming.  Each reads of the options only what its symbology
// uses (Code 128 its type, the EAN and UPC kinds checksum and method).
TEncoding encodeInterleaved2of5(std::string_view value, const EncoderOptions& options);
TEncoding encodeIndustrial2of5(std::string_view value, const EncoderOptions& options);
TEncoding encodeMatrix2of5(std::string_view value, const EncoderOptions& options);
TEncoding encodeCode39(std::string_view value, const EncoderOptions& options);
TEncoding encodeCode39Extended(std::string_view value, const EncoderOptions& options);
TEncoding encodeCode93(std::string_view value, const EncoderOptions& options);
TEncoding encodeCode93Extended(std::string_view value, const EncoderOptions& options);
// Code 128 A, B, C and EAN-128 A, B, C, by options.type.
TEncoding encodeCode128(std::string_view value, const EncoderOptions& options);
TEncoding encodeMsi(std::string_view value, const EncoderOptions& options);
TEncoding encodePostNet(std::string_view value, const EncoderOptions& options);
TEncoding encodeCodabar(std::string_view value, const EncoderOptions& options);
TEncoding encodeEan8(std::string_view value, const EncoderOptions& options);
TEncoding encodeEan13(std::string_view value, const EncoderOptions& options);
TEncoding encodeUpcA(std::string_view value, const EncoderOptions& options);
TEncoding encodeUpcE0(std::string_view value, const EncoderOptions& options);
TEncoding encodeUpcE1(std::string_view value, const EncoderOptions& options);
TEncoding encodeUpcSupp2(std::string_view value, const EncoderOptions& options);
TEncoding encodeUpcSupp5(std::string_view value, const EncoderOptions& options);

// The digits followed by their check digit by `method`; csmNone adds none.
// Throws on a character that is not a decimal digit (modulo 10).
std::string withCheckDigit(std::string_view digits, TCheckSumMethod method);

// Module widths.  A module string's characters name a bar or a space and
// one of four width classes; ModuleWidths holds the pixels of each class.
using ModuleWidths = std::array<int, 4>;

struct ModuleBar {
    TBarLineType line;
    int widthClass;  // 0..3
};
// What a module-string character draws; nullopt for any other character.
std::optional<ModuleBar> moduleBar(char code);

// The wide-to-narrow ratio that `type` draws with: clamped to the
// symbology's range where it has one, a ratio that is not a number taken
// as below it.
double clampedRatio(TBarcodeType type, double ratio);
// The widths of the four classes at `modul` pixels a narrow module: modul,
// w, 1.5 w and 2 w for w = modul x ratio rounded half to even and held
// within +-1e8.
ModuleWidths moduleWidthsOf(int modul, double ratio);
// The width in pixels of a module string, summed in 64 bits and saturated
// to int.  Throws "TKelBarcode: internal Error" at a character that is no
// module.
int symbolWidth(std::string_view modules, const ModuleWidths& widths);

}  // namespace halvex
