#pragma once
// The records of `batch`'s input and of a label design's merged data:
// lines of a plain list, or CSV records (RFC 4180: commas, double quotes,
// "" for a quote, line breaks inside quotes; a semicolon or a tab may stand
// for the comma, as spreadsheets write it in some countries).  A line ends in LF, CR LF or CR alone.  A quote
// opens a quoted field only at the start of a field; elsewhere it is a character of the value (Screw 3/4"),
// as spreadsheets read it.  The text is UTF-8, the system's code page; a byte that is not is refused with its
// line.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "Utf8.h"

namespace halvex {

// A record longer than this is refused: it is no barcode value.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// Reads records one at a time.
class RowReader {
public:
    // `delimiter` parts the fields of a CSV record: ',', ';' or '\t'.
    RowReader(std::istream& in, bool csv, char delimiter = ',')
        : m_in(in), m_csv(csv), m_delimiter(delimiter) {}

    // Why the reading stopped before the end of the input.
    enum class Failure { None, TooLong, UnclosedQuote, NotUtf8 };

    // The next record's fields; nullopt at the end, or when a record cannot
    // be read (failure() then says why and the reading stops: no record is
    // ever run into the next).  Blank lines are skipped; a byte order mark
    // before the first record is dropped.
    std::optional<std::vector<std::string>> next();

    Failure failure() const { return m_failure; }
    // What failure() means, naming the line the bad record starts on (or,
    // for text that is not UTF-8, the line of the first byte that is not).
    std::string failureText() const;
    // The line the record next() gave last starts on, from 1.
    long long recordLine() const { return m_recordLine; }
    // Bytes of the input read so far.
    long long bytesRead() const { return m_bytes; }

private:
    enum class Step { Record, Blank, End };
    Step readRecord(std::vector<std::string>& fields);
    bool endOfLine(int c);
    bool takeUtf8(int c);

    std::istream& m_in;
    bool m_csv;
    char m_delimiter;
    bool m_done = false;
    bool m_first = true;
    Failure m_failure = Failure::None;
    long long m_lines = 0;  // line breaks read
    long long m_recordLine = 0;
    long long m_bytes = 0;
    Utf8Checker m_utf8;
    long long m_badLine = 0;      // the line of a byte that is not UTF-8
    unsigned char m_badByte = 0;  // the first byte of the character that is not UTF-8
    unsigned char m_lead = 0;     // the first byte of the character being read
};

// The index of the header field `name`, ignoring ASCII case; -1 when there
// is none.
int columnIndex(const std::vector<std::string>& header, const std::string& name);

}  // namespace halvex
