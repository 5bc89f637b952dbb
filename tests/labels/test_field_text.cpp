// Fields in a design's texts: columns by name and position, the record
// number, counters stepping across copies, $$, and the messages for a field
// nothing gives.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DesignError.h"
#include "FieldText.h"

using namespace halvex;

namespace {

const std::vector<std::string> kColumns = {"name", "ean", "Price", "n"};
const std::vector<std::string> kValues = {"Screw 3/4\"", "4006381333931", "1,99", "nine"};

DesignCounter counter(std::string name, long long start, long long step, int width) {
    DesignCounter c;
    c.name = std::move(name);
    c.start = start;
    c.step = step;
    c.width = width;
    return c;
}

}  // namespace

TEST(FieldText, FillsEachKindOfField) {
    const std::vector<DesignCounter> counters = {counter("serial", 1000, 1, 0), counter("box", 1, 5, 4)};
    struct Case {
        const char* text;
        long long labelIndex;
        const char* expected;
        const char* why;
    } cases[] = {
        {"${name}", 0, "Screw 3/4\"", "a column by its name"},
        {"${Price} €", 0, "1,99 €", "names keep their case; text around kept as typed"},
        {"${2}-${1}", 0, "4006381333931-Screw 3/4\"", "columns by position, from 1"},
        {"${n}", 0, "nine", "a column named n comes before the record number"},
        {"${serial}", 0, "1000", "a counter starts at its start"},
        {"${serial}", 7, "1007", "and steps once a label"},
        {"${box}", 3, "0016", "step 5, four digits with zeros in front"},
        {"$$${ean}$$", 0, "$4006381333931$", "$$ is one dollar sign"},
        {"5$ or $x or ${unclosed", 0, "5$ or $x or ${unclosed", "any other dollar sign stands for itself"},
        {"$", 0, "$", "a dollar sign at the end"},
        {"line 1\n${name}", 0, "line 1\nScrew 3/4\"", "a line break stays"},
        {"", 0, "", "an empty text"},
    };
    for (const auto& c : cases) {
        FieldValues values{&kColumns, &kValues, 4, c.labelIndex, &counters};
        EXPECT_EQ(fillFields(c.text, values), c.expected) << c.why;
    }
}

TEST(FieldText, RecordNumberWithAndWithoutData) {
    const std::vector<std::string> columns = {"value"};
    const std::vector<std::string> values = {"x"};
    EXPECT_EQ(fillFields("#${n}", FieldValues{&columns, &values, 12, 40, nullptr}), "#12");
    // Without merged data a label's number stands for the record's.
    EXPECT_EQ(fillFields("#${n}", FieldValues{nullptr, nullptr, 0, 40, nullptr}), "#41");
}

// A counter counts labels printed, copies included: the run's label index
// is what moves it, not the record.
TEST(FieldText, CountersStepAcrossCopies) {
    const std::vector<DesignCounter> counters = {counter("c", 10, -3, 3)};
    const std::vector<std::string> columns = {"value"};
    const std::vector<std::string> values = {"x"};
    std::vector<std::string> printed;
    long long labelIndex = 0;
    const int copies[] = {2, 0, 3};
    for (int record = 0; record < 3; ++record)
        for (int copy = 0; copy < copies[record]; ++copy)
            printed.push_back(
                fillFields("${n}:${c}", FieldValues{&columns, &values, record + 1, labelIndex++, &counters}));
    const std::vector<std::string> expected = {"1:010", "1:007", "3:004", "3:001", "3:-002"};
    EXPECT_EQ(printed, expected);
}

TEST(FieldText, CounterExtremes) {
    struct Case {
        DesignCounter counter;
        long long labelIndex;
        const char* expected;  // nullptr: refused
        const char* why;
    } cases[] = {
        {counter("c", LLONG_MAX, 1, 0), 0, "9223372036854775807", "the largest start itself"},
        {counter("c", LLONG_MAX, 1, 0), 1, nullptr, "one past the largest"},
        {counter("c", LLONG_MIN, 1, 0), 0, "-9223372036854775808", "the smallest has no positive twin"},
        {counter("c", 0, LLONG_MIN, 0), 2, nullptr, "a step times the labels overflows"},
        {counter("c", 5, 0, 18), 1'000'000, "000000000000000005", "eighteen digits, the widest"},
        {counter("c", 7, 1, 99), 0, "000000000000000007", "an absurd width is held to eighteen"},
        {counter("c", -7, 1, 3), 0, "-007", "zeros after the minus"},
    };
    for (const auto& c : cases) {
        const std::vector<DesignCounter> counters = {c.counter};
        const FieldValues values{nullptr, nullptr, 0, c.labelIndex, &counters};
        if (c.expected) {
            EXPECT_EQ(fillFields("${c}", values), c.expected) << c.why;
            EXPECT_EQ(counterText(c.counter, c.labelIndex), c.expected) << c.why;
        } else {
            try {
                fillFields("${c}", values);
                ADD_FAILURE() << c.why;
            } catch (const DesignError& e) {
                EXPECT_NE(std::string(e.what()).find("counter 'c' passes the largest"), std::string::npos)
                    << c.why << ": " << e.what();
            }
        }
    }
}

