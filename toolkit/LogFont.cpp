/*
 * Reads and writes the 60-byte record byte by byte at fixed little-endian offsets, independent of
 * host byte order and struct padding, and maps it to and from TFont. decodeLogFont and
 * encodeLogFont convert between bytes and fields. fontFromLogFont and logFontFromFont convert
 * between fields and TFont. StoredFont keeps the bytes it was built from, and bytesFor returns
 * them unchanged while the font still equals the one they gave.
 */
#include "LogFont.h"

#include <algorithm>
#include <cstring>

#include "Utf8.h"

namespace halvex {

namespace {

std::int32_t readInt32(std::span<const std::uint8_t, LogFontSize> bytes, std::size_t at) {
    // The low byte comes first; for example F0 FF FF FF gives 0xFFFFFFF0, which the cast below
    // turns into -16.
    std::uint32_t value = std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                          std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

void writeInt32(LogFontBytes& bytes, std::size_t at, std::int32_t value) {
    // The value is cast to unsigned so the shifts are well defined; a negative value is written as
    // its two's complement bytes.
    auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

// Byte offsets of the record's fields.
constexpr std::size_t HeightAt = 0, WidthAt = 4, EscapementAt = 8, OrientationAt = 12, WeightAt = 16,
                      ItalicAt = 20, UnderlineAt = 21, StrikeOutAt = 22, CharSetAt = 23, OutPrecisionAt = 24,
                      ClipPrecisionAt = 25, QualityAt = 26, PitchAndFamilyAt = 27, FaceNameAt = 28,
                      FaceNameSize = 32;

// Values of the low nibble of PitchAndFamily; the high nibble holds the family.
constexpr std::uint8_t DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;

}  // namespace

LogFont decodeLogFont(std::span<const std::uint8_t, LogFontSize> bytes) {
    LogFont f;
    f.Height = readInt32(bytes, HeightAt);
    f.Width = readInt32(bytes, WidthAt);
    f.Escapement = readInt32(bytes, EscapementAt);
    f.Orientation = readInt32(bytes, OrientationAt);
    f.Weight = readInt32(bytes, WeightAt);
    f.Italic = bytes[ItalicAt];
    f.Underline = bytes[UnderlineAt];
    f.StrikeOut = bytes[StrikeOutAt];
    f.CharSet = bytes[CharSetAt];
    f.OutPrecision = bytes[OutPrecisionAt];
    f.ClipPrecision = bytes[ClipPrecisionAt];
    f.Quality = bytes[QualityAt];
    f.PitchAndFamily = bytes[PitchAndFamilyAt];
    // All 32 name bytes are copied, including any after the first NUL, so decoding and then
    // encoding returns the same bytes.
    std::memcpy(f.FaceName.data(), bytes.data() + FaceNameAt, FaceNameSize);
    return f;
}

LogFontBytes encodeLogFont(const LogFont& f) {
    LogFontBytes bytes{};
    writeInt32(bytes, HeightAt, f.Height);
    writeInt32(bytes, WidthAt, f.Width);
    writeInt32(bytes, EscapementAt, f.Escapement);
    writeInt32(bytes, OrientationAt, f.Orientation);
    writeInt32(bytes, WeightAt, f.Weight);
    bytes[ItalicAt] = f.Italic;
    bytes[UnderlineAt] = f.Underline;
    bytes[StrikeOutAt] = f.StrikeOut;
    bytes[CharSetAt] = f.CharSet;
    bytes[OutPrecisionAt] = f.OutPrecision;
    bytes[ClipPrecisionAt] = f.ClipPrecision;
    bytes[QualityAt] = f.Quality;
    bytes[PitchAndFamilyAt] = f.PitchAndFamily;
    std::memcpy(bytes.data() + FaceNameAt, f.FaceName.data(), FaceNameSize);
    return bytes;
}

TFont fontFromLogFont(const LogFont& record) {
    TFont font;
    font.Height = record.Height;
    // Weight 600 is read as not bold, and logFontFromFont writes it back as 400.
    font.Bold = record.Weight >= FW_BOLD;
    // Only the byte value 1 counts; a nonzero byte such as 0xFF reads as not italic.
    font.Italic = record.Italic == 1;
    font.Underline = record.Underline == 1;
    font.StrikeOut = record.StrikeOut == 1;
    font.Charset = record.CharSet;
    // At most 31 bytes, even when the record has no NUL; UTF-8, or Latin-1
    // in a record written before.
    const char* face = record.FaceName.data();
    font.Name =
        utf8OrLatin1(std::string_view(face, std::find(face, face + record.FaceName.size() - 1, '\0')));
    // Only the low nibble is used; for example 0x31 gives 1, fixed pitch, and a nibble of 3 falls
    // to the default.
    switch (record.PitchAndFamily & 0x0F) {
    case FIXED_PITCH: font.Pitch = TFontPitch::fpFixed; break;
    case VARIABLE_PITCH: font.Pitch = TFontPitch::fpVariable; break;
    default: font.Pitch = TFontPitch::fpDefault; break;
    }
    return font;
}

LogFont logFontFromFont(const TFont& font) {
    // Width, escapement, orientation, precisions, quality and family stay zero, as the record's
    // defaults set them.
    LogFont record;
    record.Height = font.Height;
    record.Weight = font.Bold ? FW_BOLD : FW_NORMAL;
    record.Italic = font.Italic ? 1 : 0;
    record.Underline = font.Underline ? 1 : 0;
    record.StrikeOut = font.StrikeOut ? 1 : 0;
    record.CharSet = font.Charset;
    switch (font.Pitch) {
    case TFontPitch::fpFixed: record.PitchAndFamily = FIXED_PITCH; break;
    case TFontPitch::fpVariable: record.PitchAndFamily = VARIABLE_PITCH; break;
    case TFontPitch::fpDefault: record.PitchAndFamily = DEFAULT_PITCH; break;
    }
    // A NUL inside the name ends it, as it would when read back; a longer
    // name keeps the most whole characters that fit.
    const std::string_view name = std::string_view(font.Name).substr(0, font.Name.find('\0'));
    // The copy is limited to 31 bytes, so the last byte keeps its zero from FaceName's initialiser
    // and the name is always NUL-terminated.
    std::memcpy(record.FaceName.data(), name.data(), utf8PrefixLength(name, record.FaceName.size() - 1));
    return record;
}

StoredFont::StoredFont(const LogFontBytes& bytes)
    : m_fromFile(true), m_bytes(bytes), m_font(fontFromLogFont(decodeLogFont(bytes))) {}

LogFontBytes StoredFont::bytesFor(const TFont& current) const {
    if (m_fromFile) {
        TFont withoutColour = current;
        // The stored font's colour is copied in, so a colour change alone still returns the
        // original bytes; a record holds no colour.
        withoutColour.Color = m_font.Color;
        if (withoutColour == m_font)
            return m_bytes;
    }
    // Any other difference gives a fresh record, which drops fields TFont does not carry.
    return encodeLogFont(logFontFromFont(current));
}

}  // namespace halvex
