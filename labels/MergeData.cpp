/*
 * Reads merged records from CSV bytes or a plain list, refusing with file and line anything that
 * does not fit the header. parseMergeData picks the delimiter (given, or found by detectDelimiter
 * on the header line) and wraps the bytes in ViewBuffer so RowReader can read them as an istream.
 * It then takes the header through checkHeader, finds the quantity column, and reads every row,
 * checking its field count, the running field total and its quantity. readMergeData bounds the
 * file's size before handing its bytes over.
 */
#include "MergeData.h"

#include <algorithm>
#include <istream>
#include <streambuf>

#include "AtomicFile.h"
#include "CsvReader.h"
#include "DesignError.h"
#include "Utf8.h"

namespace halvex {

namespace {

// The bytes as a stream for RowReader, without a copy.
class ViewBuffer : public std::streambuf {
public:
    // setg needs char pointers although no put area is ever set, so the stream only reads; the
    // viewed bytes must outlive the buffer, as the bytes parameter of parseMergeData does.
    explicit ViewBuffer(std::string_view bytes) {
        char* start = const_cast<char*>(bytes.data());  // only ever read
        setg(start, start, start + bytes.size());
    }
};

std::string quotedName(const std::string& name) {
    return "'" + name + "'";
}

// A whole number from 0 to kMaxCopiesPerRecord, or nullopt.
std::optional<int> copiesOf(std::string_view text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    if (value > kMaxCopiesPerRecord)
        return std::nullopt;
    return value;
}

void checkHeader(const std::vector<std::string>& header, const std::string& where) {
    // The count is checked first, which also keeps the pairwise duplicate search below to at most
    // 1,000 names.
    if (header.size() > kMaxMergeColumns)
        throw DesignError(where + "the header has " + std::to_string(header.size()) + " columns; at most " +
                          std::to_string(kMaxMergeColumns) + " are read");
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].empty())
            throw DesignError(where + "column " + std::to_string(i + 1) +
                              " of the header has no name: the first line names the columns");
        for (std::size_t j = 0; j < i; ++j)
            if (header[j] == header[i])
                throw DesignError(where + "the header names the column " + quotedName(header[i]) +
                                  " twice (columns " + std::to_string(j + 1) + " and " +
                                  std::to_string(i + 1) + ")");
    }
}

}  // namespace

