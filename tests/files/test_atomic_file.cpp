// Whole-file reads and atomic replacement.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AsNobody.h"
#include "AtomicFile.h"
#include "AtomicFileTestHook.h"
#include "TempDir.h"
#include "Writers.h"

using namespace halvex;

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, CreatesANewFileWithTheUsualPermissions) {
    TempDir dir;
    const std::string bytes("a\0b\r\n\xFF", 6);
    ASSERT_NO_THROW(replaceFile((dir / "new.cfg").string(), bytes));
    EXPECT_EQ(readFile(dir / "new.cfg"), bytes);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(dir / "new.cfg"), 0666 & ~mask);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"new.cfg"});  // no temporary left
}

TEST(AtomicFile, ReplacesAFileAndKeepsItsPermissions) {
    TempDir dir;
    writeFile(dir / "old.cfg", std::string(1000, 'o'));
    fs::permissions(dir / "old.cfg", fs::perms(0640));
    ASSERT_NO_THROW(replaceFile((dir / "old.cfg").string(), "short"));
    EXPECT_EQ(readFile(dir / "old.cfg"), "short");
    EXPECT_EQ(modeOf(dir / "old.cfg"), 0640u);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"old.cfg"});
}

TEST(AtomicFile, WritesThroughASymbolicLink) {
    TempDir dir;
    writeFile(dir / "target.ini", "old");
    fs::create_symlink(dir / "target.ini", dir / "link.ini");
    ASSERT_NO_THROW(replaceFile((dir / "link.ini").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readFile(dir / "target.ini"), "new");
}

TEST(AtomicFile, FailsWithoutTouchingAnythingWhenTheFolderCannotTakeAFile) {
    TempDir dir;
    writeFile(dir / "plain", "x");
    // Each refusal names the file and says why.
    const auto refusal = [](const fs::path& path) {
        try {
            replaceFile(path.string(), "data");
            ADD_FAILURE() << path << " was written";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + path.string());
            EXPECT_FALSE(error.reason().empty());
        }
    };
    // A regular file where a folder should be: nothing can be created there.
    refusal(dir / "plain" / "file.cfg");
    refusal(dir / "missing" / "file.cfg");
    // A folder in the file's place is not replaced.
    fs::create_directory(dir / "folder.cfg");
    refusal(dir / "folder.cfg");
    EXPECT_TRUE(fs::is_directory(dir / "folder.cfg"));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"folder.cfg", "plain"}));
}

TEST(AtomicFile, WritesAWritableFileInPlaceWhenItsFolderTakesNoNewFile) {
    if (rerunAsNobody())
        return;
    // The file may be written but its folder takes no new name: the file is
    // written over where it is, shorter or longer than before, and nothing
    // else appears in the folder.
    for (const Writer& writer : allWriters()) {
        for (const std::string& bytes : {std::string("new"), std::string(5000, 'n')}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(bytes.size()) + " bytes");
            TempDir dir;
            fs::create_directory(dir / "ro");
            writeFile(dir / "ro" / "keep.cfg", "the old content, 40 bytes long.........");
            const ino_t inode = linkInfo(dir / "ro" / "keep.cfg").st_ino;
            fs::permissions(dir / "ro", fs::perms(0555));
            EXPECT_EQ(writer.write(dir / "ro" / "keep.cfg", bytes), std::nullopt);
            EXPECT_EQ(writers::lastNotice.kind, WriteNotice::Kind::WrittenInPlace) << "and says so";
            EXPECT_EQ(writers::lastNotice.text,
                      (dir / "ro" / "keep.cfg").string() +
                          " was written over in place, as its folder takes no new file: a write stopped "
                          "midway there would have left it damaged");
            EXPECT_TRUE(readFile(dir / "ro" / "keep.cfg") == bytes) << "the new bytes, no more, no less";
            EXPECT_EQ(linkInfo(dir / "ro" / "keep.cfg").st_ino, inode) << "the same file, written over";
            EXPECT_EQ(folderEntries(dir / "ro"), std::vector<std::string>{"keep.cfg"});
        }
    }
}

