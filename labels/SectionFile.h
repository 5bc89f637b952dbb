#pragma once
// The plain text files of the label sheet code (templates, printer
// calibration): sections "[name]" holding "key = value" lines.
//
//   # A comment: a line whose first non-blank character is # or ;
//   [name]
//   key = value
//
// Keys are case-insensitive and given at most once a section; blanks
// around names, keys and values do not count; a line may end in CR LF; a
// UTF-8 byte order mark at the start is skipped.  A line that is none of
// these, a key before the first section, a control character or a line
// longer than kMaxSectionLine bytes is an error naming the file and the
// line.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

inline constexpr std::size_t kMaxSectionLine = 1000;
inline constexpr std::size_t kMaxSectionName = 100;

struct SectionEntry {
    int line = 0;     // counted from 1
    std::string key;  // in lower case
    std::string value;
};

struct Section {
    int line = 0;  // of its "[name]"
    std::string name;
    std::vector<SectionEntry> entries;

    // The entry of `key` (lower case), or nullptr.
    const SectionEntry* find(std::string_view key) const;
};

// "templates.txt, line 7: message"
std::string lineMessage(std::string_view fileName, int line, std::string_view message);

// Throws SheetError naming `fileName` and the line.
std::vector<Section> parseSections(std::string_view text, std::string_view fileName);

// The bytes of a regular file of at most maxBytes.  Throws SheetError
// naming the file when it is missing, is not a regular file (a folder, a
// pipe or a device is never opened for reading, so it cannot block), cannot
// be read, or is larger.
std::string readSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

// The same, with nothing for a missing file (a file that was never written).
std::optional<std::string> readSmallFileIfAny(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace halvex
