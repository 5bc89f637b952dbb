#pragma once
// Fields in a design's texts and barcode values, filled for each label:
//
//   ${price}   the merged record's column named exactly "price" (case counts)
//   ${2}       the record's second column, counted from 1
//   ${n}       the record's number, from 1 (without merged data: the label's)
//   ${serial}  the design's counter named "serial" (see DesignCounter)
//   $$         a dollar sign
//
// A name is looked up in that order: a column of that name first, so data
// with a column "n" gives that column.  Any other '$' stands for itself, a
// '${' that is never closed with '}' included.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LabelDesign.h"

namespace halvex {

// At most this many digits of zeros in front: a long long has 19.
inline constexpr int kMaxCounterWidth = 18;
inline constexpr std::size_t kMaxCounterName = 64;

struct FieldValues {
    const std::vector<std::string>* columns = nullptr;  // the data's header; null without data
    const std::vector<std::string>* values = nullptr;   // this record's fields, as many as columns
    long long recordNumber = 0;                         // the data record, from 1; 0 without data
    long long labelIndex = 0;                           // labels before this one in the run, from 0
    const std::vector<DesignCounter>* counters = nullptr;
};

// `text` with each field filled in.  Throws DesignError naming the record
// (or the label, without data) and the field: "record 4: there is no column
// 'price' (columns: name, ean)", or a counter that would pass the largest
// number a counter holds.
std::string fillFields(std::string_view text, const FieldValues& values);

// The names of the fields in `text` ("price", "2", "n"), each once, in the
// order they first come.
std::vector<std::string> fieldNames(std::string_view text);

// Throws DesignError naming the object and the field when a field of one of
// the design's barcode values or texts is given by no column of `columns`
// (by name or position), no counter and not n: "object 3 (text): there is
// no column 'price' (columns: name, ean; counters: serial)".  Without data,
// `columns` is empty.
void checkFields(const LabelDesign& design, const std::vector<std::string>& columns);

// What is wrong with a counter, in words, or nullopt: a name of letters,
// digits, '_' and '-' (not all digits, not "n") of at most kMaxCounterName
// bytes, and a width from 0 to kMaxCounterWidth.
std::optional<std::string> counterProblem(const DesignCounter& counter);

// The counter's text on the label `labelIndex` labels into the run (from
// 0); throws DesignError when it would pass the range of a long long.
std::string counterText(const DesignCounter& counter, long long labelIndex);

}  // namespace halvex
