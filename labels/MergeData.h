#pragma once
// The records merged into a label design: a CSV file whose first line names
// the columns (fields parted by a comma, a semicolon or a tab, quoted as
// RFC 4180 says; see CsvReader.h), or a plain list of one value a line,
// whose one column is named "value".  The text is UTF-8.
//
// A quantity column says how many copies of its record to print: a whole
// number from 0 to kMaxCopiesPerRecord; a record whose quantity is anything
// else is refused, named by its line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

inline constexpr std::size_t kMaxMergeBytes = 64 * 1024 * 1024;
inline constexpr int kMaxCopiesPerRecord = 10'000;
inline constexpr std::size_t kMaxMergeColumns = 1'000;
// Fields of all records together: what a file of empty fields would make.
inline constexpr std::size_t kMaxMergeFields = 4'000'000;

struct MergeOptions {
    // ',', ';' or '\t'; without it, the one the header line holds most of
    // (outside quotes), a comma where it holds none.
    std::optional<char> delimiter;
    bool plainList = false;
    std::string quantityColumn;  // named exactly; empty: one copy of each record
};

struct MergeRecord {
    long long number = 0;             // the data record, from 1 (the header is none)
    std::vector<std::string> values;  // one for each column
    int copies = 1;
};

struct MergeData {
    std::vector<std::string> columns;
    std::vector<MergeRecord> records;  // none for a file of a header alone
};

// The records of `bytes`.  Throws DesignError naming `fileName` and the
// line: a row with fewer or more fields than the header, a header column
// with no name or a name twice, a quantity that is no whole number from 0
// to kMaxCopiesPerRecord, text that is not UTF-8, a record longer than
// kMaxRecordBytes, more than kMaxMergeColumns columns or kMaxMergeFields
// fields, a quantity column the header does not have.
MergeData parseMergeData(std::string_view bytes, std::string_view fileName, const MergeOptions& options);

// The same for a file of at most kMaxMergeBytes.
MergeData readMergeData(const std::filesystem::path& path, const MergeOptions& options);

// ',' ';' or '\t': the delimiter the header line (the first line that is
// not blank, outside quotes) holds most of; ',' for a tie with it or none.
char detectDelimiter(std::string_view bytes);

}  // namespace halvex
