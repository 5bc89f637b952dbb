#include "Barcode.h"

#include "AsciiCase.h"
#include "EncoderSteps.h"

namespace halvex {

namespace {

// The clamped range of the wide-to-narrow ratio; 0 means not clamped.
constexpr double kNoClamp = 0.0;

}  // namespace

const std::array<TBCdata, BarcodeTypeCount> SymbologyInfo = {{
    {"bcCode_2_5_interleaved", "2_5_interleaved", true, 2.0, 3.0},
    {"bcCode_2_5_industrial", "2_5_industrial", true, 2.0, 3.0},
    {"bcCode_2_5_matrix", "2_5_matrix", true, 2.25, 3.0},
    {"bcCode39", "Code39", false, 2.0, 3.0},
    {"bcCode39Extended", "Code39 Extended", false, 2.0, 3.0},
    {"bcCode128A", "Code128A", false, kNoClamp, kNoClamp},
    {"bcCode128B", "Code128B", false, kNoClamp, kNoClamp},
    {"bcCode128C", "Code128C", true, kNoClamp, kNoClamp},
    {"bcCode93", "Code93", false, kNoClamp, kNoClamp},
    {"bcCode93Extended", "Code93 Extended", false, kNoClamp, kNoClamp},
    {"bcCodeMSI", "MSI", true, kNoClamp, kNoClamp},
    {"bcCodePostNet", "PostNet", true, kNoClamp, kNoClamp},
    {"bcCodeCodabar", "Codebar", false, 2.0, 3.0},
    {"bcCodeEAN8", "EAN8", true, 2.0, 3.0},
    {"bcCodeEAN13", "EAN13", true, 2.0, 3.0},
    {"bcCodeUPC_A", "UPC_A", true, 2.0, 3.0},
    {"bcCodeUPC_E0", "UPC_E0", true, 2.0, 3.0},
    {"bcCodeUPC_E1", "UPC_E1", true, 2.0, 3.0},
    {"bcCodeUPC_Supp2", "UPC Supp2", true, 2.0, 3.0},
    {"bcCodeUPC_Supp5", "UPC Supp5", true, 2.0, 3.0},
    {"bcCodeEAN128A", "EAN128A", false, kNoClamp, kNoClamp},
    {"bcCodeEAN128B", "EAN128B", false, kNoClamp, kNoClamp},
    {"bcCodeEAN128C", "EAN128C", true, kNoClamp, kNoClamp},
}};

std::optional<TBarcodeType> BarcodeTypeByName(std::string_view name) {
    constexpr auto sameIgnoringCase = equalIgnoringAsciiCase;
    for (int i = 0; i < BarcodeTypeCount; ++i)
        if (sameIgnoringCase(name, SymbologyInfo[i].Name) ||
            sameIgnoringCase(name, SymbologyInfo[i].DisplayName))
            return static_cast<TBarcodeType>(i);
    return std::nullopt;
}

TKelBarcode::TKelBarcode() = default;

void TKelBarcode::Fail(std::string_view suffix) const {
    std::string message = ClassName();
    message += suffix;
    throw EBarcodeError(message);
}

void TKelBarcode::Assign(const TKelBarcode& Source) {
    m_height = Source.m_height;
    m_text = Source.m_text;
    m_top = Source.m_top;
    m_left = Source.m_left;
    m_modul = Source.m_modul;
    m_ratio = Source.m_ratio;
    m_typ = Source.m_typ;
    m_checksum = Source.m_checksum;
    m_showText = Source.m_showText;
    m_angle = Source.m_angle;
    m_color = Source.m_color;
    m_colorBar = Source.m_colorBar;
    m_checkSumMethod = Source.m_checkSumMethod;
    m_onChange = Source.m_onChange;
}

void TKelBarcode::DoChange() {
    if (m_onChange)
        m_onChange(this);
}

// Setters: store and notify when the value differs.
namespace {
template <typename T>
bool store(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

void TKelBarcode::SetHeight(int value) {
    if (store(m_height, value))
        DoChange();
}
void TKelBarcode::SetTop(int value) {
    if (store(m_top, value))
        DoChange();
}
void TKelBarcode::SetLeft(int value) {
    if (store(m_left, value))
        DoChange();
}
void TKelBarcode::SetTyp(TBarcodeType value) {
    if (store(m_typ, value))
        DoChange();
}
void TKelBarcode::SetCheckSum(bool value) {
    if (store(m_checksum, value))
        DoChange();
}
void TKelBarcode::SetShowText(TBarcodeOption value) {
    if (store(m_showText, value))
        DoChange();
}
void TKelBarcode::SetShowTextPosition(TShowTextPosition value) {
    if (store(m_showTextPosition, value))
        DoChange();
}

void TKelBarcode::SetText(std::string_view value) {
    if (m_text == value)
        return;
    m_text.assign(value);
    DoChange();
}

void TKelBarcode::SetRatio(double value) {
    // A NaN never equals itself; store it once, like any other change.
    if (m_ratio == value)
        return;
    m_ratio = value;
    DoChange();
}

void TKelBarcode::SetAngle(double value) {
    if (m_angle == value)
        return;
    m_angle = value;
    DoChange();
}

void TKelBarcode::SetModul(int value) {
    // Out-of-range widths are ignored; an in-range one always notifies.
    if (value < 1 || value > 49)
        return;
    m_modul = value;
    DoChange();
}

void TKelBarcode::SetShowTextFont(const TFont& value) {
    m_showTextFont = value;
    DoChange();
}

std::string TKelBarcode::GetTypText() const {
    if (m_typ >= BarcodeTypeCount)
        Fail(": wrong BarcodeType");
    return SymbologyInfo[m_typ].DisplayName;
}

bool TKelBarcode::IsNumberOnly() const {
    if (m_typ >= BarcodeTypeCount)
        Fail(": wrong BarcodeType");
    return SymbologyInfo[m_typ].NumericOnly;
}

void TKelBarcode::MakeModules() {
    if (m_typ < BarcodeTypeCount) {
        const TBCdata& info = SymbologyInfo[m_typ];
        if (info.RatioMin != kNoClamp) {
            // A ratio that is not a number counts as below the range.
            if (!(m_ratio >= info.RatioMin))
                SetRatio(info.RatioMin);
            if (m_ratio > info.RatioMax)
                SetRatio(info.RatioMax);
        }
    }
    m_moduleWidths = moduleWidthsOf(m_modul, m_ratio);
}

void TKelBarcode::OneBarProps(char code, int& width, TBarLineType& line) const {
    const auto bar = moduleBar(code);
    if (!bar)
        Fail(": internal Error");
    line = bar->line;
    width = m_moduleWidths[static_cast<std::size_t>(bar->widthClass)];
}

EncoderOptions TKelBarcode::encoderOptions() const {
    return {m_typ, m_checksum, m_checkSumMethod};
}

std::string TKelBarcode::runEncoder(ModulesOf encoder, EncodingLog& log) {
    try {
        return encoder(m_text, encoderOptions(), log);
    } catch (const EncoderFault& fault) {
        Fail(fault.suffix());
    }
}

std::string TKelBarcode::runEncoder(ModulesOf encoder) {
    EncodingLog keepsNothing;
    return runEncoder(encoder, keepsNothing);
}

std::string TKelBarcode::MakeData() {
    MakeModules();
    return runEncoder(linearModules);
}

TEncoding TKelBarcode::Encode() {
    MakeModules();
    TEncoding encoding;
    EncodingLog log(&encoding);
    encoding.modules = runEncoder(linearModules, log);
    encoding.text = m_text;
    return encoding;
}

int TKelBarcode::GetWidth() {
    const std::string data = MakeData();
    return widthOf(data);
}

int TKelBarcode::GetWidth(const TEncoding& encoding) {
    MakeModules();
    return widthOf(encoding.modules);
}

int TKelBarcode::widthOf(std::string_view modules) const {
    try {
        return symbolWidth(modules, m_moduleWidths);
    } catch (const EncoderFault& fault) {
        Fail(fault.suffix());
    }
}

void TKelBarcode::SetWidth(int value) {
    const int w = GetWidth();
    if (w > 0) {
        // 32-bit arithmetic with truncating division, as the width rule has it;
        // computed in 64 bits so that a huge Value cannot overflow.
        const long long modul = static_cast<long long>(m_modul) * value / w;
        if (modul >= 1 && modul <= 49)
            SetModul(static_cast<int>(modul));
    }
}

std::string TKelBarcode::DoCheckSumming(std::string_view data) const {
    return withCheckDigit(data, m_checkSumMethod);
}

std::string TKelBarcode::PatternToModules(std::string_view pattern) {
    std::string result(pattern);
    PatternToModulesInPlace(result);
    return result;
}

void TKelBarcode::PatternToModulesInPlace(std::string& pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char d = pattern[i];
        if (d < '1' || d > '4')
            throw EBarcodeError("TKelBarcode: internal Error");
        // Bars (odd positions counted from 1) become '5'..'8', spaces '0'..'3'.
        pattern[i] = static_cast<char>((i % 2 == 0 ? '5' : '0') + (d - '1'));
    }
}

std::string TKelBarcode::SetLen(std::uint8_t n) const {
    return zeroPadded(m_text, n);
}

// The encoders on Text; MakeData picks one by Typ.
std::string TKelBarcode::Code_2_5_interleaved() {
    return runEncoder(interleaved2of5Modules);
}
std::string TKelBarcode::Code_2_5_industrial() {
    return runEncoder(industrial2of5Modules);
}
std::string TKelBarcode::Code_2_5_matrix() {
    return runEncoder(matrix2of5Modules);
}
std::string TKelBarcode::Code_39() {
    return runEncoder(code39Modules);
}
std::string TKelBarcode::Code_39Extended() {
    return runEncoder(code39ExtendedModules);
}
std::string TKelBarcode::Code_128() {
    return runEncoder(code128Modules);
}
std::string TKelBarcode::Code_93() {
    return runEncoder(code93Modules);
}
std::string TKelBarcode::Code_93Extended() {
    return runEncoder(code93ExtendedModules);
}
std::string TKelBarcode::Code_MSI() {
    return runEncoder(msiModules);
}
std::string TKelBarcode::Code_PostNet() {
    return runEncoder(postNetModules);
}
std::string TKelBarcode::Code_Codabar() {
    return runEncoder(codabarModules);
}
std::string TKelBarcode::Code_EAN8() {
    return runEncoder(ean8Modules);
}
std::string TKelBarcode::Code_EAN13() {
    return runEncoder(ean13Modules);
}
std::string TKelBarcode::Code_UPC_A() {
    return runEncoder(upcAModules);
}
std::string TKelBarcode::Code_UPC_E0() {
    return runEncoder(upcE0Modules);
}
std::string TKelBarcode::Code_UPC_E1() {
    return runEncoder(upcE1Modules);
}
std::string TKelBarcode::Code_Supp2() {
    return runEncoder(upcSupp2Modules);
}
std::string TKelBarcode::Code_Supp5() {
    return runEncoder(upcSupp5Modules);
}

}  // namespace halvex
