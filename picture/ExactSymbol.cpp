#include "ExactSymbol.h"

#include <algorithm>
#include <string_view>

#include "BarcodeError.h"
#include "TextPath.h"
#include "Utf8.h"

namespace halvex {

namespace {

// Digits of a whole EAN/UPC number, check digit included; 0 for the
// symbologies that have none.
std::size_t wholeDigits(const Symbology& symbology) {
    const std::optional<TBarcodeType> type = symbology.engine();
    if (!type)
        return 0;
    switch (*type) {
    case bcCodeEAN8: return 8;
    case bcCodeEAN13: return 13;
    case bcCodeUPC_A: return 12;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return 7;  // the six digits drawn and the check digit
    default: return 0;
    }
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One byte of the engine's Latin-1 text as the user sees it: the
// character in quotes, or its code point when it is a control character.
std::string shownCharacter(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
        static constexpr char hex[] = "0123456789ABCDEF";
        return std::string("U+00") + hex[code >> 4] + hex[code & 0xF];
    }
    return "'" + latin1ToUtf8(std::string_view(&byte, 1)) + "'";
}

// What would take a character that `symbology` leaves out or draws as a space.
std::string alternativeFor(const Symbology& symbology, char byte) {
    const bool ascii = static_cast<unsigned char>(byte) < 0x80;
    if (ascii && symbology == Symbology(bcCode39))
        return "Code39Extended encodes all of ASCII";
    return "Code128 encodes any byte";
}

std::string characterMessage(const Symbology& symbology, const TEncoding& encoding,
                             const TEncodingNote& note) {
    // The note lists each character once, in the order they first occur.
    // A row of bars carries Latin-1, a byte a character: the offset of a
    // byte is the position of its character.
    const std::string value = utf8ToLatin1(encoding.intended);
    const std::string listed = utf8ToLatin1(note.text);
    const std::size_t at = value.find_first_of(listed);
    const char byte = at == std::string::npos ? listed.front() : value[at];
    std::string message = std::string(symbology.name()) + " cannot encode " + shownCharacter(byte);
    if (at != std::string::npos)
        message += " (character " + std::to_string(at + 1) + ")";
    return message + "; " + alternativeFor(symbology, byte);
}

// Characters that frame a symbol and end its reading where they stand
// inside: Code 39's start and stop '*' (ISO/IEC 16388), Codabar's start and
// stop characters A to D, which the engine puts around the value itself.
std::optional<std::string> framingCharacterMessage(const PictureInputs& inputs) {
    const std::optional<TBarcodeType> type = inputs.symbology.engine();
    if (!type)
        return std::nullopt;
    std::string_view framing;
    std::string rule;
    if (*type == bcCode39) {
        framing = "*";
        rule = "'*' is its start and stop character; Code39Extended encodes all of ASCII";
    } else if (*type == bcCodeCodabar) {
        framing = "ABCD";
        rule = "A, B, C and D are its start and stop characters, and it puts A and B around the value itself";
    } else {
        return std::nullopt;
    }
    const std::string value = utf8ToLatin1(inputs.value);
    const std::size_t at = value.find_first_of(framing);
    if (at == std::string::npos)
        return std::nullopt;
    return std::string(inputs.symbology.name()) + " cannot encode " + shownCharacter(value[at]) +
           " (character " + std::to_string(at + 1) + "): " + rule;
}

std::string pairsMessage(const Symbology& symbology, const std::string& digits) {
    return std::string(symbology.name()) + " carries digits in pairs and " + digits + " has " +
           std::to_string(digits.size()) + "; add a leading zero: 0" + digits;
}

// A value of more digits than the symbol holds (`held`).
std::string tooManyDigits(const PictureInputs& inputs, std::size_t held) {
    return std::string(inputs.symbology.name()) + " holds " + std::to_string(held) + " digits" +
           (inputs.checksum ? " before its check digit" : "") + " and " + inputs.value + " has " +
           std::to_string(inputs.value.size()) + ": '" +
           inputs.value.substr(std::min(held, inputs.value.size())) + "' would be left out";
}

std::optional<std::string> messageOf(const PictureInputs& inputs, const TEncoding& encoding,
                                     const TEncodingNote& note) {
    const Symbology& symbology = inputs.symbology;
    switch (note.kind) {
    case TEncodingNote::Padded:
    case TEncodingNote::CheckDigit: return std::nullopt;
    case TEncodingNote::Skipped:
    case TEncodingNote::AsSpaces:
        if (note.text.empty())
            return std::nullopt;
        return characterMessage(symbology, encoding, note);
    case TEncodingNote::LastDigitDropped:
    case TEncodingNote::LeadingZero: return pairsMessage(symbology, inputs.value);
    case TEncodingNote::Cut:
        return tooManyDigits(
            inputs, inputs.value.size() > note.text.size() ? inputs.value.size() - note.text.size() : 0);
    case TEncodingNote::NotCheckDigit:
        return "the check digit of " + encoding.intended + " should be " + note.other;
    case TEncodingNote::CheckDigitReplaced:
        return "the check digit typed, " + note.text + ", should be " + note.other;
    }
    return std::nullopt;
}

}  // namespace

void completeCheckDigit(PictureInputs& inputs) {
    const std::size_t whole = wholeDigits(inputs.symbology);
    if (whole == 0 || inputs.checksum || inputs.value.empty() || inputs.value.size() >= whole ||
        !allDigits(inputs.value))
        return;
    inputs.checksum = true;
}

std::optional<std::string> inexactSymbolMessage(const PictureInputs& inputs, const TEncoding& encoding) {
    for (const std::vector<TEncodingNote>* notes : {&inputs.valueNotes, &encoding.notes})
        for (const TEncodingNote& note : *notes)
            if (std::optional<std::string> message = messageOf(inputs, encoding, note))
                return message;
    return std::nullopt;
}

ComposedPicture composeExact(PictureInputs inputs, TextPath& measurer) {
    // Digits beyond the number's length would be left out of the bars.
    std::size_t held = wholeDigits(inputs.symbology);
    if (held > 0 && inputs.checksum)
        --held;
    if (held > 0 && inputs.value.size() > held && allDigits(inputs.value))
        throw EBarcodeError(tooManyDigits(inputs, held));
    if (std::optional<std::string> message = framingCharacterMessage(inputs))
        throw EBarcodeError(*message);
    completeCheckDigit(inputs);
    ComposedPicture composed = composePicture(inputs, measurer);
    if (std::optional<std::string> message = inexactSymbolMessage(inputs, composed.encoding))
        throw EBarcodeError(*message);
    return composed;
}

ComposedPicture composeExact(PictureInputs inputs) {
    TextPath measurer;
    return composeExact(std::move(inputs), measurer);
}

}  // namespace halvex
