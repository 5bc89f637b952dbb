#include "Symbology.h"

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

std::optional<Symbology> symbologyByName(std::string_view name) {
    if (const auto type = BarcodeTypeByName(name))
        return Symbology(*type);
    if (const auto symbology = matrixSymbologyByName(name))
        return Symbology(*symbology);
    return std::nullopt;
}

namespace {

[[noreturn]] void failCharacter(const Symbology& symbology, const CharacterAt& at, std::string_view why) {
    throw EBarcodeError(std::string(symbology.name()) + " cannot encode '" + at.character + "' (character " +
                        std::to_string(at.position) + "): " + std::string(why));
}

}  // namespace

std::string encoderValue(const Symbology& symbology, std::string_view text) {
    checkUtf8Value(text);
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
