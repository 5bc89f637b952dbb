#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "AtomicFileTestHook.h"

namespace {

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

}  // namespace

FileReadResult readFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult result;
    // O_NONBLOCK so that a pipe in the file's place cannot hang the caller.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status =
            errno == ENOENT ? FileReadResult::Status::Missing : FileReadResult::Status::Unreadable;
        return result;
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.status = FileReadResult::Status::Unreadable;
        return result;
    }
    // One byte more than allowed tells whether the file goes on.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.status = FileReadResult::Status::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    result.truncated = got > maxBytes;
    bytes.resize(std::min(got, maxBytes));
    result.bytes = std::move(bytes);
    result.status = FileReadResult::Status::Ok;
    return result;
}

FileWriteError::FileWriteError(const std::string& path, std::string reason)
    : std::runtime_error("Cannot create file " + path), m_path(path), m_reason(std::move(reason)) {}

// ---- the one writer behind writeFileAtomically and replaceFile ------------

namespace {

std::atomic<WriteProgressHook> progressHook{nullptr};
std::atomic<bool> anonymousFilesEnabled{true};

// The kernel's own limit on links followed in one name.
constexpr int MaxLinksFollowed = 40;
// Bytes written at a time, so that a test can stop a writer in the middle.
constexpr std::size_t WriteChunk = 1 << 20;
// A temporary of the old settings writer (mkstemp, no process id in its
// name) is taken for abandoned once it is this old; that writer held one
// for the moment a few hundred bytes take.
constexpr time_t AbandonedAfterSeconds = 600;

[[noreturn]] void refuse(const std::string& path, std::string reason) {
    throw FileWriteError(path, std::move(reason));
}

[[noreturn]] void fail(const std::string& path, int error) {
    refuse(path, std::strerror(error));
}

// A folder where anyone may make a name and only a name's owner may
// remove it, as /tmp.  Another user's link or file there may be a trap.
bool isSharedFolder(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// The kernel's protected_symlinks rule, kept here whatever the system's
// setting is, since renaming over a link's target sidesteps the kernel's own
// check: a link is followed when it is the caller's, when its folder is not
// a shared one, or when the folder's owner made it.
bool mayFollow(const struct stat& link, const struct stat& folder) {
    return link.st_uid == ::geteuid() || !isSharedFolder(folder) || link.st_uid == folder.st_uid;
}

// After the kernel's protected_hardlinks rule: another user's file with a
// second name in a shared folder may be a name planted for a file of theirs
// elsewhere.
bool mayWriteThrough(const struct stat& file, const struct stat& folder) {
    return file.st_nlink <= 1 || file.st_uid == ::geteuid() || !isSharedFolder(folder);
}

const char* kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO: return "a named pipe (FIFO)";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    default: return "not a regular file";
    }
}

// Whether a name can only mean a folder: "x/", ".", "x/..".
bool namesFolder(std::string_view path) {
    if (path.empty() || path.back() == '/')
        return true;
    const std::string_view last = path.substr(path.find_last_of('/') + 1);
    return last == "." || last == "..";
}

std::deque<std::string> partsOf(std::string_view path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        at = end + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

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
};

std::string readLink(int linkFd, const std::string& requested) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(linkFd, "", target.data(), target.size());
        if (n < 0)
            fail(requested, errno);
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        if (target.size() >= 65536)
            fail(requested, ENAMETOOLONG);
        target.resize(target.size() * 2);
    }
}

