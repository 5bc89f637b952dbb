#pragma once
// What the engine encoded: the module string, the value as the symbol shows
// and carries it, and the engine's own notes on what it did to the value on
// its way into the bars.  TKelBarcode::Encode returns it; the picture
// composition and the scan check read it instead of asking the encoders'
// rules again.

#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// One thing an encoder (or the completion of a value) did to the value.
// `text` and `other` fill the note's wording.
struct TEncodingNote {
    enum Kind {
        Skipped,             // text: characters the symbology cannot encode, left out
        AsSpaces,            // text: characters outside the code set, drawn as spaces
        LastDigitDropped,    // text: the odd last digit of Interleaved 2 of 5
        LeadingZero,         // a 0 put in front to make digit pairs
        Padded,              // zeros put in front up to the symbology's length
        Cut,                 // text: the digits beyond the symbology's length, dropped
        CheckDigit,          // text: the check digit added
        NotCheckDigit,       // text: the last digit as given; other: the right check digit
        CheckDigitReplaced,  // text: the check digit typed; other: the one drawn instead
    };
    Kind kind;
    std::string text;
    std::string other;
    bool operator==(const TEncodingNote&) const = default;
};

struct TEncoding {
    std::string modules;  // the module string, as MakeData returns it
    std::string text;     // the value as drawn under the bars (Text after encoding)
    std::string carried;  // the data the symbol carries: what a scanner reads
    // What the value asks the symbol to carry: `carried`, except where the
    // encoder left characters out (Skipped, LastDigitDropped), drew them as
    // spaces (AsSpaces) or carries the right UPC-E check digit instead of
    // the one given (NotCheckDigit).
    std::string intended;
    std::vector<TEncodingNote> notes;
    bool operator==(const TEncoding&) const = default;
};

// The encoding with its text, carried, intended and notes turned from the
// engine's Latin-1 bytes into UTF-8, the text the user typed; the module
// string stays as it is.
TEncoding encodingAsText(TEncoding encoding);

}  // namespace halvex
