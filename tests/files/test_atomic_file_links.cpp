// Symbolic and hard links on the way to a file being written.  A link that
// another user planted in a shared folder (sticky and world-writable, such
// as /tmp) must not make the program write some other file: the writers
// follow a link only where the kernel's protected_symlinks rule would, never
// write a file of another user's that has a second name there (the
// protected_hardlinks rule), nor one there that is neither the caller's nor
// the folder owner's (protected_regular), whatever the system's settings.
// Planting a link as another user needs root; the tests that do so say so.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AsNobody.h"
#include "TempDir.h"
#include "Writers.h"

using namespace halvex;

namespace fs = std::filesystem;

namespace {

// A folder of the test that `nobody` may pass through.
void openToAll(const fs::path& folder) {
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

void makeFolder(const fs::path& folder, mode_t mode, uid_t owner, gid_t group) {
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);  // after chown, which may clear the sticky bit
}

// Runs one part of a test as nobody or as the caller.
bool asUser(bool nobody, const std::function<bool()>& part) {
    return nobody ? asNobody(part) : part();
}

const std::string OldBytes = "precious";
const std::string NewBytes = "a new picture, longer than the old file";

}  // namespace

TEST(AtomicFileLinks, FollowsALinkOnlyWhereTheKernelsRuleWould) {
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "planting a link as another user needs root; run the tests as root to check this rule";
    const uid_t root = 0;
    struct Case {
        const char* why;
        mode_t folderMode;
        uid_t folderOwner;
        gid_t folderGroup;
        bool byNobody;        // who made the link(s) in shr
        const char* written;  // the name given to the writer
        const char* link;     // the link the rule looks at
        const char* linkTo;   // what it points at
        const char* target;   // the file a followed link leads to
        bool followed;
    } cases[] = {
        {"another user's link in a sticky world-writable folder (the /tmp attack)", 01777, root, 0, true,
         "shr/00001.png", "shr/00001.png", "victim.txt", "victim.txt", false},
        {"the folder's owner made the link", 01777, NobodyId, NogroupId, true, "shr/00001.png",
         "shr/00001.png", "victim.txt", "victim.txt", true},
        {"not sticky: anyone may replace the name there anyway", 0777, root, 0, true, "shr/00001.png",
         "shr/00001.png", "victim.txt", "victim.txt", true},
        {"sticky, but only its owner and group may write there", 01775, root, NogroupId, true,
         "shr/00001.png", "shr/00001.png", "victim.txt", "victim.txt", true},
        {"the caller's own link in another user's shared folder", 01777, NobodyId, NogroupId, false,
         "shr/00001.png", "shr/00001.png", "victim.txt", "victim.txt", true},
        {"another user's link to a folder on the way", 01777, root, 0, true, "shr/sub/victim.txt", "shr/sub",
         "vdir", "vdir/victim.txt", false},
        {"the caller's own link that leads to another user's link", 01777, root, 0, true, "mine.png",
         "shr/00001.png", "victim.txt", "victim.txt", false},
        {"another user's link to a file not made yet", 01777, root, 0, true, "shr/new.png", "shr/new.png",
         "created.png", "created.png", false},
    };
    for (const Writer& writer : allWriters()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.why);
            TempDir base;
            openToAll(base.path());
            makeFolder(base / "shr", c.folderMode, c.folderOwner, c.folderGroup);
            fs::create_directory(base / "vdir");
            writeFile(base / "victim.txt", OldBytes);
            writeFile(base / "vdir" / "victim.txt", OldBytes);
            const fs::path link = base / c.link;
            const fs::path target = base / c.target;
            const std::string linkText = (base / c.linkTo).string();
            ASSERT_TRUE(asUser(c.byNobody, [&] { return ::symlink(linkText.c_str(), link.c_str()) == 0; }));
            if (std::string(c.written) == "mine.png")
                fs::create_symlink(link, base / "mine.png");

            const std::optional<std::string> refusal = writer.write(base / c.written, NewBytes);
            EXPECT_TRUE(fs::is_symlink(link)) << "the link itself stays";
            if (c.followed) {
                EXPECT_EQ(refusal, std::nullopt);
                EXPECT_EQ(readFile(target), NewBytes);
            } else {
                EXPECT_EQ(refusal, "refusing to write through the symbolic link " + link.string() +
                                       " owned by another user");
                if (fs::exists(target)) {
                    EXPECT_EQ(readFile(target), OldBytes) << "the file behind the link is untouched";
                } else {
                    EXPECT_EQ(std::string(c.target), "created.png")
                        << "only the file not made yet is missing";
                }
                EXPECT_EQ(folderEntries(base / "shr"), std::vector<std::string>{fs::path(c.link).filename()})
                    << "nothing left in the shared folder";
            }
        }
    }
}

