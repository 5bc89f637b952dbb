#pragma once
// The program's ways of writing a whole file, behind one call, so that each
// rule about files is checked for every one of them: the settings and
// language files and a picture saved from the window or by `render`
// (replaceFile, flushed), a picture of a batch (unflushed), a sheet's PDF
// streamed as it is made (replaceFileStreamed),
// each also as on a file system without anonymous files, and a picture of a
// batch that has written into the folder before (its folder held open).

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "AtomicFileTestHook.h"

namespace halvex {

namespace writers {
// What the last write through one of these said beyond a whole replacement.
inline WriteNotice lastNotice;
}  // namespace writers

struct Writer {
    const char* name;
    std::optional<std::string> (*call)(const std::filesystem::path& path, const std::string& bytes);
    // As on a file system without anonymous files: a named temporary.
    bool namedTemporary = false;

    // Writes bytes to path; nullopt when done, else the reason given.
    std::optional<std::string> write(const std::filesystem::path& path, const std::string& bytes) const {
        setAnonymousFilesEnabled(!namedTemporary);
        writers::lastNotice = {};
        std::optional<std::string> outcome = call(path, bytes);
        setAnonymousFilesEnabled(true);
        return outcome;
    }
};

namespace writers {

inline std::optional<std::string> flushed(const std::filesystem::path& path, const std::string& bytes) {
    try {
        lastNotice = replaceFile(path.string(), bytes, Durability::Flushed);
    } catch (const FileWriteError& e) {
        return e.reason();
    }
    return std::nullopt;
}

inline std::optional<std::string> batchPicture(const std::filesystem::path& path, const std::string& bytes) {
    try {
        lastNotice = replaceFile(path.string(), bytes, Durability::Unflushed);
    } catch (const FileWriteError& e) {
        return e.reason();
    }
    return std::nullopt;
}

// As a batch's later file: its folder held from an earlier one, so that
// the short way for a new name is tried first.
inline std::optional<std::string> batchPictureInAHeldFolder(const std::filesystem::path& path,
                                                            const std::string& bytes) {
    FolderCache folders;
    try {
        holdFolderOf(folders, path.string());
    } catch (const FileWriteError&) {
        // No folder to hold: the write itself says why.
    }
    try {
        lastNotice = replaceFile(path.string(), bytes, folders);
    } catch (const FileWriteError& e) {
        return e.reason();
    }
    return std::nullopt;
}

// A sheet's PDF, made page by page as it is written: the bytes come in
// pieces of different sizes.
inline std::optional<std::string> streamedPdf(const std::filesystem::path& path, const std::string& bytes) {
    try {
        lastNotice = replaceFileStreamed(path.string(), [&](const ByteSink& sink) {
            std::size_t at = 0;
            for (std::size_t piece = 1; at < bytes.size(); piece = piece * 3 + 1) {
                const std::size_t size = std::min(piece, bytes.size() - at);
                sink(std::string_view(bytes).substr(at, size));
                at += size;
            }
        });
    } catch (const FileWriteError& e) {
        return e.reason();
    }
    return std::nullopt;
}

}  // namespace writers

inline const std::vector<Writer>& allWriters() {
    static const std::vector<Writer> writers = {
        {"settings, language file and picture, flushed", writers::flushed},
        {"picture of a batch, unflushed", writers::batchPicture},
        {"picture of a batch, its folder held open", writers::batchPictureInAHeldFolder},
        {"settings, language file and picture, flushed, named temporary", writers::flushed, true},
        {"picture of a batch, unflushed, named temporary", writers::batchPicture, true},
        {"sheet PDF, streamed", writers::streamedPdf},
        {"sheet PDF, streamed, named temporary", writers::streamedPdf, true},
    };
    return writers;
}

// lstat of a path, or a zeroed record when there is nothing there.
inline struct stat linkInfo(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace halvex
