#include "Symbology.h"

#include "Utf8.h"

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

std::string encoderValue(const Symbology& symbology, std::string_view text) {
    checkUtf8Value(text);
    const auto matrix = symbology.matrix();
    // GS1 data is ASCII, and parseGs1 names any other character.
    if (symbology.linear() && !(matrix && matrixInfo(*matrix).gs1)) {
        if (const auto beyond = firstBeyondLatin1(text))
            throw EBarcodeError(std::string(symbology.name()) + " cannot encode '" + beyond->character +
                                "' (character " + std::to_string(beyond->position) +
                                "): only characters of Latin-1 go into a linear symbol; QR Code, Data "
                                "Matrix, Aztec and PDF417 take any text");
    }
    return matrix ? std::string(text) : utf8ToLatin1(text);
}
