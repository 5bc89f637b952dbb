// Text and bytes: the checks of UTF-8, the conversions to and from the
// engine's Latin-1 bytes, and the one gate every value passes on its way
// into a symbol (encoderValue).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarcodeError.h"
#include "Symbology.h"
#include "Utf8.h"

using namespace halvex;

namespace {

// Returns the what() text of the EBarcodeError that encoderValue throws, or the marker "(no
// error)" when the call returns. Any other exception type passes straight through to the test.
std::string messageOf(const Symbology& symbology, const std::string& text) {
    try {
        encoderValue(symbology, text);
    } catch (const EBarcodeError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

TEST(Utf8, FindsTheFirstByteThatIsNotUtf8) {
    // npos means "no bad byte", which is the value invalidUtf8At returns for valid text, so a
    // table entry compares with its result directly.
    constexpr std::size_t valid = std::string::npos;
    const struct {
        std::string text;
        std::size_t at;
        const char* why;  // RFC 3629 sections 3 and 4
    } cases[] = {
        {"", valid, "nothing"},
        {"plain ASCII", valid, "one byte a character"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         valid, "two-byte forms"},
        {"\xE2\x82\xAC 1.29", valid, "a three-byte form"},
        {"\xF0\x9F\x98\x80", valid, "a four-byte form"},
        {std::string("a\0b", 3), valid, "NUL is a character"},
        {"caf\xE9", 3, "a Latin-1 letter"},
        {"ab\xC0\xAF", 2, "an overlong two-byte form"},
        {"\xE0\x80\xAF", 0, "an overlong three-byte form"},
        {"x\xED\xA0\x80", 1, "a surrogate"},
        {"\xF4\x90\x80\x80", 0, "above U+10FFFF"},
        {"ab\xA7", 2, "a continuation byte without a lead"},
        {"ab\xE2\x82", 2, "a character cut off at the end: its first byte"},
        {"\xC3\xA7\xE7", 2, "well-formed at first, Latin-1 later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // invalidUtf8At gives the 0-based byte offset of the first refused byte. For a character
        // cut off at the end of the text, that offset is the character's first byte, not the end
        // of the text.
        EXPECT_EQ(invalidUtf8At(c.text), c.at);
        // Byte by byte, the checker refuses the same byte or ends inside a character.
        Utf8Checker checker;
        // refused stays npos until take returns false. The loop stops at the first refusal, so
        // bytes after it are never fed to this checker.
        std::size_t refused = std::string::npos;
        for (std::size_t i = 0; i < c.text.size() && refused == std::string::npos; ++i)
            if (!checker.take(static_cast<unsigned char>(c.text[i])))
                refused = i;
        // The streaming checker agrees only on validity, not on the offset. For a cut-off tail
        // every take succeeds, but atBoundary stays false, so both outcomes fold into one boolean.
        EXPECT_EQ(refused == std::string::npos && checker.atBoundary(), c.at == valid);
    }
    // After a refusal the checker starts afresh: E0 80 fails at 80 (overlong),
    // and C3 80 after it is the well-formed À.
    Utf8Checker checker;
    EXPECT_TRUE(checker.take(0xE0));
    EXPECT_FALSE(checker.take(0x80));
    EXPECT_TRUE(checker.take(0xC3));
    EXPECT_TRUE(checker.take(0x80));
    // atBoundary after a complete two-byte form shows that the refused byte left no pending state
    // behind.
    EXPECT_TRUE(checker.atBoundary());
}

TEST(Utf8, Latin1BytesAndText) {
    const struct {
        std::string bytes;  // Latin-1
        std::string text;   // the same characters in UTF-8
        const char* why;
    } cases[] = {
        {"ABC 123", "ABC 123", "ASCII is the same in both"},
        {"Gr\xFC\xDF"
         "e",
         "Grüße", "letters of Latin-1"},
        {"\xA9 \xBD \xFF", "© ½ ÿ", "signs and the last character"},
        {"\x80\x9F", "\xC2\x80\xC2\x9F", "the C1 controls are characters of Latin-1 too"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Both directions run on each case, so the two conversions are checked as inverses on
        // these values.
        EXPECT_EQ(latin1ToUtf8(c.bytes), c.text);
        EXPECT_EQ(utf8ToLatin1(c.text), c.bytes);
        // Every character in these cases is at or below U+00FF, so none is reported as beyond
        // Latin-1.
        EXPECT_FALSE(firstBeyondLatin1(c.text).has_value());
        // utf8OrLatin1 gets no hint of the encoding: it must tell Latin-1 input from UTF-8 input
        // by its bytes alone and give the same UTF-8 text for either.
        EXPECT_EQ(utf8OrLatin1(c.bytes), c.text) << "text written in Latin-1 before";
        EXPECT_EQ(utf8OrLatin1(c.text), c.text) << "UTF-8 stays as it is";
    }
}

TEST(Utf8, TheFirstCharacterBeyondLatin1) {
    const struct {
        std::string text;
        std::string character;
        std::size_t position;  // in characters, from 1
        const char* why;
    } cases[] = {
        {"€ 1.29", "€", 1, "the first character"},
        {"Caf€", "€", 4, "counted in characters, not bytes"},
        {"Grüße Ω", "Ω", 7, "after two two-byte characters of Latin-1"},
        {"ÿĀ", "Ā", 2, "U+0100, the first beyond U+00FF"},
        {"a点茗", "点", 2, "CJK, three bytes"},
        {"x\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 2, "four bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The result is an optional holding the character as its UTF-8 bytes and its 1-based
        // position counted in characters.
        const auto beyond = firstBeyondLatin1(c.text);
        ASSERT_TRUE(beyond.has_value());
        EXPECT_EQ(beyond->character, c.character);
        // Worked example: in "Grüße Ω" the letters ü and ß take two bytes each, so Ω starts at
        // byte 8 from 0, yet it is character 7.
        EXPECT_EQ(beyond->position, c.position);
    }
}

TEST(Utf8, PrefixesEndBetweenCharacters) {
    const struct {
        std::string text;
        // most is the byte budget. length is the expected byte count of the longest prefix that
        // fits in it and ends between characters.
        std::size_t most;
        std::size_t length;
        const char* why;
    } cases[] = {
        {"abc", 80, 3, "shorter than the room"},
        {std::string(80, 'x'), 80, 80, "exactly the room"},
        {std::string(79, 'x') + "é", 80, 79, "a two-byte character that would be cut in half is left out"},
        {std::string(78, 'x') + "é", 80, 80, "one that fits is kept"},
        {std::string(78, 'x') + "€", 80, 78, "a three-byte character cut after two bytes"},
        {std::string(77, 'x') + "€€", 80, 80, "cut between two characters"},
        {"€", 0, 0, "no room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Worked example: 78 'x' plus a three-byte € make 81 bytes. Stopping at 80 would split the
        // € after two bytes, so the prefix falls back to 78. With 77 'x' and two € signs, the
        // first € ends exactly at byte 80.
        EXPECT_EQ(utf8PrefixLength(c.text, c.most), c.length);
    }
}

TEST(Utf8, ControlCharactersLeftOut) {
    // The literals are split because a hex escape swallows every following hex digit; "\x1D"
    // followed directly by b would form one escape.
    EXPECT_EQ(withoutControlCharacters("a\x01\x1D"
                                       "b\x7F"
                                       "c"),
              "abc")
        << "C0 controls and DEL";
    // C1 controls arrive as two-byte sequences, so the filter has to work on decoded characters
    // rather than on single bytes.
    EXPECT_EQ(withoutControlCharacters("a\xC2\x85\xC2\x9F"
                                       "b"),
              "ab")
        << "C1 controls, U+0085 and U+009F";
    // U+00A0 is the character right after the C1 range, so keeping it checks the upper edge of
    // what is removed.
    EXPECT_EQ(withoutControlCharacters("\xC2\xA0é€点"), "\xC2\xA0é€点") << "characters, NBSP included, stay";
}

// Every front end's value passes through encoderValue: a row of bars gets
// the Latin-1 bytes of its text or refuses it, naming the character, where
// it is and what would take it; a 2D symbol takes any text.
TEST(EncoderValue, LinearSymbolsTakeLatin1AndRefuseTheRest) {
    // Every linear refusal shares this tail. GS1 refusals end differently, so their messages are
    // written out whole.
    const std::string refusedTail = ": only characters of Latin-1 go into a linear symbol; QR Code, Data "
                                    "Matrix, Aztec and PDF417 take any "
                                    "text";
    const struct {
        Symbology symbology;
        std::string text;
        // Messages count differently from invalidUtf8At: characters from 1, and bytes from 1 too,
        // so "caf\xE9" is refused "at byte 4" where invalidUtf8At gives 3.
        std::string value;  // the bytes the encoder gets, or the message
        const char* why;
    } cases[] = {
        {bcCode128B, "Café", "Caf\xE9", "é is one byte, 0xE9"},
        {bcCode39, "ABC-1", "ABC-1", "ASCII as it is"},
        {bcCode128B, "Caf€", "Code128B cannot encode '€' (character 4)" + refusedTail, "the euro sign"},
        {bcCodeEAN13, "12€", "EAN13 cannot encode '€' (character 3)" + refusedTail, "any engine symbology"},
        {bcCode93, "Склад", "Code93 cannot encode 'С' (character 1)" + refusedTail, "Cyrillic"},
        {bcCode128B, "Grüße 点", "Code128B cannot encode '点' (character 7)" + refusedTail, "CJK"},
        {MatrixSymbology::QRCode, "Склад №4 — 120 €", "Склад №4 — 120 €", "a 2D symbol takes the text"},
        {MatrixSymbology::Aztec, "Grüße", "Grüße", "as text: encodeMatrix chooses its bytes"},
        {MatrixSymbology::GS1_128, "(10)AB", "(10)AB", "GS1 data as it is: parseGs1 checks it"},
        {MatrixSymbology::GS1_128, "(10)Café",
         "GS1-128 cannot encode 'é' (character 8): GS1 data takes no "
         "character beyond ASCII",
         "GS1 data is ASCII"},
        {MatrixSymbology::GS1QRCode, "(10)A€",
         "GS1-QRCode cannot encode '€' (character 6): GS1 data takes no "
         "character beyond ASCII",
         "a 2D GS1 symbol as well"},
        {bcCode128B, "caf\xE9", "The value is not UTF-8 text: byte 0xE9 at byte 4",
         "Latin-1 bytes are no text"},
        {MatrixSymbology::QRCode, "\xC3", "The value is not UTF-8 text: byte 0xC3 at byte 1",
         "a cut character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Whether a case succeeds is decided by whether encoderValue throws, not by the table. A
        // case expected to fail that returns instead compares its bytes with the message text and
        // fails there.
        const std::string message = messageOf(c.symbology, c.text);
        if (message == "(no error)")
            EXPECT_EQ(encoderValue(c.symbology, c.text), c.value);
        else
            EXPECT_EQ(message, c.value);
    }
}

TEST(Utf8, DecodedAsShown) {
    // Unicode's "maximal subpart" rule: the bytes that begin a character
    // and do not complete it stand for one replacement character; a byte
    // that begins none stands for one of its own.
    constexpr char32_t R = 0xFFFD;
    struct Case {
        std::string text;
        std::vector<char32_t> characters;
        const char* why;
    };
    const Case cases[] = {
        {"Grüße", {U'G', U'r', U'ü', U'ß', U'e'}, "two-byte forms"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", {0x20AC, 0x1F600}, "three- and four-byte forms"},
        {"\xE2\x82"
         "A",
         {R, U'A'},
         "a character cut short: one replacement"},
        {"\xC0\xAF", {R, R}, "an overlong form: neither byte begins a character"},
        {"\xED\xA0\x80", {R, R, R}, "a surrogate: the second byte is out of range"},
        {"ab\xF0\x9F\x98", {U'a', U'b', R}, "cut off at the end"},
        {"caf\xE9", {U'c', U'a', U'f', R}, "a Latin-1 byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // decodeUtf8 gives code points as char32_t, with one R for each maximal subpart.
        EXPECT_EQ(decodeUtf8(c.text), c.characters);
        // The well-formed text shows the same characters.
        const std::string valid = validUtf8(c.text);
        EXPECT_TRUE(isValidUtf8(valid));
        EXPECT_EQ(decodeUtf8(valid), c.characters);
    }
}
