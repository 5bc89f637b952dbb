#include "MatrixSymbol.h"

#include <zint.h>

#include <memory>

#include "AsciiCase.h"
#include "MatrixFamily.h"
#include "Utf8.h"

namespace halvex {

const std::array<MatrixSymbologyInfo, MatrixSymbologyCount> MatrixSymbologies = {{
    // Quiet zones: ISO/IEC 18004 (4 modules), ISO/IEC 16022 (1), ISO/IEC
    // 15438 (2), ISO/IEC 24778 (none), ISO/IEC 15417 (10).  Identifiers of
    // GS1 data: ISO/IEC 15424.
    {"QRCode", "QR Code", false, false, 4, ""},
    {"DataMatrix", "Data Matrix", false, false, 1, ""},
    {"PDF417", "PDF417", false, false, 2, ""},
    {"Aztec", "Aztec Code", false, false, 0, ""},
    {"GS1-128", "GS1-128", true, true, 10, "]C1"},
    {"GS1-DataMatrix", "GS1 Data Matrix", true, false, 1, "]d2"},
    {"GS1-QRCode", "GS1 QR Code", true, false, 4, "]Q3"},
    {"Code128", "Code 128", false, true, 10, ""},
}};

namespace {

int zintSymbology(MatrixSymbology symbology) {
    if (symbology == MatrixSymbology::Code128)
        return BARCODE_CODE128;
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR: return BARCODE_QRCODE;
    case MatrixFamily::DataMatrix: return BARCODE_DATAMATRIX;
    case MatrixFamily::PDF417: return BARCODE_PDF417;
    case MatrixFamily::Aztec: return BARCODE_AZTEC;
    case MatrixFamily::Linear: return BARCODE_GS1_128;
    }
    return BARCODE_QRCODE;
}

// The most any symbol of the family holds (digits in the largest symbol at
// the lowest level): ISO/IEC 18004 table 7, ISO/IEC 16022 table 7, ISO/IEC
// 15438 annex, ISO/IEC 24778 table 1.  GS1-128 values are bounded by
// kMaxGs1Text and then by kMostGs1_128Characters.
constexpr std::size_t kMostGs1_128Characters = 48;
std::size_t mostDigits(MatrixFamily family) {
    switch (family) {
    case MatrixFamily::QR: return 7089;
    case MatrixFamily::DataMatrix: return 3116;
    case MatrixFamily::PDF417: return 2710;
    case MatrixFamily::Aztec: return 3832;
    case MatrixFamily::Linear: return kMaxGs1Text;
    }
    return 0;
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
int sizeOf(MatrixFamily family, const MatrixSymbol& symbol) {
    switch (family) {
    case MatrixFamily::QR: return (symbol.width - 17) / 4 - 1;
    case MatrixFamily::DataMatrix:
        for (std::size_t i = 0; i < kDataMatrixSizes.size(); ++i)
            if (kDataMatrixSizes[i].rows == symbol.rows && kDataMatrixSizes[i].columns == symbol.width)
                return static_cast<int>(i);
        return -1;
    case MatrixFamily::PDF417: return (symbol.width - 69) / 17 - 1;  // start, stop and row indicators
    case MatrixFamily::Aztec: {
        const bool compact = aztecIsCompact(symbol);
        const int most = compact ? kAztecCompactLayers : kAztecLayers;
        for (int layers = 1; layers <= most; ++layers)
            if (aztecSide(compact, layers) == symbol.width)
                return compact ? layers - 1 : kAztecCompactLayers + layers - 1;
        return -1;
    }
    case MatrixFamily::Linear: return -1;
    }
    return -1;
}

void setZintOptions(zint_symbol& symbol, MatrixFamily family, const MatrixOptions& options) {
    // libzint's option_1 and option_2 count from 1 where our indexes count
    // from 0, except PDF417's security level, which is its own number.
    if (options.errorCorrection)
        symbol.option_1 = *options.errorCorrection + (family == MatrixFamily::PDF417 ? 0 : 1);
    if (options.size)
        symbol.option_2 = *options.size + 1;
    // Square Data Matrix symbols unless a rectangle is asked for.
    if (family == MatrixFamily::DataMatrix && !options.size)
        symbol.option_3 = DM_SQUARE;
}

}  // namespace

std::optional<MatrixSymbology> matrixSymbologyByName(std::string_view name) {
    for (int i = 0; i < MatrixSymbologyCount; ++i)
        if (equalIgnoringAsciiCase(name, MatrixSymbologies[i].name) ||
            equalIgnoringAsciiCase(name, MatrixSymbologies[i].displayName))
            return static_cast<MatrixSymbology>(i);
    return std::nullopt;
}

std::vector<std::string> errorCorrectionLevels(MatrixSymbology symbology) {
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR: return {"L", "M", "Q", "H"};
    case MatrixFamily::PDF417: return {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    case MatrixFamily::Aztec: return {"10%", "23%", "36%", "50%"};
    case MatrixFamily::DataMatrix:
    case MatrixFamily::Linear: return {};
    }
    return {};
}

std::vector<std::string> symbolSizes(MatrixSymbology symbology) {
    std::vector<std::string> sizes;
    switch (matrixFamily(symbology)) {
    case MatrixFamily::QR:
        for (int version = 1; version <= kQrVersions; ++version)
            sizes.push_back(std::to_string(version));
        break;
    case MatrixFamily::DataMatrix:
        for (const DataMatrixSize& size : kDataMatrixSizes)
            sizes.push_back(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        break;
    case MatrixFamily::PDF417:
        for (int columns = 1; columns <= kPdf417Columns; ++columns)
            sizes.push_back(std::to_string(columns));
        break;
    case MatrixFamily::Aztec:
        for (int layers = 1; layers <= kAztecCompactLayers; ++layers)
            sizes.push_back("compact-" + std::to_string(layers));
        for (int layers = 1; layers <= kAztecLayers; ++layers)
            sizes.push_back(std::to_string(layers));
        break;
    case MatrixFamily::Linear: break;
    }
    return sizes;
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

// The value as libzint takes it, with its GS1 elements when it has them;
// throws when it is longer than any symbol of the family holds.
struct MatrixInput {
    std::string text;
    std::vector<Gs1Element> elements;
    int eci = 0;
};

// The bytes a value of text is carried as: Latin-1 where every character
// has a byte there, which readers take without an ECI; else UTF-8 under
// its ECI, which a row of bars cannot carry.
MatrixInput textInput(MatrixSymbology symbology, std::string_view value) {
    checkUtf8Value(value);
    const auto beyond = firstBeyondLatin1(value);
    if (!beyond)
        return {utf8ToLatin1(value), {}, 0};
    if (matrixFamily(symbology) == MatrixFamily::Linear)
        fail(std::string(matrixInfo(symbology).displayName) + " cannot encode '" + beyond->character +
             "' (character " + std::to_string(beyond->position) + "): a row of bars carries Latin-1 only");
    return {std::string(value), {}, kUtf8Eci};
}

MatrixInput matrixInput(MatrixSymbology symbology, std::string_view value) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    const MatrixFamily family = matrixFamily(symbology);
    if (!info.gs1) {
        MatrixInput input = textInput(symbology, value);
        if (input.text.size() > mostDigits(family))
            fail("The value is too long for " + std::string(info.displayName) + ": " +
                 std::to_string(input.text.size()) + " bytes; no " + info.displayName +
                 " symbol holds more than " + std::to_string(mostDigits(family)) + " digits");
        return input;
    }
    if (family != MatrixFamily::Linear && value.size() > mostDigits(family))
        fail("The value is too long for " + std::string(info.displayName) + ": " +
             std::to_string(value.size()) + " characters; no " + info.displayName +
             " symbol holds more than " + std::to_string(mostDigits(family)) + " digits");
    MatrixInput input;
    input.elements = parseGs1(value);
    input.text = gs1Bracketed(input.elements);
    // The GS1 standard, section 5.4.1: a GS1-128 symbol holds at most 48
    // data characters, AIs included, separators not; libzint takes more.
    if (family == MatrixFamily::Linear) {
        const std::string transmitted = gs1Transmitted(input.elements);
        const std::size_t data = transmitted.size() - gs1SeparatedAis(input.elements).size();
        if (data > kMostGs1_128Characters)
            fail("The value is too long for GS1-128: " + std::to_string(data) +
                 " characters of data, at most " + std::to_string(kMostGs1_128Characters));
    }
    return input;
}

ZintSymbol zintEncoded(MatrixSymbology symbology, const MatrixInput& input, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    const MatrixFamily family = matrixFamily(symbology);
    ZintSymbol zint(ZBarcode_Create());
    if (!zint)
        fail(std::string(info.displayName) + ": out of memory");
    zint->symbology = zintSymbology(symbology);
    // Bytes as they are: the ECI, if any, says how to read them.  Our own
    // table has checked GS1 data; libzint's older one would refuse the AIs
    // added since.
    zint->input_mode = info.gs1 ? GS1_MODE | GS1NOCHECK_MODE : DATA_MODE;
    zint->eci = input.eci;
    zint->warn_level = WARN_FAIL_ALL;  // a symbol libzint had to change is not made
    setZintOptions(*zint, family, options);
    const int status = ZBarcode_Encode(zint.get(), reinterpret_cast<const unsigned char*>(input.text.data()),
                                       static_cast<int>(input.text.size()));
    if (status != 0)
        failMatrixEncoding(symbology, options, status, zint->errtxt, input.text.size(), input.elements);
    constexpr int kMostRows = sizeof zint->encoded_data / sizeof zint->encoded_data[0];
    constexpr int kMostColumns = 8 * sizeof zint->encoded_data[0];
    if (zint->rows < 1 || zint->rows > kMostRows || zint->width < 1 || zint->width > kMostColumns)
        fail(std::string(info.displayName) + ": the library returned no symbol");
    return zint;
}

// The grid of modules libzint made, with the rows' heights.
void takeModules(MatrixSymbol& symbol, const zint_symbol& zint) {
    symbol.width = zint.width;
    symbol.rows = zint.rows;
    symbol.modules.resize(static_cast<std::size_t>(symbol.width) * symbol.rows);
    for (int row = 0; row < symbol.rows; ++row)
        for (int x = 0; x < symbol.width; ++x)
            symbol.modules[static_cast<std::size_t>(row) * symbol.width + x] =
                zintModule(zint, row, x) ? 1 : 0;
    const bool pdf417 = matrixFamily(symbol.symbology) == MatrixFamily::PDF417;
    symbol.rowHeights.assign(symbol.rows, pdf417 ? kPdf417RowHeight : 1);
}

// The size and level the symbol has, read from it where options left them
// to libzint, and the AIs it separates.
void noteChoices(MatrixSymbol& symbol, const MatrixOptions& options,
                 const std::vector<Gs1Element>& elements) {
    const MatrixFamily family = matrixFamily(symbol.symbology);
    symbol.size = sizeOf(family, symbol);
    symbol.errorCorrection =
        family == MatrixFamily::QR ? qrLevel(symbol) : options.errorCorrection.value_or(-1);
    if (symbol.size >= 0)
        symbol.notes.push_back({MatrixNote::Size, symbolSizes(symbol.symbology)[symbol.size]});
    if (symbol.errorCorrection >= 0)
        symbol.notes.push_back(
            {MatrixNote::ErrorCorrection, errorCorrectionLevels(symbol.symbology)[symbol.errorCorrection]});
    for (const std::string& ai : gs1SeparatedAis(elements))
        symbol.notes.push_back({MatrixNote::Separator, ai});
}

}  // namespace

MatrixSymbol encodeMatrix(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    if (value.empty())
        fail("The value is empty");
    checkMatrixOptions(symbology, options);
    const MatrixInput input = matrixInput(symbology, value);
    const ZintSymbol zint = zintEncoded(symbology, input, options);

    MatrixSymbol symbol;
    symbol.symbology = symbology;
    symbol.linear = info.linear;
    takeModules(symbol, *zint);
    symbol.carried = info.gs1 ? gs1Transmitted(input.elements) : std::string(value);
    symbol.humanReadable = info.gs1 ? gs1HumanReadable(input.elements) : std::string(value);
    symbol.eci = input.eci;
    noteChoices(symbol, options, input.elements);
    return symbol;
}

std::string linearModules(const MatrixSymbol& symbol) {
    if (!symbol.linear || symbol.rows != 1)
        fail(std::string(matrixInfo(symbol.symbology).displayName) + " is not a row of bars");
    std::string modules;
    int x = 0;
    while (x < symbol.width) {
        const bool dark = symbol.dark(x, 0);
        int run = 1;
        while (x + run < symbol.width && symbol.dark(x + run, 0) == dark)
            ++run;
        if (run > 4)
            fail(std::string(matrixInfo(symbol.symbology).displayName) + ": an element wider than 4 modules");
        modules += static_cast<char>((dark ? '5' : '0') + run - 1);
        x += run;
    }
    return modules;
}

}  // namespace halvex