char detectDelimiter(std::string_view bytes) {
    // A UTF-8 byte order mark is dropped so its bytes are not counted, and leading line ends are
    // skipped so the header is the first line holding anything but CR or LF; input of line ends
    // alone leaves at as npos, the loop never runs, and a comma is returned.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::size_t at = bytes.find_first_not_of("\r\n");
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        // Inside quotes every character is skipped, line ends included, so a quoted header field
        // spanning lines keeps the scan on the header.
        if (c == '"')
            quoted = !quoted;  // a doubled quote inside toggles twice
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    // A semicolon wins a tie with tabs when both beat commas, and any tie with commas gives a
    // comma. Example: "a;b\tc" counts 0 commas, 1 semicolon and 1 tab and gives ';', while "a,b;c"
    // gives ','.
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

MergeData parseMergeData(std::string_view bytes, std::string_view fileName, const MergeOptions& options) {
    const std::string file(fileName);
    const auto at = [&](long long line) { return file + ", line " + std::to_string(line) + ": "; };
    // A plain list is always read with commas, whatever options.delimiter says; only a given
    // delimiter can be refused below, as detectDelimiter returns one of the three.
    char delimiter = options.plainList ? ',' : options.delimiter.value_or(detectDelimiter(bytes));
    if (delimiter != ',' && delimiter != ';' && delimiter != '\t')
        throw DesignError(file + ": the fields of merged data are parted by a comma, a semicolon or a tab");

    ViewBuffer buffer(bytes);
    std::istream in(&buffer);
    RowReader reader(in, !options.plainList, delimiter);
    // An empty result from next() may be the end of input or a failure; failed() turns a failure
    // into a DesignError with the reader's own text, and is called before the missing-header check
    // so that text wins.
    const auto failed = [&]() {
        if (reader.failure() != RowReader::Failure::None)
            throw DesignError(file + ": " + reader.failureText());
    };

    MergeData data;
    if (options.plainList) {
        data.columns = {"value"};
    } else {
        auto header = reader.next();
        failed();
        if (!header)
            throw DesignError(file + ": there is no header line naming the columns");
        // The header record's line prefixes every message checkHeader gives.
        checkHeader(*header, at(reader.recordLine()));
        data.columns = std::move(*header);
    }

    int quantity = -1;
    if (!options.quantityColumn.empty()) {
        // The match is exact and, since checkHeader refused repeated names, unique; for a plain
        // list the only column is "value", so that name makes each line its own quantity.
        const auto found = std::find(data.columns.begin(), data.columns.end(), options.quantityColumn);
        if (found == data.columns.end()) {
            std::string names;
            // The message lists at most the first 12 column names, closing with an ellipsis when
            // there are more.
            for (std::size_t i = 0; i < data.columns.size() && i < 12; ++i)
                names += (i ? ", " : "") + data.columns[i];
            throw DesignError(file + ": there is no quantity column " + quotedName(options.quantityColumn) +
                              " (columns: " + names + (data.columns.size() > 12 ? ", …)" : ")"));
        }
        quantity = static_cast<int>(found - data.columns.begin());
    }

    std::size_t fields = 0;
    while (auto row = reader.next()) {
        const long long line = reader.recordLine();
        // The number counts records from 1, apart from the line the message also names, so the
        // header is never a record.
        const long long number = static_cast<long long>(data.records.size()) + 1;
        if (row->size() != data.columns.size())
            throw DesignError(at(line) + "record " + std::to_string(number) + " has " +
                              std::to_string(row->size()) + (row->size() == 1 ? " field" : " fields") +
                              " where the header names " + std::to_string(data.columns.size()));
        fields += row->size();
        // The total is checked after adding, so exactly kMaxMergeFields fields pass: with 1,000
        // columns, 4,000 records are read and the 4,001st is refused.
        if (fields > kMaxMergeFields)
            throw DesignError(at(line) + "the data has more than " + std::to_string(kMaxMergeFields) +
                              " fields; split it into smaller files");
        MergeRecord record{number, std::move(*row), 1};
        if (quantity >= 0) {
            const std::string& text = record.values[std::size_t(quantity)];
            // An empty or non-numeric quantity refuses the whole file, not only its record; the
            // message quotes only the first utf8PrefixLength(text, 40) bytes of the field.
            const auto copies = copiesOf(text);
            if (!copies)
                throw DesignError(at(line) + "record " + std::to_string(number) + " asks for " +
                                  quotedName(text.substr(0, utf8PrefixLength(text, 40))) + " copies in " +
                                  quotedName(options.quantityColumn) +
                                  ": a quantity is a whole number from 0 to " +
                                  std::to_string(kMaxCopiesPerRecord));
            record.copies = *copies;
        }
        data.records.push_back(std::move(record));
    }
    // A failure that ended the loop throws here, so a partial set of records is never returned.
    failed();
    return data;
}

MergeData readMergeData(const std::filesystem::path& path, const MergeOptions& options) {
    const std::string name = path.string();
    // Asking for one byte beyond the limit lets a file of exactly kMaxMergeBytes through while a
    // larger one shows as truncated or oversized; shifting the limit right by 20 gives the 64 in
    // the message's MB.
    const FileReadResult read = readFileBounded(path, kMaxMergeBytes + 1);
    switch (read.status) {
    case FileReadResult::Status::Missing: throw DesignError(name + ": there is no such data file");
    case FileReadResult::Status::Unreadable: throw DesignError(name + ": the data file cannot be read");
    case FileReadResult::Status::Ok: break;
    }
    if (read.truncated || read.bytes.size() > kMaxMergeBytes)
        throw DesignError(name + ": the data file is larger than " + std::to_string(kMaxMergeBytes >> 20) +
                          " MB; split it into smaller files");
    return parseMergeData(read.bytes, name, options);
}

}  // namespace halvex
