#include "MatrixSymbol.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AsciiCase.h"
#include "Gs1DigitalLink.h"
#include "MatrixFamily.h"
#include "Utf8.h"

namespace halvex {

namespace {

// The most any symbol of the family holds (digits in the largest symbol at
// the lowest level): ISO/IEC 18004 table 7, ISO/IEC 16022 table 7, ISO/IEC
// 15438 annex, ISO/IEC 24778 table 1.  GS1-128 values are bounded by
// kMaxGs1Text and then by kMostGs1_128Characters; libzint bounds the others
// itself, within ZINT_MAX_DATA_LEN.
constexpr std::size_t kMostGs1_128Characters = 48;
std::size_t mostDigits(MatrixFamily family) {
    switch (family) {
    case MatrixFamily::QR: return 7089;
    case MatrixFamily::DataMatrix: return 3116;
    case MatrixFamily::PDF417: return 2710;
    case MatrixFamily::Aztec: return 3832;
    default: return ZINT_MAX_DATA_LEN;
    }
}

// ECC 200 sizes, rows x columns, in libzint's order (option_2 1 to 30):
// ISO/IEC 16022 table 7, squares then rectangles.
struct DataMatrixSize {
    int rows;
    int columns;
};
constexpr std::array<DataMatrixSize, 30> kDataMatrixSizes = {{
    {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18},   {20, 20},   {22, 22},   {24, 24},
    {26, 26}, {32, 32}, {36, 36}, {40, 40}, {44, 44},   {48, 48},   {52, 52},   {64, 64},
    {72, 72}, {80, 80}, {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144},
    {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36},   {16, 48},
}};

constexpr int kQrVersions = 40;
constexpr int kPdf417Columns = 30;
constexpr int kAztecCompactLayers = 4;
constexpr int kAztecLayers = 32;
constexpr int kPdf417RowHeight = 3;  // ISO/IEC 15438: rows at least 3 modules tall

[[noreturn]] void fail(std::string message) {
    throw EBarcodeError(message);
}

struct ZintSymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintSymbolDeleter>;

bool zintModule(const zint_symbol& symbol, int row, int x) {
    return (symbol.encoded_data[row][x >> 3] >> (x & 7)) & 1;
}

// The level in a QR Code symbol, from its format information (ISO/IEC
// 18004 7.9): 15 bits beside the top-left finder, masked with 0x5412, the
// top two naming the level (01 L, 00 M, 11 Q, 10 H).
int qrLevel(const MatrixSymbol& symbol) {
    int bits = 0;
    auto take = [&](int x, int y) { bits = (bits << 1) | (symbol.dark(x, y) ? 1 : 0); };
    for (int x = 0; x < 6; ++x)
        take(x, 8);
    take(7, 8);
    take(8, 8);
    take(8, 7);
    for (int y = 5; y >= 0; --y)
        take(8, y);
    bits ^= 0x5412;
    static constexpr int kLevelOfBits[] = {1, 0, 3, 2};  // M, L, H, Q -> indexes of L, M, Q, H
    return kLevelOfBits[(bits >> 13) & 3];
}

// A full-range Aztec symbol's bullseye has dark rings 2, 4 and 6 modules
// from its centre; a compact one holds its mode message in ring 5.
bool aztecIsCompact(const MatrixSymbol& symbol) {
    const int centre = symbol.width / 2;
    for (int d = -5; d <= 5; ++d) {
        const int ring[][2] = {{centre + d, centre - 5},
                               {centre + d, centre + 5},
                               {centre - 5, centre + d},
                               {centre + 5, centre + d}};
        for (const auto& at : ring)
            if (symbol.dark(at[0], at[1]))
                return true;
    }
    return false;
}

int aztecSide(bool compact, int layers) {
    if (compact)
        return 11 + 4 * layers;
    // ISO/IEC 24778: full-range symbols add reference grid lines every 16 modules.
    const int base = 14 + 4 * layers;
    return base + 1 + 2 * ((base / 2 - 1) / 15);
}

// The size index of the encoded symbol, read from its dimensions.
// rMQR sizes, rows x columns, in libzint's order (option_2 1 to 32):
// ISO/IEC 23941 table 2.
constexpr std::array<DataMatrixSize, 32> kRmqrSizes = {{
    {7, 43},  {7, 59},  {7, 77},   {7, 99},  {7, 139}, {9, 43},   {9, 59},  {9, 77},
    {9, 99},  {9, 139}, {11, 27},  {11, 43}, {11, 59}, {11, 77},  {11, 99}, {11, 139},
    {13, 27}, {13, 43}, {13, 59},  {13, 77}, {13, 99}, {13, 139}, {15, 43}, {15, 59},
    {15, 77}, {15, 99}, {15, 139}, {17, 43}, {17, 59}, {17, 77},  {17, 99}, {17, 139},
}};

// Code One's sizes A to H, then S and T (AIM USS Code One).
constexpr std::array<const char*, 10> kCodeOneSizes = {"A", "B", "C", "D", "E", "F", "G", "H", "S", "T"};

std::vector<std::string> numbers(int first, int last, int step = 1) {
    std::vector<std::string> names;
    for (int n = first; n <= last; n += step)
        names.push_back(std::to_string(n));
    return names;
}

template <std::size_t N>
int indexOfSize(const std::array<DataMatrixSize, N>& sizes, const MatrixSymbol& symbol) {
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].rows == symbol.rows && sizes[i].columns == symbol.width)
            return static_cast<int>(i);
    return -1;
}

