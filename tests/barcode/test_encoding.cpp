// TKelBarcode::Encode: what each encoder reports that the symbol carries and
// what it did to the value.  Where a decoder reads the symbology, what the
// symbol carries is what zxing-cpp reads from the module string (zbar for
// the add-ons, after an EAN-13); the notes, what the value asked for, and
// the symbologies no decoder reads come from the standards and worked
// examples named in each row.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "EncoderTestSupport.h"
#include "ZxingFormat.h"

using namespace halvex;

namespace {

using N = TEncodingNote;

// Chooses how the first test confirms a row's carried string beyond the report itself. The switch
// on it decodes the drawn modules with zxing-cpp, expects zxing-cpp to find nothing, decodes them
// with zbar behind an EAN-13, or leaves the report alone as the check. A NoRead or None row still
// has its carried, intended and notes compared; only the read-back differs.
enum class Oracle {
    Zxing,           // zxing-cpp reads `carried`
    NoRead,          // zxing-cpp reads nothing (the row says why)
    ZbarAfterEan13,  // zbar reads `carried` as the add-on of an EAN-13
    None,            // no decoder reads the symbology
};

// One row of kCases. type, value and checksum go to enc::setUp. carried, intended and notes are
// compared with the TEncoding that Encode returns. oracle picks the read-back, and why is printed
// in the scoped trace of any failure in that row.
struct Case {
    TBarcodeType type;
    const char* value;
    bool checksum;
    const char* carried;
    // Replaced by carried at the comparison in the first test, so only rows whose value asked for
    // more than was drawn spell it out. For example, Code 128A "Ab" carries "A " and gives "Ab"
    // here.
    const char* intended;  // nullptr: the same as carried
    // Compared as a whole vector, so count and order both matter. EAN-8 "123" with Checksum
    // expects Padded before CheckDigit, and an empty list means Encode must report no note at all.
    std::vector<TEncodingNote> notes;
    Oracle oracle;
    // Free text for the trace only; no check reads it.
    const char* why;
};

// clang-format off
const std::vector<Case> kCases = {
    // Code 128 and EAN-128 (ISO/IEC 15417; GS1-128 for the mod-10 digit).
    {bcCode128A, "Ab", false, "A ", "Ab", {{N::AsSpaces, "b", ""}}, Oracle::Zxing,
     "set A has no lower case (table 1); the engine draws value 0, the space"},
    {bcCode128A, "a\x01" "b", false, "   ", "a\x01" "b", {{N::AsSpaces, "a\x01" "b", ""}}, Oracle::Zxing,
     "the engine takes no control characters either; each character listed once"},
    {bcCode128B, "Hello", false, "Hello", nullptr, {}, Oracle::Zxing, "set B: all printable ASCII"},
    {bcCode128B, "\xE9x\xE9", false, " x ", "\xE9x\xE9", {{N::AsSpaces, "\xE9", ""}}, Oracle::Zxing,
     "bytes above '~' are outside set B; listed once"},
    {bcCode128B, "~", true, "~", nullptr, {}, Oracle::Zxing,
     "Checksum adds no digit to plain Code 128: its mod-103 symbol is taken off by every reader"},
    {bcCode128C, "12345", false, "012345", nullptr, {{N::LeadingZero, "", ""}}, Oracle::Zxing,
     "set C encodes digit pairs: an odd count gets a 0 in front"},
    {bcCode128C, "1234", false, "1234", nullptr, {}, Oracle::Zxing, "an even count as it is"},
    {bcCode128C, "7", true, "07", nullptr, {{N::LeadingZero, "", ""}}, Oracle::Zxing,
     "plain Code 128C has no mod-10 digit"},
    {bcCodeEAN128A, "123", true, "1236", nullptr, {{N::CheckDigit, "6", ""}}, Oracle::Zxing,
     "mod 10 of 123: 3 x 3 + 2 + 1 x 3 = 14, 10 - 4 = 6"},
    {bcCodeEAN128A, "Ab", false, "A ", "Ab", {{N::AsSpaces, "b", ""}}, Oracle::Zxing, "as Code 128A"},
    {bcCodeEAN128B, "12345", true, "123457", nullptr, {{N::CheckDigit, "7", ""}}, Oracle::Zxing,
     "mod 10 of 12345: (5 + 3 + 1) x 3 + 4 + 2 = 33, 10 - 3 = 7"},
    {bcCodeEAN128C, "12345", true, "123457", nullptr, {{N::CheckDigit, "7", ""}}, Oracle::Zxing,
     "six digits with the check digit: no leading 0"},
    {bcCodeEAN128C, "1234", true, "012348", nullptr, {{N::CheckDigit, "8", ""}, {N::LeadingZero, "", ""}},
     Oracle::Zxing, "mod 10 of 1234: (4 + 2) x 3 + 3 + 1 = 22, 8; five digits then get a 0 in front"},
    {bcCodeEAN128C, "123", false, "0123", nullptr, {{N::LeadingZero, "", ""}}, Oracle::Zxing,
     "no check digit without Checksum"},

    // Code 39 and Code 93 (ISO/IEC 16388; ANSI/AIM BC5), plain and full ASCII.
    {bcCode39, "A_B", false, "AB", "A_B", {{N::Skipped, "_", ""}}, Oracle::Zxing,
     "'_' is not among the 43 characters"},
    {bcCode39, "CODE-39", true, "CODE-39", nullptr, {}, Oracle::Zxing,
     "the mod-43 check character is read and taken off, as by scanners set up for it"},
    {bcCode39, "abca", false, "", "abca", {{N::Skipped, "abc", ""}}, Oracle::NoRead,
     "no lower case; nothing is left to read between start and stop"},
    {bcCode39Extended, "Hi\xE9", false, "Hi", "Hi\xE9", {{N::Skipped, "\xE9", ""}}, Oracle::Zxing,
     "full ASCII covers bytes 0 to 127 only"},
    {bcCode39Extended, "a+b", true, "a+b", nullptr, {}, Oracle::Zxing,
     "+A, /K, +B in full ASCII; the check character taken off"},
    {bcCode39Extended, "\x01\x7F\xFF\x80\xFF", false, "\x01\x7F", "\x01\x7F\xFF\x80\xFF",
     {{N::Skipped, "\xFF\x80", ""}}, Oracle::Zxing, "$A and %T kept; the bytes above 127 listed once each"},
    {bcCode93, "CODE93", false, "CODE93", nullptr, {}, Oracle::Zxing, "C and K check characters taken off"},
    {bcCode93, "A B", true, "A B", nullptr, {}, Oracle::Zxing, "Checksum changes nothing: C and K are always drawn"},
    {bcCode93Extended, "a+b", false, "a+b", nullptr, {}, Oracle::Zxing, "full ASCII through the shift characters"},
    {bcCode93Extended, "x\xFFy\xFF", false, "xy", "x\xFFy\xFF", {{N::Skipped, "\xFF", ""}}, Oracle::Zxing,
     "bytes above 127 have no full ASCII pair"},

    // 2 of 5 (ISO/IEC 16390 for Interleaved), MSI, PostNet and Codabar.
    {bcCode_2_5_interleaved, "12345678", false, "12345678", nullptr, {}, Oracle::Zxing, "four digit pairs"},
    {bcCode_2_5_interleaved, "1234567", false, "123456", "1234567", {{N::LastDigitDropped, "7", ""}},
     Oracle::Zxing, "digits are drawn in pairs: the seventh has no partner"},
    {bcCode_2_5_interleaved, "12345", false, "1234", "12345", {{N::LastDigitDropped, "5", ""}}, Oracle::NoRead,
     "four digits left: zxing-cpp, like most scanners, takes Interleaved 2 of 5 from six"},
    {bcCode_2_5_interleaved, "7", false, "", "7", {{N::LastDigitDropped, "7", ""}}, Oracle::NoRead,
     "start and stop alone"},
    {bcCode_2_5_industrial, "1234", false, "1234", nullptr, {}, Oracle::None, "no check digit of its own"},
    {bcCode_2_5_matrix, "123", true, "123", nullptr, {}, Oracle::None, "Checksum adds nothing to Matrix 2 of 5"},
    {bcCodeMSI, "1234", false, "12344", nullptr, {{N::CheckDigit, "4", ""}}, Oracle::None,
     "MSI mod 10: 24 doubled is 48, 4 + 8 + 1 + 3 = 16, 10 - 6 = 4"},
    {bcCodePostNet, "12345", false, "12345", nullptr, {}, Oracle::None, "the engine draws no correction digit"},
    {bcCodeCodabar, "40156", false, "40156", nullptr, {}, Oracle::Zxing,
     "start A and stop B are not returned (ANSI/AIM BC3)"},
    {bcCodeCodabar, "12-34$5", true, "12-34$5", nullptr, {}, Oracle::Zxing, "Codabar has no check character here"},

    // EAN-8, EAN-13 and UPC-A (ISO/IEC 15420; GS1 worked examples).
    {bcCodeEAN8, "9638507", true, "96385074", nullptr, {{N::CheckDigit, "4", ""}}, Oracle::Zxing,
     "GS1 EAN-8 example 9638 5074"},
    {bcCodeEAN8, "123", true, "00001236", nullptr, {{N::Padded, "", ""}, {N::CheckDigit, "6", ""}}, Oracle::Zxing,
     "0000123: 3 x 3 + 2 + 1 x 3 = 14, check digit 6"},
    {bcCodeEAN8, "123456789", true, "34567890", nullptr, {{N::Cut, "12", ""}, {N::CheckDigit, "0", ""}},
     Oracle::Zxing, "EAN-8 keeps the last seven digits: 3 x 9 + 8 + 3 x 7 + 6 + 3 x 5 + 4 + 3 x 3 = 90"},
    {bcCodeEAN8, "96385074", false, "96385074", nullptr, {}, Oracle::Zxing, "the complete GS1 example as given"},
    {bcCodeEAN8, "96385075", false, "96385075", nullptr, {{N::NotCheckDigit, "5", "4"}}, Oracle::NoRead,
     "drawn as given; readers refuse the wrong check digit"},
    {bcCodeEAN8, "123", false, "00000123", nullptr, {{N::Padded, "", ""}}, Oracle::Zxing,
     "3 happens to be the check digit of 0000012: 2 x 3 + 1 = 7, 10 - 7 = 3"},
    {bcCodeEAN13, "400638133393", true, "4006381333931", nullptr, {{N::CheckDigit, "1", ""}}, Oracle::Zxing,
     "GS1 EAN-13 example 4 006381 333931"},
    {bcCodeEAN13, "123", true, "0000000001236", nullptr, {{N::Padded, "", ""}, {N::CheckDigit, "6", ""}},
     Oracle::Zxing, "000000000123: 3 x 3 + 2 + 1 x 3 = 14, check digit 6"},
    {bcCodeEAN13, "", true, "0000000000000", nullptr, {{N::Padded, "", ""}, {N::CheckDigit, "0", ""}},
     Oracle::Zxing, "all zeros; their check digit is 0"},
    {bcCodeEAN13, "124", false, "0000000000124", nullptr, {{N::Padded, "", ""}, {N::NotCheckDigit, "4", "3"}},
     Oracle::NoRead, "mod 10 of 000000000012 is 3; readers refuse 4"},
    {bcCodeEAN13, " 4006381333931 ", false, "4006381333931", nullptr, {}, Oracle::Zxing,
     "numeric values lose surrounding blanks before encoding"},
    {bcCodeUPC_A, "03600029145", true, "036000291452", nullptr, {{N::CheckDigit, "2", ""}}, Oracle::Zxing,
     "GS1 UPC-A example 0 36000 29145 2"},
    {bcCodeUPC_A, "03600029145", false, "003600029145", nullptr, {{N::Padded, "", ""}, {N::NotCheckDigit, "5", "3"}},
     Oracle::NoRead, "padded to twelve; mod 10 of 00360002914 is 3"},
    {bcCodeUPC_A, "1234567890123", true, "123456789012", nullptr, {{N::Cut, "23", ""}, {N::CheckDigit, "2", ""}},
     Oracle::Zxing, "the first eleven digits and their check digit"},
    {bcCodeUPC_A, "1234567890123", false, "123456789012", nullptr, {{N::Cut, "3", ""}}, Oracle::Zxing,
     "twelve digits drawn; the thirteenth is kept in Text only"},

    // UPC-E: number system, six digits and the check digit of the UPC-A
    // number they stand for (ISO/IEC 15420 zero suppression), the last two
    // carried by the parity.
    {bcCodeUPC_E0, "123456", true, "01234565", nullptr, {}, Oracle::Zxing,
     "012345000006 has check digit 5; the parity always carries it"},
    {bcCodeUPC_E0, "1234565", false, "01234565", nullptr, {}, Oracle::Zxing, "the seventh digit is the check digit"},
    {bcCodeUPC_E0, "1234567", false, "01234565", "01234567", {{N::NotCheckDigit, "7", "5"}}, Oracle::Zxing,
     "the parity carries the right check digit, not the one given"},
    {bcCodeUPC_E0, "42526", true, "00425261", nullptr, {{N::Padded, "", ""}}, Oracle::Zxing,
     "042526 stands for 004250000026: check digit 1"},
    {bcCodeUPC_E0, "12345678", true, "01234565", nullptr, {{N::Cut, "78", ""}}, Oracle::Zxing,
     "six digits drawn, the check digit computed"},
    {bcCodeUPC_E0, "123456", false, "00123457", "00123456", {{N::Padded, "", ""}, {N::NotCheckDigit, "6", "7"}},
     Oracle::Zxing, "padded to seven: 012345 stands for 001234000005, check digit 7"},
    {bcCodeUPC_E1, "425261", true, "14252611", nullptr, {}, Oracle::Zxing,
     "142100005261 has check digit 1 (GS1 zero-suppression example in number system 1)"},
    {bcCodeUPC_E1, "4252612", false, "14252611", "14252612", {{N::NotCheckDigit, "2", "1"}}, Oracle::Zxing,
     "the parity of number system 1 carries 1"},

    // The add-ons: scanners read their digits; the check digit is only in
    // the parity (ISO/IEC 15420 add-on symbols).
    {bcCodeUPC_Supp2, "12", true, "12", nullptr, {}, Oracle::ZbarAfterEan13, "12 mod 4 = 0: parity odd, odd"},
    {bcCodeUPC_Supp2, "7", false, "07", nullptr, {{N::Padded, "", ""}}, Oracle::ZbarAfterEan13, "padded to two"},
    {bcCodeUPC_Supp5, "52495", false, "52495", nullptr, {}, Oracle::ZbarAfterEan13, "check digit 1 in the parity"},
    {bcCodeUPC_Supp5, "1234567", true, "12345", nullptr, {{N::Cut, "67", ""}}, Oracle::ZbarAfterEan13,
     "five digits drawn"},
};
// clang-format on

std::optional<std::string> zxingRead(const TKelBarcode& b, const std::string& modules) {
    // Reader options follow the component, so zxing-cpp decodes each symbol with the settings the
    // rows expect of a scanner set up for it.
    oracle::ZxingOptions options;
    // Covers both Code 39 types, so the check-character option below stays off for every other
    // symbology whatever Checksum says.
    const bool code39 = b.Typ() == bcCode39 || b.Typ() == bcCode39Extended;
    // Full ASCII decoding is asked for only for bcCode39Extended, so the shift pairs of the
    // Extended rows come back as the single characters in carried, e.g. "a+b".
    options.code39Extended = b.Typ() == bcCode39Extended;
    // The mod-43 check is asked for only when the row set Checksum, so "CODE-39" with Checksum
    // reads back without its check character.
    options.validateCode39CheckSum = code39 && b.Checksum();
    // The module string is drawn as a picture of this component and decoded with the zxing-cpp
    // format that zxingFormat gives for its type.
    const auto read = oracle::decodeZxingWith(enc::picture(b, modules), zxingFormat(b.Typ()), options);
    // Only the decoded text is kept. A failed read becomes nullopt, which is what NoRead rows
    // expect and what fails a Zxing row.
    return read ? std::optional<std::string>(read->text) : std::nullopt;
}

// The add-on after the GS1 EAN-13 example, 9 modules apart; zbar prints
// the add-on first.
std::optional<std::string> zbarAddOnRead(const TKelBarcode& addOn, const std::string& modules) {
    // A second component holds the main symbol; only its module string is used below.
    TKelBarcode main;
    enc::setUp(main, bcCodeEAN13, "4006381333931");
    // The EAN-13 modules, the gap string and the add-on's modules are joined into one module
    // string. It is drawn with the add-on component's picture settings and then decoded by zbar.
    const auto read = oracle::decodeZbar(enc::picture(addOn, main.MakeData() + "330" + modules), true);
    // Must equal the value given to setUp above, since the suffix test below depends on it.
    const std::string mainDigits = "4006381333931";
    // zbar puts the add-on digits before the main digits. A read that does not end in the EAN-13
    // counts as no read rather than being trimmed into a wrong add-on.
    if (!read || !read->text.ends_with(mainDigits))
        return std::nullopt;
    // Strips the thirteen main digits. For example, "12" followed by "4006381333931" is 15
    // characters; taking off the last 13 leaves "12".
    return read->text.substr(0, read->text.size() - mainDigits.size());
}

// Failure context for a row: its index in kCases, the symbology name from SymbologyInfo,
// "checksum, " when the row set Checksum, then its why. Row 7 (Code 128C "7" with Checksum) ends
// in "checksum, plain Code 128C has no mod-10 digit".
std::string trace(std::size_t i, const Case& c) {
    return "row " + std::to_string(i) + ": " + SymbologyInfo[c.type].Name + " " +
           (c.checksum ? "checksum, " : "") + c.why;
}

}  // namespace

