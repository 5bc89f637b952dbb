/*
 * Turns the length pairs, single figures and whole numbers of the template and calibration files
 * into millimetres and ints, and formats lengths back for listings. PairReader walks one pair left
 * to right with a cursor, using figure() for each number and letters() for the x and unit words.
 * It hands each figure's text to parseFigure, whose strict grammar alone decides what a figure is;
 * parseLengthPair is the reader's only entry point. Every refusal throws SheetError with a message
 * quoting the text.
 */
#include "Length.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "SheetError.h"

namespace halvex {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    // The cast to unsigned char keeps bytes above 127, such as UTF-8 lead bytes, from reaching
    // isalpha as negative values, which the C library does not accept; lower() casts for tolower
    // the same way.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Case is ignored, so "MM" and "In" are accepted; anything else, an empty word included, gives
// nullopt so unit() can quote the word in its error.
std::optional<LengthUnit> unitOf(std::string_view word) {
    const std::string name = lower(word);
    if (name == "mm")
        return LengthUnit::Millimetre;
    if (name == "in")
        return LengthUnit::Inch;
    return std::nullopt;
}

// Reads the pair left to right: figure, optional unit, x, figure, unit.
class PairReader {
public:
    PairReader(std::string_view text, bool allowNegative) : m_text(text), m_allowNegative(allowNegative) {}

    // Example: "8.5 in x 297 mm" gives 215.9 and 297 with unit mm, while "2.625 x 1 in" has no
    // first unit, so both figures take inches: 66.675 and 25.4 with unit in.
    LengthPair read() {
        const double first = figure();
        std::optional<LengthUnit> firstUnit;
        bool separated = false;
        skipBlanks();
        std::string_view word = letters();
        // The word after the first figure is the x, a unit, or a unit glued to the x; in "62x29mm"
        // letters() stops at the 2, so the word is just "x".
        if (!word.empty()) {
            if (lower(word) == "x") {
                separated = true;
            } else if (word.size() > 1 && (word.back() == 'x' || word.back() == 'X')) {
                // "62mmx29mm": the unit and the x written together.
                firstUnit = unit(word.substr(0, word.size() - 1));
                separated = true;
            } else {
                firstUnit = unit(word);
            }
        }
        // After a lone unit such as "8.5 in", the x must still follow as its own word, so "8.5 in
        // 297 mm" is refused here.
        if (!separated) {
            skipBlanks();
            word = letters();
            if (lower(word) != "x")
                throw SheetError("expected two lengths such as '63.5 x 38.1 mm', not '" +
                                 std::string(m_text) + "'");
        }
        const double second = figure();
        skipBlanks();
        word = letters();
        skipBlanks();
        // Trailing text is checked before the missing unit, so "63.5 x 38.1 mm extra" complains
        // about "extra", while "63.5 x 38.1 cm" gets past this check and is refused by unit() as
        // an unknown unit.
        if (m_at != m_text.size())
            throw SheetError("unexpected '" + std::string(m_text.substr(m_at)) +
                             "' after the second length in '" + std::string(m_text) + "'");
        if (word.empty())
            throw SheetError("'" + std::string(m_text) + "' needs a unit after its last figure: mm or in");
        const LengthUnit secondUnit = unit(word);
        // A first figure without a unit takes the second's, which is also the unit the pair
        // reports.
        const LengthUnit firstInUnit = firstUnit.value_or(secondUnit);
        return {millimetresOf(first, firstInUnit), millimetresOf(second, secondUnit), secondUnit};
    }

private:
    void skipBlanks() {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
    }

    std::string_view letters() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isLetter(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    double figure() {
        skipBlanks();
        // The span also takes signs and commas, which a figure may not hold, so that parseFigure
        // refuses "63,5" or "+2" while quoting the whole figure, instead of the reader stopping at
        // the stray character.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && (isDigit(m_text[m_at]) || m_text[m_at] == '.' || m_text[m_at] == '-' ||
                                        m_text[m_at] == ',' || m_text[m_at] == '+'))
            ++m_at;
        if (start == m_at)
            throw SheetError("expected two lengths such as '63.5 x 38.1 mm', not '" + std::string(m_text) +
                             "'");
        return parseFigure(m_text.substr(start, m_at - start), m_allowNegative);
    }

    static LengthUnit unit(std::string_view word) {
        if (auto found = unitOf(word))
            return *found;
        throw SheetError("unknown unit '" + std::string(word) + "': lengths are in mm or in");
    }

    std::string_view m_text;
    bool m_allowNegative;
    std::size_t m_at = 0;
};

}  // namespace

const char* unitName(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "in" : "mm";
}

// The grammar is checked by hand before from_chars: at most six digits either side keeps every
// value below one million, and "5.", ".5", "-" and "1e3" are all refused before from_chars sees
// them.
double parseFigure(std::string_view text, bool allowNegative) {
    // refuse always throws; its double return type only lets each caller write return refuse().
    const auto refuse = [&]() -> double {
        throw SheetError("'" + std::string(text) + "' is not a figure such as 38.1" +
                         (allowNegative ? " or -0.5" : ""));
    };
    std::size_t at = 0;
    // With allowNegative false a leading minus is left where it is, so the digit count stays zero
    // and the text is refused.
    if (allowNegative && at < text.size() && text[at] == '-')
        ++at;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (digits == 0 || digits > 6)
        return refuse();
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t decimals = 0;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++decimals;
        }
        if (decimals == 0 || decimals > 6)
            return refuse();
    }
    if (at != text.size())
        return refuse();
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return refuse();
    return value;
}

LengthPair parseLengthPair(std::string_view text, bool allowNegative) {
    return PairReader(text, allowNegative).read();
}

// Only plain digits are taken, no sign or blanks, and at most nine of them, so the value always
// fits in an int before the range check; "0010" reads as 10, while "-1" or "1e3" are refused with
// low and high in the message.
int parseWholeNumber(std::string_view text, int low, int high, std::string_view what) {
    int value = 0;
    bool good = !text.empty() && text.size() <= 9;
    for (char c : text)
        good = good && isDigit(c);
    if (good) {
        std::from_chars(text.data(), text.data() + text.size(), value);
        good = value >= low && value <= high;
    }
    if (!good)
        throw SheetError(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + std::string(text) + "'");
    return value;
}

// Example: 38.1 at four decimals prints "38.1000" and is trimmed to "38.1", and 210 prints
// "210.0000" and becomes "210"; trimming runs only when a point was printed, so with no decimals
// the zeros of "210" stay.
std::string formatFigure(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative value that rounds to zero, such as -0.00001 at four decimals, prints
    // "-0.0000", which the trimming would leave as "-0".
    if (text == "-0")
        text = "0";
    return text;
}

// Example: 66.675 mm in inches is 2.625, printed at five decimals and trimmed to "2.625".
std::string formatLength(double millimetres, LengthUnit unit) {
    return unit == LengthUnit::Inch ? formatFigure(millimetres / kMillimetresPerInch, 5)
                                    : formatFigure(millimetres, 4);
}

}  // namespace halvex
