#pragma once
// The scan check: decodes a composed barcode picture as a scanner would
// (zxing-cpp), with the symbology's quiet zone added around a copy of it,
// and says whether the symbol reads back as what the engine reports it
// carries, and as what the value asked for, with the engine's notes on why
// not: characters it cannot encode left out, an odd digit of Interleaved
// 2 of 5 not drawn, padding and check digits added.  The picture itself is
// never touched.

#include "RasterImage.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "Composition.h"
#include "Encoding.h"
#include "Symbology.h"

namespace halvex {

enum class ScanOutcome {
    Scans,             // reads as the value shown (read holds what a scanner reads)
    DoesNotScan,       // nothing reads
    ScansDifferently,  // reads, but as something other than the value shown
    CannotBeChecked,   // no decoder reads this symbology, or not at this angle
};

// What the engine did to the value on its way into the bars, or why the
// symbol could not be checked.  `text` and `other` fill the placeholders of
// the note's wording (see ScanTexts).
struct ScanNote {
    enum Kind {
        Skipped,             // {text}: characters the symbology cannot encode, left out
        AsSpaces,            // {text}: characters outside the code set, drawn as spaces
        LastDigitDropped,    // {text}: the odd digit of Interleaved 2 of 5
        LeadingZero,         // a 0 put in front to make digit pairs
        Padded,              // zeros put in front up to the symbology's length
        Cut,                 // {text}: the digits beyond the symbology's length, dropped
        CheckDigit,          // {text}: the check digit added
        NotCheckDigit,       // {text}: the last digit; {other}: the right check digit
        CheckDigitReplaced,  // {text}: the check digit typed; {other}: the one drawn instead
        TooShort,            // {text}: the fewest digits readers take
        Turned,              // {text}: the angle in degrees
        NoDecoder,           // {text}: the symbology's name
    };
    Kind kind;
    std::string text;
    std::string other;
    bool operator==(const ScanNote&) const = default;
};

// What the check needs besides the picture.
struct ScanSubject {
    Symbology symbology = bcCode128B;
    // The composition's encoding of the picture (TKelBarcode::Encode's, or
    // that of a symbol of libzint's), as text in UTF-8.
    TEncoding encoding;
    // What a completion of the value did before the engine saw it (the
    // window's EAN/UPC completion, see completeValue); listed first.
    std::vector<TEncodingNote> completion;
    bool checksum = false;  // optional check characters drawn: readers take Code 39's off
    int modul = 1;          // narrow (or 2D) module in pixels: the quiet zone's unit
    double angle = 0.0;     // degrees
    TColor background = clWhite;
    // The rows down to the symbol's last, above the text: a reader of pure
    // symbols (MaxiCode) is given those.
    int symbolHeight = 0;
};

// The subject of a picture composed from `inputs`: its encoding, and what
// the gathering of the value did to it first.
ScanSubject scanSubjectOf(const PictureInputs& inputs, const ComposedPicture& composed);

struct ScanResult {
    ScanOutcome outcome = ScanOutcome::DoesNotScan;
    std::string read;      // what the decoder read, as text in UTF-8
    std::string expected;  // what a scanner should read for the value: the encoding's `intended`
    std::vector<ScanNote> notes;
};

// Decodes `picture` (as composed, without a quiet zone or with one) for
// `subject`.  Safe to call from several threads at once.
ScanResult checkScan(const RasterImage& picture, const ScanSubject& subject);

// The wording of the outcome: a key (the window's language-file key) and the
// built-in English text, with {placeholders}: {read}, {expected}, {why} in
// the outcome lines and {text}, {other} in the notes.
struct ScanText {
    const char* key;
    const char* text;
};
extern const std::array<ScanText, 19> ScanTexts;

// A key's text: the window passes its translated texts, the command line
// the built-in ones.
using ScanTextLookup = std::function<std::string(std::string_view key)>;
std::string builtInScanText(std::string_view key);

// The outcome as one line of text.
std::string describeScan(const ScanResult& result, const ScanTextLookup& text = builtInScanText);

}  // namespace halvex
