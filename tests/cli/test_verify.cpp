// render --verify and batch --verify: the written picture is read back with
// a decoder and must scan as its value.  Expected outcomes come from the
// symbologies' standards (character sets, digit pairs, check digits).

#include <gtest/gtest.h>

#include <fstream>

#include "CliSupport.h"

using namespace halvex;

using namespace clitest;

// Each row runs render with --verify, then checks the exit code, that standard error holds the
// row's reason, and that the picture file exists even when the check fails.
TEST(Verify, RenderExitsWith3AndTheReasonWhenTheSymbolDoesNotScanAsItsValue) {
    struct Case {
        std::vector<std::string> args;  // besides -o
        const char* output;
        int exitCode;
        // find of an empty string returns 0, so a row with "" passes the reason check whatever
        // standard error says.
        const char* reason;  // part of standard error; "" for none
        const char* comment;
    };
    const Case cases[] = {
        {{"-t", "Code128B", "-v", "Shelf 4"}, "ok.png", 0, "", "Code 128B holds all printable ASCII"},
        {{"-t", "EAN13", "-v", "400638133393", "--checksum"},
         "ok.jpg",
         0,
         "",
         "GS1 check digit 1 added; read back from the JPEG file itself"},
        {{"-t", "Code39", "-v", "HELLO", "--checksum"},
         "ok.svg",
         0,
         "",
         "Code 39 with its modulo-43 check character, which readers strip"},
        {{"-t", "2_5_interleaved", "-v", "1234"},
         "short.bmp",
         3,
         "Does not scan: readers take Interleaved 2 of 5 from 6 digits.",
         "readers refuse fewer digits, against misreads of a partial scan"},
        {{"-t", "MSI", "-v", "1234"},
         "msi.png",
         3,
         "Cannot be checked: no decoder reads MSI",
         "zxing-cpp and zbar read no MSI"},
        {{"-t", "Code128B", "-v", "ABC", "--angle", "30"},
         "turned.png",
         3,
         "Cannot be checked: no decoder reads bars turned by 30 degrees",
         "the line decoders scan along rows and columns only"},
    };
    TempFolder dir;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.comment);
        // The fixed arguments come first and the row's own options are appended after them.
        std::vector<std::string> args = {"render", "--verify", "-o", dir / c.output};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Only a successful run must leave standard error empty; a failing run only has to contain
        // its reason somewhere.
        if (c.exitCode == 0) {
            EXPECT_EQ(run.err, "");
        }
        // The picture is written all the same.
        EXPECT_TRUE(fs::exists(dir / c.output));
    }
}

// This is the same four-digit value that the verify table expects to exit with 3: without
// --verify, nothing reads it back, so the exit code is 0 and standard error stays empty.
TEST(Verify, RenderWithoutVerifyDoesNotCheck) {
    TempFolder dir;
    const Outcome run = cli({"render", "-t", "2_5_interleaved", "-v", "1234", "-o", dir / "a.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(Verify, BatchCountsVerifiedAndNotVerifiedPictures) {
    TempFolder dir;
    {
        std::ofstream list(dir / "values.txt");
        // Rows 1 and 3 have six digits and scan; row 2 has four and does not, giving 2 verified, 1
        // not verified, and exit 3.
        list << "123456\n1234\n654321\n";
    }
    const std::string pattern = dir / "out/{n}.png";
    const Outcome run = cli(
        {"batch", "--verify", "-t", "2_5_interleaved", "-i", dir / "values.txt", "-o", pattern, "-j", "2"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // rfind with position 0 matches only at the start, so this checks that the summary begins with
    // these counts and ignores the rest.
    EXPECT_EQ(run.out.rfind("3 written, 0 failed, 2 verified, 1 not verified, ", 0), 0u) << run.out;
    EXPECT_NE(run.err.find("row 2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Does not scan"), std::string::npos) << run.err;
    // Only the failing row is named; the rows that scanned add nothing to standard error.
    EXPECT_EQ(run.err.find("row 1"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out/2.png"));

    // A refused row (its file name is row 1's already) still counts as
    // failed, and exit 1 wins over 3.
    {
        std::ofstream list(dir / "values.txt");
        list << "1234\n1234\n";
    }
    // Both rows have the value 1234, so {value} gives them the same file name and the second is
    // refused.
    const Outcome mixed = cli({"batch", "--verify", "-t", "2_5_interleaved", "-i", dir / "values.txt", "-o",
                               dir / "mixed/{value}.png"});
    EXPECT_EQ(mixed.exitCode, 1) << mixed.err;
    // The one picture written is four digits, so it is counted as not verified.
    EXPECT_EQ(mixed.out.rfind("1 written, 1 failed, 0 verified, 1 not verified, ", 0), 0u) << mixed.out;
}