// The size index of the encoded symbol, read from its dimensions where
// they tell it, else the one asked for.
int sizeOf(MatrixFamily family, const MatrixSymbol& symbol, const MatrixOptions& options) {
    switch (family) {
    case MatrixFamily::QR: return (symbol.width - 17) / 4 - 1;
    case MatrixFamily::DataMatrix: return indexOfSize(kDataMatrixSizes, symbol);
    case MatrixFamily::PDF417:
        if (symbol.symbology == MatrixSymbology::CompactPdf417)
            return options.size.value_or(-1);
        return (symbol.width - 69) / 17 - 1;  // start, stop and row indicators
    case MatrixFamily::Aztec: {
        const bool compact = aztecIsCompact(symbol);
        const int most = compact ? kAztecCompactLayers : kAztecLayers;
        for (int layers = 1; layers <= most; ++layers)
            if (aztecSide(compact, layers) == symbol.width)
                return compact ? layers - 1 : kAztecCompactLayers + layers - 1;
        return -1;
    }
    case MatrixFamily::MicroQR: return (symbol.width - 11) / 2;
    case MatrixFamily::RMQR: return indexOfSize(kRmqrSizes, symbol);
    case MatrixFamily::HanXin: return (symbol.width - 23) / 2;
    case MatrixFamily::GridMatrix: return (symbol.width - 18) / 12;  // two macromodules of 6 a version
    default: return options.size.value_or(-1);
    }
}

// libzint's mask option: the pattern plus one, in option_3's second byte.
constexpr int zintMask(int mask) {
    return (mask + 1) << 8;
}

void setZintOptions(zint_symbol& symbol, MatrixFamily family, const MatrixOptions& options) {
    // libzint's option_1 and option_2 count from 1 where our indexes count
    // from 0, except PDF417's security level, which is its own number.
    if (options.errorCorrection) {
        switch (family) {
        case MatrixFamily::PDF417: symbol.option_1 = *options.errorCorrection; break;
        case MatrixFamily::RMQR: symbol.option_1 = *options.errorCorrection == 0 ? 2 : 4; break;  // M or H
        default: symbol.option_1 = *options.errorCorrection + 1; break;
        }
    }
    if (options.size) {
        switch (family) {
        case MatrixFamily::Code16K: symbol.option_1 = *options.size + 2; break;  // rows, from 2
        case MatrixFamily::Code49: symbol.option_1 = *options.size + 2; break;
        case MatrixFamily::CodablockF: symbol.option_2 = *options.size + 9; break;  // columns, from 9
        case MatrixFamily::DotCode: symbol.option_2 = *options.size + 5; break;     // columns, from 5
        default: symbol.option_2 = *options.size + 1; break;
        }
    }
    if (options.mask)
        symbol.option_3 = zintMask(*options.mask);
    if (options.mode)
        symbol.option_1 = *options.mode;
    // Square Data Matrix symbols unless a rectangle is asked for.
    if (family == MatrixFamily::DataMatrix && !options.size)
        symbol.option_3 = DM_SQUARE;
    if (options.checkDigit)
        symbol.option_2 = 1;
}

// Names compared as users write them: case, spaces, '-', '_', '.' and '/'
// do not count ("EAN-13", "ean13", "Code 128B").
std::string nameKey(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '_' && c != '.' && c != '/')
            key += asciiLower(c);
    return key;
}

bool namesMatch(std::string_view name, const MatrixSymbologyInfo& info) {
    const std::string key = nameKey(name);
    if (key == nameKey(info.name) || key == nameKey(info.displayName))
        return true;
    const std::vector<std::string_view> aliases = splitAt(info.aliases, '|');
    return std::any_of(aliases.begin(), aliases.end(),
                       [&](std::string_view alias) { return !alias.empty() && key == nameKey(alias); });
}

}  // namespace

std::string symbologyNameKey(std::string_view name) {
    return nameKey(name);
}

std::optional<MatrixSymbology> matrixSymbologyByName(std::string_view name) {
    for (int i = 0; i < MatrixSymbologyCount; ++i)
        if (namesMatch(name, MatrixSymbologies[i]))
            return static_cast<MatrixSymbology>(i);
    return std::nullopt;
}

