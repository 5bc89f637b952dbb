/*
 * Checks, decodes, repairs and converts UTF-8 text, and converts between it and Latin-1 bytes.
 * Utf8Checker is a small state machine: it holds how many continuation bytes are still due and the
 * allowed range of the next one. invalidUtf8At feeds it one byte at a time, while decodeUtf8
 * starts a fresh checker for each character, so a bad byte spoils only the character it stands in.
 * validUtf8 re-encodes what decodeUtf8 yields, and checkUtf8Value turns invalidUtf8At's offset
 * into an error message. The Latin-1 and ASCII helpers step by lengthOf, treating a byte that
 * begins no character as one byte long.
 */
#include "Utf8.h"

#include <algorithm>

#include "BarcodeError.h"

namespace halvex {

namespace {

// The number of bytes of the character that begins with `lead`, 0 when no
// character begins with it.
std::size_t lengthOf(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong two-byte forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Continuation bytes 80 to BF, C0, C1 and F5 to FF all land here.
    return 0;
}

}  // namespace

bool Utf8Checker::take(unsigned char byte) {
    if (m_pending > 0) {
        // Resetting m_pending makes the next take read its byte as a new lead, so the caller can
        // resume right at the rejected byte.
        if (byte < m_low || byte > m_high) {
            m_pending = 0;
            return false;
        }
        --m_pending;
        // Only the second byte has a narrowed range; every later continuation takes the plain 80
        // to BF.
        m_low = 0x80;
        m_high = 0xBF;
        return true;
    }
    const std::size_t length = lengthOf(byte);
    if (length == 0)
        return false;
    // For example, E0 has length 3, so two continuations are pending and the first is held to A0
    // to BF by the branch below.
    m_pending = static_cast<int>(length) - 1;
    m_low = 0x80;
    m_high = 0xBF;
    // The second byte's range rules out overlong forms, surrogates and
    // anything above U+10FFFF.
    if (byte == 0xE0)
        m_low = 0xA0;
    else if (byte == 0xED)
        m_high = 0x9F;
    else if (byte == 0xF0)
        m_low = 0x90;
    else if (byte == 0xF4)
        m_high = 0x8F;
    return true;
}

std::size_t invalidUtf8At(std::string_view text) {
    Utf8Checker checker;
    std::size_t characterStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The start is recorded only between characters, so a failure on a continuation reports
        // where its character began: for "A" E2 28, the lead E2 at 1 is accepted, 28 fails, and 1
        // is returned.
        if (checker.atBoundary())
            characterStart = i;
        if (!checker.take(static_cast<unsigned char>(text[i])))
            return characterStart;
    }
    // Text that ends inside a character, such as a lone C3, reports the offset of that lead.
    return checker.atBoundary() ? std::string_view::npos : characterStart;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        Utf8Checker checker;
        // A byte that begins no character becomes one U+FFFD by itself.
        if (!checker.take(lead)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const std::size_t length = lengthOf(lead);
        // The mask keeps the lead's payload bits: 0xFF >> 3 = 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        std::size_t taken = 1;
        bool whole = true;
        for (; taken < length; ++taken) {
            // On a missing or bad continuation, taken counts only the bytes accepted, so the bad
            // byte is read again as a lead: E2 82 'A' gives U+FFFD, then 'A'.
            if (i + taken >= text.size() || !checker.take(static_cast<unsigned char>(text[i + taken]))) {
                whole = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        }
        out.push_back(whole ? c : kReplacement);
        i += taken;
    }
    return out;
}

std::string validUtf8(std::string_view text) {
    // Well-formed input is copied as it is, without decoding.
    if (isValidUtf8(text))
        return std::string(text);
    std::string out;
    for (const char32_t c : decodeUtf8(text)) {
        // Each code point is encoded in the fewest bytes its range allows; for example, U+00E9
        // becomes C3 A9.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out.push_back(byte);
        } else {
            // A byte from 80 to FF needs two bytes: E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8OrLatin1(std::string_view bytes) {
    // The whole text is judged at once: one malformed sequence anywhere makes every non-ASCII byte
    // be read as Latin-1.
    return isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
}

namespace {

// The first character whose first byte is above `lastLead`.
std::optional<CharacterAt> firstLedAbove(std::string_view text, unsigned char lastLead) {
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Positions count characters from 1, not bytes.
        ++position;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The max makes a byte that begins no character advance by one and count as one character.
        const std::size_t length = std::max<std::size_t>(1, lengthOf(lead));
        if (lead > lastLead)
            return CharacterAt{std::string(text.substr(i, length)), position};
        i += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CharacterAt> firstBeyondLatin1(std::string_view text) {
    // U+0000 to U+00FF are the one-byte characters and those led by C2 or C3.
    return firstLedAbove(text, 0xC3);
}

std::optional<CharacterAt> firstBeyondAscii(std::string_view text) {
    return firstLedAbove(text, 0x7F);
}

std::string utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = std::max<std::size_t>(1, lengthOf(lead));
        // Only C2 and C3 leads, U+0080 to U+00FF, have a Latin-1 byte: C3 A9 gives (3 << 6) | 0x29
        // = E9. A two-byte character cut off at the end of the text also becomes '?'.
        if (length == 1)
            out.push_back(text[i]);
        else if (length == 2 && lead <= 0xC3 && i + 1 < text.size())
            out.push_back(
                static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
        else
            out.push_back('?');
        i += length;
    }
    return out;
}

std::size_t utf8PrefixLength(std::string_view text, std::size_t most) {
    if (text.size() <= most)
        return text.size();
    // Back from the cut over continuation bytes to the start of the
    // character it falls in.
    std::size_t end = most;
    // text[end] is the first byte past the prefix; if it is a continuation byte, the cut splits a
    // character. For 61 C3 A9 with most 2, end steps back from A9 to C3 and 1 is returned.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

void checkUtf8Value(std::string_view text) {
    const std::size_t at = invalidUtf8At(text);
    if (at == std::string_view::npos)
        return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // at is a valid index here, because npos returned above. The message gives the byte in two
    // uppercase hex digits and counts its position from 1.
    const auto byte = static_cast<unsigned char>(text[at]);
    throw EBarcodeError(std::string("The value is not UTF-8 text: byte 0x") + kHex[byte >> 4] +
                        kHex[byte & 0xF] + " at byte " + std::to_string(at + 1));
}

std::string withoutControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The C0 controls and DEL are single bytes and are simply skipped.
        if (c < 0x20 || c == 0x7F)
            continue;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // This ++i and the loop's own ++i skip both bytes of a C1 control.
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace halvex