TEST(AtomicFileLinks, WritesAnotherUsersFileInASharedFolderOnlyWhereTheKernelsRulesWould) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file as another user needs root; run the tests as root to check this rule";
    enum class Outcome { Replaced, RefusedSecondName, RefusedPlanted };
    struct Case {
        const char* why;
        mode_t folderMode;
        uid_t folderOwner;
        bool byNobody;  // who made the file and its second name
        bool secondName;
        Outcome outcome;
    } cases[] = {
        {"another user's file with a second name in a sticky world-writable folder (protected_hardlinks)",
         01777, 0, true, true, Outcome::RefusedSecondName},
        {"another user's file planted in a sticky world-writable folder (protected_regular): its owner "
         "could change what was written",
         01777, 0, true, false, Outcome::RefusedPlanted},
        {"the folder's owner's file in their own sticky world-writable folder", 01777, NobodyId, true, false,
         Outcome::Replaced},
        {"sticky, but only its owner and group may write there", 01775, 0, true, false, Outcome::Replaced},
        {"the caller's own file with a second name: replaced under the name written", 01777, 0, false, true,
         Outcome::Replaced},
        {"another user's file with a second name in a folder that is not sticky", 0777, 0, true, true,
         Outcome::Replaced},
    };
    for (const Writer& writer : allWriters()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.why);
            TempDir base;
            openToAll(base.path());
            makeFolder(base / "shr", c.folderMode, c.folderOwner, NogroupId);
            const fs::path file = base / "shr" / "00001.png";
            const fs::path other = base / "shr" / "other.png";
            ASSERT_TRUE(asUser(c.byNobody, [&] {
                writeFile(file, OldBytes);
                ::chmod(file.c_str(), 0666);
                return fs::exists(file) && (!c.secondName || ::link(file.c_str(), other.c_str()) == 0);
            }));
            const uid_t owner = linkInfo(file).st_uid;
            const std::vector<std::string> before = folderEntries(base / "shr");

            const std::optional<std::string> refusal = writer.write(file, NewBytes);
            switch (c.outcome) {
            case Outcome::Replaced:
                EXPECT_EQ(refusal, std::nullopt);
                EXPECT_EQ(readFile(file), NewBytes);
                EXPECT_EQ(linkInfo(file).st_uid, owner) << "the file stays its owner's";
                if (c.secondName) {
                    EXPECT_EQ(readFile(other), OldBytes) << "the other name keeps the old file whole";
                }
                break;
            case Outcome::RefusedSecondName:
                EXPECT_EQ(refusal, "refusing to write through the hard link " + file.string() +
                                       " owned by another user");
                break;
            case Outcome::RefusedPlanted:
                EXPECT_EQ(refusal,
                          "refusing to write over " + file.string() +
                              ", a file another user made in a shared folder (sticky, writable by all)");
                break;
            }
            if (c.outcome != Outcome::Replaced) {
                EXPECT_EQ(readFile(file), OldBytes);
                EXPECT_EQ(linkInfo(file).st_uid, owner);
                if (c.secondName) {
                    EXPECT_EQ(readFile(other), OldBytes);
                }
            }
            EXPECT_EQ(folderEntries(base / "shr"), before) << "nothing else left in the folder";
        }
    }
}

