// GS1 element strings: valid ones encoded as GS1-128, GS1 Data Matrix and
// GS1 QR Code, read back by zxing-cpp as the element string a scanner
// sends and compared with what the zint tool makes of the same data; faulty
// ones refused with a message that names the AI and the fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gs1.h"
#include "MatrixOracle.h"
#include "MatrixSymbol.h"

namespace {

using S = MatrixSymbology;

std::string visible(std::string text) {
    std::string out;
    for (char c : text)
        out += c == kGs1Separator ? std::string("<GS>") : std::string(1, c);
    return out;
}

// The zint tool's symbology numbers and the options that make its symbol
// the one we make (square Data Matrix).
std::vector<std::string> zintArguments(S symbology, const std::string& bracketed) {
    switch (symbology) {
    case S::GS1_128: return {"-b", "16", "--gs1", "-d", bracketed};
    case S::GS1DataMatrix: return {"-b", "71", "--gs1", "--square", "-d", bracketed};
    default: return {"-b", "58", "--gs1", "-d", bracketed};
    }
}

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
        {"(10)ABC123(17)250101", "10ABC123<GS>17250101", "(10)ABC123(17)250101",
         "a variable-length batch before the date ends with a separator"},
        {"(8005)123456(10)A1", "8005123456<GS>10A1", "(8005)123456(10)A1",
         "8005 is fixed at 6 digits but not of predefined length, so a separator follows"},
        {"(00)095011015000000013(3103)000750(21)S-1(240)X/Y", "00095011015000000013310300075021S-1<GS>240X/Y",
         "(00)095011015000000013(3103)000750(21)S-1(240)X/Y",
         "SSCC and net weight need none; the serial does"},
        {"[10]A(B)", "10A(B)", "(10)A(B)", "parentheses are data in the bracket form"},
        {"(99)Halvex-99", "99Halvex-99", "(99)Halvex-99", "99 is GS1's company internal AI, a known one"},
        {"(235)ABC123", "235ABC123", "(235)ABC123", "the variable-length AI 235 as the last"},
        {"(01)09501101530003(21)12345678901234567890", "01095011015300032112345678901234567890",
         "(01)09501101530003(21)12345678901234567890", "a serial of the most 20 characters"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.text + " (" + c.why + ")");
        const std::vector<Gs1Element> elements = parseGs1(c.text);
        EXPECT_EQ(visible(gs1Transmitted(elements)), c.sent);
        EXPECT_EQ(gs1HumanReadable(elements), c.humanReadable);
        for (S symbology : {S::GS1_128, S::GS1DataMatrix, S::GS1QRCode}) {
            SCOPED_TRACE(matrixInfo(symbology).name);
            const MatrixSymbol symbol = encodeMatrix(symbology, c.text);
            EXPECT_EQ(visible(symbol.carried), c.sent);
            EXPECT_EQ(symbol.humanReadable, c.humanReadable);
            const auto read =
                oracle::readMatrix(oracle::renderMatrix(symbol, 3, 10), oracle::zxingFormat(symbology));
            ASSERT_TRUE(read) << "zxing-cpp reads nothing";
            EXPECT_EQ(read->symbology, matrixInfo(symbology).identifier);
            EXPECT_EQ(visible(read->text), c.sent);
            const auto zint = oracle::zintDump(zintArguments(symbology, gs1Bracketed(elements)));
            ASSERT_TRUE(zint) << "the zint tool failed";
            EXPECT_TRUE(oracle::sameRows(*zint, symbol)) << "not the zint tool's symbol";
        }
    }
}

// The notes name the AIs after which a separator was put.
TEST(Gs1, SeparatorNotes) {
    const MatrixSymbol symbol = encodeMatrix(S::GS1_128, "(10)A1(21)B2(17)250101");
    const std::vector<MatrixNote> expected = {{MatrixNote::Separator, "10"}, {MatrixNote::Separator, "21"}};
    EXPECT_EQ(symbol.notes, expected);
}

// Faulty data, each with its own message: syntax first, then what the AI
// table says (through libzint), then what we check ourselves.
TEST(Gs1, FaultsNameTheAiAndTheFault) {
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
        {"(235)ABC(10)A1", "AI (235): put this AI last (no separator can follow its field here)",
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
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(messageOf(c.text), c.message);
    }
}

// The GS1 symbologies refuse faulty data with the same message, and
// GS1-128 more than its 48 data characters (the GS1 standard, section
// 5.4.1), which libzint would take.
TEST(Gs1, SymbologiesRefuseFaultyData) {
    struct Case {
        S symbology;
        std::string text;
        const char* message;
    } cases[] = {
        {S::GS1_128, "(01)09501101530004", "AI (01): check digit should be 3"},
        {S::GS1DataMatrix, "(01)09501101530004", "AI (01): check digit should be 3"},
        {S::GS1QRCode, "(17)251301", "AI (17): 251301 is not a valid date"},
        {S::GS1_128, "(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJKLMNOPQRST(22)ABCD",
         "The value is too long for GS1-128: 50 characters of data, at most 48"},
        {S::GS1DataMatrix, std::string(3117, '1'),
         "The value is too long for GS1 Data Matrix: 3117 characters; no GS1 Data Matrix symbol holds more "
         "than "
         "3116 digits"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        try {
            encodeMatrix(cases[i].symbology, cases[i].text);
            ADD_FAILURE() << "no error";
        } catch (const EBarcodeError& error) {
            EXPECT_STREQ(error.what(), cases[i].message);
        }
    }
    // 48 characters of data exactly still make a symbol.
    const MatrixSymbol most =
        encodeMatrix(S::GS1_128, "(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJKLMNOPQRST(22)AB");
    EXPECT_EQ(most.carried.size(), 48u + 2u);
}
