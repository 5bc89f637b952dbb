// What goes on the labels: numbered series (widths kept, overflow refused),
// the --series text, and copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelSeries.h"
#include "SheetTestSupport.h"

using namespace halvex;

namespace {

using Values = std::vector<std::string>;

}  // namespace

// Each case gives the first value, count and step and the exact labels expected; the digit run at
// the end of the first value sets the width every later value is padded to, and anything before
// that run is copied unchanged.
TEST(LabelSeries, Values) {
    // A 32-character digit run ending in 1, longer than the 20 decimal digits a 64-bit integer
    // holds; the expected second value, 1 + 999999999 = 1000000000, is ten digits padded with 22
    // zeros back to the full 32.
    const std::string one32 = std::string(31, '0') + "1";
    // first can stay a const char* because every first value here is either a literal or one32,
    // and both outlive the array.
    struct Case {
        const char* first;
        int count, step;
        Values values;
        const char* why;
    } cases[] = {
        {"0001", 3, 1, {"0001", "0002", "0003"}, "leading zeros kept"},
        {"0009", 2, 1, {"0009", "0010"}, "the carry stays inside the width"},
        {"998", 2, 1, {"998", "999"}, "the last value that fits"},
        {"12", 5, 10, {"12", "22", "32", "42", "52"}, "step 10"},
        {"7", 1, 1, {"7"}, "a series of one"},
        {"A0001", 3, 1, {"A0001", "A0002", "A0003"}, "a prefix stays, the digits after it count"},
        {"LOT7-099",
         3,
         1,
         {"LOT7-099", "LOT7-100", "LOT7-101"},
         "only the digits after the last non-digit count"},
        {"é€-08", 2, 1, {"é€-08", "é€-09"}, "a prefix beyond ASCII (UTF-8) is kept as it is"},
        {one32.c_str(),
         2,
         999999999,
         {one32, std::string(22, '0') + "1000000000"},
         "32 digits: wider than any integer type, 1 + 999999999"},
    };
    // Worked through: 0009 with count 2 counts 9 to 10 and keeps four digits, giving 0010; in
    // LOT7-099 only 099 counts, so the 7 and the hyphen before it stay as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Overflow and bad arguments are refused by this constructor, as the tests below show, so
        // a series that gets built has values that all fit their width.
        const LabelSeries series(c.first, c.count, c.step);
        EXPECT_EQ(series.values(), c.values);
    }
}

// Running out of digits is an error naming the first value that does not
// fit, never a wrap to zeros.
TEST(LabelSeries, RunsOutOfDigits) {
    // message is compared whole: labels are numbered from 1 and the value quoted is the first that
    // needs more digits; for 998 by 1, label 1 is 998, label 2 is 999 and label 3 would be 1000.
    struct Case {
        const char* first;
        int count, step;
        const char* message;
        const char* why;
    } cases[] = {
        {"998", 5, 1, "the series 998 runs out of digits: label 3 would be 1000, more than 3 digits",
         "998, 999, then 1000"},
        {"95", 3, 10, "the series 95 runs out of digits: label 2 would be 105, more than 2 digits",
         "95 + 10"},
        {"A9", 2, 1, "the series A9 runs out of digits: label 2 would be A10, more than 1 digit",
         "with a prefix"},
        {"0", 100000, 1, "the series 0 runs out of digits: label 11 would be 10, more than 1 digit",
         "0 to 9 fit, the 11th label would be 10"},
        {"99999999999999999999", 2, 1,
         "the series 99999999999999999999 runs out of digits: label 2 would be 100000000000000000000, more "
         "than "
         "20 digits",
         "20 nines: beyond 64 bits"},
        {"0000", 2, 999999999,
         "the series 0000 runs out of digits: label 2 would be 999999999, more than 4 digits",
         "one step past the width"},
    };
    // For 0 with count 100000 the error names label 11, the first value past 9; for A9 the quoted
    // value keeps its prefix, A10, while the width counts only the one digit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The temporary LabelSeries is built only for its error; messageOf runs the lambda and
        // gives back the message that construction raised.
        EXPECT_EQ(messageOf([&] { LabelSeries(c.first, c.count, c.step); }), c.message);
    }
}

