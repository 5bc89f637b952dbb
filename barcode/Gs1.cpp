#include "Gs1.h"

#include <algorithm>
#include <map>
#include <utility>

#include "AsciiCase.h"
#include "Gs1AiTable.h"
#include "Gs1Lint.h"

namespace halvex {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string aiName(std::string_view ai) {
    return "AI (" + std::string(ai) + ")";
}

[[noreturn]] void fail(std::string message) {
    throw EBarcodeError(message);
}

const Gs1AiEntry* entryOf(std::string_view ai) {
    const std::span<const Gs1AiEntry> entries = gs1AiEntries();
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), ai,
                         [](const Gs1AiEntry& entry, std::string_view key) { return entry.ai < key; });
    return found != entries.end() && found->ai == ai ? &*found : nullptr;
}

std::span<const Gs1Component> componentsOf(const Gs1AiEntry& entry) {
    return std::span<const Gs1Component>(entry.components).first(entry.componentCount);
}

// The field lengths an AI takes, as ranges in rising order: with the first
// k components given (every mandatory one at least), all but the last of
// them whole.
std::vector<std::pair<int, int>> fieldLengths(const Gs1AiEntry& entry) {
    std::vector<std::pair<int, int>> ranges;
    int before = 0;
    for (const Gs1Component& component : componentsOf(entry)) {
        const std::pair<int, int> range = {before + component.minLength, before + component.maxLength};
        if (!component.optional)
            ranges.clear();  // the mandatory ones before it are not a field alone
        if (!ranges.empty() && ranges.back().second + 1 >= range.first)
            ranges.back().second = range.second;
        else
            ranges.push_back(range);
        before += component.maxLength;
    }
    return ranges;
}

std::string lengthsText(const std::vector<std::pair<int, int>>& ranges) {
    std::string text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0)
            text += i + 1 == ranges.size() ? " or " : ", ";
        text += std::to_string(ranges[i].first);
        if (ranges[i].second != ranges[i].first)
            text += " to " + std::to_string(ranges[i].second);
    }
    return text + " characters";
}

void checkLength(const Gs1Element& element, const Gs1AiEntry& entry) {
    const std::vector<std::pair<int, int>> ranges = fieldLengths(entry);
    const int length = static_cast<int>(element.data.size());
    for (const auto& [shortest, longest] : ranges)
        if (length >= shortest && length <= longest)
            return;
    const int shortest = ranges.front().first;
    const int longest = ranges.back().second;
    std::string message = aiName(element.ai) + ": ";
    message += length < shortest ? "too short" : length > longest ? "too long" : "wrong length";
    if (ranges.size() > 1)
        fail(message + " (" + lengthsText(ranges) + ")");
    if (shortest == longest)
        fail(message + " (exactly " + std::to_string(shortest) + " characters)");
    if (length < shortest)
        fail(message + " (at least " + std::to_string(shortest) + " characters)");
    fail(message + " (at most " + std::to_string(longest) + " characters)");
}

// Base 64 ends with up to two '=' of padding; no other character of a
// field of CSET 64 may be one.
bool isPadding(const Gs1Component& component, std::string_view part, std::size_t i) {
    return component.set == Gs1CharacterSet::Z && part[i] == '=' && part.size() - i <= 2 &&
           part.find_first_not_of('=', i) == std::string_view::npos;
}

void checkCharacters(const Gs1Element& element, const Gs1Component& component, std::string_view part,
                     std::size_t start) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (gs1InCharacterSet(component.set, part[i]) || isPadding(component, part, i))
            continue;
        const std::string where = " (position " + std::to_string(start + i + 1) + ")";
        if (component.set == Gs1CharacterSet::N)
            fail(aiName(element.ai) + ": '" + part[i] + "' is not a digit" + where);
        fail(aiName(element.ai) + ": character '" + part[i] + "' is not allowed" + where);
    }
}

// The field, cut into its components, each checked for its characters and
// by its linters in the table's order.
void checkField(const Gs1Element& element, const Gs1AiEntry& entry) {
    checkLength(element, entry);
    std::size_t at = 0;
    for (const Gs1Component& component : componentsOf(entry)) {
        if (at >= element.data.size())
            break;  // only optional ones are left: checkLength saw to that
        const std::string_view part =
            std::string_view(element.data)
                .substr(at, component.minLength == component.maxLength ? component.minLength
                                                                       : std::string_view::npos);
        checkCharacters(element, component, part, at);
        for (Gs1Linter linter : component.linters) {
            if (auto finding = gs1Lint(linter, part)) {
                std::string message = aiName(element.ai) + ": " + finding->what;
                if (finding->at >= 0)
                    message +=
                        " (position " + std::to_string(at + static_cast<std::size_t>(finding->at) + 1) + ")";
                fail(message);
            }
        }
        at += part.size();
    }
}

