#pragma once
// Inside the file writers of AtomicFile.h: where a name leads, found one
// part at a time from an open folder so that nothing can be swapped between
// the check and the write, and the rules for what may be written there.

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "AtomicFile.h"

namespace halvex {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now so that a failing close can be reported.
    bool close() {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Where a name leads: the folder that holds the file, held open so that
// every later step works on that very folder, and what is there now.
struct Destination {
    FileDescriptor folder;  // O_PATH
    struct stat folderInfo {};
    std::string name;   // within the folder
    std::string shown;  // the file's name as the user would read it
    bool exists = false;
    struct stat info {};  // of the name itself, not following a link
    bool throughLink = false;
    // The name itself was a link, followed out of the folder its path names.
    bool nameWasLink = false;
};

// Whether a name can only mean a folder: empty, "x/", ".", "x/..".
bool namesFolder(std::string_view path);

// Throws FileWriteError for `path` with `reason`, or with errno's text.
[[noreturn]] void refuse(const std::string& path, std::string reason);
[[noreturn]] void fail(const std::string& path, int error);

// After the kernel's protected_hardlinks rule: another user's file with a
// second name in a shared folder may be a name planted for a file of theirs
// elsewhere.
bool mayWriteThrough(const struct stat& file, const struct stat& folder);

// After the kernel's protected_regular rule: in a shared folder, a file
// that is neither the caller's nor the folder owner's may have been put
// there for the caller to write into, for its owner to change afterwards.
bool mayWriteOver(const struct stat& file, const struct stat& folder);

// Walks `requested` to the folder that holds it, following a symbolic link
// only where the kernel's protected_symlinks rule would; throws
// FileWriteError naming a link another user planted in a shared folder.
Destination resolve(const std::string& requested);

// What may be written over: a regular file that the caller may write, and
// not another user's hard link in a shared folder; throws FileWriteError.
void checkExisting(const Destination& to, const std::string& requested);

// The folders a run of files has looked in for abandoned temporaries.
struct FoldersLookedAt {
    std::mutex mutex;
    std::set<std::pair<dev_t, ino_t>> folders;
};

// Removes, beside the file being written, temporaries of our own naming
// that a killed writer left: each time for a single file, once per folder
// for a run (`run`).
void removeAbandonedTemporaries(const Destination& to, FoldersLookedAt* run);

}  // namespace halvex