// Walks the name one part at a time from an open folder, never letting the
// system follow a link on its own: each link is looked at (its owner and
// its folder's) and followed only by the rule above, and the folder reached
// is the one written in, so nothing can be swapped between the check and
// the write.
Destination resolve(const std::string& requested) {
    if (requested.empty())
        fail(requested, ENOENT);
    if (namesFolder(requested))
        fail(requested, EISDIR);
    std::deque<std::string> rest = partsOf(requested);
    const bool absolute = requested.front() == '/';
    FileDescriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        fail(requested, errno);
    std::string shown = absolute ? "/" : "";
    bool throughLink = false;
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        const std::string partShown = joined(shown, part);
        struct stat folderInfo {};
        if (::fstat(folder.get(), &folderInfo) != 0)
            fail(requested, errno);

        FileDescriptor node(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.valid()) {
            if (errno == ENOENT && last)
                return {std::move(folder), folderInfo, part, partShown, false, {}, throughLink};
            fail(requested, errno);
        }
        struct stat info {};
        if (::fstat(node.get(), &info) != 0)
            fail(requested, errno);

        if (S_ISLNK(info.st_mode)) {
            if (!mayFollow(info, folderInfo))
                refuse(requested,
                       "refusing to write through the symbolic link " + partShown + " owned by another user");
            if (++links > MaxLinksFollowed)
                fail(requested, ELOOP);
            const std::string target = readLink(node.get(), requested);
            if (target.empty())
                fail(requested, ENOENT);
            if (last && namesFolder(target))
                fail(requested, EISDIR);
            std::deque<std::string> inner = partsOf(target);
            rest.insert(rest.begin(), inner.begin(), inner.end());
            if (target.front() == '/') {
                folder = FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!folder.valid())
                    fail(requested, errno);
                shown = "/";
            }
            throughLink = true;
            if (rest.empty())  // a link to "/"
                fail(requested, EISDIR);
            continue;
        }
        if (last)
            return {std::move(folder), folderInfo, part, partShown, true, info, throughLink};
        if (!S_ISDIR(info.st_mode))
            fail(requested, ENOTDIR);
        folder = std::move(node);
        shown = partShown;
    }
    fail(requested, EISDIR);
}

// What may be written over: a regular file that the caller may write.
void checkExisting(const Destination& to, const std::string& requested) {
    if (!to.exists)
        return;
    if (S_ISDIR(to.info.st_mode))
        fail(requested, EISDIR);
    if (!S_ISREG(to.info.st_mode))
        refuse(requested, requested + (to.throughLink ? " is a symbolic link to " : " is ") +
                              kindOf(to.info.st_mode) + ", not a regular file");
    if (!mayWriteThrough(to.info, to.folderInfo))
        refuse(requested, "refusing to write through the hard link " + to.shown + " owned by another user");
    // Renaming would replace even a read-only file; refuse as a plain
    // write would.
    if (::faccessat(to.folder.get(), to.name.c_str(), W_OK, AT_EACCESS) != 0)
        fail(requested, errno);
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(WriteChunk, bytes.size() - done);
        const ssize_t n = ::pwrite(fd, bytes.data() + done, piece, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
        if (const WriteProgressHook hook = progressHook.load())
            hook(done, bytes.size());
    }
    return true;
}