// Each row is encoded on a fresh component and checked against its row and against the read-back
// its oracle picks. After the loop, the test checks that every symbology has at least one row.
TEST(Encoding, CarriedDataAndNotesAsReadersAndStandardsHaveThem) {
    // One flag per TBarcodeType value, all false from the empty initializer. A row's type is used
    // as the index, so every type in kCases must lie below BarcodeTypeCount.
    bool seen[BarcodeTypeCount] = {};
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const Case& c = kCases[i];
        // Scoped to this iteration, so each failure below names its row.
        SCOPED_TRACE(trace(i, c));
        seen[c.type] = true;
        // A new component per row keeps one row's Text and settings from reaching the next.
        TKelBarcode b;
        enc::setUp(b, c.type, c.value, {c.checksum});
        const TEncoding encoding = b.Encode();
        EXPECT_EQ(encoding.carried, c.carried);
        // A null intended stands for carried.
        EXPECT_EQ(encoding.intended, c.intended ? c.intended : c.carried);
        EXPECT_EQ(encoding.notes, c.notes);
        switch (c.oracle) {
        case Oracle::Zxing:
            // The decoder must return exactly the reported carried string. For example, Code 128C
            // "12345" reads as "012345", leading zero included.
            EXPECT_EQ(zxingRead(b, encoding.modules), std::optional<std::string>(c.carried));
            break;
        // The symbol is drawn, but zxing-cpp must find nothing. For example, EAN-8 "96385075" ends
        // in 5 where the check digit is 4.
        case Oracle::NoRead: EXPECT_EQ(zxingRead(b, encoding.modules), std::nullopt); break;
        case Oracle::ZbarAfterEan13:
            // Add-on rows are read back through the EAN-13 in front of them; Supp2 "7" must read
            // "07".
            EXPECT_EQ(zbarAddOnRead(b, encoding.modules), std::optional<std::string>(c.carried));
            break;
        // Rows of symbologies no decoder reads rest on the comparisons above alone.
        case Oracle::None: break;
        }
    }
    // Runs after all rows. A symbology with no row in kCases fails here by name, so adding a
    // TBarcodeType needs a new row.
    for (int type = 0; type < BarcodeTypeCount; ++type)
        EXPECT_TRUE(seen[type]) << SymbologyInfo[type].Name << " has no row";
}

