// Result::text() and ecLevel() as UTF-8, as the scan check takes them: the
// two forms share their names, and one program must have only one of them.
#define ZX_USE_UTF8 1

#include "MatrixOracle.h"

#include "ZxingFormat.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

extern char** environ;

namespace halvex {

namespace oracle {

// A code point in UTF-8 (RFC 3629 section 3).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

GrayImage renderMatrix(const MatrixSymbol& symbol, int pixels, int quiet, int linearHeight) {
    std::vector<int> heights = symbol.rowHeights;
    if (symbol.linear)
        heights.assign(symbol.rows, linearHeight);
    int totalHeight = 0;
    for (int h : heights)
        totalHeight += h;
    GrayImage image;
    image.width = (symbol.width + 2 * quiet) * pixels;
    image.height = (totalHeight + 2 * quiet) * pixels;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    int top = quiet;
    for (int row = 0; row < symbol.rows; ++row) {
        for (int x = 0; x < symbol.width; ++x) {
            if (!symbol.dark(x, row))
                continue;
            for (int y = top * pixels; y < (top + heights[row]) * pixels; ++y)
                for (int dx = 0; dx < pixels; ++dx)
                    image.pixels[static_cast<std::size_t>(y) * image.width + (quiet + x) * pixels + dx] = 0;
        }
        top += heights[row];
    }
    return image;
}

std::optional<MatrixRead> readMatrix(const GrayImage& image, ZXing::BarcodeFormats formats) {
    ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& byteArray = result.bytes();
    const std::string bytes(byteArray.begin(), byteArray.end());
    std::string text;
    if (result.hasECI()) {
        text = result.text();  // the content as its ECI says, in UTF-8
    } else {
        for (char c : bytes)
            appendUtf8(text, static_cast<unsigned char>(c));
    }
    const std::string level = result.ecLevel();
    return MatrixRead{text, bytes, result.hasECI(), result.symbologyIdentifier(), level};
}

ZXing::BarcodeFormats zxingFormat(MatrixSymbology symbology) {
    return zxingFormats(symbology);
}

std::optional<std::vector<std::string>> zintDump(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"zint", "--dump"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "zint", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;

    std::vector<std::string> rows = zintDumpRows(output);
    if (rows.empty())
        return std::nullopt;
    return rows;
}

std::vector<std::string> rowsOf(const MatrixSymbol& symbol) {
    std::vector<std::string> rows;
    for (int row = 0; row < symbol.rows; ++row) {
        std::string text;
        for (int x = 0; x < symbol.width; ++x)
            text += symbol.dark(x, row) ? '1' : '0';
        rows.push_back(text);
    }
    return rows;
}

bool sameRows(const std::vector<std::string>& zint, const MatrixSymbol& symbol) {
    const std::vector<std::string> ours = rowsOf(symbol);
    if (zint.size() != ours.size())
        return false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string& theirs = zint[i];
        if (theirs.size() < ours[i].size() || theirs.size() >= ours[i].size() + 4 ||
            theirs.compare(0, ours[i].size(), ours[i]) != 0 ||
            theirs.find('1', ours[i].size()) != std::string::npos)
            return false;
    }
    return true;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    return text.size() > 80 ? text.substr(0, 80) + "... (" + std::to_string(bytes.size()) + " bytes)" : text;
}

}  // namespace oracle

}  // namespace halvex
