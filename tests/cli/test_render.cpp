// The render command as a user runs it: exit codes, messages, and pictures
// that open and decode.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PixelHelpers.h"
#include "ScanOracle.h"

using namespace halvex;

namespace {

namespace fs = std::filesystem;

// What one run of the command-line program leaves behind: its exit status and all it wrote to
// standard error; standard output is not kept.
struct CliRun {
    int exitCode;
    std::string err;
};

// Wraps the argument in single quotes for a POSIX shell, closing and reopening around each quote
// inside, so it's becomes 'it'\''s' and reaches the program as one unchanged argument.
std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs HALVEX_CLI through the shell with every argument quoted and standard error sent to a file
// named by the process id, then reads that file back and deletes it. The file name is the same for
// each call in a process, so calls must not overlap.
CliRun runCli(const std::vector<std::string>& args) {
    const fs::path errFile =
        fs::temp_directory_path() / ("halvex-render-" + std::to_string(::getpid()) + ".err");
    std::string command = quoted(HALVEX_CLI);
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " 2>" + quoted(errFile.string());
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    fs::remove(errFile);
    // A status that is not a normal exit, such as death by a signal, is reported as -1, which no
    // row expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err.str()};
}

// Each test gets a fresh folder under the temporary directory, named by process id and removed
// with everything in it afterwards; runCli's error file sits beside this folder, not in it.
class RenderCommand : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("halvex-render-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The full path of a file inside the test's folder, as a string ready to pass to the program.
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

}  // namespace

// Each row renders the same Code 128B value, checks the picture's exact size, and decodes it with
// zxing to show that the bars still carry the value.
TEST_F(RenderCommand, WritesPicturesThatDecode) {
    // Default picture: 123 x 80 for Code 128B "12345678" at 20 mm with the
    // value (the main window's worked example); BMP by extension, any case.
    struct Row {
        std::vector<std::string> extra;
        const char* file;
        int width, height;
        const char* comment;
    } rows[] = {
        {{}, "default.png", 123, 80, "the main window's defaults"},
        {{}, "DEFAULT.BMP", 123, 80, "BMP chosen by an upper-case extension"},
        {{"--no-text", "--height-mm", "10"}, "short.png", 123, 28, "10 mm without the value: 28 rows"},
        {{"--modul", "2", "--line1", "A", "--line1-font", "Arial:16"},
         "wide.png",
         246,
         98,
         "Modul 2 doubles the width; line 1 adds the 18 rows of Arial's 16-pixel lines, not the window's "
         "12 + 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        std::vector<std::string> args = {"render",   "--type", "Code128B",    "--value",
                                         "12345678", "-o",     path(row.file)};
        // Extra options go after -o, so any row's settings are added to the shared base arguments.
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QImage image(QString::fromStdString(path(row.file)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(row.width, row.height));
        const auto zx = oracle::decodeZxing(toGray(image), ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(zx.has_value());
        EXPECT_EQ(zx->text, "12345678");
    }
}

// Rows that fail with exit code 1 are values the engine itself refuses; rows with exit code 2 are
// bad or missing options. Each row must print its message and leave no out.png behind.
TEST_F(RenderCommand, RefusesBadInputWithAMessageAndNoFile) {
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
        const char* comment;
    } rows[] = {
        {{"--type", "Code128C", "--value", "12a"},
         1,
         "Barcode must be numeric",
         "the engine refuses the value"},
        {{"--type", "Code128B", "--value", "1", "--height-mm", "99999"},
         1,
         "pixels high",
         "absurd bar height"},
        {{"--type", "NoSuchCode", "--value", "1"}, 2, "unknown barcode type", "type name"},
        {{"--type", "Code128B", "--value", "1", "--value-font", "Arial"},
         2,
         "FACE:PIXELS",
         "font without size"},
        {{"--type", "Code128B", "--value", "1", "--line1-font", "Arial:0"},
         2,
         "FACE:PIXELS",
         "font of 0 pixels"},
        {{"--type", "Code128B", "--value", "1", "--modul", "50"}, 2, "50", "module width out of range"},
        {{"--type", "Code128B", "--value", "1", "--height-mm", "-5"},
         2,
         "--height-mm must be at least 1, not -5",
         "bars of negative height: no symbol, as the main window refuses them"},
        {{"--type", "Code128B", "--value", "1", "--height-mm", "0"},
         2,
         "--height-mm must be at least 1, not 0",
         "bars of no height"},
        {{"--type", "Code128B", "--value", "1", "--x-dim", "nan", "--dpi", "96"},
         2,
         "--x-dim wants a number of millimetres, not nan",
         "NaN passes a range check; it is not module 1"},
        {{"--type", "Code128B", "--value", "1", "--angle", "nan"},
         2,
         "--angle wants a number of degrees, not nan",
         "a bad option, like any other: usage, not the engine's refusal"},
        {{"--value", "1"}, 2, "--type", "missing type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        std::vector<std::string> args = {"render", "-o", path("out.png")};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        // Checked after every row, so a stray file left by one row would also be caught under that
        // row's trace.
        EXPECT_FALSE(fs::exists(path("out.png")));
    }
    // The .gif case is kept outside the rows because it changes -o itself, which the loop always
    // fills with out.png.
    const CliRun gif = runCli({"render", "--type", "Code128B", "--value", "1", "-o", path("out.gif")});
    EXPECT_EQ(gif.exitCode, 2);
    EXPECT_NE(gif.err.find(".png, .bmp, .jpg, .svg or .pdf"), std::string::npos) << gif.err;
    EXPECT_FALSE(fs::exists(path("out.gif")));
}

// A good render writes keep.png, then a Code128C render of a non-numeric value fails with exit
// code 1. The old file must keep its size and still open as an image.
TEST_F(RenderCommand, FailedRenderKeepsTheOldFile) {
    const std::string out = path("keep.png");
    ASSERT_EQ(runCli({"render", "--type", "Code128B", "--value", "old", "-o", out}).exitCode, 0);
    const auto before = fs::file_size(out);
    EXPECT_EQ(runCli({"render", "--type", "Code128C", "--value", "x", "-o", out}).exitCode, 1);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(fs::file_size(out), before);
    EXPECT_FALSE(QImage(QString::fromStdString(out)).isNull());
}
