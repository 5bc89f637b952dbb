// GS1 element strings: valid ones encoded as GS1-128, GS1 Data Matrix and
// GS1 QR Code, read back by zxing-cpp as the element string a scanner
// sends and compared with what the zint tool makes of the same data; faulty
// ones refused with a message that names the AI and the fault.  The AIs,
// their checks and pairing rules are those of the GS1 Barcode Syntax
// Dictionary; the rows name the entry or check each one comes from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gs1.h"
#include "MatrixOracle.h"
#include "MatrixSymbol.h"

using namespace halvex;

namespace {

using S = MatrixSymbology;

// Makes separators printable for comparison and failure output. Each kGs1Separator byte becomes
// the four characters <GS> and every other character is copied. A separator between "10ABC123" and
// "17250101" gives "10ABC123<GS>17250101".
std::string visible(std::string text) {
    std::string out;
    for (char c : text)
        out += c == kGs1Separator ? std::string("<GS>") : std::string(1, c);
    return out;
}

// The zint tool's symbology numbers and the options that make its symbol
// the one we make (square Data Matrix).
std::vector<std::string> zintArguments(S symbology, const std::string& bracketed) {
    // The -b numbers select the zint tool's symbology, --gs1 makes it parse the bracketed element
    // string, and -d passes the data. The default branch serves GS1 QR Code and any other value.
    switch (symbology) {
    case S::GS1_128: return {"-b", "16", "--gs1", "-d", bracketed};
    // --square keeps zint to square Data Matrix sizes, matching the symbol encodeMatrix makes.
    case S::GS1DataMatrix: return {"-b", "71", "--gs1", "--square", "-d", bracketed};
    default: return {"-b", "58", "--gs1", "-d", bracketed};
    }
}

// Turns parseGs1's outcome into one string the tables can hold: the EBarcodeError text, or "(no
// error)" when parsing succeeds. Only EBarcodeError is caught, so any other exception ends the
// test.
std::string messageOf(const std::string& text) {
    try {
        parseGs1(text);
    } catch (const EBarcodeError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

// Valid element strings, in both forms.  `sent` is what GS1's rules make a
// scanner send: a separator after every field without a predefined length
// (the GS1 standard, figure 7.8.5-2) unless it is the last.
TEST(Gs1, ValidDataReadsAsTheElementString) {
    // One valid element string. text is typed in parenthesis or bracket form, sent is the
    // scanner's string with separators shown as <GS>, and humanReadable is the printed line,
    // always in parentheses.
    struct Case {
        const char* text;
        const char* sent;  // <GS> is the group separator 0x1D
        const char* humanReadable;
        const char* why;
    } cases[] = {
        {"(01)09501101530003(17)250101(10)ABC123", "01095011015300031725010110ABC123",
         "(01)09501101530003(17)250101(10)ABC123", "GTIN, date, batch last: no separator needed"},
        {"[01]09501101530003[17]250101[10]ABC123", "01095011015300031725010110ABC123",
         "(01)09501101530003(17)250101(10)ABC123", "the bracket form; parentheses in the text printed"},
        {"(01)09501101530003(10)ABC123(17)250101", "010950110153000310ABC123<GS>17250101",
         "(01)09501101530003(10)ABC123(17)250101",
         "a variable-length batch before the date ends with a separator"},
        {"(01)09501101530003(8005)123456(10)A1", "01095011015300038005123456<GS>10A1",
         "(01)09501101530003(8005)123456(10)A1",
         "8005 is fixed at 6 digits but not of predefined length, so a separator follows"},
        {"(01)09501101530003(3103)000750(21)S-1(240)X/Y",
         "01095011015300033103000750"
         "21S-1<GS>240X/Y",
         "(01)09501101530003(3103)000750(21)S-1(240)X/Y", "GTIN and net weight need none; the serial does"},
        {"(00)095011015000000013(3300)000750(400)PO-1", "000950110150000000133300000750400PO-1",
         "(00)095011015000000013(3300)000750(400)PO-1", "SSCC and gross weight need no separator"},
        {"[01]09501101530003[10]A(B)", "010950110153000310A(B)", "(01)09501101530003(10)A(B)",
         "parentheses are data in the bracket form"},
        {"(99)Halvex-99", "99Halvex-99", "(99)Halvex-99",
         "99 is GS1's company internal AI, needing no other"},
        {"(01)09501101530003(235)ABC123", "0109501101530003235ABC123", "(01)09501101530003(235)ABC123",
         "the variable-length AI 235 as the last"},
        {"(01)09501101530003(21)12345678901234567890", "01095011015300032112345678901234567890",
         "(01)09501101530003(21)12345678901234567890", "a serial of the most 20 characters"},
    };
    // Each row is checked at the element level first, then through each of the three GS1
    // symbologies.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.text + " (" + c.why + ")");
        // Parsed once. The elements feed the transmitted string, the human-readable text and the
        // bracketed input for zint.
        const std::vector<Gs1Element> elements = parseGs1(c.text);
        // Separators follow the predefined-length rule. In row 2 the variable (10) field is
        // followed by (17), so a separator ends it; in row 0, (10) is last and needs none.
        EXPECT_EQ(visible(gs1Transmitted(elements)), c.sent);
        // Row 1 prints bracket input with parentheses, and row 6 keeps parentheses inside
        // bracket-form data as data.
        EXPECT_EQ(gs1HumanReadable(elements), c.humanReadable);
        for (S symbology : {S::GS1_128, S::GS1DataMatrix, S::GS1QRCode}) {
            SCOPED_TRACE(matrixInfo(symbology).name);
            // encodeMatrix takes the raw text and parses it itself. What it reports as carried
            // must match the element-level transmitted string above.
            const MatrixSymbol symbol = encodeMatrix(symbology, c.text);
            EXPECT_EQ(visible(symbol.carried), c.sent);
            EXPECT_EQ(symbol.humanReadable, c.humanReadable);
            // The symbol is rendered and decoded by zxing-cpp, which is given the format matching
            // the symbology.
            const auto read =
                oracle::readMatrix(oracle::renderMatrix(symbol, 3, 10), oracle::zxingFormat(symbology));
            // ASSERT leaves the whole test on a failed read, so the rows after it go unchecked.
            ASSERT_TRUE(read) << "zxing-cpp reads nothing";
            // The reader must report the symbology identifier that matrixInfo gives for this
            // symbology.
            EXPECT_EQ(read->symbology, matrixInfo(symbology).identifier);
            // zxing-cpp's text, with separators shown, must equal what a scanner sends.
            EXPECT_EQ(visible(read->text), c.sent);
            // zint gets the bracketed form rebuilt from the parsed elements. Text typed with
            // parentheses and text typed with brackets therefore reach it in one form, and
            // parentheses inside bracket-form data stay data.
            const auto zint = oracle::zintDump(zintArguments(symbology, gs1Bracketed(elements)));
            ASSERT_TRUE(zint) << "the zint tool failed";
            // sameRows compares zint's dump with our symbol's rows. A difference fails this
            // symbology, and the loop goes on to the next.
            EXPECT_TRUE(oracle::sameRows(*zint, symbol)) << "not the zint tool's symbol";
        }
    }
}

// The notes name the AIs after which a separator was put.
TEST(Gs1, SeparatorNotes) {
    // (10)A1 and (21)B2 are variable-length fields with another field after them, so each gets a
    // separator and a note. (01) is of predefined length and (17) is last, so neither gets one.
    // The notes come in field order.
    const MatrixSymbol symbol = encodeMatrix(S::GS1_128, "(01)09501101530003(10)A1(21)B2(17)250101");
    const std::vector<MatrixNote> expected = {{MatrixNote::Separator, "10"}, {MatrixNote::Separator, "21"}};
    EXPECT_EQ(symbol.notes, expected);
}

// Faulty data, each with its own message: syntax first, then what the AI
// table says about each field.
TEST(Gs1, FaultsNameTheAiAndTheFault) {
    // text is a std::string so rows can be built, such as 91 'x' characters for AI 91 and the
    // over-long run of '(' characters.
    struct Case {
        std::string text;
        const char* message;
        const char* why;
    } cases[] = {
        {"(01)09501101530004(17)250101", "AI (01): check digit should be 3", "GTIN mod-10 check digit"},
        {"(00)095011015000000017", "AI (00): check digit should be 3", "SSCC check digit"},
        {"(414)9501101530001", "AI (414): check digit should be 3", "GLN check digit"},
        {"(17)251301", "AI (17): 251301 is not a valid date", "month 13"},
        {"(17)250230", "AI (17): 250230 is not a valid date", "30 February"},
        {"(01)09501101530003(11)250132", "AI (11): 250132 is not a valid date", "day 32, in the second AI"},
        {"(7007)250101251301", "AI (7007): 251301 is not a valid date", "the second date of a range"},
        {"(7003)2502301200", "AI (7003): 250230 is not a valid date", "the date of a date and time"},
        {"(89)123", "AI (89): unknown AI", "89 is not assigned"},
        {"(01)09501101530003(04)1", "AI (04): unknown AI", "a predefined-length prefix with no AI"},
        {"(10)ABCDEFGHIJKLMNOPQRSTU", "AI (10): too long (at most 20 characters)", "21 characters"},
        {"(01)0950110153000", "AI (01): too short (exactly 14 characters)", "13 digits"},
        {"(91)" + std::string(91, 'x'), "AI (91): too long (at most 90 characters)",
         "the longest fields GS1 has"},
        {"(8003)0950110", "AI (8003): too short (at least 14 characters)",
         "GRAI: 14 digits and an optional serial"},
        {"(01)095011015300031", "AI (01): too long (exactly 14 characters)", "15 digits"},
        {"(01)0950110153000A", "AI (01): 'A' is not a digit (position 14)", "a letter in a numeric field"},
        {"(10)AB~", "AI (10): character '~' is not allowed (position 3)", "outside GS1's 82 characters"},
        {"(10)A B", "AI (10): character ' ' is not allowed (position 2)", "a space is not one of them"},
        {"(422)999", "AI (422): unknown country code '999' (position 1)", "libzint's words, our form"},
        {"(10)AB\xe9", "AI (10): character 0xE9 is not allowed in GS1 data", "a Latin-1 byte"},
        {"(10)A\tB", "AI (10): character 0x09 is not allowed in GS1 data", "a control character"},
        {"[10]A]B", "AI (10): character ']' is not allowed in GS1 data", "a bracket in the data"},
        {"(01)09501101530003(235)ABC(10)A1",
         "AI (235): put this AI last (no separator can follow its field here)",
         "libzint 2.11 would put no separator after it"},
        {"0109501101530003", "missing AI: GS1 data begins with an AI in parentheses, such as (01)", "no AI"},
        {"", "missing AI: GS1 data begins with an AI in parentheses, such as (01)", "empty"},
        {"(0109501101530003", "no closing parenthesis after (0109501101530003", ""},
        {"(01)09501101530003(17250101", "no closing parenthesis after (17250101", "in the second AI"},
        {"[01]09501101530003[17", "no closing bracket after [17", "the bracket form"},
        {"(01]09501101530003", "no closing parenthesis after (01]09501101530003", "mixed delimiters"},
        {"(1)23", "(1): an AI is 2 to 4 digits", "one digit"},
        {"(12345)1", "(12345): an AI is 2 to 4 digits", "five digits"},
        {"(A1)1", "(A1): an AI is 2 to 4 digits", "a letter"},
        {"()1", "(): an AI is 2 to 4 digits", "nothing"},
        {"(01)09501101530003(10)", "AI (10): no data", "empty field"},
        {std::string(kMaxGs1Text + 1, '('),
         "The GS1 data is too long: 7090 characters; no GS1 symbol holds more than 7089 digits",
         "bounded first"},
    };
    // The last row is kMaxGs1Text + 1 = 7090 '(' characters. The length bound is checked before
    // any syntax, so that row fails on length rather than on a missing closing parenthesis. Other
    // rows show which part of a field is named: (7007)250101251301 reports its second date,
    // 251301, month 13.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        // The comparison is of the whole message, so a fault reported for the wrong AI or with
        // another wording fails the row.
        EXPECT_EQ(messageOf(c.text), c.message);
    }
}

// The GS1 symbologies refuse faulty data with the same message, and
// GS1-128 more than its 48 data characters (the GS1 standard, section
// 5.4.1), which libzint would take.
TEST(Gs1, SymbologiesRefuseFaultyData) {
    // The GS1 symbologies reuse parseGs1's messages for faulty data and add their own length
    // limits. The GS1-128 row has 16 + 22 + 12 = 50 data characters: (01) with 14 digits, (10)
    // with 20 letters and (21) with 10 letters.
    struct Case {
        S symbology;
        std::string text;
        const char* message;
    } cases[] = {
        {S::GS1_128, "(01)09501101530004", "AI (01): check digit should be 3"},
        {S::GS1DataMatrix, "(01)09501101530004", "AI (01): check digit should be 3"},
        {S::GS1QRCode, "(17)251301", "AI (17): 251301 is not a valid date"},
        {S::GS1_128, "(01)09501101530003(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJ",
         "The value is too long for GS1-128: 50 characters of data, at most 48"},
        {S::GS1DataMatrix, std::string(3117, '1'),
         "The value is too long for GS1 Data Matrix: 3117 characters; no GS1 Data Matrix symbol holds more "
         "than "
         "3116 digits"},
    };
    // encodeMatrix must throw EBarcodeError with the row's exact text. If it returns instead, a
    // failure is recorded and the loop goes on.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        try {
            encodeMatrix(cases[i].symbology, cases[i].text);
            ADD_FAILURE() << "no error";
        } catch (const EBarcodeError& error) {
            EXPECT_STREQ(error.what(), cases[i].message);
        }
    }
    // 48 characters of data exactly still make a symbol; one separator, after (10).
    const MatrixSymbol most =
        encodeMatrix(S::GS1_128, "(01)09501101530003(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGH");
    // 16 + 22 + 10 = 48 data characters, the most GS1-128 takes here. carried holds them plus the
    // separator after the variable (10) field, 49 in all, so the separator is not counted against
    // the limit.
    EXPECT_EQ(most.carried.size(), 48u + 1u);
}

