// batch as a user runs it: a long list with bad rows among good ones, CSV
// with per-row text lines, safe file names, and the same files for any
// number of threads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "CliSupport.h"

using namespace halvex;

using namespace clitest;

namespace {

// Row n's value: every 7th row carries a letter, which Code 128C refuses.
std::string valueOfRow(int n) {
    std::string digits = std::to_string(10000000 + n);
    if (n % 7 == 3)
        digits[4] = 'x';
    return digits;
}

bool isBad(int n) {
    return n % 7 == 3;
}

std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = slurp(entry.path());
    return files;
}

}  // namespace

TEST(Batch, WritesTheGoodRowsReportsTheBadOnesAndIgnoresTheThreadCount) {
    TempFolder dir;
    {
        std::ofstream list(dir / "values.txt");
        for (int n = 1; n <= 1000; ++n)
            list << valueOfRow(n) << (n % 2 ? "\n" : "\r\n");  // LF and CR LF lines alike
    }
    std::map<std::string, std::string> byJobs[2];
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        const std::string out = dir / ("out" + std::to_string(jobs));
        const Outcome run =
            cli({"batch", "-t", "Code128C", "-i", dir / "values.txt", "-o", out + "/label-{n:04}.png",
                 "--modul", "2", "--quiet-zone", "--jobs", std::to_string(jobs)});
        EXPECT_EQ(run.exitCode, 1) << "some rows failed";

        // Failures on standard error, one line each, in row order.
        std::istringstream err(run.err);
        std::string line;
        std::vector<int> reported;
        while (std::getline(err, line)) {
            const std::string prefix = "halvex-barcode batch: row ";
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
            reported.push_back(std::stoi(line.substr(prefix.size())));
            EXPECT_NE(line.find("numeric"), std::string::npos) << line;
        }
        std::vector<int> expectedBad;
        for (int n = 1; n <= 1000; ++n)
            if (isBad(n))
                expectedBad.push_back(n);
        EXPECT_EQ(reported, expectedBad);
        EXPECT_EQ(run.out.rfind(std::to_string(1000 - expectedBad.size()) + " written, " +
                                    std::to_string(expectedBad.size()) + " failed, ",
                                0),
                  0u)
            << run.out;

        byJobs[jobs - 1] = filesIn(out);
        std::set<std::string> expectedNames;
        for (int n = 1; n <= 1000; ++n)
            if (!isBad(n)) {
                char name[32];
                std::snprintf(name, sizeof name, "label-%04d.png", n);
                expectedNames.insert(name);
            }
        std::set<std::string> names;
        for (const auto& [name, bytes] : byJobs[jobs - 1])
            names.insert(name);
        EXPECT_EQ(names, expectedNames) << "exactly the good rows, named by row, no temporary files left";
    }
    EXPECT_TRUE(byJobs[0] == byJobs[1]) << "the files differ between --jobs 1 and --jobs 2";

    // The pictures are the right ones: zbar reads rows 1, 501 and 1000 from
    // the files as written (their own quiet zone, nothing added).
    for (int n : {1, 501, 1000}) {
        char name[32];
        std::snprintf(name, sizeof name, "out2/label-%04d.png", n);
        const QImage image(QString::fromStdString(dir / name));
        ASSERT_FALSE(image.isNull()) << name;
        const auto zbar = oracle::decodeZbar(toGray(image, 0, 1));
        ASSERT_TRUE(zbar.has_value()) << name;
        EXPECT_EQ(zbar->text, valueOfRow(n));
    }
}

