#pragma once
// The records of `batch`'s input: lines of a plain list, or CSV records
// (RFC 4180: commas, double quotes, "" for a quote, line breaks inside
// quotes).  A line may end in LF or CR LF.

#include <istream>
#include <optional>
#include <string>
#include <vector>

// A record longer than this is refused: it is no barcode value, and most
// likely a quote that was never closed.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// Reads records one at a time.
class RowReader {
public:
    RowReader(std::istream& in, bool csv) : m_in(in), m_csv(csv) {}

    // The next record's fields; nullopt at the end.  Blank lines are
    // skipped; a byte order mark before the first record is dropped.  A
    // record of more than kMaxRecordBytes sets tooLong and stops the reading.
    std::optional<std::vector<std::string>> next();

    bool tooLong = false;

private:
    std::istream& m_in;
    bool m_csv;
    bool m_done = false;
    long long m_records = 0;
};

// The index of the header field `name`, ignoring ASCII case; -1 when there
// is none.
int columnIndex(const std::vector<std::string>& header, const std::string& name);
