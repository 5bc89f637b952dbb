/*
 * Builds the values printed on labels: a series keeps the text before the trailing digits of its
 * first value and adds index times step to those digits as decimal text, so a value is never
 * bounded by an integer's width. The constructor proves the last label still fits the first
 * value's digit count, which lets value() and values() trust every index in range. parseSeries
 * splits a FIRST:COUNT[:STEP] text and hands its parts to the constructor; copiesOf repeats one
 * value.
 */
#include "LabelSeries.h"

#include <cstdint>
#include <utility>

#include "Length.h"
#include "SheetError.h"

namespace halvex {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// `digits` plus `amount`, growing to the left when the sum needs more
// digits.
std::string addDecimal(std::string digits, std::uint64_t amount) {
    // Adds from the rightmost digit, folding the carry back into `amount`: "0998" plus 5 gives
    // 8+5=13 (digit 3, amount 1), then 9+1 (0, carry 1) twice, then 0+1, giving "1003". Whatever
    // is left once the digits run out becomes new digits on the left, so "99" plus 1 gives "100".
    for (std::size_t i = digits.size(); i-- > 0 && amount > 0;) {
        const std::uint64_t sum = std::uint64_t(digits[i] - '0') + amount % 10;
        digits[i] = char('0' + sum % 10);
        amount = amount / 10 + sum / 10;
    }
    std::string carried;
    for (; amount > 0; amount /= 10)
        carried.insert(carried.begin(), char('0' + amount % 10));
    return carried + digits;
}

const char* seriesUsage = "a series is FIRST:COUNT or FIRST:COUNT:STEP, such as 0001:100 or 10:5:10";

}  // namespace

LabelSeries::LabelSeries(std::string first, int count, int step)
    : m_first(std::move(first)), m_count(count), m_step(step), m_digitsAt(m_first.size()) {
    if (m_first.empty())
        throw SheetError("the series has no first value");
    if (m_first.size() > kMaxSeriesValue)
        throw SheetError("the first value of a series may have at most " + std::to_string(kMaxSeriesValue) +
                         " characters");
    // Walks left over the trailing digits: "LOT7-099" stops at 5, leaving "099"; a value of digits
    // only stops at 0.
    while (m_digitsAt > 0 && isDigit(m_first[m_digitsAt - 1]))
        --m_digitsAt;
    if (m_digitsAt == m_first.size())
        throw SheetError("the first value '" + m_first +
                         "' does not end in digits, so a series cannot count it");
    if (count < 1 || count > kMaxLabels)
        throw SheetError("the count of a series must be from 1 to " + std::to_string(kMaxLabels) + ", not " +
                         std::to_string(count));
    if (step < 1 || step > kMaxSeriesStep)
        throw SheetError("the step of a series must be from 1 to " + std::to_string(kMaxSeriesStep) +
                         ", not " + std::to_string(step));
    const std::string digits = m_first.substr(m_digitsAt);
    const auto numberAt = [&](int index) {
        return addDecimal(digits, std::uint64_t(index) * std::uint64_t(step));
    };
    // The numbers grow with the index, so only the last label can be the first too wide; if it
    // fits, every label fits.
    if (numberAt(count - 1).size() > digits.size()) {
        // The numbers grow with the index: find the first that is too wide.
        int good = 0;
        int bad = count - 1;
        // Keeps numberAt(good) fitting and numberAt(bad) too wide. For 998 counting 5: middle 2
        // gives 1000 (bad = 2), middle 1 gives 999 (good = 1), so label 3 is named.
        while (bad - good > 1) {
            const int middle = good + (bad - good) / 2;
            (numberAt(middle).size() > digits.size() ? bad : good) = middle;
        }
        throw SheetError("the series " + m_first + " runs out of digits: label " + std::to_string(bad + 1) +
                         " would be " + m_first.substr(0, m_digitsAt) + numberAt(bad) + ", more than " +
                         std::to_string(digits.size()) + (digits.size() == 1 ? " digit" : " digits"));
    }
}

std::string LabelSeries::value(int index) const {
    if (index < 0 || index >= m_count)
        throw SheetError("label " + std::to_string(index) + " is outside the series of " +
                         std::to_string(m_count));
    // Rebuilt from m_first on each call; nothing is cached between labels.
    return m_first.substr(0, m_digitsAt) +
           addDecimal(m_first.substr(m_digitsAt), std::uint64_t(index) * std::uint64_t(m_step));
}

std::vector<std::string> LabelSeries::values() const {
    std::vector<std::string> result;
    result.reserve(std::size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        result.push_back(value(i));
    return result;
}

LabelSeries parseSeries(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    // Splits on every colon, keeping empty parts, so "A:1:" gives three parts with an empty step,
    // and a first value holding ':' yields too many parts.
    for (;;) {
        const std::size_t colon = text.find(':', from);
        parts.push_back(
            text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        throw SheetError(std::string(seriesUsage) + "; not '" + std::string(text) + "'");
    if (parts[0].empty())
        throw SheetError("the series '" + std::string(text) + "' has no first value before its ':'");
    const int count = parseWholeNumber(parts[1], 1, kMaxLabels, "the count of a series");
    const int step =
        parts.size() == 3 ? parseWholeNumber(parts[2], 1, kMaxSeriesStep, "the step of a series") : 1;
    return LabelSeries(std::string(parts[0]), count, step);
}

std::vector<std::string> copiesOf(std::string_view value, int copies) {
    if (copies < 1 || copies > kMaxLabels)
        throw SheetError("the copies must be from 1 to " + std::to_string(kMaxLabels) + ", not " +
                         std::to_string(copies));
    return std::vector<std::string>(std::size_t(copies), std::string(value));
}

}  // namespace halvex
