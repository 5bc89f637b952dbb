#pragma once
// Text and bytes.  Text from the user (the windows, arguments, list and CSV
// files, the settings file) is UTF-8, the system's code page, and is drawn
// as typed.  The engine's linear symbologies encode bytes: they take the
// Latin-1 byte of each character, and a value with a character that has
// none is refused (see engineValue in Symbology.h).  Well-formed UTF-8 is
// RFC 3629's: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// Checks UTF-8 a byte at a time, for text that comes in pieces.
class Utf8Checker {
public:
    // False when `byte` cannot stand here in well-formed text; the checker
    // is then ready for a new character.
    bool take(unsigned char byte);
    // True between characters: no character begun and not ended.
    bool atBoundary() const { return m_pending == 0; }

private:
    int m_pending = 0;           // continuation bytes still to come
    unsigned char m_low = 0x80;  // the range of the next one
    unsigned char m_high = 0xBF;
};

// The offset of the first byte that is not part of a well-formed character
// (an incomplete character at the end counts from its first byte);
// std::string_view::npos when the text is well-formed.
std::size_t invalidUtf8At(std::string_view text);
inline bool isValidUtf8(std::string_view text) {
    return invalidUtf8At(text) == std::string_view::npos;
}

// The characters of the text.  Each maximal run of bytes that begins a
// character but does not complete it (or one byte that begins none)
// stands for U+FFFD, the replacement character, as text is shown.
std::vector<char32_t> decodeUtf8(std::string_view text);

// The text as decodeUtf8 reads it, in UTF-8: well-formed.
std::string validUtf8(std::string_view text);

// Each byte as the Latin-1 character of its value, in UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// Text as it may come from a file written before text was UTF-8: as it is
// when it is well-formed UTF-8, else read as Latin-1.
std::string utf8OrLatin1(std::string_view bytes);

// The first character of well-formed text that has no Latin-1 byte (one
// above U+00FF): the character in UTF-8 and its position, counted in
// characters from 1.
struct CharacterAt {
    std::string character;
    std::size_t position = 0;
};
std::optional<CharacterAt> firstBeyondLatin1(std::string_view text);
// The same for a character beyond ASCII (above U+007F).
std::optional<CharacterAt> firstBeyondAscii(std::string_view text);

// The Latin-1 bytes of well-formed text; a character beyond Latin-1 becomes
// '?' (ask firstBeyondLatin1 first where that matters).
std::string utf8ToLatin1(std::string_view text);

// The number of bytes of the longest start of `text` that has at most
// `most` bytes and does not end inside a character.
std::size_t utf8PrefixLength(std::string_view text, std::size_t most);

// Throws EBarcodeError when a value is not well-formed UTF-8, naming the
// first byte that is not ("The value is not UTF-8 text: byte 0xE9 at
// byte 4").
void checkUtf8Value(std::string_view text);

// The characters of well-formed text that stand for no glyph: the C0
// controls, DEL and the C1 controls (U+0080 to U+009F), such as GS1's group
// separator.  A vector file leaves them out.
std::string withoutControlCharacters(std::string_view text);

}  // namespace halvex
