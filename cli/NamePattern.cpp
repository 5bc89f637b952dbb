/*
 * Parses an output name pattern into literal text and placeholders, expands it for each row, and
 * records the names already given. parseNamePattern runs once per pattern. expandNamePattern fills
 * {n} with the row number, zero-padded to the width {n:0W} gives, and fills {value} with a
 * file-name-safe form of the value. NameClaims then refuses a second row that would write a path
 * already taken.
 */
#include "NamePattern.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "Utf8.h"

namespace halvex {

NamePattern parseNamePattern(const std::string& text) {
    NamePattern pattern;
    std::string literal;
    const auto bad = [&](const std::string& why) {
        throw CLI::ValidationError("--output", "bad file name pattern '" + text + "': " + why);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '}' that ends a placeholder is skipped by the '{' branch, so one met here has no
        // opening brace.
        if (c == '}')
            bad("a '}' without '{'");
        if (c != '{') {
            literal.push_back(c);
            continue;
        }
        // The search starts at the '{' itself, so close lies after it. A second '{' before the '}'
        // ends up in the name and is refused as unknown.
        const std::size_t close = text.find('}', i);
        if (close == std::string::npos)
            bad("a '{' without '}'");
        const std::string name = text.substr(i + 1, close - i - 1);
        NamePatternPart part;
        if (name == "value") {
            part.kind = NamePatternPart::Kind::Value;
            pattern.hasValue = true;
        } else if (name == "n") {
            part.kind = NamePatternPart::Kind::Row;
        } else if (name.rfind("n:0", 0) == 0 && name.size() > 3 && name.size() <= 5 &&
                   std::all_of(name.begin() + 3, name.end(), [](char d) { return d >= '0' && d <= '9'; })) {
            // {n:0} followed by one or two digits, so {n:05} pads to width 5, while {n:0} and
            // {n:0123} fall through as unknown.
            part.kind = NamePatternPart::Kind::Row;
            part.width = std::stoi(name.substr(3));
        } else {
            bad("unknown placeholder {" + name + "} (there are {n}, {n:05} and {value})");
        }
        if (part.kind == NamePatternPart::Kind::Row)
            pattern.hasRow = true;
        if (!literal.empty())
            pattern.parts.push_back({NamePatternPart::Kind::Text, literal, 0});
        literal.clear();
        // Only a '/' after a placeholder sets folderVaries: in "out/{n}.png" the folder is fixed,
        // while in "{value}/x.png" it changes from row to row.
        if (text.find('/', close) != std::string::npos)
            pattern.folderVaries = true;
        pattern.parts.push_back(part);
        i = close;
    }
    if (!literal.empty())
        pattern.parts.push_back({NamePatternPart::Kind::Text, literal, 0});
    if (!pattern.hasRow && !pattern.hasValue)
        bad("it needs {n} or {value}, or every row would write the same file");
    return pattern;
}

std::string safeForFileName(const std::string& value) {
    std::string out;
    // The value is cut to kMaxNameValueBytes at a UTF-8 character boundary before it is filtered.
    for (char c : value.substr(0, utf8PrefixLength(value, kMaxNameValueBytes))) {
        // A character's continuation bytes add nothing to its '_'.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty() && out.back() == '_')
            continue;
        // Only ASCII letters, digits, '.', '-' and '_' are kept. "a b/é" becomes "a_b__": the
        // space, the slash and é's lead byte each give '_', and é's continuation byte adds
        // nothing.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-' || c == '_';
        out.push_back(keep ? c : '_');
    }
    // The result is never empty and never starts with '.', so ".." becomes "_..".
    if (out.empty() || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

std::string expandNamePattern(const NamePattern& pattern, long long row, const std::string& value) {
    std::string out;
    for (const NamePatternPart& part : pattern.parts) {
        switch (part.kind) {
        case NamePatternPart::Kind::Text: out += part.text; break;
        case NamePatternPart::Kind::Value: out += safeForFileName(value); break;
        case NamePatternPart::Kind::Row: {
            const std::string digits = std::to_string(row);
            // The width only pads and never cuts: row 7 in {n:05} gives 00007, and row 123456
            // keeps all six digits.
            if (digits.size() < static_cast<std::size_t>(part.width))
                out.append(static_cast<std::size_t>(part.width) - digits.size(), '0');
            out += digits;
            break;
        }
        }
    }
    return out;
}

// The first row to claim a path keeps it, and a later claim gets a message naming that first row.
std::optional<std::string> NameClaims::claim(const std::string& path, long long row) {
    const auto [it, fresh] = m_names.emplace(path, row);
    if (fresh)
        return std::nullopt;
    return "file name " + path + " is row " + std::to_string(it->second) + "'s already";
}

}  // namespace halvex
