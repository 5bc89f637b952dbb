/*
 * Reads records of delimited or plain text one at a time from a stream, checking UTF-8 byte by
 * byte. next calls readRecord and skips blank lines. readRecord pulls bytes straight from the
 * stream buffer and tracks quoting, the line count and the record's size. On a failure it sets
 * m_done and a Failure, which failureText turns into a message.
 */
#include "CsvReader.h"

#include <cstdio>

#include "AsciiCase.h"

namespace halvex {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// A line break at `c`: LF, CR LF (taken whole) or CR alone.
bool RowReader::endOfLine(int c) {
    if (c == '\r') {
        // The LF after a CR is taken here, so CR LF counts as one line break rather than two.
        if (m_in.rdbuf()->sgetc() == '\n') {
            m_in.rdbuf()->sbumpc();
            ++m_bytes;
        }
    } else if (c != '\n') {
        return false;
    }
    ++m_lines;
    return true;
}

// Whether the byte `c` goes on well-formed UTF-8; if not, the reading
// fails at the character it is part of, named by its first byte.  Line
// breaks are ASCII, so a character cut off at the end of a line fails at
// the break, on the character's own line.
bool RowReader::takeUtf8(int c) {
    if (m_utf8.atBoundary())
        m_lead = static_cast<unsigned char>(c);
    if (m_utf8.take(static_cast<unsigned char>(c)))
        return true;
    m_done = true;
    m_failure = Failure::NotUtf8;
    m_badLine = m_lines + 1;
    m_badByte = m_lead;
    return false;
}

RowReader::Step RowReader::readRecord(std::vector<std::string>& fields) {
    std::streambuf& in = *m_in.rdbuf();
    m_recordLine = m_lines + 1;
    std::size_t bytes = 0;
    bool quoted = false;
    bool fieldStart = true;
    bool any = false;
    for (;;) {
        const int c = in.sbumpc();
        if (c == EOF) {
            m_done = true;
            // The stream ended inside a multi-byte character; a bad byte of 0 tells failureText to
            // report a cut-off character instead of a wrong byte.
            if (!m_utf8.atBoundary()) {
                m_failure = Failure::NotUtf8;  // a character cut off by the end
                m_badLine = m_lines + 1;
                m_badByte = 0;
            } else if (quoted) {
                m_failure = Failure::UnclosedQuote;
            }
            break;
        }
        ++m_bytes;
        if (!takeUtf8(c))
            break;
        any = true;
        if (++bytes > kMaxRecordBytes) {
            m_done = true;
            m_failure = Failure::TooLong;
            break;
        }
        const char ch = static_cast<char>(c);
        if (quoted) {
            if (ch != '"') {
                // A line break inside quotes stays in the field but is still counted, with CR LF
                // counted once at its LF, so later line numbers stay right.
                if (ch == '\n' || (ch == '\r' && in.sgetc() != '\n'))
                    ++m_lines;
                fields.back().push_back(ch);
            } else if (in.sgetc() == '"') {
                fields.back().push_back(static_cast<char>(in.sbumpc()));
                ++m_bytes;
            } else {
                quoted = false;
            }
            continue;
        }
        if (endOfLine(c))
            break;
        // A quote opens quoting only as a field's first byte and is plain text elsewhere; without
        // m_csv, quotes and the delimiter are plain bytes.
        if (m_csv && ch == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (m_csv && ch == m_delimiter) {
            fields.emplace_back();
            fieldStart = true;
        } else {
            fields.back().push_back(ch);
            fieldStart = false;
            // This applies only to the first record's first field: when it holds exactly the
            // signature bytes, they are dropped and the field starts afresh, so a quote may still
            // open it.
            if (m_first && fields.size() == 1 && fields[0] == ByteOrderMark) {
                fields[0].clear();  // a spreadsheet's byte order mark
                fieldStart = true;
            }
        }
    }
    if (m_failure != Failure::None)
        return Step::End;
    if (!any)
        return Step::End;
    m_first = false;
    // A line with no bytes, or with only a dropped byte order mark, is Blank and next skips it; a
    // line holding only delimiters is a record of empty fields.
    return fields.size() == 1 && fields[0].empty() ? Step::Blank : Step::Record;
}

std::optional<std::vector<std::string>> RowReader::next() {
    while (!m_done) {
        std::vector<std::string> fields(1);
        switch (readRecord(fields)) {
        case Step::Record: return fields;
        case Step::Blank: continue;
        case Step::End: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string RowReader::failureText() const {
    const std::string line = "line " + std::to_string(m_recordLine);
    switch (m_failure) {
    case Failure::TooLong:
        return "the record on " + line + " is longer than " + std::to_string(kMaxRecordBytes) + " bytes";
    case Failure::UnclosedQuote: return "the quoted field of the record on " + line + " is never closed";
    case Failure::NotUtf8: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const std::string where = "line " + std::to_string(m_badLine);
        if (m_badByte == 0)
            return where + " ends in the middle of a UTF-8 character; save the file as UTF-8 text";
        return where + " is not UTF-8 text (byte 0x" + kHex[m_badByte >> 4] + kHex[m_badByte & 0xF] +
               "); save the file as UTF-8 text";
    }
    case Failure::None: break;
    }
    return {};
}

// Gives -1 when no column matches; when names repeat, the first one wins.
int columnIndex(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (equalIgnoringAsciiCase(header[i], name))
            return static_cast<int>(i);
    return -1;
}

}  // namespace halvex
