/*
 * Fills the `${name}` fields and `$$` pairs of a design's texts. splitFields scans a text once and
 * hands each plain or field piece to a callback; fillFields, fieldNames and checkFields all use
 * it, so the three agree on what a field is. A name is looked up as a column name, then as a
 * column position, then as n, then as a counter. A counter's value is start + step × labelIndex,
 * checked for overflow and padded with zeros to its width. A name that nothing gives raises
 * DesignError.
 */
#include "FieldText.h"

#include <algorithm>

#include "DesignError.h"

namespace halvex {

namespace {

// One piece of a text: plain text (a field's name empty and `field` false)
// or a field.
struct Piece {
    std::string_view text;
    bool field = false;
};

// Calls `take` with each piece of `text` in order.
template <typename Take>
void splitFields(std::string_view text, Take take) {
    std::size_t plainFrom = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A '$' on the last byte, or one followed by neither '$' nor a closed '{', stays in the
        // current plain run.
        if (text[at] != '$' || at + 1 == text.size()) {
            ++at;
            continue;
        }
        if (text[at + 1] == '$') {
            // For "$$" the plain piece ends with the first '$' and the second is dropped: "a$$b"
            // gives "a$", then "b".
            take(Piece{text.substr(plainFrom, at + 1 - plainFrom), false});  // up to and with one '$'
            at += 2;
            plainFrom = at;
            continue;
        }
        // The name runs to the first '}' after "${", so it may itself hold '$' or '{'.
        const std::size_t close = text[at + 1] == '{' ? text.find('}', at + 2) : std::string_view::npos;
        if (close == std::string_view::npos) {
            ++at;
            continue;
        }
        take(Piece{text.substr(plainFrom, at - plainFrom), false});
        // The name is what lies between the braces; "${}" gives an empty name.
        take(Piece{text.substr(at + 2, close - at - 2), true});
        at = close + 1;
        plainFrom = at;
    }
    // The last plain piece is always passed, even when it is empty.
    take(Piece{text.substr(plainFrom), false});
}

bool allDigits(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The position a name of digits stands for, from 1; 0 for one too long to be any.
std::size_t positionOf(std::string_view digits) {
    // Nine digits always fit in a size_t; a longer name gets 0, which no position from 1 matches.
    if (digits.size() > 9)
        return 0;
    std::size_t value = 0;
    for (char c : digits)
        value = value * 10 + std::size_t(c - '0');
    return value;
}

const DesignCounter* counterNamed(const std::vector<DesignCounter>* counters, std::string_view name) {
    if (!counters)
        return nullptr;
    for (const DesignCounter& counter : *counters)
        if (counter.name == name)
            return &counter;
    return nullptr;
}

// "(columns: name, ean; counters: serial)", at most a dozen of each, for a
// message.
std::string namesInWords(const std::vector<std::string>* columns,
                         const std::vector<DesignCounter>* counters) {
    constexpr std::size_t kShown = 12;
    const auto list = [](const auto& items, const auto& nameOf) {
        std::string words;
        for (std::size_t i = 0; i < items.size() && i < kShown; ++i)
            words += (i ? ", " : "") + nameOf(items[i]);
        // Only the first kShown names are listed; an ellipsis stands for the rest.
        return items.size() > kShown ? words + ", …" : words;
    };
    // A null or empty header reads as no merged data, even when counters follow.
    std::string words = columns && !columns->empty()
                            ? "columns: " + list(*columns, [](const std::string& name) { return name; })
                            : "there is no merged data";
    if (counters && !counters->empty())
        words += "; counters: " + list(*counters, [](const DesignCounter& counter) { return counter.name; });
    return "(" + words + ")";
}

// The message for a field that nothing gives.
std::string missingField(std::string_view name, const std::vector<std::string>* columns,
                         const std::vector<DesignCounter>* counters) {
    const std::size_t count = columns ? columns->size() : 0;
    // A name of digits was meant as a position, so the message gives the column count instead of
    // the names.
    if (allDigits(name))
        return "there is no column " + std::string(name) + " (columns count from 1; the data has " +
               std::to_string(count) + ")";
    return "there is no column '" + std::string(name) + "' " + namesInWords(columns, counters);
}

std::optional<long long> counterValue(const DesignCounter& counter, long long labelIndex) {
    long long steps = 0;
    long long value = 0;
    // The product and the sum are each checked; either overflowing gives nullopt. Start 100, step
    // 5, label index 3 gives 115.
    if (__builtin_mul_overflow(counter.step, labelIndex, &steps) ||
        __builtin_add_overflow(counter.start, steps, &value))
        return std::nullopt;
    return value;
}

std::string withWidth(long long value, int width) {
    // The magnitude as unsigned: the smallest long long has no positive twin.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    // The width counts digits only and the sign goes in front: -7 with width 3 gives "-007".
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(width, 0, kMaxCounterWidth));
    if (digits.size() < wanted)
        digits.insert(0, wanted - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string counterOverflow(const DesignCounter& counter, long long labelIndex) {
    return "the counter '" + counter.name + "' passes the largest whole number it can hold on label " +
           std::to_string(labelIndex + 1);
}

}  // namespace

// The checks run in order and the first that fails is the answer.
std::optional<std::string> counterProblem(const DesignCounter& counter) {
    const std::string& name = counter.name;
    if (name.empty())
        return "a counter needs a name";
    if (name.size() > kMaxCounterName)
        return "the counter name '" + name.substr(0, kMaxCounterName) + "…' is longer than " +
               std::to_string(kMaxCounterName) + " characters";
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
    if (!plain)
        return "the counter name '" + name + "' may hold only letters, digits, '_' and '-'";
    // An all-digit name would be read as a column position before any counter is looked at.
    if (allDigits(name))
        return "the counter name '" + name + "' is a column's position: give it a letter";
    // n is looked up before the counters, so a counter named n could never be reached.
    if (name == "n")
        return "the counter name 'n' is the record number's: choose another";
    if (counter.width < 0 || counter.width > kMaxCounterWidth)
        return "the counter '" + name + "' has width " + std::to_string(counter.width) +
               ": a width is a number of digits from 0 to " + std::to_string(kMaxCounterWidth);
    return std::nullopt;
}

std::string counterText(const DesignCounter& counter, long long labelIndex) {
    const auto value = counterValue(counter, labelIndex);
    if (!value)
        throw DesignError(counterOverflow(counter, labelIndex));
    return withWidth(*value, counter.width);
}

std::string fillFields(std::string_view text, const FieldValues& values) {
    // With merged data the message names the record, otherwise the label, both counted from 1.
    const auto where = [&]() {
        return values.recordNumber > 0 ? "record " + std::to_string(values.recordNumber) + ": "
                                       : "label " + std::to_string(values.labelIndex + 1) + ": ";
    };
    std::string result;
    result.reserve(text.size());
    splitFields(text, [&](const Piece& piece) {
        if (!piece.field) {
            result += piece.text;
            return;
        }
        const std::string_view name = piece.text;
        if (values.columns && values.values) {
            const auto& columns = *values.columns;
            const auto found = std::find(columns.begin(), columns.end(), name);
            // A record shorter than the header is never indexed past its own fields; a column
            // found beyond them falls through to the later lookups.
            const std::size_t count = std::min(columns.size(), values.values->size());
            if (found != columns.end() && std::size_t(found - columns.begin()) < count) {
                result += (*values.values)[std::size_t(found - columns.begin())];
                return;
            }
            if (allDigits(name)) {
                const std::size_t position = positionOf(name);
                // Positions count from 1: "${2}" gives the record's second field.
                if (position >= 1 && position <= count) {
                    result += (*values.values)[position - 1];
                    return;
                }
            }
        }
        if (name == "n") {
            // Without data, n is the label's number from 1.
            result += std::to_string(values.recordNumber > 0 ? values.recordNumber : values.labelIndex + 1);
            return;
        }
        if (const DesignCounter* counter = counterNamed(values.counters, name)) {
            const auto value = counterValue(*counter, values.labelIndex);
            if (!value)
                throw DesignError(where() + counterOverflow(*counter, values.labelIndex));
            result += withWidth(*value, counter->width);
            return;
        }
        // The header is shown as columns only when there is a record too; otherwise the message
        // says there is no merged data.
        throw DesignError(where() +
                          missingField(name, values.values ? values.columns : nullptr, values.counters));
    });
    return result;
}

std::vector<std::string> fieldNames(std::string_view text) {
    std::vector<std::string> names;
    splitFields(text, [&](const Piece& piece) {
        // A linear search keeps each name once, in the order it first comes.
        if (piece.field && std::find(names.begin(), names.end(), piece.text) == names.end())
            names.emplace_back(piece.text);
    });
    return names;
}

// Applies the lookup order of fillFields to the header alone, with no record: a position counts
// when it is within the header's size. Objects that are neither barcodes nor texts are skipped,
// and objects are numbered from 1 in the message.
void checkFields(const LabelDesign& design, const std::vector<std::string>& columns) {
    for (std::size_t i = 0; i < design.objects.size(); ++i) {
        const DesignObject& object = design.objects[i];
        std::string_view text;
        const char* kind = nullptr;
        if (const auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
            text = barcode->value;
            kind = "barcode";
        } else if (const auto* words = std::get_if<TextObject>(&object.what)) {
            text = words->text;
            kind = "text";
        } else {
            continue;
        }
        for (const std::string& name : fieldNames(text)) {
            const bool given =
                std::find(columns.begin(), columns.end(), name) != columns.end() ||
                (allDigits(name) && positionOf(name) >= 1 && positionOf(name) <= columns.size()) ||
                name == "n" || counterNamed(&design.counters, name);
            if (!given)
                throw DesignError("object " + std::to_string(i + 1) + " (" + kind +
                                  "): " + missingField(name, &columns, &design.counters));
        }
    }
}

}  // namespace halvex