// AIs that GS1 added in recent years, each with valid data and the AIs its
// req= rule asks for, are taken as typed.
TEST(Gs1, RecentAisAreTaken) {
    // Each row is valid as typed and written in the parenthesis form, so parsing and printing give
    // back the same string.
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"(03)09501101530003", "03: GTIN of a made-to-order item, needing no other AI"},
        {"(01)09501101530003(716)AB1234(717)CN-1", "716, 717: national healthcare numbers, req=01"},
        {"(01)09501101530003(7011)260131", "7011: test-by date without its time"},
        {"(01)09501101530003(7011)2601311230", "7011: test-by date with its time (yymmdd [hhmi])"},
        {"(00)095011015000000013(7041)PX", "7041: freight unit type, a UN/ECE Rec. 21 code, req=00"},
        {"(8017)950110153000000014(7241)01(7242)VCN-123", "7241 (media type), 7242 (VCN), req=8017"},
        {"(8018)950110153000000014(7250)19991231(7252)2(7253)M%C3%BCller(7254)Anna(7255)Jr",
         "7250 date of birth (yyyymmdd), 7252 sex, 7253-7255 names, req=8018"},
        {"(8018)950110153000000014(7251)199912311230(7256)Anna%20M%C3%BCller(7257)Main%20St%201",
         "7251 date and time of birth, 7256 full name, 7257 address"},
        {"(8018)950110153000000014(7259)Baby(7258)1/2", "7258 birth sequence, req=8018+7259"},
        {"(00)095011015000000013(4330)001234-(4332)000500", "4330 maximum, 4332 minimum temperature (F)"},
        {"(00)095011015000000013(4331)002500(4333)000200-", "4331, 4333 in degrees C, the minus sign given"},
        {"(01)09501101530003(8014)1987654Ad4X4bL5ttr2310c2K", "8014: MUDI with its check character pair"},
        {"(01)09501101530003(21)SN1(8040)123456789012345(8041)234567890123456",
         "8040 IMEI, 8041 second IMEI, req=01+21(+8040)"},
        {"(01)09501101530003(21)SN1(8040)123456789012345(8042)12345678901234567890123456789012(8043)"
         "12345678901234567812",
         "8042 eSIM (32 digits), 8043 pSIM (18 digits and 2 more)"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        // Parsing must succeed, including the req= pairing each row's why names.
        EXPECT_EQ(messageOf(c.text), "(no error)");
        // The printed form must equal the input, e.g. (7011)2601311230 keeps its optional time and
        // (4333)000200- its minus sign.
        EXPECT_EQ(gs1HumanReadable(parseGs1(c.text)), c.text);
    }
}

