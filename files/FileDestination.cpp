#include "FileDestination.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string_view>

namespace halvex {

namespace {

// The kernel's own limit on links followed in one name.
constexpr int MaxLinksFollowed = 40;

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

const char* kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFIFO: return "a named pipe (FIFO)";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    default: return "not a regular file";
    }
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

}  // namespace

bool namesFolder(std::string_view path) {
    if (path.empty() || path.back() == '/')
        return true;
    const std::string_view last = path.substr(path.find_last_of('/') + 1);
    return last == "." || last == "..";
}

[[noreturn]] void refuse(const std::string& path, std::string reason) {
    throw FileWriteError(path, std::move(reason));
}

[[noreturn]] void fail(const std::string& path, int error) {
    refuse(path, std::strerror(error));
}

// After the kernel's protected_hardlinks rule: another user's file with a
// second name in a shared folder may be a name planted for a file of theirs
// elsewhere.
bool mayWriteThrough(const struct stat& file, const struct stat& folder) {
    return file.st_nlink <= 1 || file.st_uid == ::geteuid() || !isSharedFolder(folder);
}

bool mayWriteOver(const struct stat& file, const struct stat& folder) {
    return file.st_uid == ::geteuid() || file.st_uid == folder.st_uid || !isSharedFolder(folder);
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
    bool nameWasLink = false;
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
                return {std::move(folder), folderInfo, part, partShown, false, {}, throughLink, nameWasLink};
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
                shown.assign(1, '/');  // not = "/": GCC 12 warns falsely there (-Wrestrict)
            }
            throughLink = true;
            nameWasLink = nameWasLink || last;
            if (rest.empty())  // a link to "/"
                fail(requested, EISDIR);
            continue;
        }
        if (last)
            return {std::move(folder), folderInfo, part, partShown, true, info, throughLink, nameWasLink};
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
    if (!mayWriteOver(to.info, to.folderInfo))
        refuse(requested, "refusing to write over " + to.shown +
                              ", a file another user made in a shared folder (sticky, writable by all)");
    // Renaming would replace even a read-only file; refuse as a plain
    // write would.
    if (::faccessat(to.folder.get(), to.name.c_str(), W_OK, AT_EACCESS) != 0)
        fail(requested, errno);
}

}  // namespace halvex
