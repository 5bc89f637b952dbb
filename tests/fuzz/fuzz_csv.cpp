// Arbitrary bytes as the CSV file of batch, sheet and a design's merged
// data (and, with the first byte odd, as a plain list; its next bits pick
// the comma, the semicolon or the tab): a record that cannot be read is refused with
// the line it starts on; the records read, written again as CSV with every
// field quoted, read back to the very same fields.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"
#include "FuzzInput.h"

using namespace halvex;

namespace {

std::string quoted(const std::string& field) {
    std::string out = "\"";
    for (const char c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader input(data, size);
    const auto first = input.take<std::uint8_t>();
    const bool csv = (first & 1) == 0;
    constexpr char kDelimiters[] = {',', ';', '\t'};
    const char delimiter = kDelimiters[(first >> 1) % 3];
    const std::string text(input.rest());
    std::istringstream in(text);
    RowReader reader(in, csv, delimiter);
    std::vector<std::vector<std::string>> records;
    while (auto fields = reader.next()) {
        check(!fields->empty());
        if (!csv) {
            check(fields->size() == 1);
            check(fields->front().find('\n') == std::string::npos);
        }
        records.push_back(std::move(*fields));
    }
    if (reader.failure() != RowReader::Failure::None) {
        const std::string why = reader.failureText();
        const std::size_t at = why.find("line ");
        check(at != std::string::npos);
        const long long line = std::atoll(why.c_str() + at + 5);
        // A lone carriage return ends a line too.
        const auto breaks =
            std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
        check(line >= 1 && line <= static_cast<long long>(breaks) + 1);
    }
    check(reader.bytesRead() <= static_cast<long long>(text.size()));

    // Written again as CSV: the same records.  A blank line is never a
    // record, so a lone empty field (which CSV writes as "") is one too.
    std::string again;
    for (const auto& fields : records) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            again += (i ? std::string(1, delimiter) : std::string()) + quoted(fields[i]);
        again += "\r\n";
    }
    std::istringstream inAgain(again);
    RowReader second(inAgain, true, delimiter);
    std::size_t index = 0;
    while (auto fields = second.next()) {
        check(index < records.size());
        check(*fields == records[index++]);
    }
    // Quoting makes a record longer: one near the bound may pass it now.
    if (second.failure() == RowReader::Failure::None)
        check(index == records.size());
    else
        check(second.failure() == RowReader::Failure::TooLong);
    return 0;
}
