// Every front end that writes makes a symbol that reads as exactly what was
// typed, or writes nothing and says which character or digit cannot go in
// and what would work.  The written pictures are read back with zxing-cpp
// and zbar; the refusals leave no file behind.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "CliSupport.h"

using namespace halvex;

namespace {

using namespace clitest;

// A value that cannot be drawn exactly in its symbology.
struct Refusal {
    const char* type;
    std::string value;
    const char* message;  // on standard error, after "halvex-barcode render: "
    const char* why;
};

const std::vector<Refusal> kRefusals = {
    {"Code128B",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Code128B cannot encode '\xC3\xBC' (character 3); Code128 encodes any byte",
     "set B has no byte above 126: the described encoder draws it as a space"},
    {"Code128B", "A\tB", "Code128B cannot encode U+0009 (character 2); Code128 encodes any byte",
     "set B has no control characters"},
    {"Code128A", "Ab", "Code128A cannot encode 'b' (character 2); Code128 encodes any byte",
     "set A has no lower-case letters"},
    {"Code39", "ab", "Code39 cannot encode 'a' (character 1); Code39Extended encodes all of ASCII",
     "Code 39 has no lower-case letters: the described encoder leaves them out"},
    {"Code39", "A*B",
     "Code39 cannot encode '*' (character 2): '*' is its start and stop character; "
     "Code39Extended encodes all of ASCII",
     "a '*' inside ends the reading there: no scanner reads the symbol"},
    {"Codebar", "12C4",
     "Codebar cannot encode 'C' (character 3): A, B, C and D are its start and stop "
     "characters, and it puts A and B around the value itself",
     "a start or stop character inside ends the reading there"},
    {"2_5_interleaved", "876543212",
     "2_5_interleaved carries digits in pairs and 876543212 has 9; add a leading zero: 0876543212",
     "the described encoder drops the odd last digit"},
    {"Code128C", "12345", "Code128C carries digits in pairs and 12345 has 5; add a leading zero: 012345",
     "set C puts a 0 in front, which the scanner then reads"},
    {"EAN13", "4006381333932", "the check digit of 4006381333932 should be 1",
     "a whole EAN-13 must carry its own check digit; no scanner takes a wrong one"},
    {"EAN13", "40063813339310", "EAN13 holds 13 digits and 40063813339310 has 14: '0' would be left out",
     "a fourteenth digit is not drawn"},
    {"EAN8", "96385075", "the check digit of 96385075 should be 4", "EAN-8 check digit"},
    {"UPC_A", "036000291453", "the check digit of 036000291453 should be 2", "UPC-A check digit"},
};

TEST(ExactSymbols, ValuesThatCannotBeDrawnExactlyAreRefusedAndNothingIsWritten) {
    TempFolder folder;
    for (std::size_t i = 0; i < kRefusals.size(); ++i) {
        const Refusal& row = kRefusals[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " (" << row.why << ")");
        const std::string output = folder / ("r" + std::to_string(i) + ".png");
        const Outcome run = cli({"render", "-t", row.type, "-v", row.value, "-o", output});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("halvex-barcode render: ") + row.message + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

// A value that is drawn, and what every scanner must read from it.
struct Scan {
    const char* type;
    std::string value;
    std::string read;
    ZXing::BarcodeFormat format;
    const char* why;
};

const std::vector<Scan> kScans = {
    {"EAN13", "400638133393", "4006381333931", ZXing::BarcodeFormat::EAN13,
     "twelve digits get their check digit, as the main window completes them"},
    {"EAN13", "123", "0000000001236", ZXing::BarcodeFormat::EAN13, "a short number gets zeros in front"},
    {"EAN13", "4006381333931", "4006381333931", ZXing::BarcodeFormat::EAN13,
     "a whole, right number as it is"},
    {"EAN8", "9638507", "96385074", ZXing::BarcodeFormat::EAN8, "seven digits get their check digit"},
    {"UPC_A", "03600029145", "036000291452", ZXing::BarcodeFormat::UPCA,
     "eleven digits get their check digit"},
    {"2_5_interleaved", "0876543212", "0876543212", ZXing::BarcodeFormat::ITF, "an even count of digits"},
    {"Code128", "Ab1234567890", "Ab1234567890", ZXing::BarcodeFormat::Code128,
     "code sets B and C in one symbol"},
    {"Code128",
     "A\x01"
     "B\x7F"
     "c\tD",
     "A\x01"
     "B\x7F"
     "c\tD",
     ZXing::BarcodeFormat::Code128, "control characters and DEL, shifting between sets A and B"},
};

TEST(ExactSymbols, DrawnSymbolsReadAsTyped) {
    TempFolder folder;
    for (std::size_t i = 0; i < kScans.size(); ++i) {
        const Scan& row = kScans[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " (" << row.why << ")");
        const std::string output = folder / ("s" + std::to_string(i) + ".png");
        const Outcome run = cli({"render", "-t", row.type, "-v", row.value, "--modul", "2", "--quiet-zone",
                                 "--no-text", "-o", output});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(output)));
        const auto zxing = oracle::decodeZxing(toGray(picture, 0, 1), row.format);
        ASSERT_TRUE(zxing.has_value());
        EXPECT_EQ(zxing->text, row.read);
        // zbar reads the same symbols, except control characters, which it
        // passes on in a way of its own.
        if (row.read.find_first_of("\x01\x7F\t") == std::string::npos) {
            const auto zbar = oracle::decodeZbar(toGray(picture, 0, 1));
            ASSERT_TRUE(zbar.has_value());
            // zbar reports a UPC-A as the EAN-13 it is part of.
            EXPECT_EQ(zbar->text, row.format == ZXing::BarcodeFormat::UPCA ? "0" + row.read : row.read);
        }
    }
}

// Bytes above 127 go into Code 128 through FNC4, which neither zxing-cpp
// nor zbar reads (the bars are compared with the zint tool's in the
// engine's tests): the symbol is written, and --verify says it cannot be
// checked instead of calling it wrong.
TEST(ExactSymbols, Code128OfLatin1IsWrittenAndCannotBeChecked) {
    TempFolder folder;
    const std::string output = folder / "latin1.png";
    const Outcome run = cli({"render", "-t", "Code128", "-v",
                             "Gr\xC3\xBC\xC3\x9F"
                             "e",
                             "--verify", "-o", output});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "halvex-barcode render: " + output +
                           ": Cannot be checked: no decoder reads Code 128 with bytes above 127.\n");
    EXPECT_TRUE(fs::exists(output));
}