TEST(AtomicFileLinks, TheCallersOwnLinksAreWrittenThrough) {
    struct Case {
        const char* why;
        const char* written;
        const char* file;  // the file that must hold the new bytes
    } cases[] = {
        {"a link to a file beside it, as a relative name", "shared/link.cfg", "shared/real.cfg"},
        {"a link to a link to a file", "shared/twice.cfg", "shared/real.cfg"},
        {"a link to a folder on the way", "shared/tofolder/inner.cfg", "elsewhere/inner.cfg"},
        {"a link to a file that does not exist yet", "shared/dangling.cfg", "elsewhere/made.cfg"},
    };
    for (const Writer& writer : allWriters()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.why);
            TempDir base;
            // Links of the caller's own in a sticky world-writable folder are
            // followed: the caller trusts them.
            fs::create_directory(base / "shared");
            ASSERT_EQ(::chmod((base / "shared").c_str(), 01777), 0);
            fs::create_directory(base / "elsewhere");
            writeFile(base / "shared" / "real.cfg", OldBytes);
            writeFile(base / "elsewhere" / "inner.cfg", OldBytes);
            fs::create_symlink("real.cfg", base / "shared" / "link.cfg");
            fs::create_symlink("link.cfg", base / "shared" / "twice.cfg");
            fs::create_symlink("../elsewhere", base / "shared" / "tofolder");
            fs::create_symlink(base / "elsewhere" / "made.cfg", base / "shared" / "dangling.cfg");

            ASSERT_EQ(writer.write(base / c.written, NewBytes), std::nullopt);
            EXPECT_EQ(readFile(base / c.file), NewBytes);
            for (const char* link : {"link.cfg", "twice.cfg", "tofolder", "dangling.cfg"})
                EXPECT_TRUE(fs::is_symlink(base / "shared" / link)) << link << " stays a link";
        }
    }
}

TEST(AtomicFileLinks, AFileWithSeveralNamesIsReplacedUnderTheNameWrittenAndSaysSo) {
    // Written over where it is, a file with a second name (a hard link)
    // would be half old and half new under both names if the writer were
    // stopped midway; replaced, only the name written gets the new bytes,
    // the other keeps the old file whole, and the writer says so.  The new
    // file keeps the old one's owner, group and mode.
    for (const Writer& writer : allWriters()) {
        SCOPED_TRACE(writer.name);
        TempDir base;
        writeFile(base / "first.cfg", OldBytes);
        ASSERT_EQ(::chmod((base / "first.cfg").c_str(), 0640), 0);
        fs::create_hard_link(base / "first.cfg", base / "second.cfg");
        struct stat before {};
        ASSERT_EQ(::stat((base / "first.cfg").c_str(), &before), 0);

        const fs::path written = base / "second.cfg";
        ASSERT_EQ(writer.write(written, NewBytes), std::nullopt);
        EXPECT_EQ(readFile(base / "first.cfg"), OldBytes);
        EXPECT_EQ(readFile(written), NewBytes);
        EXPECT_EQ(writers::lastNotice.kind, WriteNotice::Kind::OtherNamesKeepOldBytes);
        EXPECT_EQ(writers::lastNotice.text,
                  written.string() + " had other names (hard links): they keep the old bytes, only " +
                      written.string() + " has the new ones");
        struct stat after {};
        ASSERT_EQ(::stat(written.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "a new file under the name written";
        EXPECT_EQ(after.st_nlink, 1u);
        EXPECT_EQ(linkInfo(base / "first.cfg").st_nlink, 1u);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(folderEntries(base.path()), (std::vector<std::string>{"first.cfg", "second.cfg"}));
    }
}