// Each check the dictionary names on a component, with a value it takes and
// one it refuses, in a symbol whose other AIs are valid.
TEST(Gs1, EachLinterTakesGoodDataAndRefusesBad) {
    // Valid fields that the good and bad values are paired with, so each good value passes the
    // pairing rules. Each bad row then must fail with the message of the check it names.
    const std::string gtin = "(01)09501101530003";
    const std::string sscc = "(00)095011015000000013";
    const std::string gsrn = "(8018)950110153000000014";
    const std::string payTo = "(415)9501101530003(8020)REF1";
    // linter names the check for the trace only. good must parse cleanly, and bad must give
    // exactly message.
    struct Case {
        const char* linter;
        std::string good;
        std::string bad;
        const char* message;
        const char* why;
    } cases[] = {
        {"csum", "(414)9501101530003", "(414)9501101530004", "AI (414): check digit should be 3",
         "GLN mod 10"},
        {"csum", "(8003)09501101530003S1", "(8003)09501101530005S1", "AI (8003): check digit should be 3",
         "the GRAI's check digit is its second component's"},
        {"csumalpha", gtin + "(8013)1987654Ad4X4bL5ttr2310c2K", "(8013)1987654Ad4X4bL5ttr2310c2L",
         "AI (8013): check characters should be 2K", "the GS1 standard's GMN example"},
        {"gcppos1", "(8004)0614141ABC", "(8004)061A41ABC",
         "AI (8004): a GS1 Company Prefix (4 digits at least) should begin here (position 1)",
         "a GIAI begins with a company prefix"},
        {"gcppos1", "(8010)0614141AB#/-(8011)1", "(8010)06#14141(8011)1",
         "AI (8010): a GS1 Company Prefix (4 digits at least) should begin here (position 1)", "a CPID too"},
        {"yymmd0", gtin + "(17)250200", gtin + "(17)250132", "AI (17): 250132 is not a valid date",
         "day 00 stands for the month; 32 is no day"},
        {"yymmdd", gtin + "(7006)240229", gtin + "(7006)250100", "AI (7006): 250100 is not a valid date",
         "29 February 2024, a leap year; day 00 is no day here"},
        {"yymmdd", gtin + "(7006)240229", gtin + "(7006)250229", "AI (7006): 250229 is not a valid date",
         "2025 is no leap year"},
        {"yyyymmdd", gsrn + "(7250)20000229", gsrn + "(7250)19000229",
         "AI (7250): 19000229 is not a valid date", "2000 is a leap year, 1900 is not"},
        {"hhmi", gtin + "(7003)2501012359", gtin + "(7003)2501012400", "AI (7003): 2400 is not a valid time",
         "hours 00 to 23"},
        {"hhmi", gtin + "(7003)2501012359", gtin + "(7003)2501011260", "AI (7003): 1260 is not a valid time",
         "minutes 00 to 59"},
        {"hh", gtin + "(8008)25010123", gtin + "(8008)25010124", "AI (8008): 24 is not a valid hour", ""},
        {"mi", gtin + "(8008)2501012359", gtin + "(8008)2501012360", "AI (8008): 60 is not a valid minute",
         ""},
        {"ss", gtin + "(8008)250101235959", gtin + "(8008)250101235960",
         "AI (8008): 60 is not a valid second", ""},
        {"iso3166", gtin + "(422)528", gtin + "(422)999", "AI (422): unknown country code '999' (position 1)",
         "ISO 3166-1 numeric, 528 the Netherlands"},
        {"iso3166", gtin + "(423)528276", gtin + "(423)528277",
         "AI (423): unknown country code '277' (position 4)", "every country of a list is checked"},
        {"iso3166999", gtin + "(7030)999ABC", gtin + "(7030)998ABC",
         "AI (7030): unknown country code '998' (position 1)", "999 stands for no single country"},
        {"iso3166alpha2", sscc + "(4307)NL", sscc + "(4307)XX",
         "AI (4307): unknown country code 'XX' (position 1)", "ISO 3166-1 alpha-2"},
        {"iso4217", payTo + "(3911)978123", payTo + "(3911)000123",
         "AI (3911): unknown currency code '000' (position 1)", "ISO 4217 numeric, 978 the euro"},
        {"iso5218", gsrn + "(7252)9", gsrn + "(7252)3",
         "AI (7252): 3 should be 0, 1, 2 or 9 (ISO/IEC 5218) (position 1)", ""},
        {"pcenc", sscc + "(4300)ABC%20D", sscc + "(4300)ABC%2",
         "AI (4300): '%' should begin a percent escape such as %2F (position 4)",
         "a '%' with one digit after"},
        {"pcenc", sscc + "(4300)ABC%2f", sscc + "(4300)AB%G0",
         "AI (4300): '%' should begin a percent escape such as %2F (position 3)",
         "G is no hexadecimal digit"},
        {"nonzero", gtin + "(8001)00120015000110", gtin + "(8001)00000015000110",
         "AI (8001): 0000 should not be zero (position 1)", "a roll of width 0"},
        {"winding", gtin + "(8001)00120015000190", gtin + "(8001)00120015000120",
         "AI (8001): 2 should be 0, 1 or 9 (position 13)", "winding direction"},
        {"zero", "(8003)09501101530003", "(8003)19501101530003", "AI (8003): 1 should be 0 (position 1)",
         "a GRAI begins with 0"},
        {"yesno", sscc + "(4321)1", sscc + "(4321)2", "AI (4321): 2 should be 0 or 1 (position 1)", ""},
        {"pieceoftotal", "(8006)095011015300030102", "(8006)095011015300030302",
         "AI (8006): piece 03 of 02 is not a piece of a total (position 15)", "the piece beyond the total"},
        {"pieceoftotal", "(8006)095011015300030202", "(8006)095011015300030000",
         "AI (8006): piece 00 of 00 is not a piece of a total (position 15)", "no piece 0"},
        {"hyphen", sscc + "(4330)001234-", sscc + "(4330)001234+", "AI (4330): + should be '-' (position 7)",
         "only a minus sign may follow the temperature"},
        {"importeridx", "(7040)1A2-", "(7040)1A2!", "AI (7040): '!' is not an importer index (position 4)",
         "one base64url character"},
        {"packagetype", sscc + "(7041)BX", sscc + "(7041)QQQ",
         "AI (7041): unknown package type code 'QQQ' (position 1)", "UN/ECE Recommendation 21"},
        {"mediatype", gsrn + "(7241)10", gsrn + "(7241)11",
         "AI (7241): 11 is not an AIDC media type (position 1)",
         "10 is the last code assigned; 80 to 99 are for company use"},
        {"mediatype", gsrn + "(7241)80", gsrn + "(7241)00",
         "AI (7241): 00 is not an AIDC media type (position 1)", ""},
        {"posinseqslash", gsrn + "(7259)B(7258)2/2", gsrn + "(7259)B(7258)3/2",
         "AI (7258): 3/2 is not a position in a sequence such as 1/2 (position 1)", "third of twins"},
        {"latitude longitude", sscc + "(4309)18000000003600000000", sscc + "(4309)18000000013600000000",
         "AI (4309): 1800000001 is not a valid latitude (position 1)", "90 degrees north at most"},
        {"longitude", sscc + "(4309)00000000000000000000", sscc + "(4309)18000000003600000001",
         "AI (4309): 3600000001 is not a valid longitude (position 11)", "180 degrees east at most"},
        {"iban", payTo + "(8007)GB82WEST12345698765432", payTo + "(8007)GB82WEST12345698765433",
         "AI (8007): GB82WEST12345698765433 is not a valid IBAN (its check digits do not match) (position 1)",
         "ISO 13616's example, then one digit changed"},
        {"iban", payTo + "(8007)GB82WEST12345698765432", payTo + "(8007)gb82WEST12345698765432",
         "AI (8007): character 'g' is not allowed in an IBAN here (position 1)", "capital letters only"},
        {"nozeroprefix", "(8010)0614141ABC(8011)1230", "(8010)0614141ABC(8011)0123",
         "AI (8011): 0123 should not begin with 0 (position 1)", "a CPID serial has no leading zero"},
        {"nozeroprefix", "(8010)0614141ABC(8011)0", "(8010)0614141ABC(8011)00",
         "AI (8011): 00 should not begin with 0 (position 1)", "0 alone is a serial"},
        {"hasnondigit", gtin + "(8014)1987654Ad4X4bL5ttr2310c2K", gtin + "(8014)950110110643",
         "AI (8014): 950110110643 needs a character that is not a digit",
         "all digits, its check characters right: a MUDI is told from a GTIN so"},
        {"couponcode", "(8110)106141416543213500110000310123196000", "(8110)706141416543213500110000",
         "AI (8110): coupon GS1 Company Prefix length 7 is not allowed (position 1)",
         "the coupon guideline's example; prefixes are 6 to 12 digits"},
        {"couponcode", "(8110)1061414165432115110000", "(8110)10614141654321",
         "AI (8110): the coupon code ends in its save value length (position 15)", "required fields missing"},
        {"couponcode", "(8110)106141416543213500110000310123196000",
         "(8110)106141416543213500110000960003101231",
         "AI (8110): coupon field 3 is out of order or given twice (position 30)", "optional fields rise"},
        {"couponcode",
         "(8110)1061414165432135001100003101231"
         "4101201",
         "(8110)1061414165432135001100003101231"
         "4110102",
         "AI (8110): coupon start date 110102 is after its expiration date (position 33)",
         "a start date after the expiration date"},
        {"couponcode", "(8110)1061414165432135001100003101231", "(8110)1061414165432135001100003101232",
         "AI (8110): 101232 is not a valid date (position 26)", "its expiration date"},
        {"couponcode", "(8110)1061414165432135001100003101231", "(8110)106141416543213500110000A",
         "AI (8110): 'A' is not a digit (position 25)", "digits only"},
        {"couponposoffer", "(8112)0112345679999990666666", "(8112)01123456799999906666661",
         "AI (8112): characters after the coupon's serial number (position 23)", "a positive offer coupon"},
        {"couponposoffer", "(8112)1112345679999990666666", "(8112)2112345679999990666666",
         "AI (8112): coupon format 2 is not allowed (position 1)", "formats 0 and 1"},
        {"N", gtin + "(7001)1234567890123", gtin + "(7001)123456789012X",
         "AI (7001): 'X' is not a digit (position 13)", "numeric component"},
        {"Y", "(8010)0614141AB#/-(8011)1", "(8010)0614141ab(8011)1",
         "AI (8010): character 'a' is not allowed (position 8)", "CSET 39 has no small letters"},
        {"Z", sscc + "(8030)AbC-_9==", sscc + "(8030)AbC=_9",
         "AI (8030): character '=' is not allowed (position 4)", "base64url; '=' only as padding at the end"},
        {"X", "[01]09501101530003[10]!\"%&'()*+,-./:;<=>?_", gtin + "(10)A#",
         "AI (10): character '#' is not allowed (position 2)", "CSET 82 has no '#'"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + " (" + c.linter + "): " + c.why);
        // A message here means valid data for this check is refused; the data is printed because
        // rows are built from the prefixes above.
        EXPECT_EQ(messageOf(c.good), "(no error)") << c.good;
        // For example, (7006)240229 passes because 2024 has a 29 February, while (7006)250229
        // fails because 2025 has none. In (423)528277, the second code fails at position 4, so
        // every country in the list is checked.
        EXPECT_EQ(messageOf(c.bad), c.message) << c.bad;
    }
}