// The first value must be non-empty, at most 100 characters and end in a digit; the count runs
// from 1 to 100000 and the step from 1 to 999999999, so a series only counts up.
TEST(LabelSeries, BadSeries) {
    struct Case {
        // first is a std::string so the 101-character value made in place is owned by the case; a
        // const char* taken from that temporary would dangle.
        std::string first;
        int count, step;
        const char* message;
        const char* why;
    } cases[] = {
        {"ABC", 3, 1, "the first value 'ABC' does not end in digits, so a series cannot count it",
         "nothing to count"},
        {"12A", 3, 1, "the first value '12A' does not end in digits, so a series cannot count it",
         "the digits must be at the end"},
        {"", 3, 1, "the series has no first value", "empty"},
        {std::string(101, '1'), 3, 1, "the first value of a series may have at most 100 characters",
         "absurd value"},
        {"1", 0, 1, "the count of a series must be from 1 to 100000, not 0", "zero count"},
        {"1", -4, 1, "the count of a series must be from 1 to 100000, not -4", "negative count"},
        {"1", 100001, 1, "the count of a series must be from 1 to 100000, not 100001", "absurd count"},
        {"1", 3, 0, "the step of a series must be from 1 to 999999999, not 0", "zero step"},
        {"1", 3, -1, "the step of a series must be from 1 to 999999999, not -1", "counting down is refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(messageOf([&] { LabelSeries(c.first, c.count, c.step); }), c.message);
    }
}

// FIRST:COUNT[:STEP] as the command line's --series takes it.
TEST(LabelSeries, SeriesText) {
    // An empty message marks a text that must parse; otherwise the exact refusal is expected,
    // quoting the text as it was given.
    struct Case {
        const char* text;
        Values values;        // when good
        const char* message;  // when refused
        const char* why;
    } cases[] = {
        {"0001:3", {"0001", "0002", "0003"}, "", "step 1 when left out"},
        {"10:3:5", {"10", "15", "20"}, "", "with a step"},
        {"A-1:2", {"A-1", "A-2"}, "", "a - is part of the prefix, not a sign"},
        {"0001",
         {},
         "a series is FIRST:COUNT or FIRST:COUNT:STEP, such as 0001:100 or 10:5:10; not '0001'",
         "no count"},
        {"1:2:3:4",
         {},
         "a series is FIRST:COUNT or FIRST:COUNT:STEP, such as 0001:100 or 10:5:10; not '1:2:3:4'",
         "too many parts"},
        {":5", {}, "the series ':5' has no first value before its ':'", "no first value"},
        {"1:", {}, "the count of a series must be a whole number from 1 to 100000, not ''", "empty count"},
        {"1:x", {}, "the count of a series must be a whole number from 1 to 100000, not 'x'", "not a number"},
        {"1:0", {}, "the count of a series must be a whole number from 1 to 100000, not '0'", "zero"},
        {"1:-3", {}, "the count of a series must be a whole number from 1 to 100000, not '-3'", "negative"},
        {"1: 3", {}, "the count of a series must be a whole number from 1 to 100000, not ' 3'", "no blanks"},
        {"1:100001",
         {},
         "the count of a series must be a whole number from 1 to 100000, not '100001'",
         "absurd"},
        {"1:5:0",
         {},
         "the step of a series must be a whole number from 1 to 999999999, not '0'",
         "zero step"},
        {"1:5:-1",
         {},
         "the step of a series must be a whole number from 1 to 999999999, not '-1'",
         "negative step"},
        {"998:5",
         {},
         "the series 998 runs out of digits: label 3 would be 1000, more than 3 digits",
         "overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.why);
        // Count and step must be digits alone: '-3' and ' 3' are refused, and the quoted part
        // keeps its blank; a '-' in the first value is only part of the prefix, so A-1 counts to
        // A-2.
        if (*c.message) {
            EXPECT_EQ(messageOf([&] { parseSeries(c.text); }), c.message);
        } else {
            // 998:5 parses but still fails with the constructor's own overflow message, the same
            // one RunsOutOfDigits expects.
            EXPECT_EQ(parseSeries(c.text).values(), c.values);
        }
    }
}

// copiesOf repeats one value, here a 13-digit number, the given number of times without counting
// it up; the number of copies runs from 1 to 100000, like a series count.
TEST(LabelSeries, Copies) {
    EXPECT_EQ(copiesOf("4006381333931", 3), (Values{"4006381333931", "4006381333931", "4006381333931"}));
    EXPECT_EQ(messageOf([] { copiesOf("1", 0); }), "the copies must be from 1 to 100000, not 0");
    EXPECT_EQ(messageOf([] { copiesOf("1", 100001); }), "the copies must be from 1 to 100000, not 100001");
}