// An AI pattern of the table ("310n": n any digit) and an AI.
bool matches(std::string_view pattern, std::string_view ai) {
    if (pattern.size() != ai.size())
        return false;
    for (std::size_t i = 0; i < ai.size(); ++i)
        if (pattern[i] != ai[i] && !(pattern[i] == 'n' && isDigit(ai[i])))
            return false;
    return true;
}

// The AIs of the element string, each once, in the order they first come:
// the pairing rules are about which AIs are there, and an element string
// can hold a thousand elements.
using AiList = std::vector<std::string_view>;

// Refuses an AI given twice with different values; returns the AIs.
AiList distinctAis(const std::vector<Gs1Element>& elements) {
    AiList ais;
    std::map<std::string_view, std::string_view> dataOf;
    for (const Gs1Element& element : elements) {
        const auto [known, added] = dataOf.try_emplace(element.ai, element.data);
        if (added)
            ais.push_back(element.ai);
        else if (known->second != element.data)
            fail(aiName(element.ai) + " given twice with different values");
    }
    return ais;
}

bool anyMatches(std::string_view pattern, const AiList& ais) {
    return std::any_of(ais.begin(), ais.end(), [&](std::string_view ai) { return matches(pattern, ai); });
}

void checkExclusions(const AiList& ais) {
    for (std::string_view ai : ais) {
        const Gs1AiEntry& entry = *entryOf(ai);
        if (entry.excludes.empty())
            continue;
        for (std::string_view pattern : splitAt(entry.excludes, ','))
            for (std::string_view other : ais)
                if (other != ai && matches(pattern, other))
                    fail(aiName(ai) + " cannot go with " + aiName(other));
    }
}

// "(01)", "(01)+(21)": a group of a req= rule as the message names it.
std::string groupText(std::string_view group) {
    std::string text;
    for (std::string_view ai : splitAt(group, '+'))
        text += (text.empty() ? "(" : "+(") + std::string(ai) + ")";
    return text;
}

void checkRequirements(const AiList& ais) {
    for (std::string_view ai : ais) {
        for (int rule : entryOf(ai)->needs) {
            if (rule < 0)
                continue;
            const std::vector<std::string_view> groups = splitAt(gs1Rule(rule), ',');
            const bool met = std::any_of(groups.begin(), groups.end(), [&](std::string_view group) {
                const std::vector<std::string_view> patterns = splitAt(group, '+');
                return std::all_of(patterns.begin(), patterns.end(),
                                   [&](std::string_view pattern) { return anyMatches(pattern, ais); });
            });
            if (met)
                continue;
            std::string needed;
            for (std::string_view group : groups)
                needed += (needed.empty() ? "" : ", ") + groupText(group);
            fail(aiName(ai) + " needs " + (groups.size() > 1 ? "one of " : "") + needed +
                 " in the same symbol");
        }
    }
}

// libzint 2.11 takes every AI that begins with 23 for one of predefined
// length and puts no separator after it; only AI (235) begins so, and its
// field is variable, so it must come last.
bool zintOmitsSeparator(std::string_view ai) {
    return gs1HasPredefinedLength(ai) || ai.substr(0, 2) == "23";
}

void checkFields(const std::vector<Gs1Element>& elements) {
    if (elements.empty())
        fail("missing AI: GS1 data begins with an AI in parentheses, such as (01)");
    for (const Gs1Element& element : elements) {
        const Gs1AiEntry* entry = entryOf(element.ai);
        if (!entry)
            fail(aiName(element.ai) + ": unknown AI");
        checkField(element, *entry);
    }
}

void checkPairing(const std::vector<Gs1Element>& elements) {
    const AiList ais = distinctAis(elements);
    checkExclusions(ais);
    checkRequirements(ais);
}

}  // namespace

bool gs1HasPredefinedLength(std::string_view ai) {
    const Gs1AiEntry* entry = entryOf(ai);
    return entry && entry->predefinedLength;
}

