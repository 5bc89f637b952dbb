#pragma once
// The run of `batch`: rows are read one at a time under a lock, and each
// row is drawn, written and (with --verify) read back by whichever thread
// took it.  Each row's file depends on that row alone.

#include <istream>
#include <mutex>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "BatchProgress.h"
#include "CsvReader.h"
#include "MemoryBudget.h"
#include "NamePattern.h"
#include "PictureExport.h"
#include "PictureOptions.h"

namespace halvex {

struct BatchOptions {
    PictureOptions picture;
    std::string input;
    std::string output;
    std::string column;
    unsigned jobs = 0;
    bool verify = false;
    // A label design drawn for each record of the input in place of one
    // barcode (see DesignCommands.h).
    std::string design;
    std::string quantityColumn;
    std::string delimiter;
};

struct BatchRow {
    long long number = 0;  // 1-based, blank lines and the header not counted
    std::string value;
    std::optional<std::string> line1;
    std::optional<std::string> line2;
    std::string path;
    std::string error;  // set when the row failed before drawing
};

class Batch {
public:
    Batch(const BatchOptions& options, const PicturePlan& plan, const NamePattern& pattern,
          OutputFormat format, std::istream& in, Reporter& reporter)
        : m_options(options),
          m_plan(plan),
          m_pattern(pattern),
          m_format(format),
          m_reader(in, !options.column.empty()),
          m_reporter(reporter) {}

    // Reads the CSV header; a usage error when the column is missing.
    void readHeader();
    // Draws rows until there are none left; several threads may work at once.
    void work();

private:
    std::optional<BatchRow> nextRow();
    // The error message, or empty when the row's file was written.
    std::string draw(const BatchRow& row, TextPath& fonts, bool& unverified);
    long long bytesPerPixel() const;

    const BatchOptions& m_options;
    const PicturePlan& m_plan;
    const NamePattern& m_pattern;
    OutputFormat m_format;
    std::mutex m_readMutex;
    RowReader m_reader;
    Reporter& m_reporter;
    int m_valueColumn = -1;
    int m_line1Column = -1;
    int m_line2Column = -1;
    long long m_rows = 0;
    bool m_reportedFailure = false;
    NameClaims m_names;
    // Large pictures wait for one another here: a few of the largest at
    // once, whatever --jobs is; small ones never wait.
    MemoryBudget m_memory{512LL << 20};
    // The output folders, found once and held open for the run.
    FolderCache m_folders;
};

// Runs `batch` on `jobs` threads (the calling one included) until the input
// is done.
void runBatchThreads(Batch& batch, unsigned jobs);

}  // namespace halvex