TEST(Batch, CsvColumnsLinesAndSafeNames) {
    TempFolder dir;
    {
        std::ofstream csv(dir / "stock.csv");
        csv << "\xEF\xBB\xBF"
               "sku,Code,line1\n"              // a spreadsheet's byte order mark
            << "1,AB-1,\"Shelf 4, left\"\n"    // a quoted comma
            << "2,../up,\"Say \"\"hi\"\"\"\n"  // "" inside quotes; a path in the value
            << "\n"                            // blank: skipped, not numbered
            << "3,.hidden,x\n"
            << "4,AB-1,again\n"  // the same name as row 1
            << "5\n";            // no Code field
    }
    const Outcome run = cli({"batch", "-t", "Code128B", "-i", dir / "stock.csv", "--column", "code", "-o",
                             dir / "out/{value}.svg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("row 4: file name " + dir / "out/AB-1.svg" + " is row 1's already"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("row 5: no field for column 'code'"), std::string::npos) << run.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"AB-1.svg", "_.._up.svg", "_.hidden.svg"}));
    EXPECT_FALSE(fs::exists(dir / "up.svg"));
    const std::string svg = slurp(dir / "out/AB-1.svg");
    EXPECT_NE(svg.find(">Shelf 4, left</text>"), std::string::npos) << "line1 from the row's own column";
    EXPECT_NE(slurp(dir / "out/_.._up.svg").find(">Say &quot;hi&quot;</text>"), std::string::npos);
}

TEST(Batch, AUtf8CsvIsDrawnAsTyped) {
    // A spreadsheet's UTF-8 export: each row's lines, in any script, are
    // drawn as typed (pdftotext reads the PDF's text back); a 2D symbol
    // carries any text and scans as it; a row of bars refuses what it
    // cannot carry, naming the character, and the other rows go on.
    TempFolder dir;
    {
        std::ofstream csv(dir / "stock.csv", std::ios::binary);
        csv << "\xEF\xBB\xBF"
               "value,line1,line2\n"
            << "Склад №4 — 120 €,Café crème,€ 1.29\n"
            << "点茗,Γειά σου,点茗 tea\n";
    }
    const Outcome qr = cli({"batch", "-t", "QRCode", "-i", dir / "stock.csv", "--column", "value", "--text",
                            "--modul", "3", "--verify", "-o", dir / "qr/{n}.pdf"});
    ASSERT_EQ(qr.exitCode, 0) << qr.err;
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } pages[] = {
        {"qr/1.pdf", {"Склад №4 — 120 €", "Café crème", "€ 1.29"}},
        {"qr/2.pdf", {"点茗", "Γειά σου", "点茗 tea"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.file);
        const Outcome text = shell("pdftotext " + quoted(dir / page.file) + " -");
        ASSERT_EQ(text.exitCode, 0);
        for (const std::string& line : page.lines)
            EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;
    }

    const Outcome bars = cli(
        {"batch", "-t", "Code128", "-i", dir / "stock.csv", "--column", "line1", "-o", dir / "bars/{n}.svg"});
    EXPECT_EQ(bars.exitCode, 1);
    EXPECT_NE(bars.err.find("row 2: Code128 cannot encode 'Γ' (character 1): only characters of Latin-1"),
              std::string::npos)
        << bars.err;
    const std::string svg = slurp(dir / "bars/1.svg");
    EXPECT_NE(svg.find(">Café crème</text>"), std::string::npos) << "the value under the bars, as typed";
    EXPECT_NE(svg.find(">€ 1.29</text>"), std::string::npos) << "line 2 as typed";
    EXPECT_FALSE(fs::exists(dir / "bars/2.svg"));
}

TEST(Batch, UsageErrorsWriteNothing) {
    TempFolder dir;
    { std::ofstream(dir / "v.csv") << "a,b\n1,2\n"; }
    struct Row {
        std::vector<std::string> args;
        const char* message;
        const char* comment;
    } rows[] = {
        {{"-i", dir / "v.csv", "--column", "c", "-o", dir / "o/{n}.png"}, "no column 'c'", "missing column"},
        {{"-i", dir / "v.csv", "-o", dir / "o/{x}.png"}, "unknown placeholder {x}", "unknown placeholder"},
        {{"-i", dir / "v.csv", "-o", dir / "o/same.png"}, "needs {n} or {value}", "one name for every row"},
        {{"-i", dir / "v.csv", "-o", dir / "o/{n}.gif"}, ".png, .bmp, .jpg, .svg or .pdf", "unknown format"},
        {{"-i", dir / "missing.txt", "-o", dir / "o/{n}.png"}, "cannot read", "no input file"},
        {{"-i", dir / "v.csv", "-o", dir / "o/{n}.png", "--jobs", "0"}, "--jobs", "no threads"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        std::vector<std::string> args = {"batch", "-t", "Code128B"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: halvex-barcode batch"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "o") && !fs::is_empty(dir / "o"));
}

TEST(Batch, EveryRowIsItsOwnAndOneThatCannotBeReadStopsTheRunAsAFailure) {
    // Each input gives exactly these rows' files, or fails naming the row;
    // no row is ever run into another.  Values read as LibreOffice and
    // Python's csv read them.  Code 128 of any byte takes their line breaks.
    struct Row {
        const char* input;
        bool csv;
        std::set<std::string> files;
        int exitCode;
        const char* message;  // on standard error, "" for none
        const char* why;
    } rows[] = {
        {"value,line1\nA1,Screw 3/4\"\nA2,Bolt\nA3,Nut\nA4,Washer 1/2\"\nA5,Pin\n",
         true,
         {"A1", "A2", "A3", "A4", "A5"},
         0,
         "",
         "a quote inside an unquoted field is a character of it"},
        {"value\nA\n\"x\nB\nC\n",
         true,
         {"A"},
         1,
         "row 2: the quoted field of the record on line 3 is never closed",
         "a quote that never closes: its row fails, named, and nothing after it is drawn"},
        {"value\n\"A\"\"1\",x\n\"B\nC\"\nD\n",
         true,
         {"A_1", "B_C", "D"},
         0,
         "",
         "a closed quoted field keeps its quote and its line break"},
        {"A1\rA2\rA3\r", false, {"A1", "A2", "A3"}, 0, "", "CR alone ends a line"},
        {"A1\r\nA2\n\rA3", false, {"A1", "A2", "A3"}, 0, "", "CR LF, LF, a blank CR line and no end at all"},
        {"value\rA1\r\"B\r2\"\r", true, {"A1", "B_2"}, 0, "", "CR-only lines in CSV, one inside quotes"},
        {"\xEF\xBB\xBF\"value\"\nA1\n", true, {"A1"}, 0, "", "a quoted header after a byte order mark"},
        {"value\nA1\nB\xE9\nC\n",
         true,
         {"A1"},
         1,
         "in.txt, row 2: line 3 is not UTF-8 text (byte 0xE9); save the file as UTF-8 text; it and the rest "
         "of the input are not drawn",
         "a Latin-1 byte: the file is not UTF-8; its line named, nothing from it on drawn"},
        {"A1\n\"B\nC\xC3",
         false,
         {"A1", "_B"},
         1,
         "in.txt, row 3: line 3 ends in the middle of a UTF-8 character",
         "a character cut off by the end of the file"},
        {"Caf\xC3\xA9\nB\xC3\xA4\xC3\xA9\n",
         false,
         {"Caf_", "B__"},
         0,
         "",
         "UTF-8: one '_' a character in a name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        TempFolder dir;
        { std::ofstream(dir / "in.txt", std::ios::binary) << row.input; }
        std::vector<std::string> args = {
            "batch", "-t", "Code128", "-i", dir / "in.txt", "-o", dir / "out/{value}.png"};
        if (row.csv)
            args.insert(args.end(), {"--column", "value"});
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (*row.message)
            EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            files.insert(entry.path().stem().string());
        EXPECT_EQ(files, row.files);
        const std::string summary = std::to_string(row.files.size()) + " written, " +
                                    std::to_string(row.exitCode == 0 ? 0 : 1) + " failed";
        EXPECT_EQ(run.out.rfind(summary, 0), 0u) << run.out;
    }
}

TEST(Batch, TwoRowsNeverWriteTheSameFile) {
    // Rows 1 and 11 both make A11 from {value}{n}; the second fails naming
    // the first, and the first keeps its picture.
    TempFolder dir;
    {
        std::ofstream list(dir / "c.txt");
        list << "A1\n";
        for (int n = 2; n <= 10; ++n)
            list << 'F' << n << '\n';
        list << "A\n";
    }
    const Outcome run =
        cli({"batch", "-t", "Code128B", "-i", dir / "c.txt", "-o", dir / "c/{value}{n}.png", "--jobs", "4"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("row 11: file name " + dir / "c/A11.png" + " is row 1's already"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.rfind("10 written, 1 failed", 0), 0u) << run.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "c"), fs::directory_iterator()), 10);
    const auto zbar = oracle::decodeZbar(toGray(QImage(QString::fromStdString(dir / "c/A11.png")), 0, 1));
    ASSERT_TRUE(zbar.has_value());
    EXPECT_EQ(zbar->text, "A1");
}

TEST(Batch, AProgressBarReadsNothingAheadOfTheRows) {
    // On a terminal the bar shows how much of the input is read: a 4 GiB
    // input (a sparse file: two rows, then a hole that is no row) is not
    // read whole before the first row to count its lines.  The kernel's
    // count of the bytes the run read tells.
    TempFolder dir;
    {
        std::ofstream(dir / "big.txt") << "A1\nA2\n";
        fs::resize_file(dir / "big.txt", 4ULL << 30);
    }
    const std::string output = dir / "out/{n}.png";
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string input = dir / "big.txt";
        ::execl(HALVEX_CLI, HALVEX_CLI, "batch", "-t", "Code128B", "-i", input.c_str(), "-o", output.c_str(),
                "--jobs", "1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0)
            shown.append(buffer, static_cast<std::size_t>(n));
    ::close(terminal);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    long long readBytes = -1;
    {
        std::ifstream io("/proc/" + std::to_string(child) + "/io");
        std::string key;
        while (io >> key && key != "rchar:")
            io.ignore(1 << 10, '\n');
        io >> readBytes;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << shown;
    EXPECT_NE(shown.find("row 3: the record on line 3 is longer than 65536 bytes"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("2 written, 1 failed"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" rows, "), std::string::npos) << "the bar was shown: " << shown;
    ASSERT_GT(readBytes, 0);
    EXPECT_LT(readBytes, 256LL << 20) << "bytes read for a run of two rows";
}
