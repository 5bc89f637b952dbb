#pragma once
// The main window's symbology list: what each item of `type` stands for,
// and the rules that go with it: the value's case, the digit check, the
// completion of EAN and UPC values and the value font's size.  The 2D and
// GS1 items come after the first nine, so that a settings file's item
// index keeps its meaning.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "Encoding.h"
#include "Symbology.h"

namespace halvex {

struct BarcodeTypeRow {
    const char* ItemText;  // the item as the list shows it
    Symbology Type;
    bool UpperCase;     // the value is upper-cased when gathered
    bool DigitsOnly;    // the value must be all decimal digits
    int CompletedTo;    // digits before the check digit; 0 = not completed
    int ValueFontSize;  // points set by a change of symbology; 0 = unchanged
};

inline constexpr std::array<BarcodeTypeRow, 17> BarcodeTypeOfIndex{{
    {"Code 128B", bcCode128B, false, false, 0, 12},
    {"EAN128", bcCodeEAN128B, false, false, 0, 12},
    {"Code 39", bcCode39, true, false, 0, 12},
    {"Code 93", bcCode93, true, false, 0, 12},
    {"Code 25", bcCode_2_5_interleaved, true, true, 0, 8},
    {"EAN13", bcCodeEAN13, true, true, 12, 8},
    {"EAN8", bcCodeEAN8, true, true, 7, 10},
    {"UPC_A", bcCodeUPC_A, true, true, 11, 10},
    {"Code 128C", bcCode128C, true, true, 0, 0},
    // Web addresses and GS1 data are case-sensitive: kept as typed.
    {"QR Code", MatrixSymbology::QRCode, false, false, 0, 10},
    {"Data Matrix", MatrixSymbology::DataMatrix, false, false, 0, 10},
    {"PDF417", MatrixSymbology::PDF417, false, false, 0, 10},
    {"Aztec", MatrixSymbology::Aztec, false, false, 0, 10},
    {"GS1-128", MatrixSymbology::GS1_128, false, false, 0, 8},
    {"GS1 Data Matrix", MatrixSymbology::GS1DataMatrix, false, false, 0, 8},
    {"GS1 QR Code", MatrixSymbology::GS1QRCode, false, false, 0, 8},
    // Any byte, in the same place in the list for every settings file.
    {"Code128", MatrixSymbology::Code128, false, false, 0, 12},
}};

// The row of an item index, or nullptr when nothing (or no valid item) is
// selected.
inline const BarcodeTypeRow* barcodeTypeRow(int index) {
    if (index < 0 || index >= int(BarcodeTypeOfIndex.size()))
        return nullptr;
    return &BarcodeTypeOfIndex[std::size_t(index)];
}

// The two free-text symbologies and the 2D and GS1 ones keep the value's
// case; with no selection the value is upper-cased.
inline bool upperCasesValue(int index) {
    const BarcodeTypeRow* row = barcodeTypeRow(index);
    return row == nullptr || row->UpperCase;
}

// A gathered value as the row's symbology takes it, and what was done to it.
struct CompletedValue {
    std::string value;
    std::vector<TEncodingNote> notes;  // Cut, Padded, CheckDigit (or CheckDigitReplaced), in that order
};

// For a row with a completion length (EAN-13, EAN-8, UPC-A): the value cut
// to its first CompletedTo characters when longer, else given '0'
// characters in front up to that length, and then completed by `barcode`'s
// DoCheckSumming (its modulo-10 check digit).  A value one digit longer
// than that was typed with its check digit: a wrong one is noted as
// replaced (CheckDigitReplaced), not as cut.  Any other row's value stays
// as it is.  The value must have passed the digit check; a non-digit throws
// EBarcodeError from the check digit.
CompletedValue completeValue(const BarcodeTypeRow& row, std::string_view value, const TKelBarcode& barcode);

}  // namespace halvex
