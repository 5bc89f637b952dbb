// Result::text() as UTF-8, the coming default.
#define ZX_USE_UTF8 1

#include "ScanCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include "Gs1.h"
#include "QuietZone.h"
#include "Utf8.h"
#include "ZxingFormat.h"

namespace halvex {

namespace {

// Interleaved 2 of 5 has no length of its own in the symbol, so readers
// refuse short reads, which are mostly fragments of other symbols; zxing
// takes 6 digits and more, as most scanners do by default.
constexpr std::size_t kFewestInterleavedDigits = 6;

// The symbologies no decoder of ours reads, by the names users know them by.
const char* undecodableName(const Symbology& symbology) {
    if (const auto matrix = symbology.matrix())
        return matrixInfo(*matrix).reader == ReaderFormat::None ? matrixInfo(*matrix).displayName : nullptr;
    switch (*symbology.engine()) {
    case bcCode_2_5_industrial: return "Industrial 2 of 5";
    case bcCode_2_5_matrix: return "Matrix 2 of 5";
    case bcCodeMSI: return "MSI";
    case bcCodePostNet: return "PostNet";
    case bcCodeUPC_Supp2: return "a 2-digit add-on alone";
    case bcCodeUPC_Supp5: return "a 5-digit add-on alone";
    default: return nullptr;
    }
}

ZXing::BarcodeFormats formatOf(const Symbology& symbology) {
    if (const auto matrix = symbology.matrix())
        return zxingFormats(*matrix);
    return zxingFormat(*symbology.engine());
}

// The engine's note in the scan check's words.
ScanNote scanNote(const TEncodingNote& note) {
    ScanNote::Kind kind = ScanNote::NotCheckDigit;
    switch (note.kind) {
    case TEncodingNote::Skipped: kind = ScanNote::Skipped; break;
    case TEncodingNote::AsSpaces: kind = ScanNote::AsSpaces; break;
    case TEncodingNote::LastDigitDropped: kind = ScanNote::LastDigitDropped; break;
    case TEncodingNote::LeadingZero: kind = ScanNote::LeadingZero; break;
    case TEncodingNote::Padded: kind = ScanNote::Padded; break;
    case TEncodingNote::Cut: kind = ScanNote::Cut; break;
    case TEncodingNote::CheckDigit: kind = ScanNote::CheckDigit; break;
    case TEncodingNote::NotCheckDigit: kind = ScanNote::NotCheckDigit; break;
    case TEncodingNote::CheckDigitReplaced: kind = ScanNote::CheckDigitReplaced; break;
    }
    return {kind, note.text, note.other};
}

std::string formatAngle(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", degrees);
    return text;
}

// Readers find a 2D symbol by its edges, which need a little light round
// them even where the standard asks for no quiet zone (Aztec Code).
constexpr int kLeastMatrixMargin = 2;

// Grey levels, a byte a pixel, rows without padding.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> levels;
};

// A colour's grey level, weighted as the eye weighs red, green and blue.
unsigned char greyOf(std::uint32_t pixel) {
    const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return static_cast<unsigned char>((red * 11 + green * 16 + blue * 5) / 32);
}

// The picture on a background of the symbology's quiet zone on every side,
// in grey levels.
GreyImage withQuietZone(const RasterImage& picture, const ScanSubject& subject) {
    const TQuietZone zone = StandardQuietZone(subject.symbology);
    int modules = std::max(zone.Left, zone.Right);
    if (subject.symbology.matrix())
        modules = std::max(modules, kLeastMatrixMargin);
    const int margin = modules * std::max(1, subject.modul);
    GreyImage framed;
    framed.width = picture.width + 2 * margin;
    framed.height = picture.height + 2 * margin;
    framed.levels.assign(static_cast<std::size_t>(framed.width) * static_cast<std::size_t>(framed.height),
                         greyOf(subject.background));
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* in = picture.row(y);
        unsigned char* out =
            framed.levels.data() + static_cast<std::size_t>(y + margin) * framed.width + margin;
        for (int x = 0; x < picture.width; ++x)
            out[x] = greyOf(in[x]);
    }
    return framed;
}

