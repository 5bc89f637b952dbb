/*
 * Reads a small regular file's bytes and parses them into named sections of key/value entries.
 * parseSections takes the text one line at a time: it checks each line's length and control
 * characters before trimming it, then files each "key = value" under the most recent section.
 * Every parse error throws SheetError through lineMessage, with a line number counted from 1.
 * readSmallFile wraps readSmallFileIfAny and turns a missing file into an error.
 * readSmallFileIfAny checks the path with stat, opens it, checks it again with fstat and reads it
 * in chunks under a byte limit, while Descriptor closes the file on every return or throw.
 */
#include "SectionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "SheetError.h"

namespace halvex {

namespace {

// Only spaces and tabs count as blanks here; a trailing CR is removed separately by parseSections.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 text, from reaching tolower as
// negative values.
std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool holdsControlCharacter(std::string_view line) {
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // The tab is the only byte below 0x20 that is allowed, and DEL is refused; bytes from 0x80
        // up pass, so UTF-8 text is accepted. A CR ending the line is stripped before this check,
        // so only a CR elsewhere in the line is refused.
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return true;
    }
    return false;
}

// Owns a file descriptor and closes it when it leaves scope, so every throw after the open
// releases the descriptor; copying is deleted so that it is closed only once. A negative value,
// from a failed open, is never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

// Compares exactly, so the caller must pass a lower-case key. parseSections refuses duplicate
// keys, so at most one entry can match.
const SectionEntry* Section::find(std::string_view key) const {
    for (const auto& entry : entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

std::string lineMessage(std::string_view fileName, int line, std::string_view message) {
    return std::string(fileName) + ", line " + std::to_string(line) + ": " + std::string(message);
}

std::vector<Section> parseSections(std::string_view text, std::string_view fileName) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Section> sections;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fail = [&](const std::string& message) {
            throw SheetError(lineMessage(fileName, lineNumber, message));
        };
        // The length counts leading and trailing blanks, because trimming comes after this check.
        if (line.size() > kMaxSectionLine)
            fail("the line is longer than " + std::to_string(kMaxSectionLine) + " bytes");
        if (holdsControlCharacter(line))
            fail("the line holds a control character");
        line = trimmed(line);
        // A comment is recognised only at the start of a trimmed line, so a '#' after a value
        // stays part of that value.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The last ']' ends the name, so that a name may hold brackets.
            const std::size_t close = line.rfind(']');
            // The ']' must be the last character after trimming: "[a] x" fails, while "[a]b]"
            // gives the name "a]b". A lone "[" fails here because rfind finds nothing.
            if (close == std::string_view::npos || close != line.size() - 1)
                fail("a section line is '[name]' with nothing after the ']'");
            const std::string_view name = trimmed(line.substr(1, close - 1));
            if (name.empty())
                fail("the section has no name");
            if (name.size() > kMaxSectionName)
                fail("the section name is longer than " + std::to_string(kMaxSectionName) + " bytes");
            // A repeated section name is accepted and gets a Section of its own.
            sections.push_back({lineNumber, std::string(name), {}});
            continue;
        }
        // The first '=' splits the line, so a value may contain '=': "a = b=c" gives key "a" and
        // value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            fail("expected 'key = value' or '[name]', not '" + std::string(line) + "'");
        const std::string key = lower(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key.empty())
            fail("the line has no key before its '='");
        if (sections.empty())
            fail("'" + key + "' comes before the first section; start one with '[name]'");
        Section& section = sections.back();
        // Duplicates are sought only within the current section. Keys are lowered first, so "Key"
        // and "key" clash.
        if (const SectionEntry* earlier = section.find(key))
            fail("'" + key + "' is given twice in [" + section.name + "] (first on line " +
                 std::to_string(earlier->line) + ")");
        if (value.empty())
            fail("'" + key + "' has no value");
        section.entries.push_back({lineNumber, key, std::string(value)});
    }
    return sections;
}

std::string readSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    if (auto bytes = readSmallFileIfAny(path, maxBytes))
        return std::move(*bytes);
    throw SheetError(path.string() + ": there is no such file");
}

std::optional<std::string> readSmallFileIfAny(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = path.string();
    // The lambda is declared to return std::string only so that "return fail(...)" compiles in a
    // function returning an optional; it always throws.
    const auto fail = [&](const std::string& why) -> std::string { throw SheetError(name + ": " + why); };
    struct stat info {};
    // stat follows symbolic links, so a dangling link also reports ENOENT and counts as missing.
    // Only ENOENT gives nullopt; any other failure throws.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (!S_ISREG(info.st_mode))
        return fail("is not a plain file");
    // O_NONBLOCK: should the name be swapped for a pipe after the check, the
    // open still returns at once and fstat below refuses it.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    // fstat checks the object that was actually opened, not the name that stat saw.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail("is not a plain file");
    const auto tooLarge = [&]() {
        // maxBytes / 1024 rounds down: a limit of 1500 bytes reads as "1 KiB".
        return fail("the file is larger than " + std::to_string(maxBytes / 1024) + " KiB");
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return tooLarge();
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (got == 0)
            break;
        // The size may have grown since fstat.
        if (bytes.size() + std::size_t(got) > maxBytes)
            return tooLarge();
        bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

}  // namespace halvex