// The req= and ex= rules over the whole element string, and an AI given
// twice.
TEST(Gs1, AisGoTogetherAsTheRulesSay) {
    // message is the exact error, or "(no error)" when the element string must be taken. Several
    // rules appear twice, once refused and once with the partner AI that satisfies them.
    const std::string gtin = "(01)09501101530003";
    struct Case {
        std::string text;
        const char* message;  // "(no error)" when taken
        const char* why;
    } cases[] = {
        {"(10)ABC123", "AI (10) needs one of (01), (02), (03), (8006), (8026) in the same symbol",
         "a batch of nothing: req=01,02,03,8006,8026"},
        {gtin + "(10)ABC123", "(no error)", "the batch of a GTIN"},
        {"(03)09501101530003(10)ABC123", "(no error)", "the batch of a made-to-order GTIN"},
        {"(21)12345", "AI (21) needs one of (01), (03), (8006) in the same symbol", "a serial alone"},
        {gtin + "(21)12345", "(no error)", "a serialised GTIN"},
        {"(17)250101(01)09501101530003", "(no error)", "the rules hold whatever the order"},
        {gtin + "(02)09501101530003", "AI (02) cannot go with AI (01)", "02: ex=01,03"},
        {gtin + "(03)09501101530003", "AI (03) cannot go with AI (01)", "03: ex=01,02,37,235"},
        {"(02)09501101530003(37)10", "AI (37) needs one of (00)+(02), (00)+(8026) in the same symbol",
         "a count of contained items needs the SSCC too: req=00+02,00+8026"},
        {"(00)095011015000000013(02)09501101530003(37)10", "(no error)", "SSCC, content and count"},
        {"(02)09501101530003", "AI (02) needs (37) in the same symbol", "the content needs its count"},
        {gtin + "(3103)000750(3102)007500", "AI (3103) cannot go with AI (3102)",
         "one net weight in kilograms: ex=310n"},
        {gtin + "(3103)000750(3203)001653", "(no error)", "a net weight in kilograms and one in pounds"},
        {gtin + "(3103)000750(3103)000750", "(no error)", "an AI is not exclusive of itself"},
        {"(420)1234(421)528123", "AI (420) cannot go with AI (421)", "one ship-to postal code: 420 ex=421"},
        {"(420)1234", "(no error)", "a ship-to postal code alone"},
        {gtin + "(01)09501101530010", "AI (01) given twice with different values", "two GTINs"},
        {gtin + "(10)A1" + gtin, "(no error)", "the same GTIN twice is the same data"},
        {gtin + "(3922)1999",
         "AI (3922) needs one of (01)+(30), (01)+(31nn), (01)+(32nn), (01)+(35nn), "
         "(01)+(36nn) in the same symbol",
         "a price needs a variable measure: req with patterns"},
        {gtin + "(3103)000750(3922)1999", "(no error)", "31nn: 3103 is a variable measure"},
        {"(250)A1", "AI (250) needs one of (01)+(21), (03)+(21), (8006)+(21) in the same symbol",
         "a secondary serial needs a serialised item"},
        {gtin + "(250)A1", "AI (250) needs one of (01)+(21), (03)+(21), (8006)+(21) in the same symbol",
         "a GTIN without its serial is not enough"},
        {gtin + "(21)S1(250)A1", "(no error)", "the GTIN with its serial"},
        {"(8018)950110153000000014(7250)19991231(7251)199912311230", "AI (7250) cannot go with AI (7251)",
         "one date of birth"},
        {"(00)095011015000000013(4330)001234(4331)000500", "AI (4330) cannot go with AI (4331)",
         "one maximum temperature"},
        {"(8017)950110153000000014(8018)950110153000000014", "AI (8017) cannot go with AI (8018)",
         "a provider's GSRN or a recipient's"},
        {gtin + "(21)SN1(8041)234567890123456", "AI (8041) needs (01)+(21)+(8040) in the same symbol",
         "a second IMEI needs the first"},
    };
    // Rules hold over the whole string, so order does not matter: (17) before (01) is taken. An AI
    // repeated with the same value is taken, while two different GTINs are refused.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(messageOf(c.text), c.message) << c.text;
    }
}