// A MaxiCode is read as a pure symbol, the whole image its own: the
// picture without the text and lines under it, where it stands upright.
RasterImage symbolOnly(const RasterImage& picture, const ScanSubject& subject) {
    if (subject.symbology != Symbology(MatrixSymbology::MaxiCode) || subject.angle != 0.0 ||
        subject.symbolHeight <= 0 || subject.symbolHeight >= picture.height)
        return picture;
    RasterImage symbol = picture;
    symbol.height = subject.symbolHeight;
    symbol.pixels.resize(static_cast<std::size_t>(symbol.width) * static_cast<std::size_t>(symbol.height));
    return symbol;
}

struct Reading {
    std::string text;        // what the symbol says, in UTF-8
    std::string identifier;  // the symbology identifier, e.g. "]C1"
};

// The symbol's bytes as the text they stand for: by the ECI when the
// symbol has one, else Latin-1, every symbology's default character set.
// zxing's own reading of bytes without an ECI guesses at other character
// sets, which a symbol of ours never uses.
std::string textOf(const ZXing::Result& result) {
    if (result.hasECI())
        return result.text();
    const ZXing::ByteArray& bytes = result.bytes();
    return latin1ToUtf8(std::string(bytes.begin(), bytes.end()));
}

// zxing-cpp 1.4 gives DataBar's GTIN without its AI (01), and DataBar
// Expanded's data as the element string in parentheses; a scanner sends
// both as GS1 data, the AIs in digits.
std::string gs1AsTransmitted(const ZXing::Result& result) {
    std::string text = textOf(result);
    if (result.format() == ZXing::BarcodeFormat::DataBar && text.size() == 14)
        return "01" + text;
    if (result.format() == ZXing::BarcodeFormat::DataBarExpanded && text.rfind('(', 0) == 0) {
        try {
            return gs1Transmitted(splitGs1(text));
        } catch (const EBarcodeError&) {
            return text;  // not GS1 data after all: compared as it is
        }
    }
    return text;
}

std::optional<Reading> decode(const GreyImage& grey, const ScanSubject& subject) {
    ZXing::ImageView view(grey.levels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum, grey.width);
    ZXing::DecodeHints hints;
    hints.setFormats(formatOf(subject.symbology));
    hints.setTryHarder(true);
    hints.setTryRotate(std::fmod(std::fabs(subject.angle), 180.0) != 0.0);
    const auto type = subject.symbology.engine();
    hints.setTryCode39ExtendedMode(type == bcCode39Extended);
    // The engine's Code 39 check character is read and taken off, as
    // scanners set up for it do.
    hints.setValidateCode39CheckSum(subject.checksum && (type == bcCode39 || type == bcCode39Extended));
    // An EAN or UPC add-on is part of the reading; a symbol without one reads as it did.
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    // MaxiCode is read only as the whole picture, as a pure symbol.
    if (subject.symbology == Symbology(MatrixSymbology::MaxiCode))
        hints.setIsPure(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return Reading{gs1AsTransmitted(result), result.symbologyIdentifier()};
}

// GS1 data is GS1 data only when the symbol says so (its FNC1 first, which
// a reader reports as the identifier): the same digits in a plain symbol
// read as text that no GS1 system takes.
bool sameKindOfData(const Reading& reading, const ScanSubject& subject) {
    const auto matrix = subject.symbology.matrix();
    if (!matrix || !matrixInfo(*matrix).gs1)
        return true;
    return reading.identifier == matrixInfo(*matrix).identifier;
}

// A scanner's GS1 reading as a person reads it: the separators shown.
std::string shownReading(const Reading& reading, const ScanSubject& subject) {
    const auto matrix = subject.symbology.matrix();
    if (!matrix || !matrixInfo(*matrix).gs1)
        return reading.text;
    std::string shown = reading.identifier;
    for (char c : reading.text)
        shown += c == '\x1d' ? std::string("<GS>") : std::string(1, c);
    return shown;
}

}  // namespace