TEST(AtomicFile, RefusesToReplaceAReadOnlyFile) {
    if (rerunAsNobody())
        return;
    for (const Writer& writer : allWriters()) {
        for (const bool folderReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (folderReadOnly ? ", read-only folder" : ""));
            TempDir dir;
            writeFile(dir / "ro.cfg", "precious");
            fs::permissions(dir / "ro.cfg", fs::perms(0444));
            if (folderReadOnly)
                fs::permissions(dir.path(), fs::perms(0555));
            EXPECT_EQ(writer.write(dir / "ro.cfg", "new"), std::string("Permission denied"));
            EXPECT_EQ(readFile(dir / "ro.cfg"), "precious");
            EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"ro.cfg"});
        }
    }
}

TEST(AtomicFile, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user's needs root to make; the mode alone is checked by "
                        "ReplacesAFileAndKeepsItsPermissions";
    for (const Writer& writer : allWriters()) {
        SCOPED_TRACE(writer.name);
        // Root writes over a user's file: it stays the user's.
        TempDir dir;
        writeFile(dir / "user.cfg", "the user's");
        ASSERT_EQ(::chown((dir / "user.cfg").c_str(), NobodyId, NogroupId), 0);
        ASSERT_EQ(::chmod((dir / "user.cfg").c_str(), 0640), 0);
        EXPECT_EQ(writer.write(dir / "user.cfg", "root's save"), std::nullopt);
        EXPECT_EQ(readFile(dir / "user.cfg"), "root's save");
        struct stat info = linkInfo(dir / "user.cfg");
        EXPECT_EQ(info.st_uid, NobodyId);
        EXPECT_EQ(info.st_gid, NogroupId);
        EXPECT_EQ(info.st_mode & 07777, 0640u);

        // A user writes over root's file that anyone may write, in a folder
        // the user may write: a new file would be the user's, so the old one
        // is written over instead and stays root's.
        TempDir shared;
        ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
        writeFile(shared / "root.cfg", "root's");
        ASSERT_EQ(::chmod((shared / "root.cfg").c_str(), 0666), 0);
        EXPECT_TRUE(asNobody([&] { return !writer.write(shared / "root.cfg", "the user's save"); }));
        EXPECT_EQ(readFile(shared / "root.cfg"), "the user's save");
        info = linkInfo(shared / "root.cfg");
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_gid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(folderEntries(shared.path()), std::vector<std::string>{"root.cfg"});
    }
}

TEST(AtomicFile, RefusesWhatIsNotARegularFileAndSaysWhatItIs) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0644), 0);  // no reader: opening it to write would block
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket.png").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A device: as root one made here (the null device's numbers), else the
    // system's, which no one but root could replace anyway.
    const fs::path device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                ? dir / "null"
                                : fs::path("/dev/null");
    fs::create_symlink(device, dir / "device.png");
    fs::create_directory(dir / "folder.png");
    const std::vector<std::string> before = folderEntries(dir.path());

    // The message names the file as it was given and says what it is.
    const struct {
        const char* name;
        const char* what;
    } cases[] = {
        {"pipe.png", " is a named pipe (FIFO), not a regular file"},
        {"socket.png", " is a socket, not a regular file"},
        {"device.png", " is a symbolic link to a character device, not a regular file"},
    };
    for (const Writer& writer : allWriters()) {
        SCOPED_TRACE(writer.name);
        for (const auto& c : cases)
            EXPECT_EQ(writer.write(dir / c.name, "bytes"), (dir / c.name).string() + c.what);
        EXPECT_EQ(writer.write(dir / "folder.png", "bytes"), std::string("Is a directory"));
        if (device.parent_path() == dir.path()) {
            EXPECT_EQ(writer.write(device, "bytes"),
                      device.string() + " is a character device, not a regular file");
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_TRUE(fs::is_socket(dir / "socket.png"));
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(folderEntries(dir.path()), before);
    ::close(socket);
}

namespace {

// The writer's side of the kill test: says it is in the middle of a write,
// then waits to be killed.
int midWriteSignal = -1;
void stopInTheMiddle(std::size_t written, std::size_t total) {
    if (written < total) {
        const char byte = 'w';
        if (::write(midWriteSignal, &byte, 1) == 1)
            ::pause();
    }
}

// What the folder holds once a writer of out.png has been killed in the
// middle of writing it; the old file, if any, is checked to be whole.
std::vector<std::string> killedInTheMiddle(const Writer& writer, const TempDir& dir, const std::string& bytes,
                                           std::vector<std::string>* whileWriting) {
    int signal[2];
    if (::pipe(signal) != 0)
        return {"(no pipe)"};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(signal[0]);
        midWriteSignal = signal[1];
        setWriteProgressHook(stopInTheMiddle);
        writer.write(dir / "out.png", bytes);
        ::_exit(0);
    }
    ::close(signal[1]);
    char byte = 0;
    const bool stopped = ::read(signal[0], &byte, 1) == 1;
    ::close(signal[0]);
    EXPECT_TRUE(stopped) << "the writer finished without stopping in the middle";
    *whileWriting = folderEntries(dir.path());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return folderEntries(dir.path());
}

}  // namespace

