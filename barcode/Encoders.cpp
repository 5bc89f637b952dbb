// The dispatch by symbology, the module widths and what the encoders share.

#include "Encoders.h"

#include <climits>
#include <cmath>

#include "Bcchksum.h"
#include "EncoderSteps.h"

namespace halvex {

namespace {

// The encoder of each TBarcodeType, in the order of the enumeration.
constexpr std::array<ModulesOf, BarcodeTypeCount> kEncoders = {
    interleaved2of5Modules, industrial2of5Modules, matrix2of5Modules, code39Modules,
    code39ExtendedModules,  code128Modules,        code128Modules,    code128Modules,
    code93Modules,          code93ExtendedModules, msiModules,        postNetModules,
    codabarModules,         ean8Modules,           ean13Modules,      upcAModules,
    upcE0Modules,           upcE1Modules,          upcSupp2Modules,   upcSupp5Modules,
    code128Modules,         code128Modules,        code128Modules,
};

// Spaces and control characters at both ends are left out.
void trimControls(std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    if (first != 0 || last != text.size())
        text = text.substr(first, last - first);
}

}  // namespace

EncoderFault::EncoderFault(std::string suffix)
    : EBarcodeError("TKelBarcode" + suffix), m_suffix(std::move(suffix)) {}

void failEncoder(std::string suffix) {
    throw EncoderFault(std::move(suffix));
}

std::string zeroPadded(std::string_view text, std::size_t n) {
    std::string padded;
    if (text.size() < n)
        padded.assign(n - text.size(), '0');
    padded += text;
    return padded;
}

std::string linearModules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    if (options.type >= BarcodeTypeCount)
        failEncoder(": wrong BarcodeType");
    if (SymbologyInfo[options.type].NumericOnly) {
        trimControls(text);
        for (char c : text)
            if (c < '0' || c > '9')
                throw EBarcodeError("Barcode must be numeric");
    }
    return kEncoders[options.type](text, options, log);
}

TEncoding recordedEncoding(std::string_view value, const EncoderOptions& options, ModulesOf encoder) {
    TEncoding encoding;
    std::string text(value);
    EncodingLog log(&encoding);
    encoding.modules = encoder(text, options, log);
    encoding.text = std::move(text);
    return encoding;
}

TEncoding encodeLinear(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, linearModules);
}

std::string withCheckDigit(std::string_view digits, TCheckSumMethod method) {
    if (method == csmModulo10)
        return CheckSumModulo10(digits);
    return std::string(digits);
}

std::optional<ModuleBar> moduleBar(char code) {
    if (code >= '0' && code <= '3')
        return ModuleBar{TBarLineType::white, code - '0'};
    if (code >= '5' && code <= '8')
        return ModuleBar{TBarLineType::black, code - '5'};
    if (code >= 'A' && code <= 'D')
        return ModuleBar{TBarLineType::black_half, code - 'A'};
    return std::nullopt;
}

double clampedRatio(TBarcodeType type, double ratio) {
    if (type >= BarcodeTypeCount)
        return ratio;
    const TBCdata& info = SymbologyInfo[type];
    if (info.RatioMin == 0.0)
        return ratio;
    if (!(ratio >= info.RatioMin))
        return info.RatioMin;
    if (ratio > info.RatioMax)
        return info.RatioMax;
    return ratio;
}

ModuleWidths moduleWidthsOf(int modul, double ratio) {
    // Round the exact product, not one already rounded to double:
    // Modul 10 at Ratio 2.45 is 24.500000000000002 and gives 25.
    // The result is clamped to int so that absurd ratios cannot overflow.
    const long double product = static_cast<long double>(modul) * static_cast<long double>(ratio);
    int w1 = 0;
    if (std::isnan(product))
        w1 = 0;
    else if (product >= 1e8L)
        w1 = 100000000;
    else if (product <= -1e8L)
        w1 = -100000000;
    else
        w1 = static_cast<int>(std::lrintl(product));  // half to even; no fenv save as in nearbyintl
    return {modul, w1, (3 * w1) / 2, 2 * w1};
}

int symbolWidth(std::string_view modules, const ModuleWidths& widths) {
    // Summed in 64 bits and saturated: absurd module widths must not wrap.
    long long total = 0;
    for (char code : modules) {
        const auto bar = moduleBar(code);
        if (!bar)
            failEncoder(": internal Error");
        total += widths[static_cast<std::size_t>(bar->widthClass)];
    }
    if (total > INT32_MAX)
        return INT32_MAX;
    if (total < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(total);
}

}  // namespace halvex
