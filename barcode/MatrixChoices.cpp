#include <zint.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "AsciiCase.h"
#include "MatrixFamily.h"

namespace halvex {

namespace {

[[noreturn]] void fail(std::string message) {
    throw EBarcodeError(message);
}

// "QR Code version 5 at error correction level H", as far as options say.
std::string describe(MatrixSymbology symbology, const MatrixOptions& options) {
    const MatrixFamily family = matrixFamily(symbology);
    std::string text = matrixInfo(symbology).displayName;
    if (options.size) {
        const std::string size = symbolSizes(symbology)[*options.size];
        switch (family) {
        case MatrixFamily::QR: text += " version " + size; break;
        case MatrixFamily::DataMatrix: text += " " + size; break;
        case MatrixFamily::PDF417: text += " with " + size + (size == "1" ? " column" : " columns"); break;
        case MatrixFamily::Aztec: {
            const bool compact = size.rfind("compact-", 0) == 0;
            const std::string layers = compact ? size.substr(8) : size;
            text += (compact ? " compact with " : " with ") + layers + (layers == "1" ? " layer" : " layers");
            break;
        }
        case MatrixFamily::MicroQR:
        case MatrixFamily::RMQR:
        case MatrixFamily::CodeOne: text += " " + size; break;
        case MatrixFamily::HanXin:
        case MatrixFamily::GridMatrix: text += " version " + size; break;
        case MatrixFamily::MicroPDF417:
        case MatrixFamily::CodablockF:
        case MatrixFamily::DotCode: text += " with " + size + (size == "1" ? " column" : " columns"); break;
        case MatrixFamily::Code16K:
        case MatrixFamily::Code49: text += " with " + size + " rows"; break;
        case MatrixFamily::DataBarExpandedStacked: text += " with " + size + " segments a row"; break;
        default: break;
        }
    }
    if (options.errorCorrection) {
        const std::string level = errorCorrectionLevels(symbology)[*options.errorCorrection];
        switch (family) {
        case MatrixFamily::QR:
        case MatrixFamily::MicroQR:
        case MatrixFamily::RMQR:
        case MatrixFamily::HanXin:
        case MatrixFamily::GridMatrix:
        case MatrixFamily::Ultracode: text += " at error correction level " + level; break;
        case MatrixFamily::PDF417: text += " at security level " + level; break;
        case MatrixFamily::Aztec: text += " with " + level + " error correction"; break;
        default: break;
        }
    }
    return text;
}

std::string largestSymbol(MatrixFamily family) {
    switch (family) {
    case MatrixFamily::QR: return " (version 40)";
    case MatrixFamily::DataMatrix: return " (144x144)";
    case MatrixFamily::Aztec: return " (32 layers)";
    default: return "";
    }
}

// libzint's text without its "Error 123: " and with a small first letter.
std::string zintWords(std::string_view error) {
    const std::size_t colon = error.find(": ");
    std::string words(colon == std::string_view::npos ? error : error.substr(colon + 2));
    if (!words.empty())
        words[0] = asciiLower(words[0]);
    return words;
}

std::string sizeChoicesText(MatrixSymbology symbology) {
    switch (matrixFamily(symbology)) {
    case MatrixFamily::DataMatrix: return "10x10 to 144x144 or 8x18 to 16x48";
    case MatrixFamily::Aztec: return "compact-1 to compact-4 or 1 to 32";
    default: return choicesText(symbolSizes(symbology));
    }
}

}  // namespace

[[noreturn]] void failMatrixEncoding(MatrixSymbology symbology, const MatrixOptions& options, int status,
                                     std::string_view error, std::size_t length,
                                     const std::vector<Gs1Element>& elements) {
    const MatrixFamily family = matrixFamily(symbology);
    const std::string what = describe(symbology, options);
    const std::string gs1 = elements.empty() ? "" : gs1Message(error, elements);
    if (!gs1.empty())
        fail(gs1);
    const std::string units = matrixInfo(symbology).gs1 ? " characters" : " bytes";
    if (status == ZINT_ERROR_TOO_LONG) {
        if (matrixInfo(symbology).linear) {
            // libzint: "Input too long (60 symbol character maximum)".
            const std::string words = zintWords(error);
            const std::size_t open = words.find('(');
            fail("The value is too long for " + what +
                 (open == std::string::npos ? std::string() : " " + words.substr(open)));
        }
        // Without sizes to choose, libzint's words say what length it takes.
        if (symbolSizes(symbology).empty())
            fail("The value does not suit " + what + ": " + zintWords(error));
        std::string message = "The value is too long for " + what + ": " + std::to_string(length) + units;
        if (options.size)
            fail(message + " do not fit");
        fail(message + " do not fit in the largest symbol" + largestSymbol(family));
    }
    // libzint widens a PDF417 symbol when the level's check words do not fit
    // the rows of the columns asked for; a wider symbol is not what was asked.
    if (std::string_view(error).find("Columns increased from") != std::string_view::npos) {
        const std::string words = zintWords(error);
        fail("The value is too long for " + what + ": it would need " + words.substr(words.rfind(' ') + 1) +
             " columns");
    }
    if (status == ZINT_ERROR_MEMORY)
        fail(what + ": out of memory");
    fail(what + ": " + zintWords(error));
}

namespace {

void checkChoice(const std::string& name, const char* what, const std::optional<int>& choice,
                 const std::vector<std::string>& names) {
    if (!choice)
        return;
    if (names.empty())
        fail(name + " has no " + what + " to choose");
    if (*choice < 0 || *choice >= static_cast<int>(names.size()))
        fail(name + " has no " + what + " " + std::to_string(*choice) + "; the choices are " +
             choicesText(names));
}

// The options beyond level and size, each for the symbologies that have it.
void checkOtherOptions(MatrixSymbology symbology, const MatrixOptions& options) {
    const std::string name = matrixInfo(symbology).displayName;
    checkChoice(name, "mask pattern", options.mask, maskPatterns(symbology));
    if (options.mode) {
        if (symbology != MatrixSymbology::MaxiCode)
            fail(name + " has no mode to choose; MaxiCode has");
        if (*options.mode < 2 || *options.mode > 6)
            fail("MaxiCode has no mode " + std::to_string(*options.mode) + "; the modes are 2 to 6");
    }
    if (options.eci) {
        if (!hasEci(symbology))
            fail(name + " carries no ECI");
        // ISO/IEC 15424's ECIs libzint converts text to: 3 to 35 less the
        // unassigned, 170 ASCII invariant and 899 binary.
        const int eci = *options.eci;
        if (eci < 3 || (eci > 35 && eci != 170 && eci != 899) || eci == 14 || eci == 19)
            fail("ECI " + std::to_string(eci) +
                 " is not one libzint converts text to; choose 3 to 13, 15 to 18, 20 to 35, 170 or 899");
    }
    if (options.bearer && symbology != MatrixSymbology::Itf14)
        fail(name + " has no bearer bars; ITF-14 has");
    if (options.checkDigit && !hasOptionalCheckDigit(symbology))
        fail(name + " has no optional check digit to add");
    if (!options.domain.empty() && matrixInfo(symbology).value != MatrixValue::DigitalLink)
        fail(name + " takes no web address; the GS1 Digital Link symbols do");
}

}  // namespace

void checkMatrixOptions(MatrixSymbology symbology, const MatrixOptions& options) {
    checkOtherOptions(symbology, options);
    const std::string name = matrixInfo(symbology).displayName;
    if (options.errorCorrection) {
        const std::vector<std::string> levels = errorCorrectionLevels(symbology);
        if (levels.empty())
            fail(name + (matrixFamily(symbology) == MatrixFamily::DataMatrix
                             ? " has no error correction level to choose: its size sets it"
                             : " has no error correction level to choose"));
        if (*options.errorCorrection < 0 || *options.errorCorrection >= static_cast<int>(levels.size())) {
            const std::string range = "0 to " + std::to_string(levels.size() - 1);
            const std::string named = choicesText(levels);  // PDF417's levels are their own numbers
            fail(name + " has no error correction choice " + std::to_string(*options.errorCorrection) +
                 "; the choices are " + range + (named == range ? "" : " (" + named + ")"));
        }
    }
    if (options.size) {
        const std::vector<std::string> sizes = symbolSizes(symbology);
        if (sizes.empty())
            fail(name + " has no symbol size to choose");
        if (*options.size < 0 || *options.size >= static_cast<int>(sizes.size()))
            fail(name + " has no size choice " + std::to_string(*options.size) + "; the choices are 0 to " +
                 std::to_string(sizes.size() - 1) + " (" + sizeChoicesText(symbology) + ")");
    }
}

std::string choicesText(const std::vector<std::string>& names) {
    if (names.size() > 5)
        return names.front() + " to " + names.back();
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

int errorCorrectionByName(MatrixSymbology symbology, std::string_view name) {
    const std::vector<std::string> levels = errorCorrectionLevels(symbology);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string_view level = levels[i];
        if (equalIgnoringAsciiCase(name, level) ||
            (level.back() == '%' && equalIgnoringAsciiCase(name, level.substr(0, level.size() - 1))))
            return static_cast<int>(i);
    }
    const std::string display = matrixInfo(symbology).displayName;
    if (levels.empty())
        fail(display + " has no error correction level to choose");
    fail(display + " has no error correction level \"" + std::string(name) + "\"; choose " +
         choicesText(levels));
}

int maskByName(MatrixSymbology symbology, std::string_view name) {
    const std::vector<std::string> masks = maskPatterns(symbology);
    for (std::size_t i = 0; i < masks.size(); ++i)
        if (name == masks[i])
            return static_cast<int>(i);
    const std::string display = matrixInfo(symbology).displayName;
    if (masks.empty())
        fail(display + " has no mask pattern to choose");
    fail(display + " has no mask pattern \"" + std::string(name) + "\"; choose " + choicesText(masks));
}

int symbolSizeByName(MatrixSymbology symbology, std::string_view name) {
    const std::vector<std::string> sizes = symbolSizes(symbology);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (equalIgnoringAsciiCase(name, sizes[i]))
            return static_cast<int>(i);
    const std::string display = matrixInfo(symbology).displayName;
    if (sizes.empty())
        fail(display + " has no symbol size to choose");
    fail(display + " has no size \"" + std::string(name) + "\"; choose " + sizeChoicesText(symbology));
}

namespace {

constexpr const char* kBearerNames[] = {"none", "bars", "frame"};

int numberOf(std::string_view name, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        fail("The option " + std::string(name) + " wants a whole number, not \"" + std::string(text) + "\"");
    return value;
}

}  // namespace

Bearer bearerByName(std::string_view name) {
    const auto* found =
        std::find_if(std::begin(kBearerNames), std::end(kBearerNames),
                     [&](const char* bearer) { return equalIgnoringAsciiCase(name, bearer); });
    if (found == std::end(kBearerNames))
        fail("The bearer bars are none, bars or frame, not \"" + std::string(name) + "\"");
    return static_cast<Bearer>(found - std::begin(kBearerNames));
}

MatrixOptions matrixOptionsFromText(MatrixSymbology symbology, std::string_view text) {
    MatrixOptions options;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(end);
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            fail("The option \"" + std::string(word) + "\" wants a value after '='");
        const std::string_view name = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        if (name == "ecc")
            options.errorCorrection = errorCorrectionByName(symbology, value);
        else if (name == "size")
            options.size = symbolSizeByName(symbology, value);
        else if (name == "mask")
            options.mask = maskByName(symbology, value);
        else if (name == "eci")
            options.eci = numberOf(name, value);
        else if (name == "mode")
            options.mode = numberOf(name, value);
        else if (name == "bearer")
            options.bearer = bearerByName(value);
        else if (name == "check")
            options.checkDigit = equalIgnoringAsciiCase(value, "yes");
        else if (name == "domain")
            options.domain = std::string(value);
        else
            fail("There is no option \"" + std::string(name) +
                 "\"; the options are ecc, size, mask, eci, mode, bearer, check and domain");
    }
    checkMatrixOptions(symbology, options);
    return options;
}

std::string matrixOptionsText(MatrixSymbology symbology, const MatrixOptions& options) {
    std::string text;
    auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    if (options.errorCorrection)
        add("ecc=" + errorCorrectionLevels(symbology)[static_cast<std::size_t>(*options.errorCorrection)]);
    if (options.size)
        add("size=" + symbolSizes(symbology)[static_cast<std::size_t>(*options.size)]);
    if (options.mask)
        add("mask=" + maskPatterns(symbology)[static_cast<std::size_t>(*options.mask)]);
    if (options.eci)
        add("eci=" + std::to_string(*options.eci));
    if (options.mode)
        add("mode=" + std::to_string(*options.mode));
    if (options.bearer)
        add(std::string("bearer=") + kBearerNames[static_cast<int>(*options.bearer)]);
    if (options.checkDigit)
        add("check=yes");
    if (!options.domain.empty())
        add("domain=" + options.domain);
    return text;
}

}  // namespace halvex