TEST(AtomicFile, AWriterKilledInTheMiddleLeavesNothingBehind) {
    const std::string bytes(8 << 20, 'p');  // eight pieces
    const struct {
        const char* why;
        bool replacing;
        bool secondName;  // the old file also named backup.png (a hard link)
    } cases[] = {
        {"a new file", false, false},
        {"over an old file", true, false},
        {"over an old file with a second name: whole under both names, never half new", true, true},
    };
    for (const Writer& writer : allWriters()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.why);
            TempDir dir;
            std::vector<std::string> before;
            if (c.replacing) {
                writeFile(dir / "out.png", "the old picture");
                before = {"out.png"};
            }
            if (c.secondName) {
                fs::create_hard_link(dir / "out.png", dir / "backup.png");
                before = {"backup.png", "out.png"};
            }
            std::vector<std::string> whileWriting;
            const std::vector<std::string> after = killedInTheMiddle(writer, dir, bytes, &whileWriting);
            if (c.replacing) {
                EXPECT_EQ(readFile(dir / "out.png"), "the old picture");
            }
            if (c.secondName) {
                EXPECT_EQ(readFile(dir / "backup.png"), "the old picture");
            }
            if (!writer.namedTemporary) {
                // Anonymous: no name at all for the unfinished file.
                EXPECT_EQ(whileWriting, before);
                EXPECT_EQ(after, before);
                continue;
            }
            // A named temporary stays behind; the next write there removes
            // it, as its writer is gone.
            ASSERT_EQ(after.size(), before.size() + 1) << "the named temporary";
            EXPECT_EQ(after.front().rfind(".out.png.", 0), 0u) << after.front();
            ASSERT_EQ(writer.write(dir / "out.png", "new"), std::nullopt);
            std::vector<std::string> written = {"out.png"};
            if (c.secondName)
                written.insert(written.begin(), "backup.png");
            EXPECT_EQ(folderEntries(dir.path()), written);
        }
    }
}

