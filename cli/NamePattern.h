#pragma once
// The file name pattern of `batch` ({n}, {n:05}, {value}) and the rule that
// no two rows write the same file.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvex {

struct NamePatternPart {
    enum class Kind { Text, Row, Value } kind = Kind::Text;
    std::string text;
    int width = 0;  // zero padding of {n:0W}
};

struct NamePattern {
    std::vector<NamePatternPart> parts;
    bool hasRow = false;
    bool hasValue = false;
    bool folderVaries = false;  // a placeholder before the last '/'
};

// The pattern of `text`; a usage error naming --output when it is malformed
// or has neither {n} nor {value}.
NamePattern parseNamePattern(const std::string& text);

// The value as a piece of a file name: letters, digits, '.', '-' and '_'
// of ASCII stay, every other character (of UTF-8, or byte that is none)
// becomes one '_', a leading '.' too (no hidden files, no "..").  At most
// kMaxNameValueBytes of the value are kept, never part of a character.
inline constexpr std::size_t kMaxNameValueBytes = 100;
std::string safeForFileName(const std::string& value);

// The file name of row `row` with `value`.
std::string expandNamePattern(const NamePattern& pattern, long long row, const std::string& value);

// The names the rows have claimed, in file order, so that which row claims a
// name first does not depend on the threads.
class NameClaims {
public:
    // Nothing when `path` is free (it is now `row`'s); otherwise the
    // message that it is another row's already.
    std::optional<std::string> claim(const std::string& path, long long row);

private:
    std::map<std::string, long long> m_names;
};

}  // namespace halvex
