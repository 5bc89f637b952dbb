#include "MatrixSymbol.h"

#include <zint.h>

#include <memory>

#include "Gs1.h"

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
}};

namespace {

enum class Family { QR, DataMatrix, PDF417, Aztec, Linear };

Family familyOf(MatrixSymbology symbology) {
    switch (symbology) {
    case MatrixSymbology::QRCode:
    case MatrixSymbology::GS1QRCode: return Family::QR;
    case MatrixSymbology::DataMatrix:
    case MatrixSymbology::GS1DataMatrix: return Family::DataMatrix;
    case MatrixSymbology::PDF417: return Family::PDF417;
    case MatrixSymbology::Aztec: return Family::Aztec;
    case MatrixSymbology::GS1_128: return Family::Linear;
    }
    return Family::QR;
}

int zintSymbology(Family family) {
    switch (family) {
    case Family::QR: return BARCODE_QRCODE;
    case Family::DataMatrix: return BARCODE_DATAMATRIX;
    case Family::PDF417: return BARCODE_PDF417;
    case Family::Aztec: return BARCODE_AZTEC;
    case Family::Linear: return BARCODE_GS1_128;
    }
    return BARCODE_QRCODE;
}

// The most any symbol of the family holds (digits in the largest symbol at
// the lowest level): ISO/IEC 18004 table 7, ISO/IEC 16022 table 7, ISO/IEC
// 15438 annex, ISO/IEC 24778 table 1.  GS1-128 values are bounded by
// kMaxGs1Text and then by kMostGs1_128Characters.
constexpr std::size_t kMostGs1_128Characters = 48;
std::size_t mostDigits(Family family) {
    switch (family) {
    case Family::QR: return 7089;
    case Family::DataMatrix: return 3116;
    case Family::PDF417: return 2710;
    case Family::Aztec: return 3832;
    case Family::Linear: return kMaxGs1Text;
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

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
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
int sizeOf(Family family, const MatrixSymbol& symbol) {
    switch (family) {
    case Family::QR: return (symbol.width - 17) / 4 - 1;
    case Family::DataMatrix:
        for (std::size_t i = 0; i < kDataMatrixSizes.size(); ++i)
            if (kDataMatrixSizes[i].rows == symbol.rows && kDataMatrixSizes[i].columns == symbol.width)
                return static_cast<int>(i);
        return -1;
    case Family::PDF417: return (symbol.width - 69) / 17 - 1;  // start, stop and row indicators
    case Family::Aztec: {
        const bool compact = aztecIsCompact(symbol);
        const int most = compact ? kAztecCompactLayers : kAztecLayers;
        for (int layers = 1; layers <= most; ++layers)
            if (aztecSide(compact, layers) == symbol.width)
                return compact ? layers - 1 : kAztecCompactLayers + layers - 1;
        return -1;
    }
    case Family::Linear: return -1;
    }
    return -1;
}

// "QR Code version 5 at error correction level H", as far as options say.
std::string describe(MatrixSymbology symbology, const MatrixOptions& options) {
    const Family family = familyOf(symbology);
    std::string text = matrixInfo(symbology).displayName;
    if (options.size) {
        const std::string size = symbolSizes(symbology)[*options.size];
        switch (family) {
        case Family::QR: text += " version " + size; break;
        case Family::DataMatrix: text += " " + size; break;
        case Family::PDF417: text += " with " + size + (size == "1" ? " column" : " columns"); break;
        case Family::Aztec: {
            const bool compact = size.rfind("compact-", 0) == 0;
            const std::string layers = compact ? size.substr(8) : size;
            text += (compact ? " compact with " : " with ") + layers + (layers == "1" ? " layer" : " layers");
            break;
        }
        case Family::Linear: break;
        }
    }
    if (options.errorCorrection) {
        const std::string level = errorCorrectionLevels(symbology)[*options.errorCorrection];
        switch (family) {
        case Family::QR: text += " at error correction level " + level; break;
        case Family::PDF417: text += " at security level " + level; break;
        case Family::Aztec: text += " with " + level + " error correction"; break;
        default: break;
        }
    }
    return text;
}

std::string largestSymbol(Family family) {
    switch (family) {
    case Family::QR: return " (version 40)";
    case Family::DataMatrix: return " (144x144)";
    case Family::Aztec: return " (32 layers)";
    default: return "";
    }
}

// libzint's text without its "Error 123: " and with a small first letter.
std::string zintWords(std::string_view error) {
    const std::size_t colon = error.find(": ");
    std::string words(colon == std::string_view::npos ? error : error.substr(colon + 2));
    if (!words.empty())
        words[0] = lower(words[0]);
    return words;
}

[[noreturn]] void failEncoding(MatrixSymbology symbology, const MatrixOptions& options, int status,
                               std::string_view error, std::size_t length,
                               const std::vector<Gs1Element>& elements) {
    const Family family = familyOf(symbology);
    const std::string what = describe(symbology, options);
    const std::string gs1 = elements.empty() ? "" : gs1Message(error, elements);
    if (!gs1.empty())
        fail(gs1);
    const std::string units = matrixInfo(symbology).gs1 ? " characters" : " bytes";
    if (status == ZINT_ERROR_TOO_LONG) {
        if (family == Family::Linear) {
            // libzint: "Input too long (60 symbol character maximum)".
            const std::string words = zintWords(error);
            const std::size_t open = words.find('(');
            fail("The value is too long for " + what +
                 (open == std::string::npos ? std::string() : " " + words.substr(open)));
        }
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

std::string sizeChoicesText(MatrixSymbology symbology) {
    switch (familyOf(symbology)) {
    case Family::DataMatrix: return "10x10 to 144x144 or 8x18 to 16x48";
    case Family::Aztec: return "compact-1 to compact-4 or 1 to 32";
    default: return choicesText(symbolSizes(symbology));
    }
}

void checkOptions(MatrixSymbology symbology, const MatrixOptions& options) {
    const std::string name = matrixInfo(symbology).displayName;
    if (options.errorCorrection) {
        const std::vector<std::string> levels = errorCorrectionLevels(symbology);
        if (levels.empty())
            fail(name + (familyOf(symbology) == Family::DataMatrix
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

void setZintOptions(zint_symbol& symbol, Family family, const MatrixOptions& options) {
    // libzint's option_1 and option_2 count from 1 where our indexes count
    // from 0, except PDF417's security level, which is its own number.
    if (options.errorCorrection)
        symbol.option_1 = *options.errorCorrection + (family == Family::PDF417 ? 0 : 1);
    if (options.size)
        symbol.option_2 = *options.size + 1;
    // Square Data Matrix symbols unless a rectangle is asked for.
    if (family == Family::DataMatrix && !options.size)
        symbol.option_3 = DM_SQUARE;
}

}  // namespace

std::optional<MatrixSymbology> matrixSymbologyByName(std::string_view name) {
    for (int i = 0; i < MatrixSymbologyCount; ++i)
        if (sameIgnoringCase(name, MatrixSymbologies[i].name) ||
            sameIgnoringCase(name, MatrixSymbologies[i].displayName))
            return static_cast<MatrixSymbology>(i);
    return std::nullopt;
}

std::vector<std::string> errorCorrectionLevels(MatrixSymbology symbology) {
    switch (familyOf(symbology)) {
    case Family::QR: return {"L", "M", "Q", "H"};
    case Family::PDF417: return {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    case Family::Aztec: return {"10%", "23%", "36%", "50%"};
    case Family::DataMatrix:
    case Family::Linear: return {};
    }
    return {};
}

std::vector<std::string> symbolSizes(MatrixSymbology symbology) {
    std::vector<std::string> sizes;
    switch (familyOf(symbology)) {
    case Family::QR:
        for (int version = 1; version <= kQrVersions; ++version)
            sizes.push_back(std::to_string(version));
        break;
    case Family::DataMatrix:
        for (const DataMatrixSize& size : kDataMatrixSizes)
            sizes.push_back(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        break;
    case Family::PDF417:
        for (int columns = 1; columns <= kPdf417Columns; ++columns)
            sizes.push_back(std::to_string(columns));
        break;
    case Family::Aztec:
        for (int layers = 1; layers <= kAztecCompactLayers; ++layers)
            sizes.push_back("compact-" + std::to_string(layers));
        for (int layers = 1; layers <= kAztecLayers; ++layers)
            sizes.push_back(std::to_string(layers));
        break;
    case Family::Linear: break;
    }
    return sizes;
}

int errorCorrectionByName(MatrixSymbology symbology, std::string_view name) {
    const std::vector<std::string> levels = errorCorrectionLevels(symbology);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string_view level = levels[i];
        if (sameIgnoringCase(name, level) ||
            (level.back() == '%' && sameIgnoringCase(name, level.substr(0, level.size() - 1))))
            return static_cast<int>(i);
    }
    const std::string display = matrixInfo(symbology).displayName;
    if (levels.empty())
        fail(display + " has no error correction level to choose");
    fail(display + " has no error correction level \"" + std::string(name) + "\"; choose " +
         choicesText(levels));
}

int symbolSizeByName(MatrixSymbology symbology, std::string_view name) {
    const std::vector<std::string> sizes = symbolSizes(symbology);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sameIgnoringCase(name, sizes[i]))
            return static_cast<int>(i);
    const std::string display = matrixInfo(symbology).displayName;
    if (sizes.empty())
        fail(display + " has no symbol size to choose");
    fail(display + " has no size \"" + std::string(name) + "\"; choose " + sizeChoicesText(symbology));
}

int MatrixSymbol::height() const {
    int total = 0;
    for (int rowHeight : rowHeights)
        total += rowHeight;
    return total;
}

MatrixSymbol encodeMatrix(MatrixSymbology symbology, std::string_view value, const MatrixOptions& options) {
    const MatrixSymbologyInfo& info = matrixInfo(symbology);
    const Family family = familyOf(symbology);
    if (value.empty())
        fail("The value is empty");
    checkOptions(symbology, options);
    if (family != Family::Linear && value.size() > mostDigits(family))
        fail("The value is too long for " + std::string(info.displayName) + ": " +
             std::to_string(value.size()) + (info.gs1 ? " characters" : " bytes") + "; no " +
             info.displayName + " symbol holds more than " + std::to_string(mostDigits(family)) + " digits");

    std::vector<Gs1Element> elements;
    std::string input;
    if (info.gs1) {
        elements = parseGs1(value);
        input = gs1Bracketed(elements);
        // GS1 General Specifications 5.4.1: a GS1-128 symbol holds at most 48
        // data characters, AIs included, separators not; libzint takes more.
        if (family == Family::Linear) {
            const std::string transmitted = gs1Transmitted(elements);
            const std::size_t data = transmitted.size() - gs1SeparatedAis(elements).size();
            if (data > kMostGs1_128Characters)
                fail("The value is too long for GS1-128: " + std::to_string(data) +
                     " characters of data, at most " + std::to_string(kMostGs1_128Characters));
        }
    } else {
        input = std::string(value);
    }

    ZintSymbol zint(ZBarcode_Create());
    if (!zint)
        fail(std::string(info.displayName) + ": out of memory");
    zint->symbology = zintSymbology(family);
    zint->input_mode = info.gs1 ? GS1_MODE : DATA_MODE;
    zint->warn_level = WARN_FAIL_ALL;  // a symbol libzint had to change is not made
    setZintOptions(*zint, family, options);
    const int status = ZBarcode_Encode(zint.get(), reinterpret_cast<const unsigned char*>(input.data()),
                                       static_cast<int>(input.size()));
    if (status != 0)
        failEncoding(symbology, options, status, zint->errtxt, input.size(), elements);
    constexpr int kMostRows = sizeof zint->encoded_data / sizeof zint->encoded_data[0];
    constexpr int kMostColumns = 8 * sizeof zint->encoded_data[0];
    if (zint->rows < 1 || zint->rows > kMostRows || zint->width < 1 || zint->width > kMostColumns)
        fail(std::string(info.displayName) + ": the library returned no symbol");

    MatrixSymbol symbol;
    symbol.symbology = symbology;
    symbol.width = zint->width;
    symbol.rows = zint->rows;
    symbol.linear = info.linear;
    symbol.modules.resize(static_cast<std::size_t>(symbol.width) * symbol.rows);
    for (int row = 0; row < symbol.rows; ++row)
        for (int x = 0; x < symbol.width; ++x)
            symbol.modules[static_cast<std::size_t>(row) * symbol.width + x] =
                zintModule(*zint, row, x) ? 1 : 0;
    symbol.rowHeights.assign(symbol.rows, family == Family::PDF417 ? kPdf417RowHeight : 1);

    if (info.gs1) {
        symbol.carried = gs1Transmitted(elements);
        symbol.humanReadable = gs1HumanReadable(elements);
    } else {
        symbol.carried = input;
        symbol.humanReadable = input;
    }

    symbol.size = sizeOf(family, symbol);
    symbol.errorCorrection = family == Family::QR ? qrLevel(symbol) : options.errorCorrection.value_or(-1);
    if (symbol.size >= 0)
        symbol.notes.push_back({MatrixNote::Size, symbolSizes(symbology)[symbol.size]});
    if (symbol.errorCorrection >= 0)
        symbol.notes.push_back(
            {MatrixNote::ErrorCorrection, errorCorrectionLevels(symbology)[symbol.errorCorrection]});
    for (const std::string& ai : gs1SeparatedAis(elements))
        symbol.notes.push_back({MatrixNote::Separator, ai});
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
