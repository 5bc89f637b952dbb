// The examples that the README and every command's --help show are run as
// a user would paste them, one list after the other in a fresh folder, and
// every file they write is read back by zxing-cpp: it must scan as the
// value the example gives.  An example that writes a file this test does
// not know fails, so a new example cannot go unchecked.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "FilePictures.h"
#include "MatrixOracle.h"

using namespace halvex;

using namespace clitest;

namespace {

// Examples are commands that start with one of these words.
bool isExample(const std::string& line) {
    for (const char* word : {"halvex-barcode ", "seq ", "printf "})
        if (line.rfind(word, 0) == 0)
            return true;
    return false;
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The README's examples: its indented code lines.
std::vector<std::string> readmeExamples() {
    std::ifstream in(HALVEX_README);
    std::vector<std::string> examples;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("    ", 0) == 0 && isExample(trimmed(line)))
            examples.push_back(trimmed(line));
    return examples;
}

// An example as the shell runs it: without its comment.
std::string withoutComment(const std::string& example) {
    const std::size_t comment = example.find("  #");
    return comment == std::string::npos ? example : example.substr(0, comment);
}

// A command's examples: the lines after "Examples:" in its --help.
std::vector<std::string> helpExamples(const std::string& command) {
    const Outcome help = cli({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    std::istringstream in(help.out);
    std::vector<std::string> examples;
    bool inExamples = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Examples:")
            inExamples = true;
        else if (inExamples && isExample(trimmed(line)))
            examples.push_back(trimmed(line));
    }
    return examples;
}

// The output an example names with -o, or "".
std::string outputOf(const std::string& example) {
    std::istringstream words(example);
    std::string word, last;
    while (words >> word) {
        if (last == "-o")
            return word;
        last = word;
    }
    return {};
}

// What the files an example names must scan as: file read -> the values
// any symbol on it may carry (a sheet holds many labels; the first found
// must be one of them).
struct Expected {
    std::vector<std::pair<std::string, std::set<std::string>>> files;
};

std::set<std::string> numbered(const std::string& prefix, int first, int count, int width) {
    std::set<std::string> values;
    for (int n = first; n < first + count; ++n) {
        std::string digits = std::to_string(n);
        digits.insert(0, std::size_t(std::max(0, width - int(digits.size()))), '0');
        values.insert(prefix + digits);
    }
    return values;
}

// Keyed by the -o argument as the example writes it.  EAN-13 values given
// without their check digit scan with it; GS1 data as the element string a
// scanner sends (no separator after the last field).
const std::map<std::string, Expected>& expectations() {
    static const std::map<std::string, Expected> table = {
        {"can.png", {{{"can.png", {"4006381333931"}}}}},
        {"label.pdf", {{{"label.pdf", {"ABC-123"}}}}},
        {"out/{n:05}.png", {{{"out/00001.png", {"10000000"}}, {"out/10000.png", {"10009999"}}}}},
        {"web.png", {{{"web.png", {"https://example.com/"}}}}},
        {"g.png", {{{"g.png", {"01095011015300031725010110ABC123"}}}}},
        {"tag.svg", {{{"tag.svg", {"HELLO"}}}}},
        {"labels/{value}.pdf",
         {{{"labels/4006381333931.pdf", {"4006381333931"}},
           {"labels/9501101530003.pdf", {"9501101530003"}}}}},
        {"s.pdf", {{{"s.pdf", numbered("", 1001, 25, 4)}}}},
        {"shelf.pdf", {{{"shelf.pdf", numbered("A", 1, 40, 4)}}}},
        {"roll.pdf", {{{"roll.pdf", {"4006381333931"}}}}},
        {"products.pdf",
         {{{"products.pdf",
            {"4006381333931", "9501101530003", "5901234123457", "4000417025005", "8712345678906"}}}}},
        {"pallets.pdf", {{{"pallets.pdf", {"00340123450000000017", "00340123450000000024"}}}}},
        {"carton.png", {{{"carton.png", {"15400141288763"}}}}},
        // The reader here takes no add-on; a composite's linear part reads alone.
        {"book.png", {{{"book.png", {"9780201379624"}}}}},
        {"meat.png", {{{"meat.png", {"(01)09501101530003(3103)001750"}}}}},
        {"cc.png", {{{"cc.png", {"3312345678903"}}}}},
        {"link.png", {{{"link.png", {"https://id.example.com/01/09501101530003/10/ABC123?17=270101"}}}}},
        {"letter.svg", {}},  // no reader of ours reads Intelligent Mail: written, not read
    };
    return table;
}

constexpr ZXing::BarcodeFormats kLinearAndQr =
    ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::EAN13 |
    ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::ITF | ZXing::BarcodeFormat::DataBarExpanded;

// Runs `examples` in order in `folder` with halvex-barcode on the PATH and
// checks every file they name.
void runExamples(const std::string& source, const std::vector<std::string>& examples) {
    ASSERT_FALSE(examples.empty()) << source << " shows no examples";
    TempFolder folder;
    // The examples name the designs shipped in examples/, as from the
    // project's folder.
    std::filesystem::create_directory_symlink(std::string(HALVEX_SOURCE) + "/examples",
                                              folder.path() / "examples");
    const std::string bin = std::filesystem::path(HALVEX_CLI).parent_path().string();
    for (const std::string& example : examples) {
        SCOPED_TRACE(source + ": " + example);
        // In a subshell: the example's own redirections stay inside it.
        const Outcome run = shell("(cd " + quoted(folder.path().string()) + " && export PATH=" + quoted(bin) +
                                  ":\"$PATH\" && " + withoutComment(example) + ")");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string output = outputOf(example);
        if (output.empty())
            continue;
        const auto expected = expectations().find(output);
        ASSERT_NE(expected, expectations().end()) << "no expectation for the file " << output;
        for (const auto& [file, values] : expected->second.files) {
            SCOPED_TRACE(file);
            // PDF pages at 300 dots an inch: labels at their size on paper.
            const QImage picture = pictureOf(folder / file, 300);
            ASSERT_FALSE(picture.isNull()) << "cannot read " << file;
            const auto read = oracle::readMatrix(toGray(picture, 20, 1), kLinearAndQr);
            ASSERT_TRUE(read.has_value()) << "zxing-cpp reads nothing in " << file;
            EXPECT_TRUE(values.count(read->text)) << "read " << read->text;
        }
    }
}

TEST(Examples, ReadmeExamplesRunAndScan) {
    runExamples("README.md", readmeExamples());
}

TEST(Examples, HelpExamplesRunAndScan) {
    for (const char* command : {"render", "batch", "sheet"})
        runExamples(std::string(command) + " --help", helpExamples(command));
}

}  // namespace