// sheet follows the same rule as render, label by label, and its --verify
// reads every label back.
TEST(ExactSymbols, SheetCompletesAndRefusesAsRenderDoes) {
    TempFolder folder;
    const std::string roll = folder / "roll.pdf";
    const Outcome made = cli({"sheet", "-t", "EAN13", "-v", "400638133393", "--copies", "3", "--template",
                              "62x29", "--printer-dpi", "300", "--verify", "-o", roll});
    EXPECT_EQ(made.exitCode, 0) << made.err;

    const std::string list = folder / "values.txt";
    std::ofstream(list) << "4006381333931\n4006381333932\n";
    const std::string refused = folder / "refused.pdf";
    const Outcome wrong = cli({"sheet", "-t", "EAN13", "-i", list, "--template", "L7160", "-o", refused});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "halvex-barcode sheet: label 2 (4006381333932): the check digit of 4006381333932 "
                         "should be 1\n");
    EXPECT_FALSE(fs::exists(refused));

    // A label written that no reader takes: --verify says which, exit 3.
    const std::string shortList = folder / "short.txt";
    std::ofstream(shortList) << "123456\n1234\n";
    const std::string shortRun = folder / "short.pdf";
    const Outcome unread = cli({"sheet", "-t", "2_5_interleaved", "-i", shortList, "--template", "L7160",
                                "--verify", "-o", shortRun});
    EXPECT_EQ(unread.exitCode, 3) << unread.err;
    EXPECT_NE(unread.err.find("halvex-barcode sheet: label 2 (1234): Does not scan"), std::string::npos)
        << unread.err;
    EXPECT_TRUE(fs::exists(shortRun));
}

}  // namespace