ScanSubject scanSubjectOf(const PictureInputs& inputs, const ComposedPicture& composed) {
    ScanSubject subject;
    subject.symbology = inputs.symbology;
    subject.encoding = composed.encoding;
    subject.completion = inputs.valueNotes;
    subject.checksum = inputs.checksum;
    subject.modul = composed.layout.modulePixels;
    subject.angle = inputs.angle;
    subject.background = inputs.background;
    // The rows down to the symbol's last; the check adds a quiet zone below.
    subject.symbolHeight = composed.layout.marginTop + composed.layout.barsBottom + 1;
    return subject;
}

// zxing-cpp and zbar drop Code 128's FNC4 and read a byte above 127 as
// the one 128 below it: such a symbol cannot be checked here.
bool needsFnc4Reader(const ScanSubject& subject) {
    return subject.symbology == Symbology(MatrixSymbology::Code128) &&
           std::any_of(subject.encoding.carried.begin(), subject.encoding.carried.end(),
                       [](char c) { return static_cast<unsigned char>(c) > 127; });
}

ScanResult checkScan(const RasterImage& picture, const ScanSubject& subject) {
    ScanResult result;
    if (needsFnc4Reader(subject)) {
        result.outcome = ScanOutcome::CannotBeChecked;
        result.notes.push_back({ScanNote::NoDecoder, "Code 128 with bytes above 127", {}});
        return result;
    }
    if (const char* name = undecodableName(subject.symbology)) {
        result.outcome = ScanOutcome::CannotBeChecked;
        result.notes.push_back({ScanNote::NoDecoder, name, {}});
        return result;
    }
    if (!std::isfinite(subject.angle) || std::fmod(subject.angle, 90.0) != 0.0) {
        result.outcome = ScanOutcome::CannotBeChecked;
        result.notes.push_back({ScanNote::Turned, formatAngle(subject.angle), {}});
        return result;
    }

    const TEncoding& encoding = subject.encoding;
    result.expected = encoding.intended;
    for (const TEncodingNote& note : subject.completion)
        result.notes.push_back(scanNote(note));
    for (const TEncodingNote& note : encoding.notes)
        result.notes.push_back(scanNote(note));
    if (subject.symbology == bcCode_2_5_interleaved && encoding.carried.size() < kFewestInterleavedDigits)
        result.notes.push_back({ScanNote::TooShort, std::to_string(kFewestInterleavedDigits), {}});

    const std::optional<Reading> read =
        picture.isNull() ? std::nullopt
                         : decode(withQuietZone(symbolOnly(picture, subject), subject), subject);
    if (!read) {
        result.outcome = ScanOutcome::DoesNotScan;
        return result;
    }
    // The decoder agrees with the engine when it reads what the symbol
    // carries; the symbol scans as its value when that is what the value
    // asked for too.
    if (read->text == encoding.carried && sameKindOfData(*read, subject) &&
        encoding.carried == encoding.intended) {
        result.outcome = ScanOutcome::Scans;
        // GS1 data reads as the element string shown under the symbol.
        result.read = subject.symbology.matrix() ? encoding.text : read->text;
    } else {
        result.outcome = ScanOutcome::ScansDifferently;
        result.read = shownReading(*read, subject);
        if (subject.symbology.matrix())
            result.expected = encoding.text;
    }
    // Readers that take it refute the note that they would not.
    if (result.outcome == ScanOutcome::Scans)
        std::erase_if(result.notes, [](const ScanNote& note) { return note.kind == ScanNote::TooShort; });
    return result;
}

// --- Wording -----------------------------------------------------------------

