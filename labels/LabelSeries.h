#pragma once
// What goes on the labels: copies of one value, or a numbered series.
//
// A series counts in the digits at the end of its first value, keeping
// their number: "0001" gives 0001, 0002, ...; whatever comes before them
// stays as it is, so "A0001" gives A0001, A0002, ... and "LOT7-099" gives
// LOT7-099, LOT7-100.  A series whose numbers outgrow those digits is an
// error naming the first value that does not fit (998 counting 5 gives
// 998, 999 and then 1000, which is refused), never a wrap to 000.

#include <string>
#include <string_view>
#include <vector>

#include "SheetLayout.h"

namespace halvex {

inline constexpr int kMaxSeriesStep = 999999999;
inline constexpr std::size_t kMaxSeriesValue = 100;  // bytes of the first value

class LabelSeries {
public:
    // Throws SheetError when the first value is empty, longer than
    // kMaxSeriesValue or has no digits at its end, when the count is not
    // from 1 to kMaxLabels or the step not from 1 to kMaxSeriesStep, or
    // when the series runs out of digits.
    LabelSeries(std::string first, int count, int step = 1);

    const std::string& first() const { return m_first; }
    int count() const { return m_count; }
    int step() const { return m_step; }

    // The value of label `index` (0 <= index < count()).
    std::string value(int index) const;
    std::vector<std::string> values() const;

private:
    std::string m_first;
    int m_count;
    int m_step;
    std::size_t m_digitsAt;  // where the counted digits begin in m_first
};

// The series of a "FIRST:COUNT[:STEP]" text, as the command line's
// --series takes it (0001:100, A0001:50, 10:5:10); the first value may not
// hold a ':'.  Throws SheetError with a usage message.
LabelSeries parseSeries(std::string_view text);

// `copies` times `value` (1 to kMaxLabels copies); throws SheetError
// otherwise.
std::vector<std::string> copiesOf(std::string_view value, int copies);

}  // namespace halvex