TEST(AtomicFile, RemovesOnlyTemporariesThatAKilledWriterOfOursLeft) {
    const pid_t gone = ::fork();  // a process id that is free now
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    const struct {
        std::string name;
        bool hourOld;
        bool removed;
        const char* why;
    } cases[] = {
        {".label.png." + dead + ".0", false, true, "a picture's, its writer gone"},
        {".other.png." + dead + ".3", false, true, "another picture's beside it, its writer gone"},
        {".label.png." + self + ".7", false, false, "this process's own: another thread may be writing it"},
        {".label.png.1.0", false, false, "its writer (process 1) is running"},
        {".gone.png." + dead + ".0", false, false, "no gone.png beside it: not known to be ours"},
        {".label.png." + dead + ".x", false, false, "not our naming"},
        {"label.png." + dead + ".0", false, false, "not hidden: not our naming"},
        {".label.png.Ab3dE9", true, true, "the old settings writer's, for this file, an hour old"},
        {".label.png.Zz9yX8", false, false, "the same naming, but new: its writer may be at work"},
        {".other.png.Ab3dE9", true, false, "old, but for a file not being written now"},
        {".label.png.Ab3d", true, false, "four letters: not the old writer's naming"},
    };
    for (const Writer& writer : allWriters()) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        writeFile(dir / "label.png", "old");
        writeFile(dir / "other.png", "old");
        for (const auto& c : cases) {
            writeFile(dir / c.name, "leftover");
            if (c.hourOld)
                fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        fs::create_directory(dir / (".label.png." + dead + ".1"));  // a folder: not a temporary

        ASSERT_EQ(writer.write(dir / "label.png", "new"), std::nullopt);
        for (const auto& c : cases)
            EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name << ": " << c.why;
        EXPECT_TRUE(fs::is_directory(dir / (".label.png." + dead + ".1")));
        EXPECT_EQ(readFile(dir / "other.png"), "old");
    }
}

TEST(AtomicFileRun, EveryRunRemovesTheTemporariesAKilledWriterLeftInItsFolder) {
    // A writer killed between naming its temporary and renaming it over the
    // file leaves the whole temporary; a run of files looks for such once
    // per folder, and every run looks again, not only the first of a
    // process.
    const pid_t gone = ::fork();  // a process id that is free now
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    TempDir dir;
    writeFile(dir / "1.png", "old");
    {
        FolderCache firstRun;
        ASSERT_NO_THROW(replaceFile((dir / "1.png").string(), "first", firstRun));
        ASSERT_NO_THROW(replaceFile((dir / "2.png").string(), "first", firstRun));
    }
    const std::string left = ".1.png." + std::to_string(gone) + ".0";
    writeFile(dir / left, "a whole picture its writer never renamed");
    FolderCache secondRun;
    ASSERT_NO_THROW(replaceFile((dir / "3.png").string(), "second", secondRun));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"1.png", "2.png", "3.png"}));
    EXPECT_EQ(readFile(dir / "1.png"), "first");
}

// A batch's run of files: the folder is found once and held.
TEST(AtomicFileRun, EveryFileOfARunIsRightWhateverItsNameHeld) {
    TempDir dir;
    fs::create_directory(dir / "out");
    writeFile(dir / "out" / "7.png", "an earlier run's picture");
    fs::permissions(dir / "out" / "7.png", fs::perms(0640));
    writeFile(dir / "elsewhere.png", "the link's target");
    fs::create_symlink(dir / "elsewhere.png", dir / "out" / "9.png");
    FolderCache folders;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_THROW(replaceFile((dir / "out" / (std::to_string(i) + ".png")).string(),
                                    "picture " + std::to_string(i), folders));
    }
    for (int i = 1; i <= 12; ++i) {
        if (i != 9) {
            EXPECT_EQ(readFile(dir / "out" / (std::to_string(i) + ".png")), "picture " + std::to_string(i));
        }
    }
    EXPECT_EQ(modeOf(dir / "out" / "7.png"), 0640u) << "a replaced file keeps its mode";
    EXPECT_TRUE(fs::is_symlink(dir / "out" / "9.png")) << "the caller's own link is written through";
    EXPECT_EQ(readFile(dir / "elsewhere.png"), "picture 9");
    EXPECT_EQ(folderEntries(dir / "out").size(), 12u) << "no temporary left";
}

TEST(AtomicFileRun, AFolderRemovedAndMadeAgainGetsTheRestOfTheRun) {
    TempDir dir;
    fs::create_directory(dir / "out");
    FolderCache folders;
    replaceFile((dir / "out" / "1.png").string(), "one", folders);
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    replaceFile((dir / "out" / "2.png").string(), "two", folders);
    replaceFile((dir / "out" / "3.png").string(), "three", folders);
    EXPECT_EQ(folderEntries(dir / "out"), (std::vector<std::string>{"2.png", "3.png"}));
    EXPECT_EQ(readFile(dir / "out" / "3.png"), "three");
}

