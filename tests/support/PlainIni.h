#pragma once
// INI text read plainly, to check what was written without the library that
// wrote it: "[name]" starts a section, "key=value" adds a key, ";" lines
// and blank lines are skipped.  Anything else stays in sight: a line
// without "=" is a key of that name and value, a CR stays in its line.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace halvex {

using IniKeys = std::vector<std::pair<std::string, std::string>>;

struct IniSection {
    std::string name;
    IniKeys keys;
    bool operator==(const IniSection&) const = default;
};

inline void PrintTo(const IniSection& s, std::ostream* os) {
    *os << "[" << s.name << "]";
    for (auto& [key, value] : s.keys)
        *os << " " << key << "=" << value << ";";
}

// The sections in file order; keys before the first section are dropped.
inline std::vector<IniSection> plainIniSections(const std::string& text) {
    std::vector<IniSection> sections;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            sections.push_back({line.substr(1, line.find(']') - 1), {}});
        } else if (!sections.empty()) {
            const std::size_t eq = line.find('=');
            sections.back().keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return sections;
}

// The keys of the sections called `name`, in file order.
inline IniKeys plainIniKeys(const std::string& text, const std::string& name) {
    IniKeys keys;
    for (const IniSection& section : plainIniSections(text))
        if (section.name == name)
            keys.insert(keys.end(), section.keys.begin(), section.keys.end());
    return keys;
}

}  // namespace halvex
