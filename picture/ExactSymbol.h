#pragma once
// A written or printed symbol carries exactly the data the user gave, or
// nothing is made.  The engine notes every change it makes to a value on
// its way into the bars (TEncoding::notes); a front end that writes files
// or prints labels composes through composeExact and so refuses any such
// change with a message that names the character or digit, its position
// and what would work.  The main window keeps its own completion of
// EAN/UPC values and shows these notes on its scan line instead.
//
// Two completions are no change: zeros in front of an EAN/UPC number that
// is shorter than its symbol, and a check digit the symbology or the
// options call for.  A scanner reads the number the user meant.

#include <optional>
#include <string>

#include "Composition.h"
#include "Encoding.h"

namespace halvex {

class TextPath;

// EAN-8, EAN-13, UPC-A and UPC-E (and the add-ons): a value of digits
// shorter than the whole number is given zeros in front and its check
// digit, as the main window completes it; a whole value is drawn as given
// and must end in the right check digit.  Sets `checksum` for such a
// short value; nothing changes for other symbologies, other values or
// when the check digit is asked for already.
void completeCheckDigit(PictureInputs& inputs);

// Why the symbol of `encoding` carries something other than `inputs`'
// value, e.g. "Code128B cannot encode 'ü' (character 3); Code128 encodes
// any byte" or "the check digit of 4006381333932 should be 1"; nullopt
// when it carries the value exactly.
std::optional<std::string> inexactSymbolMessage(const PictureInputs& inputs, const TEncoding& encoding);

// completeCheckDigit, then composePicture; throws EBarcodeError with
// inexactSymbolMessage's text when the symbol would not carry the value.
ComposedPicture composeExact(PictureInputs inputs, TextPath& measurer);
ComposedPicture composeExact(PictureInputs inputs);

}  // namespace halvex
