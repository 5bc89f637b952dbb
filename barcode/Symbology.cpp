#include "Symbology.h"

#include <algorithm>
#include <vector>

#include "AsciiCase.h"
#include "Utf8.h"

namespace halvex {

std::optional<TBarcodeType> Symbology::engine() const {
    if (const auto* type = std::get_if<TBarcodeType>(&m_kind))
        return *type;
    return std::nullopt;
}

std::optional<MatrixSymbology> Symbology::matrix() const {
    if (const auto* symbology = std::get_if<MatrixSymbology>(&m_kind))
        return *symbology;
    return std::nullopt;
}

bool Symbology::linear() const {
    const auto symbology = matrix();
    return !symbology || matrixInfo(*symbology).linear;
}

const char* Symbology::name() const {
    if (const auto type = engine())
        return SymbologyInfo[*type].DisplayName;
    return matrixInfo(*matrix()).name;
}

Symbology symbologyOfIndex(int index) {
    if (index < BarcodeTypeCount)
        return static_cast<TBarcodeType>(index);
    return static_cast<MatrixSymbology>(index - BarcodeTypeCount);
}

namespace {

// The other names of the engine's symbologies: the standards' and the
// other tools' (libzint's among them).
struct EngineAlias {
    const char* name;
    TBarcodeType type;
};
constexpr EngineAlias kEngineAliases[] = {
    {"Interleaved 2 of 5", bcCode_2_5_interleaved},
    {"ITF", bcCode_2_5_interleaved},
    {"C25INTER", bcCode_2_5_interleaved},
    {"Industrial 2 of 5", bcCode_2_5_industrial},
    {"C25IND", bcCode_2_5_industrial},
    {"Matrix 2 of 5", bcCode_2_5_matrix},
    {"Standard 2 of 5", bcCode_2_5_matrix},
    {"C25STANDARD", bcCode_2_5_matrix},
    {"C25MATRIX", bcCode_2_5_matrix},
    {"Code 3 of 9", bcCode39},
    {"EXCODE39", bcCode39Extended},
    {"Extended Code 39", bcCode39Extended},
    {"Code 39 Full ASCII", bcCode39Extended},
    {"Code 93 Full ASCII", bcCode93Extended},
    {"MSI Plessey", bcCodeMSI},
    {"MSI_PLESSEY", bcCodeMSI},
    {"Codabar", bcCodeCodabar},
    {"NW-7", bcCodeCodabar},
    {"UPC-E0", bcCodeUPC_E0},
    {"UPC-E1", bcCodeUPC_E1},
    {"EAN-2", bcCodeUPC_Supp2},
    {"EAN-5", bcCodeUPC_Supp5},
    {"JAN-13", bcCodeEAN13},
    {"JAN-8", bcCodeEAN8},
    {"EAN-128", bcCodeEAN128B},
};

// Edit distance of two name keys, for the suggestion of a close name.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<Symbology> symbologyByName(std::string_view name) {
    if (const auto type = BarcodeTypeByName(name))
        return Symbology(*type);
    const std::string key = symbologyNameKey(name);
    for (int i = 0; i < BarcodeTypeCount; ++i)
        if (key == symbologyNameKey(SymbologyInfo[i].DisplayName) ||
            key == symbologyNameKey(SymbologyInfo[i].Name))
            return Symbology(static_cast<TBarcodeType>(i));
    for (const EngineAlias& alias : kEngineAliases)
        if (key == symbologyNameKey(alias.name))
            return Symbology(alias.type);
    if (const auto symbology = matrixSymbologyByName(name))
        return Symbology(*symbology);
    return std::nullopt;
}

std::vector<std::string> symbologyNames(const Symbology& symbology) {
    std::vector<std::string> names{symbology.name()};
    if (const auto engine = symbology.engine()) {
        for (const EngineAlias& alias : kEngineAliases)
            if (alias.type == *engine)
                names.emplace_back(alias.name);
        return names;
    }
    const MatrixSymbologyInfo& info = matrixInfo(*symbology.matrix());
    names.emplace_back(info.displayName);
    for (const std::string_view alias : splitAt(info.aliases, '|'))
        if (!alias.empty())
            names.emplace_back(alias);
    return names;
}

std::optional<std::string> closestSymbologyName(std::string_view name) {
    const std::string key = symbologyNameKey(name);
    if (key.empty() || key.size() > 64)
        return std::nullopt;
    // A typing slip: two letters for a short name, a quarter of a long one.
    std::size_t best = std::max<std::size_t>(2, key.size() / 4) + 1;
    std::optional<std::string> closest;
    auto consider = [&](std::string_view candidate, const char* shown) {
        const std::size_t distance = editDistance(key, symbologyNameKey(candidate));
        if (distance < best) {
            best = distance;
            closest = shown;
        }
    };
    for (int i = 0; i < SymbologyCount; ++i) {
        const Symbology symbology = symbologyOfIndex(i);
        for (const std::string& candidate : symbologyNames(symbology))
            consider(candidate, symbology.name());
    }
    return closest;
}

namespace {

[[noreturn]] void failCharacter(const Symbology& symbology, const CharacterAt& at, std::string_view why) {
    throw EBarcodeError(std::string(symbology.name()) + " cannot encode '" + at.character + "' (character " +
                        std::to_string(at.position) + "): " + std::string(why));
}

}  // namespace

std::string encoderValue(const Symbology& symbology, std::string_view text) {
    checkUtf8Value(text);
    // "9780201379624+51000": the engine's EAN and UPC rows draw no add-on
    // in the same symbol; libzint's do.
    const auto type = symbology.engine();
    if (type && text.find('+') != std::string_view::npos &&
        (*type == bcCodeEAN8 || *type == bcCodeEAN13 || *type == bcCodeUPC_A || *type == bcCodeUPC_E0 ||
         *type == bcCodeUPC_E1))
        throw EBarcodeError(
            std::string(symbology.name()) +
            " takes digits only; an add-on goes in the same symbol with EAN, UPC-A+ or UPC-E+ "
            "(-t EAN -v 9780201379624+51000)");
    const auto matrix = symbology.matrix();
    // GS1 data is ASCII; parseGs1 names any ASCII character it does not take.
    if (matrix && matrixInfo(*matrix).gs1) {
        if (const auto beyond = firstBeyondAscii(text))
            failCharacter(symbology, *beyond, "GS1 data takes no character beyond ASCII");
    } else if (symbology.linear()) {
        if (const auto beyond = firstBeyondLatin1(text))
            failCharacter(
                symbology, *beyond,
                "only characters of Latin-1 go into a linear symbol; QR Code, Data Matrix, Aztec and "
                "PDF417 take any text");
    }
    return matrix ? std::string(text) : utf8ToLatin1(text);
}

}  // namespace halvex