std::vector<std::string> errorCorrectionLevels(MatrixSymbology symbology) {
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR: return {"L", "M", "Q", "H"};
    case MatrixFamily::MicroQR: return {"L", "M", "Q"};
    case MatrixFamily::RMQR: return {"M", "H"};
    case MatrixFamily::HanXin: return {"L1", "L2", "L3", "L4"};
    case MatrixFamily::GridMatrix: return {"1", "2", "3", "4", "5"};
    case MatrixFamily::Ultracode: return {"EC0", "EC1", "EC2", "EC3", "EC4", "EC5"};
    case MatrixFamily::PDF417: return numbers(0, 8);
    case MatrixFamily::Aztec: return {"10%", "23%", "36%", "50%"};
    default: return {};
    }
}

std::vector<std::string> symbolSizes(MatrixSymbology symbology) {
    std::vector<std::string> sizes;
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR: return numbers(1, kQrVersions);
    case MatrixFamily::DataMatrix:
        for (const DataMatrixSize& size : kDataMatrixSizes)
            sizes.push_back(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        return sizes;
    case MatrixFamily::PDF417: return numbers(1, kPdf417Columns);
    case MatrixFamily::Aztec:
        for (int layers = 1; layers <= kAztecCompactLayers; ++layers)
            sizes.push_back("compact-" + std::to_string(layers));
        for (int layers = 1; layers <= kAztecLayers; ++layers)
            sizes.push_back(std::to_string(layers));
        return sizes;
    case MatrixFamily::MicroQR: return {"M1", "M2", "M3", "M4"};
    case MatrixFamily::RMQR:
        for (const DataMatrixSize& size : kRmqrSizes)
            sizes.push_back("R" + std::to_string(size.rows) + "x" + std::to_string(size.columns));
        return sizes;
    case MatrixFamily::HanXin: return numbers(1, 84);
    case MatrixFamily::GridMatrix: return numbers(1, 13);
    case MatrixFamily::CodeOne: return {kCodeOneSizes.begin(), kCodeOneSizes.end()};
    case MatrixFamily::MicroPDF417: return numbers(1, 4);
    case MatrixFamily::DataBarExpandedStacked: return numbers(2, 22, 2);  // segments a row
    case MatrixFamily::CodablockF: return numbers(9, 67);                 // columns
    case MatrixFamily::Code16K: return numbers(2, 16);                    // rows
    case MatrixFamily::Code49: return numbers(2, 8);                      // rows
    case MatrixFamily::DotCode: return numbers(5, 200);                   // columns
    default: return {};
    }
}

std::vector<std::string> maskPatterns(MatrixSymbology symbology) {
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR: return numbers(0, 7);
    case MatrixFamily::MicroQR:
    case MatrixFamily::HanXin: return numbers(0, 3);
    case MatrixFamily::DotCode: return numbers(0, 8);
    default: return {};
    }
}

bool hasOptionalCheckDigit(MatrixSymbology symbology) {
    return symbology == MatrixSymbology::Iata2of5 || symbology == MatrixSymbology::DataLogic2of5 ||
           symbology == MatrixSymbology::Logmars;
}

bool hasEci(MatrixSymbology symbology) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    return info.value == MatrixValue::Text && ZBarcode_Cap(info.zint, ZINT_CAP_ECI) != 0;
}

int MatrixSymbol::height() const {
    int total = 0;
    for (int rowHeight : rowHeights)
        total += rowHeight;
    return total;
}