std::vector<Gs1Element> splitGs1(std::string_view text) {
    if (text.size() > kMaxGs1Text)
        fail("The GS1 data is too long: " + std::to_string(text.size()) +
             " characters; no GS1 symbol holds more than " + std::to_string(kMaxGs1Text) + " digits");
    if (text.empty() || (text[0] != '(' && text[0] != '['))
        fail("missing AI: GS1 data begins with an AI in parentheses, such as (01)");
    const char open = text[0];
    const char close = open == '(' ? ')' : ']';
    const char* closeName = open == '(' ? "parenthesis" : "bracket";

    std::vector<Gs1Element> elements;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(close, at + 1);
        const std::size_t nextOpen = text.find(open, at + 1);
        if (end == std::string_view::npos || end > nextOpen)
            fail(std::string("no closing ") + closeName + " after " +
                 std::string(text.substr(at, std::min(nextOpen, text.size()) - at)));
        Gs1Element element;
        element.ai = std::string(text.substr(at + 1, end - at - 1));
        bool digits = element.ai.size() >= 2 && element.ai.size() <= 4;
        for (char c : element.ai)
            digits = digits && isDigit(c);
        if (!digits)
            fail(std::string(1, open) + element.ai + close + ": an AI is 2 to 4 digits");
        const std::size_t dataEnd = std::min(text.find(open, end + 1), text.size());
        element.data = std::string(text.substr(end + 1, dataEnd - end - 1));
        if (element.data.empty())
            fail(aiName(element.ai) + ": no data");
        // No GS1 character set holds control characters, bytes beyond ASCII
        // or square brackets; libzint would refuse them without naming the AI.
        for (unsigned char c : element.data) {
            if (c < 0x20 || c >= 0x7F) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                fail(aiName(element.ai) + ": character 0x" + kHex[c >> 4] + kHex[c & 0xF] +
                     " is not allowed in GS1 data");
            }
            if (c == '[' || c == ']')
                fail(aiName(element.ai) + ": character '" + char(c) + "' is not allowed in GS1 data");
        }
        elements.push_back(std::move(element));
        at = dataEnd;
    }
    return elements;
}

void checkGs1(const std::vector<Gs1Element>& elements) {
    checkFields(elements);
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (zintOmitsSeparator(elements[i].ai) && !gs1HasPredefinedLength(elements[i].ai))
            fail(aiName(elements[i].ai) + ": put this AI last (no separator can follow its field here)");
    checkPairing(elements);
}

void checkGs1Elements(const std::vector<Gs1Element>& elements) {
    checkFields(elements);
    checkPairing(elements);
}

std::vector<Gs1Element> parseGs1(std::string_view text) {
    std::vector<Gs1Element> elements = splitGs1(text);
    checkGs1(elements);
    return elements;
}

std::string gs1Bracketed(const std::vector<Gs1Element>& elements) {
    std::string text;
    for (const Gs1Element& element : elements)
        text += "[" + element.ai + "]" + element.data;
    return text;
}

std::string gs1HumanReadable(const std::vector<Gs1Element>& elements) {
    std::string text;
    for (const Gs1Element& element : elements)
        text += "(" + element.ai + ")" + element.data;
    return text;
}

std::string gs1Transmitted(const std::vector<Gs1Element>& elements) {
    std::string text;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        text += elements[i].ai + elements[i].data;
        if (i + 1 < elements.size() && !gs1HasPredefinedLength(elements[i].ai))
            text += kGs1Separator;
    }
    return text;
}

std::vector<std::string> gs1SeparatedAis(const std::vector<Gs1Element>& elements) {
    std::vector<std::string> ais;
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (!gs1HasPredefinedLength(elements[i].ai))
            ais.push_back(elements[i].ai);
    return ais;
}

std::string gs1Message(std::string_view zintError, const std::vector<Gs1Element>&) {
    // libzint numbers its GS1 messages from 250 to 269.  checkGs1 has taken
    // the data by then and libzint encodes without its own table's checks,
    // so such a message is rare: it is passed on as libzint words it.
    constexpr std::string_view prefix = "Error ";
    if (zintError.substr(0, prefix.size()) != prefix)
        return {};
    int number = 0;
    for (std::size_t i = prefix.size(); i < zintError.size() && isDigit(zintError[i]); ++i)
        number = number * 10 + (zintError[i] - '0');
    if (number < 250 || number > 269)
        return {};
    const std::size_t colon = zintError.find(": ");
    return "GS1 data: " +
           std::string(colon == std::string_view::npos ? zintError : zintError.substr(colon + 2));
}

}  // namespace halvex