// Whether a separator follows a field is the table's "*" flag: new AIs of
// predefined length (03) need none, new variable ones do.
TEST(Gs1, PredefinedLengthIsTheTablesFlag) {
    // Checks the flag's effect on transmitted strings, then the flag itself per AI.
    struct Case {
        const char* text;
        const char* sent;
        const char* why;
    } cases[] = {
        {"(03)09501101530003(10)A1",
         "0309501101530003"
         "10A1",
         "03 is of predefined length (\"*\")"},
        {"(01)09501101530003(7011)260131(10)A1", "01095011015300037011260131<GS>10A1",
         "7011 is fixed at 6 or 10 digits but not predefined"},
    };
    // (03) needs no separator before (10). (7011) with six digits still gets one, since a fixed
    // length alone is not the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(visible(gs1Transmitted(parseGs1(c.text))), c.sent);
    }
    // predefined is the expected answer of gs1HasPredefinedLength for the AI given as a string.
    struct AiCase {
        const char* ai;
        bool predefined;
        const char* why;
    } ais[] = {
        {"00", true, "SSCC"},
        {"03", true, "a recent AI of the 0x family"},
        {"3103", true, "31nn"},
        {"410", true, "GLNs of 41n"},
        {"235", false, "TPX: 23 is no longer a prefix of predefined length"},
        {"8014", false, "MUDI"},
        {"04", false, "no such AI"},
        {"4330", false, "temperature"},
    };
    // The unassigned AI 04 answers false, as do the variable 235 and 8014.
    for (const AiCase& c : ais)
        EXPECT_EQ(gs1HasPredefinedLength(c.ai), c.predefined) << c.ai << ": " << c.why;
}

