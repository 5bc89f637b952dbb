// The records merged into a design: the delimiter found from the header,
// quoting, plain lists, the quantity column, and files refused naming the
// line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignError.h"
#include "MergeData.h"
#include "TempDir.h"

using namespace halvex;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps only each record's values, in order, so a whole parse can be compared with one Rows
// literal; numbers and copies are checked on their own.
Rows valuesOf(const MergeData& data) {
    Rows rows;
    for (const MergeRecord& record : data.records)
        rows.push_back(record.values);
    return rows;
}

}  // namespace

// Each case parses its bytes under its options and checks the header's columns and the records'
// values. The why text is streamed after each expectation so a failure names its case.
TEST(MergeData, ReadsColumnsAndRecords) {
    struct Case {
        const char* bytes;
        // The options hold a delimiter or none, whether the bytes are a plain list, and a quantity
        // column name. With an empty brace the delimiter is found from the header, as the first
        // cases show.
        MergeOptions options;
        std::vector<std::string> columns;
        Rows rows;
        const char* why;
    } cases[] = {
        {"name,ean\nbolt,123\nnut,456\n", {}, {"name", "ean"}, {{"bolt", "123"}, {"nut", "456"}}, "commas"},
        {"name;price\r\nbolt;1,99\r\n",
         {},
         {"name", "price"},
         {{"bolt", "1,99"}},
         "semicolons, a comma in a value"},
        {"name\tprice\nbolt\t1,99;2\n",
         {},
         {"name", "price"},
         {{"bolt", "1,99;2"}},
         "tabs outnumber the others"},
        {"\"a,b\";c;d\nx;y;z\n", {}, {"a,b", "c", "d"}, {{"x", "y", "z"}}, "a quoted comma is not counted"},
        {"one\nx\n", {}, {"one"}, {{"x"}}, "one column: no delimiter at all"},
        {"a;b\n1;2\n", MergeOptions{',', false, ""}, {"a;b"}, {{"1;2"}}, "a delimiter given is taken"},
        {"\xEF\xBB\xBFname,\"note\"\n\"Screw 3/4\"\"\",\"two\nlines\"\n\n",
         {},
         {"name", "note"},
         {{"Screw 3/4\"", "two\nlines"}},
         "byte order mark, doubled quote, line break in quotes, blank line"},
        {"name,ean\n", {}, {"name", "ean"}, {}, "a header alone: no records"},
        {"4006381333931\n\n 12 \nÄpfel\n",
         MergeOptions{std::nullopt, true, ""},
         {"value"},
         {{"4006381333931"}, {" 12 "}, {"Äpfel"}},
         "a plain list, blank lines skipped, spaces kept"},
        {"a,b\n",
         MergeOptions{std::nullopt, true, ""},
         {"value"},
         {{"a,b"}},
         "a plain list has no delimiter"},
    };
    for (const auto& c : cases) {
        // Here "data.csv" only labels messages; the bytes are parsed as given and no file is read.
        const MergeData data = parseMergeData(c.bytes, "data.csv", c.options);
        EXPECT_EQ(data.columns, c.columns) << c.why;
        EXPECT_EQ(valuesOf(data), c.rows) << c.why;
        // The header-alone case has no records, so there only the columns and the empty row list
        // are checked.
        for (std::size_t i = 0; i < data.records.size(); ++i) {
            // Records are numbered from 1 in the order read, so the second record is 2. No case
            // names a quantity column, and each record must ask for one copy.
            EXPECT_EQ(data.records[i].number, static_cast<long long>(i + 1)) << c.why;
            EXPECT_EQ(data.records[i].copies, 1) << c.why;
        }
    }
}

