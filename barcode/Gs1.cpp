#include "Gs1.h"

#include <zint.h>

#include <memory>
#include <optional>
#include <utility>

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

struct ZintSymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintSymbolDeleter>;

// libzint checks GS1 data the same way for every symbology; Data Matrix is
// asked because it holds the most and is quick to encode.
struct ZintAnswer {
    int status = 0;
    std::string error;
};
ZintAnswer askZint(const std::string& bracketed, bool warningsAreErrors) {
    ZintSymbol symbol(ZBarcode_Create());
    if (!symbol)
        fail("GS1 data: out of memory");
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->input_mode = GS1_MODE;
    symbol->warn_level = warningsAreErrors ? WARN_FAIL_ALL : WARN_DEFAULT;
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bracketed.data()),
                                       static_cast<int>(bracketed.size()));
    return {status, symbol->errtxt};
}

// The number of libzint's message ("Error 259: ..."), or 0.
int errorNumber(std::string_view text) {
    constexpr std::string_view prefix = "Error ";
    if (text.substr(0, prefix.size()) != prefix)
        return 0;
    int number = 0;
    for (std::size_t i = prefix.size(); i < text.size() && isDigit(text[i]); ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

// The text between "AI (" and the next ')' in libzint's message.
std::optional<std::string> aiIn(std::string_view text) {
    const std::size_t start = text.find("AI (");
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = text.find(')', start + 4);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(start + 4, end - start - 4));
}

const Gs1Element* elementOf(const std::vector<Gs1Element>& elements, std::string_view ai) {
    for (const Gs1Element& element : elements)
        if (element.ai == ai)
            return &element;
    return nullptr;
}

// libzint says only that a field's length is wrong; its table knows the
// bounds, so they are found by asking it about fields of zeros of every
// length a GS1 field can have (1 to 90 characters).
std::pair<int, int> lengthRange(std::string_view ai) {
    constexpr int kLongestField = 90;
    int shortest = 0;
    int longest = 0;
    for (int length = 1; length <= kLongestField; ++length) {
        const ZintAnswer answer = askZint("[" + std::string(ai) + "]" + std::string(length, '0'), false);
        const bool lengthFits = errorNumber(answer.error) != 259;
        if (lengthFits) {
            if (shortest == 0)
                shortest = length;
            longest = length;
        } else if (shortest != 0) {
            break;
        }
    }
    return {shortest, longest};
}

std::string lengthMessage(const Gs1Element& element) {
    const auto [shortest, longest] = lengthRange(element.ai);
    const int length = static_cast<int>(element.data.size());
    std::string message = aiName(element.ai) + ": ";
    if (shortest == 0)
        return message + "wrong length";
    message += length < shortest ? "too short" : "too long";
    if (shortest == longest)
        return message + " (exactly " + std::to_string(shortest) + " characters)";
    if (length < shortest)
        return message + " (at least " + std::to_string(shortest) + " characters)";
    return message + " (at most " + std::to_string(longest) + " characters)";
}

// The first quoted character in `text` ("... 'X' ..."), or 0.
char quoted(std::string_view text, std::size_t from = 0) {
    const std::size_t open = text.find('\'', from);
    if (open == std::string_view::npos || open + 2 >= text.size() || text[open + 2] != '\'')
        return 0;
    return text[open + 1];
}

// One lint finding of libzint ("AI (17) position 3: Invalid month '13'") in
// our words.
std::string lintMessage(const Gs1Element& element, std::string_view detail, int position) {
    const std::string name = aiName(element.ai) + ": ";
    const std::string where = position > 0 ? " (position " + std::to_string(position) + ")" : "";
    auto startsWith = [&](std::string_view prefix) { return detail.substr(0, prefix.size()) == prefix; };

    if (startsWith("Bad checksum")) {
        const std::size_t comma = detail.find("expected");
        const char expected = comma == std::string_view::npos ? 0 : quoted(detail, comma);
        if (expected != 0)
            return name + (isDigit(expected) ? "check digit" : "check character") + " should be " + expected;
    }
    // A date's month is its 3rd and 4th digits, its day the 5th and 6th.
    const bool month = startsWith("Invalid month");
    if (month || startsWith("Invalid day")) {
        const int start = position - (month ? 2 : 4);
        if (start >= 1 && static_cast<std::size_t>(start - 1 + 6) <= element.data.size())
            return name + element.data.substr(start - 1, 6) + " is not a valid date";
    }
    if (startsWith("Non-numeric character")) {
        if (const char c = quoted(detail))
            return name + "'" + c + "' is not a digit" + where;
    }
    if (startsWith("Invalid CSET")) {
        if (const char c = quoted(detail))
            return name + "character '" + c + "' is not allowed" + where;
    }
    std::string said(detail);
    if (!said.empty() && said[0] >= 'A' && said[0] <= 'Z')
        said[0] = static_cast<char>(said[0] - 'A' + 'a');
    return name + said + where;
}

// libzint 2.11 takes every AI that begins with 23 for one of predefined
// length and puts no separator after it; only AI (235) begins so, and its
// field is variable, so it must come last.
bool zintOmitsSeparator(std::string_view ai) {
    return gs1HasPredefinedLength(ai) || ai.substr(0, 2) == "23";
}

}  // namespace

bool gs1HasPredefinedLength(std::string_view ai) {
    static constexpr std::string_view kPrefixes[] = {"00", "01", "02", "03", "04", "11", "12", "13",
                                                     "14", "15", "16", "17", "18", "19", "20", "31",
                                                     "32", "33", "34", "35", "36", "41"};
    for (std::string_view prefix : kPrefixes)
        if (ai.substr(0, 2) == prefix)
            return true;
    return false;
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
    if (elements.empty())
        fail("missing AI: GS1 data begins with an AI in parentheses, such as (01)");
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (zintOmitsSeparator(elements[i].ai) && !gs1HasPredefinedLength(elements[i].ai))
            fail(aiName(elements[i].ai) + ": put this AI last (no separator can follow its field here)");
    const ZintAnswer answer = askZint(gs1Bracketed(elements), true);
    if (answer.status == 0)
        return;
    std::string message = gs1Message(answer.error, elements);
    if (message.empty())
        message = "GS1 data: " + answer.error;
    fail(message);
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

std::string gs1Message(std::string_view zintError, const std::vector<Gs1Element>& elements) {
    // libzint numbers its GS1 messages from 250 to 269.
    const int number = errorNumber(zintError);
    if (number < 250 || number > 269)
        return {};
    const std::optional<std::string> ai = aiIn(zintError);
    const Gs1Element* element = ai ? elementOf(elements, *ai) : nullptr;
    if (number == 260 && ai)
        return aiName(*ai) + ": unknown AI";
    if (number == 259 && element)
        return lengthMessage(*element);
    if (number == 261 && element) {
        // "AI (17) position 3: Invalid month '13'"
        std::string_view rest = zintError.substr(zintError.find("AI ("));
        int position = 0;
        const std::size_t at = rest.find("position ");
        if (at != std::string_view::npos)
            for (std::size_t i = at + 9; i < rest.size() && isDigit(rest[i]); ++i)
                position = position * 10 + (rest[i] - '0');
        const std::size_t colon = rest.find(": ");
        if (colon != std::string_view::npos)
            return lintMessage(*element, rest.substr(colon + 2), position);
    }
    // Syntax faults that splitGs1 lets through: libzint's words without its number.
    const std::size_t colon = zintError.find(": ");
    return "GS1 data: " +
           std::string(colon == std::string_view::npos ? zintError : zintError.substr(colon + 2));
}