// Encode is MakeData with a report: the same module string and the same
// value left in Text, which is also the text reported.
TEST(Encoding, ModulesAndTextAreMakeDatas) {
    // Each row is set up twice, on separate components, so MakeData on one cannot affect the
    // Encode on the other. The module strings, the Text left on each and Encode's reported text
    // must all agree. Rows with surrounding blanks, such as EAN-13 " 4006381333931 ", check that
    // both calls leave Text the same way.
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(trace(i, c));
        TKelBarcode made;
        enc::setUp(made, c.type, c.value, {c.checksum});
        const std::string modules = made.MakeData();
        TKelBarcode encoded;
        enc::setUp(encoded, c.type, c.value, {c.checksum});
        const TEncoding encoding = encoded.Encode();
        EXPECT_EQ(encoding.modules, modules);
        // Text is read after the call, so this compares what each call left, not what was set.
        EXPECT_EQ(encoded.Text(), made.Text());
        EXPECT_EQ(encoding.text, made.Text());
    }
}

// A value the engine refuses gets MakeData's message from Encode too, and
// the report of a failed call does not leak into the next one.
TEST(Encoding, RefusedValuesThrowMakeDatasMessage) {
    // method is the second option passed to setUp, csmModulo10 or csmNone here. message is the
    // exact text MakeData throws for the row.
    struct Refused {
        TBarcodeType type;
        const char* value;
        bool checksum;
        TCheckSumMethod method;
        const char* message;
    } refused[] = {
        {bcCodeEAN13, "12345678901234", false, csmModulo10, "Invalid Text len (EAN13)"},
        {bcCodeEAN8, "1234567", true, csmNone, "Invalid Text len (EAN8)"},
        {bcCodeUPC_E0, "425261", true, csmNone, "Invalid Text len (UPC-E)"},
        {bcCodeEAN13, "12a", false, csmModulo10, "Barcode must be numeric"},
        {bcCodeEAN128B, "12a", true, csmModulo10, "'a' is not a valid integer value"},
        {bcCode93, "a", false, csmModulo10, "TKelBarcode:Code93 bad Data <a>"},
        {bcCodeCodabar, "1E", false, csmModulo10, "TKelBarcode:Codabar bad Data <1E>"},
    };
    // Each refused value is tried by MakeData and then by Encode on the same component. That
    // component is then reused for a good value.
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(SymbologyInfo[r.type].Name) + " " + r.value);
        TKelBarcode b;
        enc::setUp(b, r.type, r.value, {r.checksum, r.method});
        // MakeData must throw EBarcodeError. If it returns, ADD_FAILURE records it and the row
        // goes on. Any other exception type is not caught here and fails the test.
        try {
            b.MakeData();
            ADD_FAILURE() << "MakeData encoded";
        } catch (const EBarcodeError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        // Encode on the same component must throw the same text, e.g. "Barcode must be numeric"
        // for EAN-13 "12a".
        try {
            b.Encode();
            ADD_FAILURE() << "Encode encoded";
        } catch (const EBarcodeError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        // Neither failed call may change Text; it still holds the value as given.
        EXPECT_EQ(b.Text(), r.value);
        // The same component then encodes a value with notes of its own.
        enc::setUp(b, bcCode39, "a1", {false});
        // MakeData runs before Encode, so the report must describe only the Encode call and carry
        // nothing over from the MakeData or the refusals.
        b.MakeData();
        const TEncoding next = b.Encode();
        EXPECT_EQ(next.notes, (std::vector<TEncodingNote>{{N::Skipped, "a", ""}}));
        // Only "1" is drawn once "a" is skipped.
        EXPECT_EQ(next.carried, "1");
    }
}