const std::array<ScanText, 19> ScanTexts = {{
    {"ScanOk", "Scans: a scanner reads {read}."},
    {"ScanOkWhy", "Scans: a scanner reads {read} ({why})."},
    {"ScanFails", "Does not scan."},
    {"ScanFailsWhy", "Does not scan: {why}."},
    {"ScanDiffers", "Scans as {read}, not as {expected}."},
    {"ScanDiffersWhy", "Scans as {read}, not as {expected}: {why}."},
    {"ScanUnchecked", "Cannot be checked: {why}."},
    {"ScanWhySkipped", "{text} cannot be encoded and is left out"},
    {"ScanWhyAsSpaces", "{text} is not in the code set and is drawn as a space"},
    {"ScanWhyLastDigit", "the last digit {text} has no partner and is not drawn"},
    {"ScanWhyLeadingZero", "a 0 is put in front to make digit pairs"},
    {"ScanWhyPadded", "padded with zeros"},
    {"ScanWhyCut", "the excess digits {text} are dropped"},
    {"ScanWhyCheckDigit", "check digit {text} added"},
    {"ScanWhyNotCheckDigit", "the last digit {text} is not the check digit {other}"},
    {"ScanWhyCheckDigitReplaced", "the check digit {text} you typed was replaced by {other}"},
    {"ScanWhyTooShort", "readers take Interleaved 2 of 5 from {text} digits"},
    {"ScanWhyTurned", "no decoder reads bars turned by {text} degrees"},
    {"ScanWhyNoDecoder", "no decoder reads {text}"},
}};

std::string builtInScanText(std::string_view key) {
    for (const ScanText& text : ScanTexts)
        if (key == text.key)
            return text.text;
    return {};
}

namespace {

// The pattern with each {name} replaced, in one pass, so that a value
// holding braces is never taken for a placeholder.
std::string fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        bool replaced = false;
        if (pattern[i] == '{') {
            for (const auto& [name, value] : values) {
                if (pattern.substr(i + 1, name.size()) == name &&
                    pattern.substr(i + 1 + name.size(), 1) == "}") {
                    out += value;
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += pattern[i++];
    }
    return out;
}

const char* noteKey(ScanNote::Kind kind) {
    switch (kind) {
    case ScanNote::Skipped: return "ScanWhySkipped";
    case ScanNote::AsSpaces: return "ScanWhyAsSpaces";
    case ScanNote::LastDigitDropped: return "ScanWhyLastDigit";
    case ScanNote::LeadingZero: return "ScanWhyLeadingZero";
    case ScanNote::Padded: return "ScanWhyPadded";
    case ScanNote::Cut: return "ScanWhyCut";
    case ScanNote::CheckDigit: return "ScanWhyCheckDigit";
    case ScanNote::NotCheckDigit: return "ScanWhyNotCheckDigit";
    case ScanNote::CheckDigitReplaced: return "ScanWhyCheckDigitReplaced";
    case ScanNote::TooShort: return "ScanWhyTooShort";
    case ScanNote::Turned: return "ScanWhyTurned";
    case ScanNote::NoDecoder: return "ScanWhyNoDecoder";
    }
    return "";
}

}  // namespace

std::string describeScan(const ScanResult& result, const ScanTextLookup& text) {
    std::string why;
    for (const ScanNote& note : result.notes) {
        if (!why.empty())
            why += "; ";
        why += fill(text(noteKey(note.kind)), {{"text", note.text}, {"other", note.other}});
    }
    const char* key = "";
    switch (result.outcome) {
    case ScanOutcome::Scans: key = why.empty() ? "ScanOk" : "ScanOkWhy"; break;
    case ScanOutcome::DoesNotScan: key = why.empty() ? "ScanFails" : "ScanFailsWhy"; break;
    case ScanOutcome::ScansDifferently: key = why.empty() ? "ScanDiffers" : "ScanDiffersWhy"; break;
    case ScanOutcome::CannotBeChecked: key = "ScanUnchecked"; break;
    }
    return fill(text(key), {{"read", result.read}, {"expected", result.expected}, {"why", why}});
}

}  // namespace halvex
