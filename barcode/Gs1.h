#pragma once
// GS1 element strings: "(01)09501101530003(17)250101(10)ABC123", or the same
// with square brackets, split into AIs and their fields and checked against
// the engine's GS1 AI table (Gs1AiTable.h): known AI, length, character
// set, the content checks of each part (check digits, dates, codes), and
// which AIs go together.  Plain C++, no I/O; errors are thrown as
// EBarcodeError with a message that names the AI and what is wrong.

#include <string>
#include <string_view>
#include <vector>

#include "BarcodeError.h"

namespace halvex {

// The separator a scanner sends where a field of variable length ends (the
// FNC1 in the symbol).
inline constexpr char kGs1Separator = '\x1d';

// The longest GS1 text taken: no GS1 symbol holds more than 7089 digits
// (GS1 QR Code, version 40, level L).
inline constexpr std::size_t kMaxGs1Text = 7089;

struct Gs1Element {
    std::string ai;    // 2 to 4 digits
    std::string data;  // the field as typed
    bool operator==(const Gs1Element&) const = default;
};

// Splits `text` into its elements.  The first character, '(' or '[', sets
// the delimiters for the whole text; inside a field the other kind is data
// (so "[10]A(B" carries "A(B"; in the parenthesis form such a field cannot
// be written).  Checks the syntax only: throws EBarcodeError for a missing
// AI, a missing closing parenthesis or bracket, an AI that is not 2 to 4
// digits, an empty field, a character outside printable ASCII, and a text
// longer than kMaxGs1Text.
std::vector<Gs1Element> splitGs1(std::string_view text);

// Checks every element against the AI table, then the elements together;
// throws EBarcodeError with the first fault, e.g. "AI (01): check digit
// should be 3", "AI (17): 251301 is not a valid date", "AI (89): unknown
// AI", "AI (10): too long (at most 20 characters)"; then "AI (01) given
// twice with different values", "AI (02) cannot go with AI (01)", "AI (10)
// needs one of (01), (02), (03), (8006), (8026) in the same symbol".
void checkGs1(const std::vector<Gs1Element>& elements);

// checkGs1 without its rule on where AI (235) goes, which is about the
// element string libzint takes: for AIs that go into a GS1 Digital Link URI.
void checkGs1Elements(const std::vector<Gs1Element>& elements);

// splitGs1 and checkGs1.
std::vector<Gs1Element> parseGs1(std::string_view text);

// "[01]...[10]...": the form libzint takes.
std::string gs1Bracketed(const std::vector<Gs1Element>& elements);

// "(01)...(10)...": the human-readable text.
std::string gs1HumanReadable(const std::vector<Gs1Element>& elements);

// What a scanner sends after the symbology identifier (]C1, ]d2, ]Q3): AIs
// and fields without parentheses, kGs1Separator after every field that does
// not have a predefined length, except the last.
std::string gs1Transmitted(const std::vector<Gs1Element>& elements);

// True when `ai` is a known AI whose field has a predefined length, so that
// no separator follows it (the AI table's "*" flag).
bool gs1HasPredefinedLength(std::string_view ai);

// The AIs after which a separator is sent, in order (for the notes).
std::vector<std::string> gs1SeparatedAis(const std::vector<Gs1Element>& elements);

// Our message for libzint's GS1 error text `zintError` (its errtxt, e.g.
// "Error 260: Invalid AI (7011)") about elements that checkGs1 took; an
// empty string when the text is not about GS1 data.
std::string gs1Message(std::string_view zintError, const std::vector<Gs1Element>& elements);

}  // namespace halvex
