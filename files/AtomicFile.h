#pragma once
// Whole-file reading and writing.  Reads are bounded and never block on a
// special file.  Writes, for the settings file, the language file and every
// picture, all take one way: the new bytes go to an anonymous file in the
// same folder, which is flushed and only then given the file's name, so a
// crash, a full disk or a kill leaves either the old file or the new one,
// never a half-written one, and no temporary file behind.
//
// Links on the way are followed only where the kernel's protected_symlinks
// rule would follow them, whatever the system's setting: a link that
// another user made in a shared folder (sticky and world-writable, as /tmp)
// is refused, as is another user's file with a second name there, and
// (the kernel's protected_regular rule) a file there that is neither the
// caller's nor the folder owner's.  A replaced file keeps its owner, group
// and mode.  A file with other names (hard links) is replaced under the
// name written only; the others keep the old bytes.  Where the folder takes
// no new file but the file itself may be written, or where the caller could
// not keep the file's owner, the file is written over where it is.  The
// writers say, for the user, when they did either of the last two.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvex {

struct FileReadResult {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    std::string bytes;       // the file's bytes, or its first maxBytes bytes
    bool truncated = false;  // the file holds more than maxBytes
};

// What a write did otherwise than replace the file whole under its name,
// for the user to be told: the file's other names keep the old bytes, or
// it was written over where it is.
struct WriteNotice {
    enum class Kind { None, OtherNamesKeepOldBytes, WrittenInPlace, WrittenInPlaceToKeepOwner };
    Kind kind = Kind::None;
    std::string text;  // in words, for a command line; empty with None
};

// Reads at most maxBytes of a regular file.  A missing file gives Missing;
// a folder, a device, a pipe or a read error gives Unreadable.
FileReadResult readFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// A file that could not be written (a picture, the settings).  what() is
// "Cannot create file PATH", the text the main window shows; reason() says
// why, for a command line.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& path, std::string reason);
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

// Whether the new file is flushed to the disk before it replaces the old one.
// The window saves one file and wants it durable; a batch of thousands of
// files gives that up for speed (a crash may then lose the newest files, but
// never leaves a half-written one under a target's name).
enum class Durability { Flushed, Unflushed };

// Replaces the file at `path` with `bytes`, flushed to the disk unless
// asked otherwise.  Throws FileWriteError, leaving any old file untouched,
// when the file cannot be written (see above) or any write fails.  A new
// file gets the usual permissions (0666 less the umask).  Returns what the
// user is to be told of a write that went otherwise than a whole
// replacement (see above), empty when there is nothing to tell.
WriteNotice replaceFile(const std::string& path, std::string_view bytes,
                        Durability durability = Durability::Flushed);

// Bytes made while they are written (a PDF page after page): the producer
// hands them to its sink piece by piece.
using ByteSink = std::function<void(std::string_view bytes)>;
using ByteProducer = std::function<void(const ByteSink& sink)>;

// replaceFile for bytes that are made as they are written, so that they
// are never all held at once: the same file, the same guarantees.  What
// the producer throws (a run refused halfway) leaves the old file as it
// was, nothing new behind, and goes on to the caller.  Only a file that
// must be written over in place (see above) is held whole first.
WriteNotice replaceFileStreamed(const std::string& path, const ByteProducer& produce,
                                Durability durability = Durability::Flushed);

// The folders a run of many files (a batch) writes into, each found as
// replaceFile finds it, once, and then held open for the run: a later new
// file there is made with no more calls than its bytes take (an anonymous
// file, its bytes, its name).  A name that is taken goes the whole way of
// replaceFile.  The run writes into the folders it began in: a folder moved
// away meanwhile keeps its files, and a link put in its place is never
// followed; a folder removed is looked up again.  Safe to share between
// threads.
class FolderCache {
public:
    FolderCache();
    ~FolderCache();
    FolderCache(const FolderCache&) = delete;
    FolderCache& operator=(const FolderCache&) = delete;

    struct Folders;

private:
    friend WriteNotice replaceFile(const std::string& path, std::string_view bytes, FolderCache& folders);
    friend void holdFolderOf(FolderCache& folders, const std::string& path);
    std::unique_ptr<Folders> m_folders;
};

// replaceFile for a run of files, unflushed (as Durability::Unflushed).
WriteNotice replaceFile(const std::string& path, std::string_view bytes, FolderCache& folders);

}  // namespace halvex
