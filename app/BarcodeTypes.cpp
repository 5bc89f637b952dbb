#include "BarcodeTypes.h"

namespace halvex {

CompletedValue completeValue(const BarcodeTypeRow& row, std::string_view value, const TKelBarcode& barcode) {
    CompletedValue out{std::string(value), {}};
    if (row.CompletedTo <= 0)
        return out;
    const std::size_t digits = static_cast<std::size_t>(row.CompletedTo);
    if (out.value.size() > digits) {
        out.notes.push_back({TEncodingNote::Cut, out.value.substr(digits), {}});
        out.value.resize(digits);
    } else if (out.value.size() < digits) {
        out.value.insert(0, digits - out.value.size(), '0');
        out.notes.push_back({TEncodingNote::Padded, {}, {}});
    }
    const std::string checked = barcode.DoCheckSumming(out.value);
    // A complete value typed with its right check digit went through
    // unchanged: nothing to tell.
    if (checked == value) {
        out.notes.clear();
    } else if (value.size() == digits + 1 && checked.size() == value.size()) {
        // The one digit cut was the check digit the user typed.
        out.notes = {
            {TEncodingNote::CheckDigitReplaced, std::string(value.substr(digits)), checked.substr(digits)}};
    } else if (checked.size() > out.value.size()) {
        out.notes.push_back({TEncodingNote::CheckDigit, checked.substr(out.value.size()), {}});
    }
    out.value = checked;
    return out;
}

}  // namespace halvex
