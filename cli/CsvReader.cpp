/*
 * Splits the input into records one byte at a time from the stream's buffer, so that a CSV record
 * can run across lines while a quote is open, and finds a header column by name. next counts the
 * records it reads so that only the first can lose a byte order mark. Once the stream ends or a
 * record is too long, m_done is set and every later call returns nullopt.
 */
#include "CsvReader.h"

#include <cstdio>

#include "AsciiCase.h"

std::optional<std::vector<std::string>> RowReader::next() {
    while (!m_done) {
        std::vector<std::string> fields(1);
        std::size_t bytes = 0;
        bool quoted = false;
        bool any = false;
        for (;;) {
            const int c = m_in.rdbuf()->sbumpc();
            if (c == EOF) {
                m_done = true;
                break;
            }
            any = true;
            if (++bytes > kMaxRecordBytes) {
                m_done = true;
                tooLong = true;
                return std::nullopt;
            }
            const char ch = static_cast<char>(c);
            if (m_csv && quoted) {
                if (ch == '"') {
                    // A doubled quote inside quotes is one literal quote, so "a""b" gives a"b. Any
                    // other quote ends the quoting, and what follows it joins the same field.
                    if (m_in.rdbuf()->sgetc() == '"')
                        fields.back().push_back(static_cast<char>(m_in.rdbuf()->sbumpc()));
                    else
                        quoted = false;
                } else {
                    fields.back().push_back(ch);
                }
                continue;
            }
            if (ch == '\n')
                break;
            if (m_csv && ch == '"')
                quoted = true;
            else if (m_csv && ch == ',')
                fields.emplace_back();
            else
                fields.back().push_back(ch);
        }
        ++m_records;
        // Takes a trailing '\r' off each field, which removes the CR of a CR LF ending from the
        // last field.
        for (std::string& f : fields)
            if (!f.empty() && f.back() == '\r')
                f.pop_back();
        if (m_records == 1 && !fields[0].empty() && fields[0].rfind("\xEF\xBB\xBF", 0) == 0)
            fields[0].erase(0, 3);  // a byte order mark from a spreadsheet
        // Nothing was read since the last record, so the input has ended.
        if (!any)
            return std::nullopt;
        if (fields.size() == 1 && fields[0].empty())
            continue;  // blank line
        return fields;
    }
    return std::nullopt;
}

int columnIndex(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (equalIgnoringAsciiCase(header[i], name))
            return static_cast<int>(i);
    return -1;
}
