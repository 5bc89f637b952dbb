// halvex-barcode: the command-line front end over the barcode engine.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "Commands.h"
#include "Utf8.h"

namespace halvex {

namespace {

// The "Usage: ..." line of a command's help.
std::string usageLine(const CLI::App& command) {
    std::istringstream help(command.help());
    std::string line;
    const std::string bare = "Usage: " + command.get_name() + " ";
    while (std::getline(help, line)) {
        if (command.get_parent() && line.rfind(bare, 0) == 0)
            return "Usage: halvex-barcode " + line.substr(7);
        if (line.rfind("Usage:", 0) == 0)
            return line;
    }
    return "Usage: halvex-barcode COMMAND [OPTIONS]";
}

// The innermost command the arguments named.
const CLI::App& commandInUse(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands())
        if (sub->parsed())
            return *sub;
    return app;
}

// Arguments are text in UTF-8, the system's code page; one that is not is
// a usage error naming its option, before any command runs.  File names
// are the file system's bytes and are taken as they are.
void checkArgumentsAreUtf8(const CLI::App& app) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const CLI::App& command = commandInUse(app);
    for (const CLI::Option* option : command.get_options()) {
        const std::string& type = option->get_type_name();
        if (type == "FILE" || type == "PATTERN")
            continue;
        for (const std::string& result : option->results()) {
            const std::size_t at = invalidUtf8At(result);
            if (at == std::string::npos)
                continue;
            const auto byte = static_cast<unsigned char>(result[at]);
            throw CLI::ValidationError(option->get_name(), std::string("not UTF-8 text (byte 0x") +
                                                               kHex[byte >> 4] + kHex[byte & 0xF] +
                                                               " at byte " + std::to_string(at + 1) + ")");
        }
    }
}

// Flushes and closes standard output, so that a full disk or a closed pipe
// is an error and not a success.  False, having said so on standard error,
// when not all of it was written.
bool closeStandardOutput() {
    errno = 0;
    bool failed = !std::cout.flush();
    failed = std::fflush(stdout) != 0 || failed;
    failed = std::ferror(stdout) != 0 || failed;
    int error = errno;
    // A standard output closed from the start, with nothing written to it,
    // loses nothing.
    if (std::fclose(stdout) != 0 && (failed || errno != EBADF)) {
        if (!failed)
            error = errno;
        failed = true;
    }
    if (!failed)
        return true;
    std::cerr << "halvex-barcode: cannot write to standard output";
    if (error != 0)
        std::cerr << ": " << std::strerror(error);
    std::cerr << '\n';
    return false;
}

int run(int argc, char** argv) {
    CLI::App app{"Make barcode pictures from the command line: one with `render`, thousands with `batch`.",
                 "halvex-barcode"};
    app.footer("\nRun 'halvex-barcode COMMAND --help' for the options of a command.\n"
               "Exit status: 0 done, 1 a value or file was refused, 2 usage error.");
    app.require_subcommand(1);
    int exitCode = 0;
    addModulesCommand(app, exitCode);
    addTypesCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    addBatchCommand(app, exitCode);
    addSheetCommand(app, exitCode);
    // Runs once every option is read, before the command's own callback.
    app.parse_complete_callback([&app] { checkArgumentsAreUtf8(app); });
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help: help on standard output, exit 0
    } catch (const CLI::ParseError& e) {
        // Usage errors: what was wrong, the usage line, and where to read more.
        const CLI::App& command = commandInUse(app);
        const std::string name =
            command.get_parent() ? "halvex-barcode " + command.get_name() : "halvex-barcode";
        std::cerr << name << ": " << e.what() << '\n'
                  << usageLine(command) << '\n'
                  << "Try '" << name << " --help' for more information.\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "halvex-barcode: " << e.what() << '\n';
        return 1;
    }
    return exitCode;
}

}  // namespace

}  // namespace halvex

using namespace halvex;

int main(int argc, char** argv) {
    const int exitCode = run(argc, argv);
    if (!closeStandardOutput())
        return exitCode == 0 ? 1 : exitCode;
    return exitCode;
}