TEST(FieldText, FieldsNothingGivesAreNamed) {
    const std::vector<DesignCounter> counters = {counter("serial", 1, 1, 0)};
    struct Case {
        const char* text;
        bool withData;
        const char* message;
        const char* why;
    } cases[] = {
        {"${price}", true,
         "record 4: there is no column 'price' (columns: name, ean, Price, n; counters: serial)",
         "an unknown name, the columns and counters listed"},
        {"${NAME}", true, "record 4: there is no column 'NAME'", "case counts"},
        {"${5}", true, "record 4: there is no column 5 (columns count from 1; the data has 4)",
         "past the last"},
        {"${0}", true, "record 4: there is no column 0", "positions count from 1"},
        {"${}", true, "record 4: there is no column ''", "an empty name"},
        {"${name}", false, "label 3: there is no column 'name' (there is no merged data; counters: serial)",
         "without data the label is named"},
    };
    for (const auto& c : cases) {
        const FieldValues values = c.withData ? FieldValues{&kColumns, &kValues, 4, 9, &counters}
                                              : FieldValues{nullptr, nullptr, 0, 2, &counters};
        try {
            fillFields(c.text, values);
            ADD_FAILURE() << c.why;
        } catch (const DesignError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.why << ": " << e.what();
        }
    }
}

TEST(FieldText, FieldNamesOnceInOrder) {
    const std::vector<std::string> expected = {"b", "1", "a", ""};
    EXPECT_EQ(fieldNames("${b}$${x}${1}${b}$ ${a}${}${a"), expected);
    EXPECT_TRUE(fieldNames("no fields, 5$").empty());
}

TEST(FieldText, CheckFieldsNamesTheObject) {
    LabelDesign design;
    design.counters = {counter("serial", 1, 1, 0)};
    design.objects.resize(4);
    design.objects[0].what = ShapeObject{};
    BarcodeObject barcode;
    barcode.value = "${ean}";
    design.objects[1].what = barcode;
    TextObject text;
    text.text = "${name} ${3} ${n} ${serial}";
    design.objects[2].what = text;
    ImageObject image;
    image.path = "${logo}.png";  // a path is no text: fields are not filled there
    design.objects[3].what = image;

    EXPECT_NO_THROW(checkFields(design, {"ean", "name", "qty"}));
    struct Case {
        std::vector<std::string> columns;
        const char* message;
        const char* why;
    } cases[] = {
        {{"EAN", "name", "qty"},
         "object 2 (barcode): there is no column 'ean' (columns: EAN, name, qty",
         "case"},
        {{"ean", "name"},
         "object 3 (text): there is no column 3 (columns count from 1; the data has 2)",
         "a position past the data's columns"},
        {{},
         "object 2 (barcode): there is no column 'ean' (there is no merged data; counters: serial)",
         "no data at all"},
    };
    for (const auto& c : cases) {
        try {
            checkFields(design, c.columns);
            ADD_FAILURE() << c.why;
        } catch (const DesignError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.why << ": " << e.what();
        }
    }
}

TEST(FieldText, CounterProblems) {
    struct Case {
        DesignCounter counter;
        const char* problem;  // nullptr: a good counter
        const char* why;
    } cases[] = {
        {counter("serial-2_b", 1, 1, 18), nullptr, "letters, digits, _ and -; the widest width"},
        {counter("", 1, 1, 0), "a counter needs a name", "no name"},
        {counter("a b", 1, 1, 0), "may hold only letters", "a space"},
        {counter("12", 1, 1, 0), "is a column's position", "digits alone"},
        {counter("n", 1, 1, 0), "record number's", "n is taken"},
        {counter("c", 1, 1, 19), "a width is a number of digits from 0 to 18", "too wide"},
        {counter("c", 1, 1, -1), "a width is a number of digits from 0 to 18", "negative width"},
        {counter(std::string(65, 'c'), 1, 1, 0), "is longer than 64 characters", "too long a name"},
    };
    for (const auto& c : cases) {
        const auto problem = counterProblem(c.counter);
        if (!c.problem) {
            EXPECT_FALSE(problem) << c.why << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << c.why;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.why << ": " << *problem;
        }
    }
}
