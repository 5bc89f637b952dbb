#include "FileDestination.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <time.h>
#include <vector>

namespace halvex {

namespace {

// A temporary of the old settings writer (mkstemp, no process id in its
// name) is taken for abandoned once it is this old; that writer held one
// for the moment a few hundred bytes take.
constexpr time_t AbandonedAfterSeconds = 600;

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

}  // namespace

// Removes, beside the file being written, temporaries of our own naming
// that a killed writer left: only regular files of the caller's, and only
// for the file being written or one that is there.  A run of files (a
// batch) looks once per folder, at its start there, and every run looks
// again; the other writers each time, as they write one file.
void removeAbandonedTemporaries(const Destination& to, FoldersLookedAt* run) {
    if (run) {
        const std::lock_guard lock(run->mutex);
        if (!run->folders.emplace(to.folderInfo.st_dev, to.folderInfo.st_ino).second)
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

}  // namespace halvex