// Recent AIs in each GS1 symbology, read back by zxing-cpp as what a
// scanner sends.
TEST(Gs1, RecentAisEncodeAndReadBack) {
    // Each recent-AI row is encoded in one symbology and read back by zxing-cpp. Unlike
    // ValidDataReadsAsTheElementString, no zint comparison is made.
    struct Case {
        S symbology;
        const char* text;
        const char* sent;
        const char* why;
    } cases[] = {
        {S::GS1_128, "(03)09501101530003(10)LOT7",
         "0309501101530003"
         "10LOT7",
         "03 needs no separator"},
        {S::GS1_128, "(01)09501101530003(7011)2601311230",
         "01095011015300037011"
         "2601311230",
         "7011"},
        {S::GS1_128, "(00)095011015000000013(4330)001234-", "000950110150000000134330001234-", "4330"},
        {S::GS1DataMatrix, "(01)09501101530003(21)SN1(8040)123456789012345(8041)234567890123456",
         "010950110153000321SN1<GS>8040123456789012345<GS>8041234567890123456", "IMEIs"},
        {S::GS1DataMatrix, "(01)09501101530003(716)AB1234(8014)1987654Ad4X4bL5ttr2310c2K",
         "0109501101530003716AB1234<GS>80141987654Ad4X4bL5ttr2310c2K", "716 and a MUDI"},
        {S::GS1DataMatrix, "(8018)950110153000000014(7250)19991231(7252)2(7253)M%C3%BCller",
         "8018950110153000000014<GS>725019991231<GS>72522<GS>7253M%C3%BCller",
         "a person's AIs, a name escaped"},
        {S::GS1QRCode, "(8018)950110153000000014(7251)199912311230(7259)Baby(7258)1/2",
         "8018950110153000000014<GS>7251199912311230<GS>7259Baby<GS>72581/2", "birth AIs"},
        {S::GS1QRCode, "(00)095011015000000013(7041)PX(4331)002500",
         "000950110150000000137041PX<GS>4331002500", "7041 and 4331"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + " " + matrixInfo(c.symbology).name + ": " + c.why);
        // In the IMEI row, (21)SN1 and (8040) are variable and followed by another field, so both
        // end in a separator. (01) has predefined length and (8041) is last, so neither does.
        const MatrixSymbol symbol = encodeMatrix(c.symbology, c.text);
        EXPECT_EQ(visible(symbol.carried), c.sent);
        const auto read =
            oracle::readMatrix(oracle::renderMatrix(symbol, 3, 10), oracle::zxingFormat(c.symbology));
        // ASSERT ends the test on a failed read, so later rows are not run.
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        // The identifier must be the one matrixInfo gives for the row's symbology.
        EXPECT_EQ(read->symbology, matrixInfo(c.symbology).identifier);
        EXPECT_EQ(visible(read->text), c.sent);
    }
}