namespace {

// ISO/IEC 18004, 16022, 24778 and 15438: ECI 000026 is UTF-8.
constexpr int kUtf8Eci = 26;

// The value as libzint takes it: its data, the primary message of a
// composite or MaxiCode symbol, and how libzint is to read them.
struct ZintInput {
    std::string text;
    std::string primary;
    std::vector<Gs1Element> elements;  // the GS1 data, if any (the 2D component's in a composite)
    int eci = 0;
    int mode = DATA_MODE;
    std::string carried;  // what a scanner reads, where the value says it before libzint
};

std::string displayName(MatrixSymbology symbology) {
    return matrixInfo(symbology).displayName;
}

[[noreturn]] void failCharacter(MatrixSymbology symbology, const CharacterAt& at, std::string_view why) {
    fail(displayName(symbology) + " cannot encode '" + at.character + "' (character " +
         std::to_string(at.position) + "): " + std::string(why));
}

void checkLength(MatrixSymbology symbology, std::size_t length, const char* units) {
    const std::size_t most = mostDigits(matrixFamily(symbology));
    if (length > most)
        fail("The value is too long for " + displayName(symbology) + ": " + std::to_string(length) + units +
             "; no " + displayName(symbology) + " symbol holds more than " + std::to_string(most) +
             (most == ZINT_MAX_DATA_LEN ? " bytes" : " digits"));
}

// The bytes a value of text is carried as: Latin-1 where every character
// has a byte there, which readers take without an ECI; else UTF-8 under
// its ECI, which a symbology without ECIs cannot carry.  An ECI asked for
// carries the text in that character set, which libzint converts to.
ZintInput textInput(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    checkUtf8Value(value);
    checkLength(symbology, value.size(), " bytes");
    if (options.eci)
        return {std::string(value), {}, {}, *options.eci, UNICODE_MODE, std::string(value)};
    // UPN QR is ISO 8859-2 by its own rules; libzint converts the text.
    if (symbology == MatrixSymbology::UpnQR)
        return {std::string(value), {}, {}, 0, UNICODE_MODE, std::string(value)};
    const auto beyond = firstBeyondLatin1(value);
    if (!beyond)
        return {utf8ToLatin1(value), {}, {}, 0, DATA_MODE, std::string(value)};
    if (!hasEci(symbology))
        failCharacter(symbology, *beyond,
                      matrixInfo(symbology).linear ? "a row of bars carries Latin-1 only"
                                                   : "it has no ECI for characters beyond Latin-1");
    return {std::string(value), {}, {}, kUtf8Eci, DATA_MODE, std::string(value)};
}

// libzint makes small letters capitals in these symbologies without a
// word; a symbol that differs from the value is not made.
void checkCapitals(MatrixSymbology symbology, std::string_view value) {
    for (std::size_t i = 0; i < value.size(); ++i)
        if (value[i] >= 'a' && value[i] <= 'z')
            failCharacter(symbology, {std::string(1, value[i]), i + 1},
                          "it has capital letters only; type '" +
                              std::string(1, static_cast<char>(value[i] - 'a' + 'A')) + "' for it");
}

// GS1 data as libzint takes it, in brackets: `data`, the elements of
// `value` (a composite's component), split but not yet checked.
ZintInput gs1Data(MatrixSymbology symbology, std::string_view value, std::string_view data) {
    if (const auto beyond = firstBeyondAscii(value))
        failCharacter(symbology, *beyond, "GS1 data takes no character beyond ASCII");
    checkLength(symbology, value.size(), " characters");
    ZintInput input;
    input.elements = splitGs1(data);
    input.text = gs1Bracketed(input.elements);
    input.mode = GS1_MODE | GS1NOCHECK_MODE;
    return input;
}

ZintInput gs1Input(MatrixSymbology symbology, std::string_view value) {
    ZintInput input = gs1Data(symbology, value, value);
    checkGs1(input.elements);
    // The GS1 standard, section 5.4.1: a GS1-128 symbol holds at most 48
    // data characters, AIs included, separators not; libzint takes more.
    if (symbology == MatrixSymbology::GS1_128) {
        const std::string transmitted = gs1Transmitted(input.elements);
        const std::size_t data = transmitted.size() - gs1SeparatedAis(input.elements).size();
        if (data > kMostGs1_128Characters)
            fail("The value is too long for GS1-128: " + std::to_string(data) +
                 " characters of data, at most " + std::to_string(kMostGs1_128Characters));
    }
    input.carried = gs1Transmitted(input.elements);
    return input;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The GS1 modulo-10 check digit of `digits`.
char gs1CheckDigit(std::string_view digits) {
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A GS1 key of fixed length for the symbologies made for it: "(01)" and
// 14 digits for DataBar and EAN-14, "(00)" and 18 for SSCC-18; or the
// digits without the AI, with or without their check digit.  libzint
// takes them without it; the input carries them as GS1 data.
ZintInput gs1KeyInput(MatrixSymbology symbology, std::string_view value) {
    const bool sscc = symbology == MatrixSymbology::Nve18;
    const std::string ai = sscc ? "00" : "01";
    const std::size_t length = sscc ? 18 : 14;
    std::string_view digits = value;
    if (digits.substr(0, 4) == "(" + ai + ")" || digits.substr(0, 4) == "[" + ai + "]")
        digits.remove_prefix(4);
    if (!allDigits(digits) || digits.size() + 1 < length || digits.size() > length)
        fail(displayName(symbology) + " takes " +
             (sscc ? "an SSCC: 17 digits, or 18" : "a GTIN: 13 digits, or 14") +
             " with the check digit, optionally after (" + ai + "); not \"" + std::string(value) + "\"");
    const std::string_view body = digits.substr(0, length - 1);
    const char check = gs1CheckDigit(body);
    if (digits.size() == length && digits.back() != check)
        fail("The check digit of " + std::string(digits) + " should be " + std::string(1, check));
    ZintInput input;
    input.text = std::string(body);
    input.elements = {{ai, std::string(body) + check}};
    input.carried = gs1Transmitted(input.elements);
    return input;
}

// A book or serial number as printed, "ISBN 978-0-201-37962-4", without
// its name, hyphens and spaces.
std::string bookNumber(std::string_view value, std::string_view name) {
    std::string digits;
    for (char c : value)
        if (c != '-' && c != ' ')
            digits += asciiUpper(c);
    if (digits.rfind(name, 0) == 0)
        digits.erase(0, name.size());
    return digits;
}

// "ISSN 0317-8471", "0317-8471" or "03178471" as the EAN-13 with 977 that
// carries it (ISO 3297, annex A): the seven digits, issue 00, check digit.
std::string issnEan(std::string_view value) {
    const std::string digits = bookNumber(value, "ISSN");
    if (digits.size() != 8 || !allDigits(std::string_view(digits).substr(0, 7)) ||
        !(digits[7] == 'X' || (digits[7] >= '0' && digits[7] <= '9')))
        fail("ISSN takes 8 characters, the last a digit or X (e.g. 0317-8471), not \"" + std::string(value) +
             "\"");
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (digits[static_cast<std::size_t>(i)] - '0') * (8 - i);
    const int check = (11 - sum % 11) % 11;
    const char expected = check == 10 ? 'X' : static_cast<char>('0' + check);
    if (digits[7] != expected)
        fail("The check digit of ISSN " + digits.substr(0, 4) + "-" + digits.substr(4) + " should be " +
             std::string(1, expected));
    return "977" + digits.substr(0, 7) + "00";
}

// ISMN "979-0-2306-7118-7" or "M-2306-7118-7" (ISO 10957) as its EAN-13
// without the check digit, after checking the one given.
std::string ismnEan(std::string_view value) {
    std::string digits = bookNumber(value, "ISMN");
    if (!digits.empty() && digits[0] == 'M')
        digits.replace(0, 1, "9790");
    if (digits.size() != 13 || !allDigits(digits) || digits.rfind("9790", 0) != 0)
        fail("ISMN takes 979-0 or M and nine more digits (e.g. 979-0-2306-7118-7), not \"" +
             std::string(value) + "\"");
    const char expected = gs1CheckDigit(std::string_view(digits).substr(0, 12));
    if (digits[12] != expected)
        fail("The check digit of ISMN " + std::string(value) + " should be " + std::string(1, expected));
    return digits.substr(0, 12);
}

// "linear|component": the linear part as its symbology takes it, and the
// 2D component's GS1 data.
ZintInput compositeInput(MatrixSymbology symbology, std::string_view value) {
    const std::size_t bar = value.find('|');
    if (bar == std::string_view::npos)
        fail(displayName(symbology) +
             " takes its linear part and its 2D component's GS1 data apart by '|', e.g. "
             "331234567890|(99)1234-abcd");
    const std::string_view linear = value.substr(0, bar);
    const std::string_view component = value.substr(bar + 1);
    ZintInput input = gs1Data(symbology, value, component);
    // The two parts are one message: the component's AIs are checked
    // with the linear part's (AI (10) needs the GTIN there).
    std::vector<Gs1Element> whole;
    bool gtinStandIn = false;
    switch (symbology) {
    case MatrixSymbology::Gs1_128Composite:
    case MatrixSymbology::DataBarExpandedComposite:
    case MatrixSymbology::DataBarExpandedStackedComposite:
        whole = splitGs1(linear);
        input.primary = gs1Bracketed(whole);
        break;
    case MatrixSymbology::EanComposite:
    case MatrixSymbology::UpcAComposite:
    case MatrixSymbology::UpcEComposite:
        if (!allDigits(linear))
            fail(displayName(symbology) + "'s linear part takes digits only, not \"" + std::string(linear) +
                 "\"");
        input.primary = std::string(linear);
        // An EAN or UPC number is a GTIN (which one, libzint completes):
        // any GTIN stands for it in the pairing check.
        whole = {{"01", "00000000000000"}};
        gtinStandIn = true;
        break;
    default: {
        const ZintInput key = gs1KeyInput(MatrixSymbology::DataBar, linear);
        input.primary = key.text;
        whole = key.elements;
        break;
    }
    }
    whole.insert(whole.end(), input.elements.begin(), input.elements.end());
    checkGs1(whole);
    input.carried = gs1Transmitted(gtinStandIn ? input.elements : whole);
    if (input.primary.size() >= sizeof zint_symbol{}.primary)
        fail(displayName(symbology) + "'s linear part is too long: " + std::string(linear));
    return input;
}

// MaxiCode in mode 2 or 3: "postcode country service|message", the
// structured carrier message first (ISO/IEC 16023, 4.9.2).
ZintInput maxiCodeInput(std::string_view value, const MatrixOptions& options) {
    if (!options.mode || (*options.mode != 2 && *options.mode != 3))
        return textInput(MatrixSymbology::MaxiCode, value, options);
    const std::size_t bar = value.find('|');
    if (bar == std::string_view::npos)
        fail("MaxiCode mode " + std::to_string(*options.mode) +
             " takes the structured carrier message (postcode, 3-digit country, 3-digit service) and the "
             "message apart by '|', e.g. 152382802840001|Hello");
    std::string primary;
    for (char c : value.substr(0, bar))
        if (c != ' ')
            primary += c;
    if (primary.size() < 7 || primary.size() > 15)
        fail("MaxiCode's structured carrier message is a postcode of up to 9 characters, a 3-digit country "
             "and a 3-digit service, not \"" +
             std::string(value.substr(0, bar)) + "\"");
    ZintInput input = textInput(MatrixSymbology::MaxiCode, value.substr(bar + 1), options);
    input.primary = primary;
    // A reader sends the carrier message's fields first, each ended by a
    // group separator: postcode, country, service, then the message.
    const std::size_t postcode = primary.size() - 6;
    input.carried = primary.substr(0, postcode) + '\x1d' + primary.substr(postcode, 3) + '\x1d' +
                    primary.substr(postcode + 3) + '\x1d' + input.carried;
    return input;
}

ZintInput digitalLinkInput(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    if (const auto beyond = firstBeyondAscii(value))
        failCharacter(symbology, *beyond, "a GS1 Digital Link is ASCII; other characters are %-encoded");
    std::string uri;
    if (looksLikeDigitalLink(value)) {
        parseGs1DigitalLink(value);  // throws what is wrong with it
        uri = std::string(value);
    } else {
        uri = gs1DigitalLinkUri(splitGs1(value),
                                options.domain.empty() ? "https://id.gs1.org" : options.domain);
    }
    checkLength(symbology, uri.size(), " characters");
    return {uri, {}, {}, 0, DATA_MODE, uri};
}

// What libzint would pad unseen: an EAN or UPC add-on of other than 2 or
// 5 digits (a zero in front would make "5100" the price 05100), Telepen
// Numeric's odd digit (its digits go in pairs).
void checkPadding(MatrixSymbology symbology, std::string_view value) {
    const bool eanUpc = symbology == MatrixSymbology::Ean || symbology == MatrixSymbology::UpcA ||
                        symbology == MatrixSymbology::UpcE || symbology == MatrixSymbology::Isbn;
    const std::size_t plus = value.find('+');
    if (eanUpc && plus != std::string_view::npos) {
        const std::string_view addOn = value.substr(plus + 1);
        if (addOn.size() != 2 && addOn.size() != 5)
            fail(displayName(symbology) + ": an add-on has 2 or 5 digits, not " +
                 std::to_string(addOn.size()) + " (\"" + std::string(addOn) + "\")");
    }
    if (symbology == MatrixSymbology::TelepenNumeric && value.size() % 2 != 0)
        fail("Telepen Numeric carries its digits in pairs: " + std::to_string(value.size()) +
             " characters is an odd number (a 0 in front keeps the number)");
}

ZintInput zintInput(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    checkPadding(symbology, value);
    if (symbology == MatrixSymbology::MaxiCode)
        return maxiCodeInput(value, options);
    switch (info.value) {
    case MatrixValue::Text:
        if (symbology == MatrixSymbology::Isbn)
            return textInput(symbology, bookNumber(value, "ISBN"), options);
        return textInput(symbology, value, options);
    case MatrixValue::Capitals: checkCapitals(symbology, value); return textInput(symbology, value, options);
    case MatrixValue::Gs1: return gs1Input(symbology, value);
    case MatrixValue::Composite: return compositeInput(symbology, value);
    case MatrixValue::Gs1Key: return gs1KeyInput(symbology, value);
    case MatrixValue::Issn: return {issnEan(value), {}, {}, 0, DATA_MODE, {}};
    case MatrixValue::Ismn: return {ismnEan(value), {}, {}, 0, DATA_MODE, {}};
    case MatrixValue::DigitalLink: return digitalLinkInput(symbology, value, options);
    }
    return textInput(symbology, value, options);
}

ZintSymbol zintEncoded(MatrixSymbology symbology, const ZintInput& input, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    ZintSymbol zint(ZBarcode_Create());
    if (!zint)
        fail(displayName(symbology) + ": out of memory");
    zint->symbology = info.zint;
    // Bytes as they are: the ECI, if any, says how to read them.  Our own
    // table has checked GS1 data; libzint's older one would refuse the AIs
    // added since.
    zint->input_mode = input.mode;
    zint->eci = input.eci;
    zint->warn_level = WARN_FAIL_ALL;  // a symbol libzint had to change is not made
    // The postal codes' and DataBar's rows at their standards' heights.
    zint->output_options = COMPLIANT_HEIGHT;
    std::copy(input.primary.begin(), input.primary.end(), zint->primary);
    setZintOptions(*zint, info.family, options);
    const int status = ZBarcode_Encode(zint.get(), reinterpret_cast<const unsigned char*>(input.text.data()),
                                       static_cast<int>(input.text.size()));
    if (status != 0)
        failMatrixEncoding(symbology, options, status, zint->errtxt, input.text.size(), input.elements);
    constexpr int kMostRows = sizeof zint->encoded_data / sizeof zint->encoded_data[0];
    const int mostColumns = symbology == MatrixSymbology::Ultracode ? sizeof zint->encoded_data[0]
                                                                    : 8 * sizeof zint->encoded_data[0];
    if (zint->rows < 1 || zint->rows > kMostRows || zint->width < 1 || zint->width > mostColumns)
        fail(displayName(symbology) + ": the library returned no symbol");
    return zint;
}

// ITF-14's bearer bars, as GS1's rules for ITF-14 draw them: a frame of
// five modules with the quiet zone inside it, or bars above and below.
constexpr int kBearerModules = 5;
constexpr int kItf14QuietZone = 10;

void addBearer(MatrixSymbol& symbol, Bearer bearer) {
    if (bearer == Bearer::None)
        return;
    const bool frame = bearer == Bearer::Frame;
    const int inset = frame ? kBearerModules + kItf14QuietZone : 0;
    const int width = symbol.width + 2 * inset;
    std::vector<std::uint8_t> modules(static_cast<std::size_t>(width) * 3, 1);
    for (int x = 0; x < width; ++x) {
        const bool inFrame = x < kBearerModules || x >= width - kBearerModules;
        const bool bars = x >= inset && x < inset + symbol.width;
        modules[static_cast<std::size_t>(width) + x] =
            (frame && inFrame) || (bars && symbol.dark(x - inset, 0)) ? 1 : 0;
    }
    symbol.width = width;
    symbol.rows = 3;
    symbol.modules = std::move(modules);
    symbol.rowHeights = {kBearerModules, 0, kBearerModules};
}

// Code 16K, Code 49 and Codablock-F: a bar of one module between rows
// and above and below them all, as their standards draw them (libzint
// adds them only as it draws).
void addRowSeparators(MatrixSymbol& symbol) {
    const std::size_t width = static_cast<std::size_t>(symbol.width);
    std::vector<std::uint8_t> modules(width, 1);
    std::vector<int> heights = {1};
    for (int row = 0; row < symbol.rows; ++row) {
        modules.insert(modules.end(), symbol.modules.begin() + static_cast<std::ptrdiff_t>(row * width),
                       symbol.modules.begin() + static_cast<std::ptrdiff_t>((row + 1) * width));
        modules.insert(modules.end(), width, 1);
        heights.push_back(symbol.rowHeights[static_cast<std::size_t>(row)]);
        heights.push_back(1);
    }
    symbol.modules = std::move(modules);
    symbol.rowHeights = std::move(heights);
    symbol.rows = static_cast<int>(symbol.rowHeights.size());
}

// The grid of modules libzint made, with the rows' heights.
void takeModules(MatrixSymbol& symbol, const zint_symbol& zint) {
    symbol.width = zint.width;
    symbol.rows = zint.rows;
    symbol.coloured = symbol.symbology == MatrixSymbology::Ultracode;
    symbol.modules.resize(static_cast<std::size_t>(symbol.width) * symbol.rows);
    for (int row = 0; row < symbol.rows; ++row)
        for (int x = 0; x < symbol.width; ++x)
            symbol.modules[static_cast<std::size_t>(row) * symbol.width + x] =
                symbol.coloured ? zint.encoded_data[row][x] : (zintModule(zint, row, x) ? 1 : 0);
    const MatrixFamily family = matrixFamily(symbol.symbology);
    if (symbol.linear) {
        symbol.rowHeights.assign(symbol.rows, 0);
    } else if (ZBarcode_Cap(zint.symbology, ZINT_CAP_FIXED_RATIO) != 0) {
        symbol.rowHeights.assign(symbol.rows, 1);  // a matrix symbol's square (or hexagonal) modules
    } else if (family == MatrixFamily::PDF417) {
        symbol.rowHeights.assign(symbol.rows, kPdf417RowHeight);
    } else {
        // Stacked, composite and postal symbols: libzint's heights, in
        // whole modules; rows it leaves at 0 share what the symbol's height
        // leaves them.
        float fixed = 0;
        int shared = 0;
        for (int row = 0; row < symbol.rows; ++row) {
            fixed += zint.row_height[row];
            shared += zint.row_height[row] <= 0 ? 1 : 0;
        }
        const float share = shared > 0 ? std::max(1.0f, (zint.height - fixed) / shared) : 0;
        for (int row = 0; row < symbol.rows; ++row) {
            const float height = zint.row_height[row] > 0 ? zint.row_height[row] : share;
            symbol.rowHeights.push_back(std::max(1, static_cast<int>(std::lround(height))));
        }
    }
    if (family == MatrixFamily::Code16K || family == MatrixFamily::Code49 ||
        family == MatrixFamily::CodablockF)
        addRowSeparators(symbol);
    if (symbol.symbology == MatrixSymbology::MaxiCode)
        symbol.shape = ModuleShape::Hexagon;
    else if (symbol.symbology == MatrixSymbology::DotCode)
        symbol.shape = ModuleShape::Dot;
}

// The size and level the symbol has, read from it where options left them
// to libzint, and the AIs it separates.
void noteChoices(MatrixSymbol& symbol, const MatrixOptions& options,
                 const std::vector<Gs1Element>& elements) {
    const MatrixFamily family = matrixFamily(symbol.symbology);
    const std::vector<std::string> sizes = symbolSizes(symbol.symbology);
    const int size = sizeOf(family, symbol, options);
    symbol.size = size >= 0 && size < static_cast<int>(sizes.size()) ? size : -1;
    symbol.errorCorrection =
        family == MatrixFamily::QR ? qrLevel(symbol) : options.errorCorrection.value_or(-1);
    if (symbol.size >= 0)
        symbol.notes.push_back({MatrixNote::Size, sizes[static_cast<std::size_t>(symbol.size)]});
    if (symbol.errorCorrection >= 0)
        symbol.notes.push_back(
            {MatrixNote::ErrorCorrection, errorCorrectionLevels(symbol.symbology)[symbol.errorCorrection]});
    for (const std::string& ai : gs1SeparatedAis(elements))
        symbol.notes.push_back({MatrixNote::Separator, ai});
}

// The symbol's own text without the start and stop characters and spaces
// that libzint shows ("*ABC*", "PZN -01234562", "0003 932 0621").
std::string zintText(const zint_symbol& zint) {
    std::string text;
    for (const unsigned char* c = zint.text; *c != 0 && c < zint.text + sizeof zint.text; ++c)
        if (*c != '*' && *c != ' ')
            text += static_cast<char>(*c);
    if (text.rfind("PZN", 0) == 0)
        text.erase(0, 3);
    return text;
}

// HIBC's check character: modulo 43 of the Code 39 values of '+' and the
// data (ANSI/HIBC 2.6, section 3).
char hibcCheckCharacter(std::string_view data) {
    static constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    std::size_t sum = kCode39.find('+');
    for (char c : data) {
        const std::size_t value = kCode39.find(c);
        if (value == std::string_view::npos)
            fail(std::string("HIBC data takes capital letters, digits and - . space $ / + %; not '") + c +
                 "'");
        sum += value;
    }
    return kCode39[sum % 43];
}

std::string carriedText(const MatrixSymbol& symbol, const ZintInput& input, const zint_symbol& zint,
                        std::string_view value) {
    switch (matrixInfo(symbol.symbology).carried) {
    case MatrixCarried::Value: return input.carried.empty() ? std::string(value) : input.carried;
    case MatrixCarried::Gs1: return input.carried;
    case MatrixCarried::ZintText: {
        // A reader gives an EAN or UPC add-on after a space.
        std::string text = zintText(zint);
        std::replace(text.begin(), text.end(), '+', ' ');
        return text;
    }
    case MatrixCarried::Hibc: return "+" + std::string(value) + hibcCheckCharacter(value);
    case MatrixCarried::DigitalLink: return input.carried;
    }
    return std::string(value);
}

std::string humanReadableText(const MatrixSymbol& symbol, const ZintInput& input, const zint_symbol& zint,
                              std::string_view value) {
    const MatrixSymbologyInfo& info = matrixInfo(symbol.symbology);
    switch (info.carried) {
    case MatrixCarried::Gs1:
        // A composite's linear part shows its own number above the bars' text.
        if (info.value == MatrixValue::Composite)
            return std::string(reinterpret_cast<const char*>(zint.text)) + " " +
                   gs1HumanReadable(input.elements);
        return gs1HumanReadable(input.elements);
    case MatrixCarried::ZintText: return reinterpret_cast<const char*>(zint.text);
    // HIBC shows what it carries, '+' and check character too.
    case MatrixCarried::Hibc: return symbol.carried;
    default: return std::string(value);
    }
}

}  // namespace

MatrixSymbol encodeMatrix(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    if (value.empty())
        fail("The value is empty");
    checkMatrixOptions(symbology, options);
    const ZintInput input = zintInput(symbology, value, options);
    const ZintSymbol zint = zintEncoded(symbology, input, options);

    MatrixSymbol symbol;
    symbol.symbology = symbology;
    symbol.linear = info.linear && zint->rows == 1;
    takeModules(symbol, *zint);
    symbol.carried = carriedText(symbol, input, *zint, value);
    symbol.humanReadable = humanReadableText(symbol, input, *zint, value);
    symbol.eci = input.eci;
    noteChoices(symbol, options, input.elements);
    if (symbology == MatrixSymbology::Itf14)
        addBearer(symbol, options.bearer.value_or(Bearer::Frame));
    return symbol;
}

std::string linearModules(const MatrixSymbol& symbol) {
    if (!symbol.linear || symbol.rows != 1)
        fail(displayName(symbol.symbology) + " is not a row of bars");
    std::string modules;
    int x = 0;
    while (x < symbol.width) {
        const bool dark = symbol.dark(x, 0);
        int run = 1;
        while (x + run < symbol.width && symbol.dark(x + run, 0) == dark)
            ++run;
        if (run > 4)
            fail(displayName(symbol.symbology) + ": an element wider than 4 modules");
        modules += static_cast<char>((dark ? '5' : '0') + run - 1);
        x += run;
    }
    return modules;
}

}  // namespace halvex
