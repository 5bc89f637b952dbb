/*
 * Runs the halvex-barcode binary through the shell from tests and reads back what it wrote. shell
 * redirects the command's standard output and error into temporary files, reads them and deletes
 * them. cli builds that command line from HALVEX_CLI with every argument single-quoted. TempFolder
 * gives a test a new directory that is removed when it goes out of scope. darkRuns measures bars
 * along one row of a decoded picture.
 */
#pragma once
// Running the real halvex-barcode binary from a test, and reading what it
// wrote with tools that are not ours.

#include <QImage>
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

namespace halvex {

namespace clitest {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when the child did not exit normally, for example when a signal ended it.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Inside single quotes the shell treats nothing as special, so each embedded quote closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
inline std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string slurp(const fs::path& path) {
    // The file is opened in binary mode so its bytes come back unchanged; a file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command line, capturing standard output and error.
inline Outcome shell(const std::string& commandLine) {
    // The process id plus this counter keep the file names distinct between calls and between test
    // programs running at the same time.
    static int serial = 0;
    const fs::path base = fs::temp_directory_path() /
                          ("halvex-cli-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    const std::string command =
        commandLine + " >" + quoted(base.string() + ".out") + " 2>" + quoted(base.string() + ".err");
    const int status = std::system(command.c_str());
    // WIFEXITED is checked first because WEXITSTATUS means nothing for a child that did not exit.
    Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(base.string() + ".out"),
                slurp(base.string() + ".err")};
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return run;
}

inline Outcome cli(const std::vector<std::string>& args) {
    std::string command = quoted(HALVEX_CLI);
    for (const std::string& a : args)
        command += " " + quoted(a);
    return shell(command);
}

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        m_path = fs::temp_directory_path() /
                 ("halvex-clitest-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        // Clears any folder left over from an earlier process that had the same id.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    // Returns a string, so dir / "name" drops straight into a cli argument list.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Runs of dark pixels in row y: {first column, width}.
inline std::vector<std::pair<int, int>> darkRuns(const QImage& image, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        // A run starts whenever the last run does not end exactly at x. For example, dark pixels
        // at columns 2, 3 and 6 give {2,2} and {6,1}.
        if (dark && (runs.empty() || runs.back().first + runs.back().second != x))
            runs.push_back({x, 1});
        else if (dark)
            ++runs.back().second;
    }
    return runs;
}

}  // namespace clitest

}  // namespace halvex
