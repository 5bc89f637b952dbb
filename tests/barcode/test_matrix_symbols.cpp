// QR Code, Data Matrix, PDF417 and Aztec Code through libzint: values read
// back by zxing-cpp (and zbar for QR Code), grids compared with the zint
// tool's, options, capacity limits and their messages.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Barcode.h"
#include "MatrixOracle.h"
#include "MatrixSymbol.h"
#include "Symbology.h"
#include "Utf8.h"

using namespace halvex;

namespace {

using S = MatrixSymbology;
using oracle::kLatin1Text;
using oracle::repeated;
using oracle::shown;

std::string bytesFrom(unsigned first, unsigned last) {
    std::string text;
    for (unsigned c = first; c <= last; ++c)
        text += static_cast<char>(c);
    return text;
}

std::string messageOf(S symbology, const std::string& value, const MatrixOptions& options = {}) {
    try {
        encodeMatrix(symbology, value, options);
    } catch (const EBarcodeError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

// Every value is read back as typed by zxing-cpp; QR Codes by zbar too.
// Text whose characters all have a Latin-1 byte is carried as those bytes
// without an ECI, any other under the UTF-8 ECI (26), which the reader
// reports.  The long values are the largest each symbology holds (the
// standard's capacity tables), which the smallest fitting symbol takes.
TEST(MatrixSymbols, ReadBackByIndependentDecoders) {
    constexpr int none = 0, utf8 = 26;
    const std::string cyrillic = "Склад №4 — 120 €";
    const std::string cjk = "点茗";
    struct Case {
        S symbology;
        std::string value;
        MatrixOptions options;
        int eci;
        const char* why;
    } cases[] = {
        {S::QRCode, "https://example.com/halvex?item=42&lang=de", {}, none, "a web address"},
        {S::QRCode, "Grüße", {}, none, "Latin-1 bytes, no ECI: QR Code's default character set"},
        {S::QRCode, kLatin1Text, {}, none, "Latin-1 letters and signs"},
        {S::QRCode,
         cyrillic,
         {},
         utf8,
         "Cyrillic, the numero sign, a dash and the euro sign: UTF-8 under its ECI"},
        {S::QRCode, cjk, {}, utf8, "CJK characters: UTF-8, not Shift JIS"},
        {S::QRCode, latin1ToUtf8(bytesFrom(0, 255)), {}, none, "every Latin-1 character, NUL included"},
        {S::QRCode,
         repeated(1273, "é"),
         {3, {}},
         none,
         "ISO/IEC 18004 table 7: version 40-H holds 1273 bytes"},
        {S::QRCode, std::string(7089, '7'), {0, {}}, none, "version 40-L holds 7089 digits"},
        {S::QRCode, std::string(4296, 'Z'), {0, {}}, none, "version 40-L holds 4296 alphanumerics"},
        {S::DataMatrix, "Halvex Barcode 1.0", {}, none, "ASCII"},
        {S::DataMatrix, "Grüße", {}, none, "Latin-1 bytes (upper shift or base 256)"},
        {S::DataMatrix, cyrillic, {}, utf8, "UTF-8 under its ECI"},
        {S::DataMatrix, cjk, {}, utf8, "UTF-8 under its ECI"},
        {S::DataMatrix, latin1ToUtf8(bytesFrom(0, 255)), {}, none, "every Latin-1 character"},
        {S::DataMatrix,
         repeated(1556, "\xC2\x80"),
         {},
         none,
         "ISO/IEC 16022 table 7: 144x144 holds 1556 bytes"},
        {S::DataMatrix, std::string(3116, '3'), {}, none, "144x144 holds 3116 digits"},
        {S::PDF417, "Halvex Barcode 1.0", {}, none, "ASCII"},
        {S::PDF417, "Grüße", {}, none, "Latin-1 bytes (byte compaction)"},
        {S::PDF417, cyrillic, {}, utf8, "UTF-8 under its ECI"},
        {S::PDF417, cjk, {}, utf8, "UTF-8 under its ECI"},
        {S::PDF417, latin1ToUtf8(bytesFrom(0, 255)), {}, none, "every Latin-1 character"},
        {S::PDF417, repeated(1108, "ÿ"), {0, {}}, none, "ISO/IEC 15438: 1108 bytes at security level 0"},
        {S::PDF417, std::string(2710, '5'), {0, {}}, none, "2710 digits at security level 0"},
        {S::Aztec, "Halvex Barcode 1.0", {}, none, "ASCII"},
        {S::Aztec, "Grüße", {}, none, "Latin-1 bytes (binary shift)"},
        {S::Aztec, cyrillic, {}, utf8, "UTF-8 under its ECI"},
        {S::Aztec, cjk, {}, utf8, "UTF-8 under its ECI"},
        {S::Aztec, latin1ToUtf8(bytesFrom(0, 255)), {}, none, "every Latin-1 character"},
        {S::Aztec, repeated(1914, "\xC2\xA0"), {}, none, "ISO/IEC 24778: 32 layers at 23% hold 1914 bytes"},
        {S::Aztec, std::string(3832, '9'), {}, none, "32 layers at 23% hold 3832 digits"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        const MatrixSymbol symbol = encodeMatrix(c.symbology, c.value, c.options);
        EXPECT_EQ(symbol.carried, c.value);
        EXPECT_EQ(symbol.humanReadable, c.value);
        EXPECT_EQ(symbol.eci, c.eci);
        ASSERT_EQ(symbol.modules.size(), static_cast<std::size_t>(symbol.width) * symbol.rows);
        const oracle::GrayImage image = oracle::renderMatrix(symbol, 3);
        const auto read = oracle::readMatrix(image, oracle::zxingFormat(c.symbology));
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        EXPECT_EQ(shown(read->text), shown(c.value));
        EXPECT_EQ(read->eci, c.eci != none) << "the ECI zxing-cpp finds";
        if (c.symbology == S::QRCode && c.value.find('\0') == std::string::npos && c.value.size() < 100) {
            // zbar's own reading of the text, character set and all.
            const auto zbar = oracle::decodeZbar(image, false, true);
            ASSERT_TRUE(zbar) << "zbar reads nothing";
            EXPECT_EQ(shown(zbar->text), shown(c.value));
        }
    }
}

// The grid read out of libzint is the one the zint tool prints for the
// same data and options: rows top first, modules left to right.
TEST(MatrixSymbols, GridIsTheZintToolsGrid) {
    struct Case {
        S symbology;
        std::string value;
        MatrixOptions options;
        std::vector<std::string> zintArguments;
        const char* why;
    } cases[] = {
        {S::QRCode, "Halvex", {}, {"-b", "58"}, "QR Code, automatic size and level"},
        {S::QRCode, "Halvex", {2, 6}, {"-b", "58", "--secure=3", "--vers=7"}, "QR Code Q, version 7"},
        {S::QRCode, kLatin1Text, {}, {"-b", "58"}, "QR Code, Latin-1 text as its bytes, no ECI"},
        {S::QRCode, "Склад №4 — 120 €", {}, {"-b", "58", "--eci=26"}, "QR Code, UTF-8 under ECI 26"},
        {S::DataMatrix, "点茗", {}, {"-b", "71", "--square", "--eci=26"}, "Data Matrix, UTF-8 under ECI 26"},
        {S::Aztec, "Grüße", {}, {"-b", "92"}, "Aztec Code, Latin-1 bytes, no ECI"},
        {S::DataMatrix, "Halvex", {}, {"-b", "71", "--square"}, "Data Matrix, square by default"},
        {S::DataMatrix, "Halvex", {{}, 27}, {"-b", "71", "--vers=28"}, "Data Matrix 12x36"},
        {S::PDF417, "Halvex", {}, {"-b", "55"}, "PDF417, automatic"},
        {S::PDF417,
         "Halvex Barcode",
         {6, 3},
         {"-b", "55", "--secure=6", "--cols=4"},
         "PDF417 level 6, 4 columns"},
        {S::Aztec, "Halvex", {}, {"-b", "92"}, "Aztec Code, automatic"},
        {S::Aztec, "Halvex", {3, 6}, {"-b", "92", "--secure=4", "--vers=7"}, "Aztec Code 50%, 3 layers"},
        // zxing-cpp and zbar read no FNC4: the zint tool's bars are the oracle.
        {S::Code128, kLatin1Text, {}, {"-b", "20"}, "Code 128, Latin-1 text as its bytes through FNC4"},
        {S::Code128,
         "A\x01"
         "B\x7F"
         "c\tD\x1D",
         {},
         {"-b", "20", "--binary"},
         "Code 128, control characters and DEL: sets A and B with shifts"},
        {S::Code128, "Ab1234567890x", {}, {"-b", "20", "--binary"}, "Code 128, set C for the digit run"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        const MatrixSymbol symbol = encodeMatrix(c.symbology, c.value, c.options);
        std::vector<std::string> arguments = c.zintArguments;
        arguments.push_back("-d");
        arguments.push_back(c.value);
        const auto zint = oracle::zintDump(arguments);
        ASSERT_TRUE(zint) << "the zint tool failed";
        EXPECT_TRUE(oracle::sameRows(*zint, symbol))
            << "ours " << symbol.width << "x" << symbol.rows << ", zint's rows: " << zint->size();
    }
}

// A size asked for is the size made, and the size the result reports; the
// symbol still reads.
TEST(MatrixSymbols, ChosenSizes) {
    struct Case {
        S symbology;
        const char* size;
        int width;
        int rows;
        const char* why;
    } cases[] = {
        {S::QRCode, "1", 21, 21, "ISO/IEC 18004: version v is 17 + 4v modules"},
        {S::QRCode, "10", 57, 57, ""},
        {S::QRCode, "40", 177, 177, ""},
        {S::DataMatrix, "10x10", 10, 10, "ISO/IEC 16022 table 7, smallest square"},
        {S::DataMatrix, "144x144", 144, 144, "largest square"},
        {S::DataMatrix, "8x18", 18, 8, "smallest rectangle, rows x columns"},
        {S::DataMatrix, "16x48", 48, 16, "largest rectangle"},
        {S::PDF417, "1", 86, -1, "ISO/IEC 15438: 69 + 17 modules a data column"},
        {S::PDF417, "30", 579, -1, "most columns"},
        {S::Aztec, "compact-1", 15, 15, "ISO/IEC 24778: compact, 11 + 4 x layers"},
        {S::Aztec, "compact-4", 27, 27, ""},
        {S::Aztec, "1", 19, 19, "full range, one layer: as wide as compact-2"},
        {S::Aztec, "3", 27, 27, "full range, as wide as compact-4"},
        {S::Aztec, "4", 31, 31, "reference grid lines begin to add modules"},
        {S::Aztec, "32", 151, 151, "largest"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + matrixInfo(c.symbology).name + " " + c.size + " " +
                     c.why);
        MatrixOptions options;
        options.size = symbolSizeByName(c.symbology, c.size);
        const MatrixSymbol symbol = encodeMatrix(c.symbology, "2024", options);  // fits the smallest
        EXPECT_EQ(symbol.width, c.width);
        if (c.rows > 0) {
            EXPECT_EQ(symbol.rows, c.rows);
        }
        EXPECT_EQ(symbol.size, *options.size);
        EXPECT_EQ(symbol.notes.front(), (MatrixNote{MatrixNote::Size, c.size}));
        const auto read =
            oracle::readMatrix(oracle::renderMatrix(symbol, 3), oracle::zxingFormat(c.symbology));
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        EXPECT_EQ(read->text, "2024");
    }
}

// The level in the symbol, as zxing-cpp reads it from the symbol's own
// format information; for QR Code the result reports the level it finds in
// the grid, also when libzint chose it.
TEST(MatrixSymbols, ErrorCorrectionLevels) {
    struct Case {
        S symbology;
        std::string value;
        std::optional<int> level;
        const char* readLevel;  // zxing-cpp's report; nullptr when it reports none
        int reported;           // MatrixSymbol::errorCorrection
        const char* why;
    } cases[] = {
        {S::QRCode, "Halvex", 0, "L", 0, ""},
        {S::QRCode, "Halvex", 1, "M", 1, ""},
        {S::QRCode, "Halvex", 2, "Q", 2, ""},
        {S::QRCode, "Halvex", 3, "H", 3, ""},
        {S::QRCode, "Halvex", {}, "H", 3, "libzint raises the level while version 1 still holds the value"},
        {S::QRCode, std::string(17, 'a'), {}, "L", 0, "17 bytes fill version 1-L"},
        {S::PDF417, "Halvex", 0, "0", 0, ""},
        {S::PDF417, "Halvex", 8, "8", 8, ""},
        {S::PDF417, "Halvex", {}, "2", -1, "libzint's choice for few code words, not read from the grid"},
        {S::Aztec, "Halvex", 0, nullptr, 0, ""},
        {S::Aztec, "Halvex", 3, nullptr, 3, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        MatrixOptions options;
        options.errorCorrection = c.level;
        const MatrixSymbol symbol = encodeMatrix(c.symbology, c.value, options);
        EXPECT_EQ(symbol.errorCorrection, c.reported);
        const auto read =
            oracle::readMatrix(oracle::renderMatrix(symbol, 3), oracle::zxingFormat(c.symbology));
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        EXPECT_EQ(read->text, c.value);
        if (c.readLevel) {
            EXPECT_EQ(read->errorLevel, c.readLevel);
        }
    }
}

// Values that do not fit, each refused with what was asked and how much was
// given: one more byte than the capacity, a size chosen too small, and a
// value longer than any symbol holds, which is refused before libzint works
// on it.
TEST(MatrixSymbols, ValuesThatDoNotFit) {
    const std::string huge(10 * 1024 * 1024, 'x');
    struct Case {
        S symbology;
        std::string value;
        MatrixOptions options;
        const char* message;
        const char* why;
    } cases[] = {
        {S::QRCode,
         repeated(1274, "é"),
         {3, {}},
         "The value is too long for QR Code at error correction level H: 1274 bytes do not fit in the "
         "largest "
         "symbol (version 40)",
         "one byte over version 40-H"},
        {S::QRCode,
         repeated(425, "€"),
         {3, {}},
         "The value is too long for QR Code at error correction level H: 1275 bytes do not fit in the "
         "largest symbol (version 40)",
         "UTF-8 counts its bytes: three a euro sign"},
        {S::QRCode,
         std::string(2954, 'a'),
         {},
         "The value is too long for QR Code: 2954 bytes do not fit in the largest symbol (version 40)",
         "one byte over version 40-L, level left to libzint"},
        {S::QRCode,
         std::string(18, 'a'),
         {0, 0},
         "The value is too long for QR Code version 1 at error correction level L: 18 bytes do not fit",
         "version 1-L holds 17 bytes"},
        {S::DataMatrix,
         repeated(1557, "\xC2\x80"),
         {},
         "The value is too long for Data Matrix: 1557 bytes do not fit in the largest symbol (144x144)",
         "one byte over 144x144"},
        {S::DataMatrix,
         "Halvex",
         {{}, 0},
         "The value is too long for Data Matrix 10x10: 6 bytes do not fit",
         "10x10 holds 3 letters"},
        {S::PDF417,
         repeated(1109, "ÿ"),
         {0, {}},
         "The value is too long for PDF417 at security level 0: 1109 bytes do not fit in the largest symbol",
         "one byte over the most at level 0"},
        {S::PDF417,
         "Halvex",
         {8, 2},
         "The value is too long for PDF417 with 3 columns at security level 8: it would need 6 columns",
         "level 8's 512 check words need more than 3 columns of 90 rows; libzint would widen the symbol"},
        {S::Aztec,
         repeated(1916, "\xC2\xA0"),
         {},
         "The value is too long for Aztec Code: 1916 bytes do not fit in the largest symbol (32 layers)",
         "libzint 2.11 fits one byte more than ISO/IEC 24778's 1914 at 23%"},
        {S::Aztec,
         std::string(100, 'a'),
         {{}, 0},
         "The value is too long for Aztec Code compact with 1 layer: 100 bytes do not fit",
         ""},
        {S::QRCode,
         huge,
         {},
         "The value is too long for QR Code: 10485760 bytes; no QR Code symbol holds more than 7089 digits",
         "10 MB: refused by length alone"},
        {S::DataMatrix,
         huge,
         {},
         "The value is too long for Data Matrix: 10485760 bytes; no Data Matrix symbol holds more than 3116 "
         "digits",
         ""},
        {S::PDF417,
         huge,
         {},
         "The value is too long for PDF417: 10485760 bytes; no PDF417 symbol holds more than 2710 digits",
         ""},
        {S::Aztec,
         huge,
         {},
         "The value is too long for Aztec Code: 10485760 bytes; no Aztec Code symbol holds more than 3832 "
         "digits",
         ""},
        {S::QRCode,
         std::string(7090, '1'),
         {},
         "The value is too long for QR Code: 7090 bytes; no QR Code symbol holds more than 7089 digits",
         "one digit over the most any QR Code holds"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(messageOf(c.symbology, c.value, c.options), c.message);
    }
}

// Options a symbology does not have, out-of-range choices and empty values
// are refused with the choices named.
TEST(MatrixSymbols, BadOptionsAndEmptyValues) {
    struct Case {
        S symbology;
        std::string value;
        MatrixOptions options;
        const char* message;
    } cases[] = {
        {S::QRCode, "", {}, "The value is empty"},
        {S::Aztec, "", {}, "The value is empty"},
        {S::GS1_128, "", {}, "The value is empty"},
        {S::QRCode, "caf\xe9", {}, "The value is not UTF-8 text: byte 0xE9 at byte 4"},
        {S::Aztec, "Gr\xC3", {}, "The value is not UTF-8 text: byte 0xC3 at byte 3"},
        {S::QRCode,
         "x",
         {4, {}},
         "QR Code has no error correction choice 4; the choices are 0 to 3 (L, M, Q or H)"},
        {S::QRCode,
         "x",
         {-1, {}},
         "QR Code has no error correction choice -1; the choices are 0 to 3 (L, M, Q or H)"},
        {S::QRCode, "x", {{}, 40}, "QR Code has no size choice 40; the choices are 0 to 39 (1 to 40)"},
        {S::PDF417, "x", {9, {}}, "PDF417 has no error correction choice 9; the choices are 0 to 8"},
        {S::DataMatrix,
         "x",
         {0, {}},
         "Data Matrix has no error correction level to choose: its size sets it"},
        {S::GS1_128, "(01)09501101530003", {0, {}}, "GS1-128 has no error correction level to choose"},
        {S::GS1_128, "(01)09501101530003", {{}, 0}, "GS1-128 has no symbol size to choose"},
        {S::Aztec,
         "x",
         {{}, 36},
         "Aztec Code has no size choice 36; the choices are 0 to 35 (compact-1 to compact-4 or 1 to 32)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(messageOf(cases[i].symbology, cases[i].value, cases[i].options), cases[i].message);
    }
}

// Levels and sizes by the names a user types; unknown ones name the choices.
TEST(MatrixSymbols, ChoicesByName) {
    EXPECT_EQ(errorCorrectionByName(S::QRCode, "h"), 3);
    EXPECT_EQ(errorCorrectionByName(S::GS1QRCode, "L"), 0);
    EXPECT_EQ(errorCorrectionByName(S::PDF417, "8"), 8);
    EXPECT_EQ(errorCorrectionByName(S::Aztec, "36%"), 2);
    EXPECT_EQ(errorCorrectionByName(S::Aztec, "36"), 2);
    EXPECT_EQ(symbolSizeByName(S::QRCode, "40"), 39);
    EXPECT_EQ(symbolSizeByName(S::DataMatrix, "16X48"), 29);
    EXPECT_EQ(symbolSizeByName(S::GS1DataMatrix, "24x24"), 7);
    EXPECT_EQ(symbolSizeByName(S::Aztec, "Compact-2"), 1);
    EXPECT_EQ(symbolSizeByName(S::Aztec, "2"), 5);

    struct Case {
        std::function<int()> lookUp;
        const char* message;
    } cases[] = {
        {[] { return errorCorrectionByName(S::QRCode, "X"); },
         "QR Code has no error correction level \"X\"; choose L, M, Q or H"},
        {[] { return errorCorrectionByName(S::Aztec, "20%"); },
         "Aztec Code has no error correction level \"20%\"; choose 10%, 23%, 36% or 50%"},
        {[] { return errorCorrectionByName(S::DataMatrix, "L"); },
         "Data Matrix has no error correction level to choose"},
        {[] { return symbolSizeByName(S::QRCode, "41"); }, "QR Code has no size \"41\"; choose 1 to 40"},
        {[] { return symbolSizeByName(S::DataMatrix, "11x11"); },
         "Data Matrix has no size \"11x11\"; choose 10x10 to 144x144 or 8x18 to 16x48"},
        {[] { return symbolSizeByName(S::Aztec, "compact-5"); },
         "Aztec Code has no size \"compact-5\"; choose compact-1 to compact-4 or 1 to 32"},
        {[] { return symbolSizeByName(S::GS1_128, "1"); }, "GS1-128 has no symbol size to choose"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        try {
            cases[i].lookUp();
            ADD_FAILURE() << "no error";
        } catch (const EBarcodeError& error) {
            EXPECT_STREQ(error.what(), cases[i].message);
        }
    }
}

// The first command-line names keep their places (a settings file and a
// label design hold them); every name, display name and alias of every
// symbology leads back to it alone, so that no two names compete.
TEST(MatrixSymbols, NamesLookUp) {
    const char* first[] = {"QRCode",  "DataMatrix",     "PDF417",     "Aztec",
                           "GS1-128", "GS1-DataMatrix", "GS1-QRCode", "Code128"};
    for (std::size_t i = 0; i < std::size(first); ++i)
        EXPECT_STREQ(matrixInfo(static_cast<S>(i)).name, first[i]);
    for (int i = 0; i < SymbologyCount; ++i) {
        const Symbology symbology = symbologyOfIndex(i);
        std::vector<std::string> names = symbologyNames(symbology);
        if (const auto engine = symbology.engine())
            names.push_back(SymbologyInfo[*engine].Name);
        for (const std::string& name : names)
            EXPECT_EQ(symbologyByName(name), symbology) << name;
    }
}

// Names as users type them: case, spaces and hyphens do not count; a name
// that is close to one is answered with it.
TEST(MatrixSymbols, ForgivingNames) {
    const struct {
        const char* typed;
        Symbology expected;
        const char* why;
    } cases[] = {
        {"EAN-13", bcCodeEAN13, "the standard's spelling of the engine's EAN13"},
        {"ean13", bcCodeEAN13, "small letters"},
        {"UPCA", bcCodeUPC_A, "no underscore"},
        {"Code 128B", bcCode128B, "a space"},
        {"ITF-14", S::Itf14, "libzint's ITF-14"},
        {"itf14", S::Itf14, "without the hyphen"},
        {"C25INTER", bcCode_2_5_interleaved, "libzint's name of Interleaved 2 of 5"},
        {"Interleaved 2 of 5", bcCode_2_5_interleaved, "the standard's name"},
        {"EXCODE39", bcCode39Extended, "libzint's name of Extended Code 39"},
        {"RM4SCC", S::RoyalMail, "libzint's name of Royal Mail 4-State"},
        {"IMb", S::IntelligentMail, "USPS's own short name"},
        {"qr code", S::QRCode, "the display name in small letters"},
        {"QRCode ", S::QRCode, "a space left at the end"},
        {"GS1 DataBar", S::DataBar, "GS1's name of DataBar Omnidirectional"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(symbologyByName(c.typed), c.expected) << c.typed << ": " << c.why;
    EXPECT_FALSE(symbologyByName("QR"));
    EXPECT_FALSE(symbologyByName("EAN-14+"));

    const struct {
        const char* typed;
        std::optional<std::string> suggested;
        const char* why;
    } close[] = {
        {"QRCod", "QRCode", "a letter short"},
        {"Datamatrx", "DataMatrix", "a letter left out"},
        {"Code129", "Code128", "a digit off"},
        {"Aztex", "Aztec", "a letter wrong"},
        {"Pharmcode", "Pharmacode", "a letter short of a long name"},
        {"Hello world", std::nullopt, "nothing like a symbology"},
        {"", std::nullopt, "no name at all"},
    };
    for (const auto& c : close)
        EXPECT_EQ(closestSymbologyName(c.typed), c.suggested) << c.typed << ": " << c.why;
}

// Row heights: matrix symbols are square modules, PDF417 rows 3 modules tall;
// GS1-128 is one row marked linear, and its module string, drawn by the
// engine's own bar drawing, reads as the element string.
TEST(MatrixSymbols, RowsAndTheLinearModuleString) {
    const MatrixSymbol qr = encodeMatrix(S::QRCode, "Halvex");
    EXPECT_FALSE(qr.linear);
    EXPECT_EQ(qr.rowHeights, std::vector<int>(21, 1));
    EXPECT_EQ(qr.height(), 21);

    const MatrixSymbol pdf = encodeMatrix(S::PDF417, "Halvex");
    EXPECT_EQ(pdf.rowHeights, std::vector<int>(pdf.rows, 3));
    EXPECT_EQ(pdf.height(), 3 * pdf.rows);
    EXPECT_THROW(linearModules(pdf), EBarcodeError);

    const MatrixSymbol gs1 = encodeMatrix(S::GS1_128, "(01)09501101530003(10)AB-12");
    ASSERT_TRUE(gs1.linear);
    ASSERT_EQ(gs1.rows, 1);
    const std::string modules = linearModules(gs1);
    TKelBarcode barcode;
    barcode.SetTyp(bcCode128B);
    barcode.SetRatio(2.0);
    barcode.MakeModules();
    int width = 0;
    for (char code : modules) {
        int w = 0;
        TBarLineType line;
        barcode.OneBarProps(code, w, line);
        width += w;
    }
    EXPECT_EQ(width, gs1.width);
    const auto read = oracle::readMatrix(oracle::scale(oracle::renderModules(barcode, modules), 3),
                                         ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->symbology, "]C1");
    EXPECT_EQ(read->text, "010950110153000310AB-12");
}

// Options as words, as a label design keeps them: read into the options,
// and written back as the same words; a word at fault named.
TEST(MatrixSymbols, OptionsAsWords) {
    const struct {
        S symbology;
        const char* text;
        MatrixOptions options;
    } cases[] = {
        {S::QRCode, "ecc=H size=5 mask=3", {.errorCorrection = 3, .size = 4, .mask = 3}},
        {S::MicroQR, "size=M2 ecc=M", {.errorCorrection = 1, .size = 1}},
        {S::Itf14, "bearer=bars", {.bearer = Bearer::Bars}},
        {S::MaxiCode, "mode=3", {.mode = 3}},
        {S::DataMatrix, "eci=4", {.eci = 4}},
        {S::Logmars, "check=yes", {.checkDigit = true}},
        {S::Gs1DigitalLinkQR, "domain=https://id.example.com", {.domain = "https://id.example.com"}},
        {S::RMQR, "size=R7x43", {.size = 0}},
        {S::Code128, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(matrixOptionsFromText(c.symbology, c.text), c.options);
        const std::string words = matrixOptionsText(c.symbology, c.options);
        EXPECT_EQ(matrixOptionsFromText(c.symbology, words), c.options) << words;
    }
    const struct {
        S symbology;
        const char* text;
        const char* message;
    } faults[] = {
        {S::QRCode, "ecc", "The option \"ecc\" wants a value after '='"},
        {S::QRCode, "mode=2", "QR Code has no mode to choose; MaxiCode has"},
        {S::MaxiCode, "mode=two", "The option mode wants a whole number, not \"two\""},
        {S::Itf14, "bearer=box", "The bearer bars are none, bars or frame, not \"box\""},
        {S::QRCode, "colour=red", "There is no option \"colour\""},
        {S::MicroQR, "size=M5", "Micro QR Code has no size \"M5\""},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        try {
            matrixOptionsFromText(f.symbology, f.text);
            ADD_FAILURE() << "taken";
        } catch (const EBarcodeError& error) {
            EXPECT_NE(std::string(error.what()).find(f.message), std::string::npos) << error.what();
        }
    }
}

// The mask asked for is the mask in the symbol: QR Code's format
// information beside the top-left finder (ISO/IEC 18004, 7.9), its 15 bits
// masked with 101010000010010, bits 10 to 12 naming the pattern; and the
// symbol still reads as its value.
TEST(MatrixSymbols, TheMaskAskedForIsTheSymbolsMask) {
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        const MatrixSymbol symbol = encodeMatrix(S::QRCode, "HALVEX MASK", {.mask = mask});
        int bits = 0;
        const int at[][2] = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                             {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
        for (const auto& [x, y] : at)
            bits = (bits << 1) | (symbol.dark(x, y) ? 1 : 0);
        EXPECT_EQ(((bits ^ 0x5412) >> 10) & 7, mask);
        const auto read = oracle::readMatrix(oracle::renderMatrix(symbol), oracle::zxingFormat(S::QRCode));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, "HALVEX MASK");
    }
}

// A size asked for is the symbol's size, read back from its dimensions
// where they tell it: Micro QR M1 to M4 are 11 to 17 modules a side, rMQR
// R{rows}x{columns}, Han Xin version v 21 + 2v, Grid Matrix version v
// 12v + 6 (two macromodules of 6 a version).
TEST(MatrixSymbols, TheSizeAskedForIsTheSymbolsSize) {
    const struct {
        S symbology;
        const char* size;
        int width;
        int rows;
    } cases[] = {
        {S::MicroQR, "M3", 15, 15},   {S::RMQR, "R11x43", 43, 11},  {S::HanXin, "5", 31, 31},
        {S::GridMatrix, "7", 90, 90}, {S::GridMatrix, "1", 18, 18}, {S::CodeOne, "C", 32, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(matrixInfo(c.symbology).name) + " " + c.size);
        const int size = symbolSizeByName(c.symbology, c.size);
        const MatrixSymbol symbol = encodeMatrix(c.symbology, "12", {.size = size});
        EXPECT_EQ(symbol.width, c.width);
        EXPECT_EQ(symbol.rows, c.rows);
        EXPECT_EQ(symbol.size, size);
        EXPECT_NE(std::find(symbol.notes.begin(), symbol.notes.end(), MatrixNote{MatrixNote::Size, c.size}),
                  symbol.notes.end());
    }
}

// An ECI asked for carries the text in that character set: ISO 8859-2
// (ECI 4) holds Slovenian letters Latin-1 has not; the symbol says so and
// reads back as the text typed.
TEST(MatrixSymbols, AnEciAskedForCarriesTheTextInItsCharacterSet) {
    const std::string text = "Plačilo čšž";
    for (const S symbology : {S::QRCode, S::DataMatrix, S::Aztec}) {
        SCOPED_TRACE(matrixInfo(symbology).name);
        const MatrixSymbol symbol = encodeMatrix(symbology, text, {.eci = 4});
        EXPECT_EQ(symbol.eci, 4);
        const auto read = oracle::readMatrix(oracle::renderMatrix(symbol), oracle::zxingFormat(symbology));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->eci);
        EXPECT_EQ(read->text, text);
        // Its bytes are ISO 8859-2's: 'č' is 0xE8 there.
        EXPECT_NE(read->bytes.find('\xE8'), std::string::npos) << oracle::shown(read->bytes);
    }
}