TEST(AtomicFileRun, ARunKeepsToItsFolderWhenALinkTakesTheFoldersName) {
    // The folder moved away and its name made a link to another one: the
    // run goes on where it began, and writes nothing through the link.
    TempDir dir;
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "other");
    FolderCache folders;
    replaceFile((dir / "out" / "1.png").string(), "one", folders);
    fs::rename(dir / "out", dir / "moved");
    fs::create_directory_symlink(dir / "other", dir / "out");
    replaceFile((dir / "out" / "2.png").string(), "two", folders);
    EXPECT_EQ(folderEntries(dir / "moved"), (std::vector<std::string>{"1.png", "2.png"}));
    EXPECT_TRUE(folderEntries(dir / "other").empty());
}

TEST(AtomicFileRun, FoldersOfTheRunAreTakenByTheirOwnNames) {
    // Files in several folders, the working folder among them, interleaved:
    // each goes where its own name leads.
    TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    FolderCache folders;
    for (int i = 0; i < 6; ++i) {
        const std::string name = std::to_string(i) + ".png";
        replaceFile((i % 3 == 0 ? "a/" : i % 3 == 1 ? "b/" : "") + name, name, folders);
    }
    fs::current_path(before);
    EXPECT_EQ(folderEntries(dir / "a"), (std::vector<std::string>{"0.png", "3.png"}));
    EXPECT_EQ(folderEntries(dir / "b"), (std::vector<std::string>{"1.png", "4.png"}));
    EXPECT_EQ(readFile(dir / "5.png"), "5.png");
}

TEST(ReadFileBounded, TellsMissingFromUnreadableAndStopsAtTheBound) {
    TempDir dir;
    EXPECT_EQ(readFileBounded(dir / "none", 10).status, FileReadResult::Status::Missing);
    EXPECT_EQ(readFileBounded(dir.path(), 10).status, FileReadResult::Status::Unreadable);

    // A pipe in the file's place must not block the reader.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(readFileBounded(dir / "pipe", 10).status, FileReadResult::Status::Unreadable);

    writeFile(dir / "ten", "0123456789");
    FileReadResult exact = readFileBounded(dir / "ten", 10);
    EXPECT_EQ(exact.status, FileReadResult::Status::Ok);
    EXPECT_EQ(exact.bytes, "0123456789");
    EXPECT_FALSE(exact.truncated);

    FileReadResult cut = readFileBounded(dir / "ten", 4);
    EXPECT_EQ(cut.bytes, "0123");
    EXPECT_TRUE(cut.truncated);

    writeFile(dir / "empty", "");
    FileReadResult empty = readFileBounded(dir / "empty", 4);
    EXPECT_EQ(empty.status, FileReadResult::Status::Ok);
    EXPECT_EQ(empty.bytes, "");
}

// A producer that stops halfway (a record refused in the middle of a
// sheet) leaves the old file as it was and nothing new in its folder, and
// what it threw reaches the caller.
TEST(AtomicFile, AStreamedWriteStoppedHalfwayLeavesTheOldFile) {
    const TempDir dir;
    const std::filesystem::path file = dir / "sheet.pdf";
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "anonymous file");
        setAnonymousFilesEnabled(!named);
        ASSERT_FALSE(writers::flushed(file, "old sheet"));
        struct Refused {};
        EXPECT_THROW(replaceFileStreamed(file.string(),
                                         [](const ByteSink& sink) {
                                             sink("%PDF-1.5 first page");
                                             throw Refused{};
                                         }),
                     Refused);
        EXPECT_EQ(readFile(file), "old sheet");
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"sheet.pdf"});
        setAnonymousFilesEnabled(true);
    }
}