// A folder's own entries made durable: the new name survives a crash.
void flushFolder(const Destination& to) {
    const int fd = ::openat(to.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ---- temporaries that a killed writer left -----------------------------

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool processIsGone(std::string_view digits) {
    if (digits.size() > 9)
        return false;
    const long pid = std::stol(std::string(digits));
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The name of the file a temporary of ours was for, when `entry` is one
// that its writer can no longer finish: ".NAME.PID.N" (a picture's, PID a
// process that is gone) or ".NAME.XXXXXX" (the settings and language files'
// of old, for NAME being written now).  Empty when it is none of those.
std::string abandonedTemporaryOf(std::string_view entry, const std::string& writing,
                                 const struct stat& info) {
    if (entry.size() < 4 || entry.front() != '.')
        return {};
    entry.remove_prefix(1);
    const std::size_t lastDot = entry.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0)
        return {};
    const std::string_view suffix = entry.substr(lastDot + 1);
    const std::string_view before = entry.substr(0, lastDot);
    const std::size_t pidDot = before.rfind('.');
    if (pidDot != std::string_view::npos && pidDot > 0 && allDigits(suffix) &&
        allDigits(before.substr(pidDot + 1)))
        return processIsGone(before.substr(pidDot + 1)) ? std::string(before.substr(0, pidDot))
                                                        : std::string();
    const bool sixLettersOrDigits =
        suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
    if (sixLettersOrDigits && before == writing && info.st_mtime + AbandonedAfterSeconds < ::time(nullptr))
        return std::string(before);
    return {};
}

// Removes, beside the file being written, temporaries of our own naming
// that a killed writer left: only regular files of the caller's, and only
// for the file being written or one that is there.  A batch looks once per
// folder; the other writers each time, as they write one file.
void removeAbandonedTemporaries(const Destination& to, Durability durability) {
    if (durability == Durability::Unflushed) {
        static std::mutex mutex;
        static std::set<std::tuple<dev_t, ino_t, std::string>> seen;
        const std::lock_guard lock(mutex);
        const std::string folderShown = to.shown.substr(0, to.shown.size() - to.name.size());
        if (!seen.emplace(to.folderInfo.st_dev, to.folderInfo.st_ino, folderShown).second)
            return;
    }
    const int fd = ::openat(to.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() < 4 || name.front() != '.')
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        const std::string owner = abandonedTemporaryOf(name, to.name, info);
        struct stat ownerInfo {};
        if (!owner.empty() &&
            (owner == to.name || ::fstatat(fd, owner.c_str(), &ownerInfo, AT_SYMLINK_NOFOLLOW) == 0))
            abandoned.emplace_back(name);
    }
    for (const std::string& name : abandoned)
        ::unlinkat(fd, name.c_str(), 0);
    ::closedir(listing);
}

// ---- the ways of putting the bytes in place -------------------------------

// The folder refuses a new name to the caller (its permissions, a sticky
// bit): the file may still be written over where it is.
bool folderRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

enum class Outcome { Done, WriteInPlace };

// Gives the new file the old one's owner, group and mode.  False when the
// caller may not give it that owner or group.
bool takeOver(int fd, const Destination& to, const std::string& requested) {
    if (!to.exists)
        return true;
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        fail(requested, errno);
    if ((made.st_uid != to.info.st_uid || made.st_gid != to.info.st_gid) &&
        ::fchown(fd, to.info.st_uid, to.info.st_gid) != 0) {
        if (errno == EPERM)
            return false;
        fail(requested, errno);
    }
    // After fchown, which clears the set-id bits.
    if (::fchmod(fd, to.info.st_mode & 07777) != 0)
        fail(requested, errno);
    return true;
}

// A name beside the file that no other writer uses: the process id keeps
// processes apart, the counter threads and files.
std::string temporaryName(const std::string& name) {
    static std::atomic<unsigned long> counter{0};
    return "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// Puts a finished file under a temporary name, then renames that over the
// target.  The temporary has a name only between the two calls.
template <typename MakeName>
Outcome renameOver(const Destination& to, const std::string& requested, MakeName makeName) {
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = temporaryName(to.name);
        if (makeName(temporary))
            break;
        if (errno != EEXIST || attempt == 100) {
            if (to.exists && folderRefused(errno))
                return Outcome::WriteInPlace;
            fail(requested, errno);
        }
    }
    if (::renameat(to.folder.get(), temporary.c_str(), to.folder.get(), to.name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(to.folder.get(), temporary.c_str(), 0);
        if (to.exists && folderRefused(error))
            return Outcome::WriteInPlace;
        fail(requested, error);
    }
    return Outcome::Done;
}

// The usual way: an anonymous file in the folder, written, flushed and then
// given its name, so that nothing of it has a name while it is written and a
// killed writer leaves nothing behind.  Nullopt when the file system has no
// anonymous files.
std::optional<Outcome> writeAnonymous(const Destination& to, const std::string& requested,
                                      std::string_view bytes, Durability durability) {
    // The file is named through /proc; without it, the named way.
    if (::access("/proc/self/fd", X_OK) != 0)
        return std::nullopt;
    FileDescriptor file(::openat(to.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file.valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)
            return std::nullopt;
        if (to.exists && folderRefused(errno))
            return Outcome::WriteInPlace;
        fail(requested, errno);
    }
    if (!takeOver(file.get(), to, requested))
        return Outcome::WriteInPlace;
    if (!writeAll(file.get(), bytes) || (durability == Durability::Flushed && ::fsync(file.get()) != 0))
        fail(requested, errno);  // the anonymous file goes with its descriptor
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    const auto linkAs = [&](const std::string& name) {
        return ::linkat(AT_FDCWD, self.c_str(), to.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!to.exists) {
        // A new name is made only if it is still free: a link planted in
        // the meantime is never written through.
        if (linkAs(to.name)) {
            if (!file.close())
                fail(requested, errno);
            return Outcome::Done;
        }
        if (errno != EEXIST)
            fail(requested, errno);
    }
    // Renaming replaces the name itself, even one changed since it was
    // looked at; it never writes through a link.
    const Outcome outcome = renameOver(to, requested, linkAs);
    if (outcome == Outcome::Done && !file.close())
        fail(requested, errno);
    return outcome;
}

// Where the file system has no anonymous files: a named temporary beside
// the file.  A writer killed meanwhile leaves it; the next write there
// removes it (removeAbandonedTemporaries).
Outcome writeNamed(const Destination& to, const std::string& requested, std::string_view bytes,
                   Durability durability) {
    FileDescriptor file;
    std::string temporary;
    for (int attempt = 0; !file.valid(); ++attempt) {
        temporary = temporaryName(to.name);
        // 0600 until it takes the old file's mode; a new file gets the
        // usual 0666 less the umask.
        file = FileDescriptor(::openat(to.folder.get(), temporary.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                       to.exists ? 0600 : 0666));
        if (!file.valid() && (errno != EEXIST || attempt == 100)) {
            if (to.exists && folderRefused(errno))
                return Outcome::WriteInPlace;
            fail(requested, errno);
        }
    }
    struct Remover {
        const Destination& to;
        const std::string& name;
        bool keep = false;
        ~Remover() {
            if (!keep)
                ::unlinkat(to.folder.get(), name.c_str(), 0);
        }
    } remover{to, temporary};
    if (!takeOver(file.get(), to, requested))
        return Outcome::WriteInPlace;
    if (!writeAll(file.get(), bytes) || (durability == Durability::Flushed && ::fsync(file.get()) != 0) ||
        !file.close())
        fail(requested, errno);
    if (::renameat(to.folder.get(), temporary.c_str(), to.folder.get(), to.name.c_str()) != 0) {
        if (to.exists && folderRefused(errno))
            return Outcome::WriteInPlace;
        fail(requested, errno);
    }
    remover.keep = true;
    return Outcome::Done;
}

// Where the folder takes no new name or the caller could not keep the old
// file's owner, but the file itself may be written: over the old bytes, in
// the same file.  The new bytes are complete in memory and the blocks are
// asked for first, so a full disk is found before an old byte changes; the
// file is cut to its new length only after all of them are written, so it is
// never shorter than the new content.  Only a failure in the middle of the
// write itself can leave the old content damaged, and it is reported.
void writeInPlace(const Destination& to, const std::string& requested, std::string_view bytes,
                  Durability durability) {
    // O_NOFOLLOW and O_NONBLOCK: a link or a pipe put in its place since is
    // neither followed nor waited for; no O_TRUNC before the bytes are ready.
    FileDescriptor file(
        ::openat(to.folder.get(), to.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        fail(requested, errno);
    struct stat now {};
    if (::fstat(file.get(), &now) != 0)
        fail(requested, errno);
    if (now.st_dev != to.info.st_dev || now.st_ino != to.info.st_ino || !S_ISREG(now.st_mode))
        refuse(requested, requested + " was replaced by another file while being written");
    if (!mayWriteThrough(now, to.folderInfo))
        refuse(requested, "refusing to write through the hard link " + to.shown + " owned by another user");
    if (!bytes.empty() &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        fail(requested, errno);
    if (!writeAll(file.get(), bytes) || ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 ||
        (durability == Durability::Flushed && ::fsync(file.get()) != 0) || !file.close())
        fail(requested, errno);
}

void writeWhole(const std::string& requested, std::string_view bytes, Durability durability) {
    const Destination to = resolve(requested);
    checkExisting(to, requested);
    removeAbandonedTemporaries(to, durability);
    std::optional<Outcome> outcome;
    if (anonymousFilesEnabled.load())
        outcome = writeAnonymous(to, requested, bytes, durability);
    if (!outcome)
        outcome = writeNamed(to, requested, bytes, durability);
    if (*outcome == Outcome::WriteInPlace)
        writeInPlace(to, requested, bytes, durability);
    else if (durability == Durability::Flushed)
        flushFolder(to);
}

}  // namespace

void setWriteProgressHook(WriteProgressHook hook) {
    progressHook.store(hook);
}

void setAnonymousFilesEnabled(bool enabled) {
    anonymousFilesEnabled.store(enabled);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* errorText) {
    try {
        writeWhole(path.string(), bytes, Durability::Flushed);
    } catch (const FileWriteError& error) {
        if (errorText)
            *errorText = error.reason();
        return false;
    }
    return true;
}

void replaceFile(const std::string& path, std::string_view bytes, Durability durability) {
    writeWhole(path, bytes, durability);
}
