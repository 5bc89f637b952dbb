// What the tool writes, where writing is not plain: a link another user
// planted in a shared folder, a file the user may write in a folder the
// user may not, names that are no regular file, and a standard output that
// takes nothing.  Each as a user would meet it, through the real binary.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "AsNobody.h"
#include "CliSupport.h"

using namespace halvex;

using namespace clitest;

namespace {

// The tool's command line for `shell`, run in folder, through runner
// (such as setpriv) when one is given.
std::string inFolder(const fs::path& folder, const std::vector<std::string>& args,
                     const std::string& program = HALVEX_CLI, const std::string& runner = "") {
    std::string command = "cd " + quoted(folder.string()) + " && " + runner + quoted(program);
    for (const std::string& a : args)
        command += " " + quoted(a);
    return command;
}

bool isPng(const std::string& path) {
    return slurp(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

}  // namespace

TEST(FileSafety, BatchRefusesALinkAnotherUserPlantedAndWritesTheOtherRows) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a link as another user needs root; run the tests as root to check this";
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path shr = dir.path() / "shr";
    fs::create_directory(shr);
    ASSERT_EQ(::chmod(shr.c_str(), 01777), 0);  // a shared folder, as /tmp is
    writeFile(dir / "victim.txt", "precious");
    writeFile(dir / "v1.txt", "12345\n67890\n");
    ASSERT_TRUE(
        asNobody([&] { return ::symlink((dir / "victim.txt").c_str(), (shr / "00001.png").c_str()) == 0; }));

    const Outcome run =
        shell(inFolder(dir.path(), {"batch", "-t", "Code128B", "-i", "v1.txt", "-o", "shr/{n:05}.png"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("row 1"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("refusing to write through the symbolic link shr/00001.png owned by another user"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.rfind("1 written, 1 failed", 0), 0u) << run.out;
    EXPECT_EQ(slurp(dir / "victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(shr / "00001.png"));
    EXPECT_TRUE(isPng(dir / "shr/00002.png")) << "the other row is written";
}

TEST(FileSafety, RenderWritesAFileTheUserMayWriteInAFolderTheUserMayNot) {
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path rof = dir.path() / "rof";
    fs::create_directory(rof);
    writeFile(dir / "rof/out.png", "the old picture");
    std::string program = HALVEX_CLI;
    std::string runner;
    if (::geteuid() == 0) {
        // As in the report: root's folder, the user's file, the user's run
        // (from a copy of the tool that the user may start).
        ASSERT_EQ(::chown((rof / "out.png").c_str(), NobodyId, NogroupId), 0);
        fs::copy_file(HALVEX_CLI, dir / "halvex-barcode");
        program = dir / "halvex-barcode";
        runner = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    } else {
        ASSERT_EQ(::chmod(rof.c_str(), 0555), 0);
    }
    const Outcome run = shell(
        inFolder(dir.path(), {"render", "-t", "Code128B", "-v", "N", "-o", "rof/out.png"}, program, runner));
    ::chmod(rof.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isPng(dir / "rof/out.png"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(rof))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"out.png"}) << "nothing else left in the folder";
}

// A file with a second name (a hard link) is replaced whole under the name
// written; the other name keeps the old bytes, and the tool says so.
TEST(FileSafety, AFileWithAnotherNameIsReplacedUnderTheNameWrittenAndSaysSo) {
    TempFolder dir;
    ASSERT_EQ(cli({"render", "-t", "Code128B", "-v", "OLD", "-o", dir / "o.png"}).exitCode, 0);
    fs::create_hard_link(dir / "o.png", dir / "backup.png");
    const std::string old = slurp(dir / "o.png");
    const Outcome run = cli({"render", "-t", "Code128B", "-v", "NEW", "-o", dir / "o.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(
        run.err.find("note: " + dir / "o.png" + " had other names (hard links): they keep the old bytes"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(slurp(dir / "backup.png"), old);
    EXPECT_NE(slurp(dir / "o.png"), old);
    EXPECT_EQ(fs::hard_link_count(dir / "o.png"), 1u);
}

TEST(FileSafety, NamesThatAreNoRegularFileAreRefusedSayingWhatTheyAre) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);  // no reader: opening it to write would block
    fs::create_symlink("/dev/null", dir / "null.png");
    fs::create_directory(dir / "folder.png");
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"pipe.png", "pipe.png is a named pipe (FIFO), not a regular file"},
        {"null.png", "null.png is a symbolic link to a character device, not a regular file"},
        {"folder.png", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = shell(inFolder(dir.path(), {"render", "-t", "Code128B", "-v", "N", "-o", c.name},
                                           HALVEX_CLI, "timeout 20 "));
        EXPECT_EQ(run.exitCode, 1) << "124 means it blocked";
        EXPECT_NE(run.err.find(std::string("Cannot create file ") + c.name + ": " + c.message),
                  std::string::npos)
            << run.err;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileSafety, AStandardOutputThatTakesNothingIsAnError) {
    TempFolder dir;
    writeFile(dir / "values.txt", "12345\n");
    const std::vector<std::vector<std::string>> commands = {
        {"modules", "--type", "Code128B", "AB"},
        {"types"},
        {"--help"},
        {"batch", "-t", "Code128B", "-i", "values.txt", "-o", "out/{n}.png"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const Outcome full = shell("{ " + inFolder(dir.path(), args) + " >/dev/full; }");
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.err.find("standard output"), std::string::npos) << full.err;
        const Outcome fine = shell(inFolder(dir.path(), args));
        EXPECT_EQ(fine.exitCode, 0) << fine.err;
        EXPECT_FALSE(fine.out.empty());
    }
}
