#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failing close can be reported.
    bool close() {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool fail(std::string* errorText, const std::string& what, int error) {
    if (errorText)
        *errorText = what + ": " + std::strerror(error);
    return false;
}

mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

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

bool writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes,
                         std::string* errorText) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (ec)
            return fail(errorText, "cannot resolve " + path.string(), ec.value());
        path = target;
    }

    // Renaming would replace even a read-only file; refuse as a plain
    // write would.
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return fail(errorText, path.string() + " is not writable", errno);
    if (exists && !S_ISREG(old.st_mode))
        return fail(errorText, path.string() + " is not a regular file", EISDIR);

    fs::path folder = path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(errorText, "cannot create a file beside " + path.string(), errno);
    FileDescriptor temp(fd);
    bool renamed = false;
    struct TempRemover {
        const std::string& name;
        const bool& renamed;
        ~TempRemover() {
            if (!renamed)
                ::unlink(name.c_str());
        }
    } remover{pattern, renamed};

    mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(errorText, "cannot set permissions", errno);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errorText, "cannot write " + pattern, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail(errorText, "cannot flush " + pattern, errno);
    if (!temp.close())
        return fail(errorText, "cannot close " + pattern, errno);
    if (::rename(pattern.c_str(), path.c_str()) != 0)
        return fail(errorText, "cannot replace " + path.string(), errno);
    renamed = true;

    // Make the rename itself durable; the new file is in place either way.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// ---- replacing a file, for the picture writers ----------------------------

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw FileWriteError(path, std::strerror(error));
}

// Gives up a temporary file: closed, removed, and the error thrown.
[[noreturn]] void abandonTemp(int fd, const std::string& temp, const std::string& path, int error) {
    if (fd >= 0)
        ::close(fd);
    ::unlink(temp.c_str());
    fail(path, error);
}

}  // namespace

FileWriteError::FileWriteError(const std::string& path, std::string reason)
    : std::runtime_error("Cannot create file " + path), m_path(path), m_reason(std::move(reason)) {}

namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file under a name that does not exist yet: written as an unnamed
// file in the folder and given its name only when complete.  One directory
// entry is made instead of a temporary one renamed.  Returns false, having
// made nothing, when the name exists or the file system cannot do it; the
// caller then takes the general way.
bool createComplete(const std::string& path, std::string_view bytes, Durability durability) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool done = writeAll(fd, bytes) && (durability == Durability::Unflushed || ::fsync(fd) == 0);
    if (done) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        done = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    ::close(fd);  // an unnamed file that was not linked vanishes here
    return done;
}

}  // namespace

void replaceFile(const std::string& requested, std::string_view bytes, Durability durability) {
    namespace fs = std::filesystem;
    if (createComplete(requested, bytes, durability))
        return;
    std::string path = requested;
    struct stat old {};
    bool exists = ::lstat(path.c_str(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::weakly_canonical(path, ec);
        if (ec)
            fail(requested, ec.value());
        path = target.string();
        exists = ::stat(path.c_str(), &old) == 0;
    }
    // Renaming would replace even a read-only file; refuse as a plain
    // write would.
    if (exists && !S_ISREG(old.st_mode))
        fail(requested, EISDIR);
    if (exists && ::access(path.c_str(), W_OK) != 0)
        fail(requested, errno);

    // The temporary name is unique within the process (a counter) and
    // between processes (the process id); O_EXCL never takes over a file.
    static std::atomic<unsigned long> counter{0};
    const fs::path target(path);
    const std::string stem =
        (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."))
            .string();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(counter++);
        // A new file gets 0666 less the umask, as any new file does.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        fail(requested, errno);
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        abandonTemp(fd, temp, requested, errno);
    if (!writeAll(fd, bytes))
        abandonTemp(fd, temp, requested, errno);
    if (durability == Durability::Flushed && ::fsync(fd) != 0)
        abandonTemp(fd, temp, requested, errno);
    if (::close(fd) != 0)
        abandonTemp(-1, temp, requested, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        abandonTemp(-1, temp, requested, errno);
    if (durability == Durability::Flushed) {
        // Make the rename itself durable; the new file is in place either way.
        const fs::path folder = target.parent_path();
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}