// Only the first non-blank line counts, and quoted delimiters are skipped. In "a,b;c;d" the
// semicolons win 2 to 1, though the next line has five commas. Ties go to the comma, then the
// semicolon, then the tab, and empty input gives a comma.
TEST(MergeData, DetectsTheDelimiterFromTheHeaderLine) {
    struct Case {
        const char* bytes;
        char expected;
        const char* why;
    } cases[] = {
        {"a,b;c;d\n1,2,3,4,5,6\n", ';', "the header line alone counts"},
        {"\n\na\tb\n", '\t', "blank lines before the header"},
        {"a;b,c\n", ',', "a tie goes to the comma"},
        {"a;b\tc\n", ';', "a tie between semicolon and tab goes to the semicolon"},
        {"\"x;y;z\",w\n", ',', "quoted delimiters are not counted"},
        {"", ',', "nothing at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectDelimiter(c.bytes), c.expected) << c.why;
}

// With qty as the quantity column, each record's copies come from that field: 0 is accepted,
// "0010" reads as 10, and 10000 is still taken.
TEST(MergeData, QuantityColumnGivesCopies) {
    const MergeData data = parseMergeData("name,qty\nbolt,3\nnut,0\nwasher,0010\nscrew,10000\n", "data.csv",
                                          MergeOptions{std::nullopt, false, "qty"});
    ASSERT_EQ(data.records.size(), 4u);
    const int expected[] = {3, 0, 10, 10000};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(data.records[i].copies, expected[i]) << data.records[i].values[0];
}

TEST(MergeData, RefusedFilesNameTheLine) {
    const MergeOptions quantity{std::nullopt, false, "qty"};
    struct Case {
        // This is a std::string, not a literal, so the 70 KiB case can be built by concatenation.
        std::string bytes;
        MergeOptions options;
        // Only a prefix is checked. The first case spells out the quantity rule in full, and the
        // others stop at or before the quoted value.
        const char* message;
        const char* why;
    } cases[] = {
        {"name,qty\nbolt,3\nnut,-1\n", quantity,
         "data.csv, line 3: record 2 asks for '-1' copies in 'qty': a quantity is a whole number from 0 to "
         "10000",
         "a negative quantity"},
        {"name,qty\nbolt,10001\n", quantity, "data.csv, line 2: record 1 asks for '10001' copies",
         "too many"},
        {"name,qty\nbolt,2.5\n", quantity, "data.csv, line 2: record 1 asks for '2.5' copies", "not whole"},
        {"name,qty\nbolt,\n", quantity, "data.csv, line 2: record 1 asks for '' copies", "empty"},
        {"name,qty\nbolt, 3\n", quantity, "data.csv, line 2: record 1 asks for ' 3' copies", "a space"},
        {"name,qty\nbolt,99999999999999999999\n", quantity, "data.csv, line 2: record 1 asks for", "huge"},
        {"name,count\nbolt,1\n", quantity,
         "data.csv: there is no quantity column 'qty' (columns: name, count)", "the column is missing"},
        {"name,qty\nbolt,1\n", MergeOptions{std::nullopt, false, "Qty"},
         "data.csv: there is no quantity column 'Qty' (columns: name, qty)", "the column is named exactly"},
        {"a,b\n1,2\n\"x\ny\",2,3\n",
         {},
         "data.csv, line 3: record 2 has 3 fields where the header names 2",
         "too many fields; the record starts on line 3"},
        {"a,b\n1\n", {}, "data.csv, line 2: record 1 has 1 field where the header names 2", "too few"},
        {"a,,b\n", {}, "data.csv, line 1: column 2 of the header has no name", "an empty header name"},
        {"\n\nid,name,id\n",
         {},
         "data.csv, line 3: the header names the column 'id' twice (columns 1 and 3)",
         "a duplicate name, on the header's own line"},
        {"", {}, "data.csv: there is no header line naming the columns", "an empty file"},
        {"name\nM\xFCller\n", {}, "data.csv: line 2 is not UTF-8 text (byte 0xFC)", "Latin-1, not UTF-8"},
        {"name\n\"open\n",
         {},
         "data.csv: the quoted field of the record on line 2 is never closed",
         "a lone quote"},
        {"a\n" + std::string(70 * 1024, 'x') + "\n",
         {},
         "data.csv: the record on line 2 is longer than 65536 bytes",
         "a record longer than any value"},
        {"a\n", MergeOptions{'|', false, ""}, "data.csv: the fields of merged data are parted by a comma",
         "a delimiter of no kind"},
    };
    for (const auto& c : cases) {
        try {
            parseMergeData(c.bytes, "data.csv", c.options);
            // This is reached only when nothing was thrown; ADD_FAILURE does not stop the loop,
            // which goes on with the next case.
            ADD_FAILURE() << c.why;
        } catch (const DesignError& e) {
            // rfind from position 0 can match only at the start, so this tests that the expected
            // text is a prefix of what(). Any other exception type is not caught and fails the
            // test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.why << ": " << e.what();
        }
    }
}

// readMergeData reads the bytes at a path and parses them. Here the semicolon is found from the
// header, and qty gives 2 copies.
TEST(MergeData, ReadsAFileAndNamesAMissingOne) {
    TempDir dir;
    writeFile(dir / "data.csv", "name;qty\nbolt;2\n");
    const MergeData data = readMergeData(dir / "data.csv", MergeOptions{std::nullopt, false, "qty"});
    ASSERT_EQ(data.records.size(), 1u);
    EXPECT_EQ(data.records[0].copies, 2);
    try {
        // A missing path and a folder get different messages, each compared in full and led by the
        // path as written.
        readMergeData(dir / "none.csv", {});
        ADD_FAILURE() << "a missing file";
    } catch (const DesignError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "none.csv").string() + ": there is no such data file");
    }
    try {
        readMergeData(dir.path(), {});
        ADD_FAILURE() << "a folder";
    } catch (const DesignError& e) {
        EXPECT_EQ(std::string(e.what()), dir.path().string() + ": the data file cannot be read");
    }
}
