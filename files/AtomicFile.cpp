#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "AtomicFileTestHook.h"
#include "FileDestination.h"

namespace halvex {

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
    // One byte more than allowed tells whether the file goes on.  The room
    // is what the file holds now (and one byte to see its end), not the
    // limit: a limit of megabytes costs nothing for a small file.
    const std::size_t limit = maxBytes + 1;
    const std::size_t size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    std::string bytes(std::min(limit, size < limit ? size + 1 : limit), '\0');
    std::size_t got = 0;
    while (got < limit) {
        if (got == bytes.size())  // the file grew while it was read
            bytes.resize(std::min(limit, std::max<std::size_t>(bytes.size() * 2, 4096)));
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

// ---- the one writer behind replaceFile ------------------------------------

namespace {

std::atomic<WriteProgressHook> progressHook{nullptr};
std::atomic<bool> anonymousFilesEnabled{true};

// Bytes written at a time, so that a test can stop a writer in the middle.
constexpr std::size_t WriteChunk = 1 << 20;

// Writes `bytes` at `offset` onwards; false (errno set) when a write fails.
bool writeAll(int fd, std::string_view bytes, off_t offset = 0) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(WriteChunk, bytes.size() - done);
        const ssize_t n = ::pwrite(fd, bytes.data() + done, piece, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
        if (const WriteProgressHook hook = progressHook.load())
            hook(static_cast<std::size_t>(offset) + done, static_cast<std::size_t>(offset) + bytes.size());
    }
    return true;
}

// A failed write in a streamed content's sink, carried out of the producer.
struct SinkFailed {
    int error;
};

// What a write puts in the file: bytes whole in memory, or bytes made
// while they are written.
class Content {
public:
    explicit Content(std::string_view bytes) : m_bytes(bytes) {}
    explicit Content(const ByteProducer& produce) : m_produce(&produce) {}

    bool streamed() const { return m_produce != nullptr; }
    std::string_view bytes() const { return m_bytes; }

    // Writes it all from the file's start; false (errno set) when a write
    // fails.  What the producer throws goes on to the caller.
    bool write(int fd) const {
        if (!m_produce)
            return writeAll(fd, m_bytes);
        off_t at = 0;
        try {
            (*m_produce)([&](std::string_view piece) {
                if (!writeAll(fd, piece, at))
                    throw SinkFailed{errno};
                at += static_cast<off_t>(piece.size());
            });
        } catch (const SinkFailed& failed) {
            errno = failed.error;
            return false;
        }
        return true;
    }

    // Made whole in memory: for a write over the old file in place, which
    // must have every byte before it changes one.
    std::string inMemory() const {
        std::string whole(m_bytes);
        if (m_produce)
            (*m_produce)([&](std::string_view piece) { whole += piece; });
        return whole;
    }

private:
    std::string_view m_bytes;
    const ByteProducer* m_produce = nullptr;
};

// The bytes a file written by us holds, read back whole through a name of
// it (a streamed content that must after all be written in place).
std::optional<std::string> readBack(int folder, const std::string& name, bool throughProc = false) {
    // /proc/self/fd/N of an anonymous file is a link by nature; a named
    // temporary of ours is never followed through one.
    FileDescriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | (throughProc ? 0 : O_NOFOLLOW)));
    if (!file.valid())
        return std::nullopt;
    const int fd = file.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

// A folder's own entries made durable: the new name survives a crash.
void flushFolder(const Destination& to) {
    const int fd = ::openat(to.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// An anonymous file is given its name through /proc; without it, the named
// way.  /proc does not come and go while the program runs.
bool procMounted() {
    static const bool mounted = ::access("/proc/self/fd", X_OK) == 0;
    return mounted;
}

// ---- the ways of putting the bytes in place -------------------------------

// The folder refuses a new name to the caller (its permissions, a sticky
// bit): the file may still be written over where it is.
bool folderRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Done: the new file has the name.  WriteInPlace: the folder takes no new
// name.  KeepOwner: the caller could not give a new file the old one's
// owner or group.  The last two leave writing over the old file itself.
enum class Outcome { Done, WriteInPlace, KeepOwner };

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
                                      const Content& content, Durability durability,
                                      std::optional<std::string>& written) {
    if (!procMounted())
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
        return Outcome::KeepOwner;
    if (!content.write(file.get()) || (durability == Durability::Flushed && ::fsync(file.get()) != 0))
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
    if (outcome != Outcome::Done && content.streamed() && !(written = readBack(AT_FDCWD, self, true)))
        fail(requested, errno);
    return outcome;
}

// Where the file system has no anonymous files: a named temporary beside
// the file.  A writer killed meanwhile leaves it; the next write there
// removes it (removeAbandonedTemporaries).
Outcome writeNamed(const Destination& to, const std::string& requested, const Content& content,
                   Durability durability, std::optional<std::string>& written) {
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
        return Outcome::KeepOwner;
    if (!content.write(file.get()) || (durability == Durability::Flushed && ::fsync(file.get()) != 0) ||
        !file.close())
        fail(requested, errno);
    if (::renameat(to.folder.get(), temporary.c_str(), to.folder.get(), to.name.c_str()) != 0) {
        if (to.exists && folderRefused(errno)) {
            if (content.streamed() && !(written = readBack(to.folder.get(), temporary)))
                fail(requested, errno);
            return Outcome::WriteInPlace;
        }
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
    if (!mayWriteOver(now, to.folderInfo))
        refuse(requested, "refusing to write over " + to.shown +
                              ", a file another user made in a shared folder (sticky, writable by all)");
    if (!bytes.empty() &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        fail(requested, errno);
    if (!writeAll(file.get(), bytes) || ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0 ||
        (durability == Durability::Flushed && ::fsync(file.get()) != 0) || !file.close())
        fail(requested, errno);
}

// A file with more than one name (a hard link) is replaced under this name
// only, as any other: written over where it is, a write stopped midway
// would leave it damaged under every name, and a name that keeps the old
// bytes is the lesser harm.  Only where the file cannot be replaced is it
// written over, and the caller is told so.
WriteNotice writeTo(const Destination& to, const std::string& requested, const Content& content,
                    Durability durability, FoldersLookedAt* run = nullptr) {
    checkExisting(to, requested);
    removeAbandonedTemporaries(to, run);
    std::optional<Outcome> outcome;
    // A streamed content written to a file that then could not take the
    // name: its bytes as written, for the write in place.
    std::optional<std::string> written;
    if (anonymousFilesEnabled.load())
        outcome = writeAnonymous(to, requested, content, durability, written);
    if (!outcome)
        outcome = writeNamed(to, requested, content, durability, written);
    if (*outcome != Outcome::Done) {
        if (content.streamed() && !written)
            written = content.inMemory();
        writeInPlace(to, requested, written ? std::string_view(*written) : content.bytes(), durability);
        const bool forOwner = *outcome == Outcome::KeepOwner;
        return {forOwner ? WriteNotice::Kind::WrittenInPlaceToKeepOwner : WriteNotice::Kind::WrittenInPlace,
                requested + " was written over in place, " +
                    (forOwner ? "to keep its owner and group" : "as its folder takes no new file") +
                    ": a write stopped midway there would have left it damaged"};
    }
    if (durability == Durability::Flushed)
        flushFolder(to);
    if (to.exists && to.info.st_nlink > 1)
        return {WriteNotice::Kind::OtherNamesKeepOldBytes,
                requested + " had other names (hard links): they keep the old bytes, only " + requested +
                    " has the new ones"};
    return {};
}

WriteNotice writeWhole(const std::string& requested, const Content& content, Durability durability) {
    return writeTo(resolve(requested), requested, content, durability);
}

// ---- a run of files into a few folders -------------------------------------

enum class NewFile { Written, NameTaken, NotThisWay };

// A new file under a free name in a folder held open: an anonymous file,
// its bytes, its name.  The name is made only if it is free, so nothing
// there (a link, another file) is ever written through.  Anything but
// Written has left the folder as it was, for the whole way to deal with.
NewFile writeNewFile(const FileDescriptor& folder, const std::string& name, const std::string& requested,
                     std::string_view bytes) {
    FileDescriptor file(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file.valid())
        return NewFile::NotThisWay;
    if (!writeAll(file.get(), bytes))
        fail(requested, errno);  // the anonymous file goes with its descriptor
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return errno == EEXIST ? NewFile::NameTaken : NewFile::NotThisWay;
    if (!file.close())
        fail(requested, errno);
    return NewFile::Written;
}

// At most this many folders are held open: a run that spreads its files
// over more writes the others the whole way.
constexpr std::size_t MaxFoldersHeld = 64;

}  // namespace

struct FolderCache::Folders {
    struct Held {
        FileDescriptor folder;  // O_PATH
        dev_t device = 0;
        ino_t inode = 0;
        // The last file written here had a name already: a run over an
        // earlier run's files goes the whole way rather than try first.
        std::atomic<bool> namesTaken{false};
    };

    std::shared_ptr<Held> find(const std::string& folderPart) {
        const std::lock_guard lock(mutex);
        const auto it = held.find(folderPart);
        return it == held.end() ? nullptr : it->second;
    }

    // Holds the folder `to` is in for the paths whose folder part is
    // `folderPart`, unless the name was a link that led elsewhere.
    void keep(const std::string& folderPart, const Destination& to, bool namesTaken) {
        if (to.nameWasLink)
            return;
        const std::lock_guard lock(mutex);
        std::shared_ptr<Held>& slot = held[folderPart];
        if (slot && slot->device == to.folderInfo.st_dev && slot->inode == to.folderInfo.st_ino) {
            slot->namesTaken.store(namesTaken, std::memory_order_relaxed);
            return;
        }
        if (!slot && held.size() > MaxFoldersHeld) {
            held.erase(folderPart);
            return;
        }
        FileDescriptor again(::openat(to.folder.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!again.valid()) {
            held.erase(folderPart);
            return;
        }
        auto fresh = std::make_shared<Held>();
        fresh->folder = std::move(again);
        fresh->device = to.folderInfo.st_dev;
        fresh->inode = to.folderInfo.st_ino;
        fresh->namesTaken.store(namesTaken, std::memory_order_relaxed);
        slot = std::move(fresh);
    }

    std::mutex mutex;
    // By the folder part of the paths written ("" for the working folder,
    // "out/" for out/1.png).
    std::unordered_map<std::string, std::shared_ptr<Held>> held;
    // Where the run has looked for abandoned temporaries.
    FoldersLookedAt lookedAt;
};

FolderCache::FolderCache() : m_folders(std::make_unique<Folders>()) {}
FolderCache::~FolderCache() = default;

namespace {

// The folder part of a path: "out/" of out/1.png, "" of 1.png.
std::string folderPartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void holdFolderOf(FolderCache& cache, const std::string& path) {
    cache.m_folders->keep(folderPartOf(path), resolve(path), false);
}

WriteNotice replaceFile(const std::string& path, std::string_view bytes, FolderCache& cache) {
    const std::string folderPart = folderPartOf(path);
    const std::string name = path.substr(folderPart.size());
    const bool plainName = !namesFolder(path);
    FolderCache::Folders& folders = *cache.m_folders;
    if (plainName && anonymousFilesEnabled.load() && procMounted()) {
        if (const auto held = folders.find(folderPart);
            held && !held->namesTaken.load(std::memory_order_relaxed)) {
            switch (writeNewFile(held->folder, name, path, bytes)) {
            case NewFile::Written: return {};
            case NewFile::NameTaken: held->namesTaken.store(true, std::memory_order_relaxed); break;
            case NewFile::NotThisWay: break;
            }
        }
    }
    const Destination to = resolve(path);
    if (plainName)
        folders.keep(folderPart, to, to.exists);
    return writeTo(to, path, Content(bytes), Durability::Unflushed, &folders.lookedAt);
}

void setWriteProgressHook(WriteProgressHook hook) {
    progressHook.store(hook);
}

void setAnonymousFilesEnabled(bool enabled) {
    anonymousFilesEnabled.store(enabled);
}

WriteNotice replaceFile(const std::string& path, std::string_view bytes, Durability durability) {
    return writeWhole(path, Content(bytes), durability);
}

WriteNotice replaceFileStreamed(const std::string& path, const ByteProducer& produce, Durability durability) {
    return writeWhole(path, Content(produce), durability);
}

}  // namespace halvex
