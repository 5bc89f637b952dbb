#pragma once
// For tests only: seams into the writers of AtomicFile.h.

#include <cstddef>
#include <string>

namespace halvex {

class FolderCache;

// A function called each time a writer has written another piece of a
// file's bytes, so that a test can stop the writer in the middle of a write
// (kill it, for instance) and look at what the folder holds then.
using WriteProgressHook = void (*)(std::size_t written, std::size_t total);

// nullptr removes the hook.
void setWriteProgressHook(WriteProgressHook hook);

// false makes the writers take the way they take on a file system without
// anonymous files (a named temporary beside the file), so that it can be
// tested on one that has them.
void setAnonymousFilesEnabled(bool enabled);

// Holds the folder `path` leads to in `folders`, as a run's earlier file
// there would have, so that the next write there tries the short way first.
// Throws FileWriteError where the folder cannot be found.
void holdFolderOf(FolderCache& folders, const std::string& path);

}  // namespace halvex
