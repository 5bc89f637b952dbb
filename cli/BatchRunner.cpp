#include "BatchRunner.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "AtomicFile.h"
#include "Barcode.h"

namespace halvex {

namespace fs = std::filesystem;

void Batch::readHeader() {
    if (m_options.column.empty())
        return;
    const auto header = m_reader.next();
    if (!header)
        throw CLI::ValidationError("--input", m_options.input + " has no header line");
    m_valueColumn = columnIndex(*header, m_options.column);
    if (m_valueColumn < 0)
        throw CLI::ValidationError("--column", "no column '" + m_options.column + "' in the header of " +
                                                   m_options.input);
    m_line1Column = columnIndex(*header, "line1");
    m_line2Column = columnIndex(*header, "line2");
}

void Batch::work() {
    // The rows' pictures share their fonts: built once a thread.
    TextPath fonts;
    while (auto row = nextRow()) {
        bool unverified = false;
        if (row->error.empty())
            row->error = draw(*row, fonts, unverified);
        m_reporter.finished(row->number, std::move(row->error), unverified);
    }
}

std::optional<BatchRow> Batch::nextRow() {
    std::lock_guard lock(m_readMutex);
    auto fields = m_reader.next();
    m_reporter.read(m_reader.bytesRead());
    if (!fields) {
        if (m_reader.failure() != RowReader::Failure::None && !m_reportedFailure) {
            m_reportedFailure = true;
            const std::string input = m_options.input == "-" ? "standard input" : m_options.input;
            m_reporter.fatal(input + ", row " + std::to_string(m_rows + 1) + ": " + m_reader.failureText() +
                             "; it and the rest of the input are not drawn");
        }
        return std::nullopt;
    }
    BatchRow row;
    row.number = ++m_rows;
    if (m_options.column.empty()) {
        row.value = std::move((*fields)[0]);
    } else {
        if (static_cast<std::size_t>(m_valueColumn) >= fields->size()) {
            row.error = "no field for column '" + m_options.column + "'";
            return row;
        }
        row.value = (*fields)[m_valueColumn];
        if (m_line1Column >= 0 && static_cast<std::size_t>(m_line1Column) < fields->size())
            row.line1 = (*fields)[m_line1Column];
        if (m_line2Column >= 0 && static_cast<std::size_t>(m_line2Column) < fields->size())
            row.line2 = (*fields)[m_line2Column];
    }
    row.path = expandNamePattern(m_pattern, row.number, row.value);
    // Names made of row numbers alone never meet (each number gives its own
    // digits); a value can make another row's name, even beside {n}: A1 in
    // row 1 and A in row 11 are both A11.
    if (m_pattern.hasValue) {
        if (auto taken = m_names.claim(row.path, row.number))
            row.error = std::move(*taken);
    }
    return row;
}

std::string Batch::draw(const BatchRow& row, TextPath& fonts, bool& unverified) {
    PicturePlan plan = m_plan;
    plan.inputs.value = row.value;
    if (row.line1)
        plan.inputs.line1 = *row.line1;
    if (row.line2)
        plan.inputs.line2 = *row.line2;
    try {
        // Held until the picture, its file's bytes and its check are gone.
        MemoryBudget::Share memory;
        const auto takeMemory = [&](long long pixels) { memory = m_memory.take(pixels * bytesPerPixel()); };
        const PlannedPicture made = makePicture(plan, m_format, fonts, takeMemory);
        const std::string& bytes = made.bytes;
        if (m_pattern.folderVaries) {
            std::error_code ec;
            fs::create_directories(fs::path(row.path).parent_path(), ec);
        }
        if (const WriteNotice notice = replaceFile(row.path, bytes, m_folders); !notice.text.empty())
            m_reporter.note(row.number, notice.text);
        if (m_options.verify) {
            const ScanResult scan = verifyPicture(made, m_format, fonts);
            if (scan.outcome != ScanOutcome::Scans) {
                unverified = true;
                return row.path + ": " + describeScan(scan);
            }
        }
    } catch (const EBarcodeError& e) {
        return e.what();
    } catch (const FileWriteError& e) {
        return std::string(e.what()) + ": " + e.reason();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// What a row holds for each pixel of its picture, as measured: the painted
// picture (4 bytes), its copies on the way to the file and the file's
// bytes; reading it back for --verify as much again.  A vector file holds
// no picture unless it is checked.
long long Batch::bytesPerPixel() const {
    const long long check = m_options.verify ? 8 : 0;
    switch (m_format) {
    case OutputFormat::Bmp: return 11 + check;
    case OutputFormat::Jpeg: return 8 + check;
    case OutputFormat::Png: return 5 + check;
    case OutputFormat::Svg:
    case OutputFormat::Pdf: break;
    }
    return check;
}

void runBatchThreads(Batch& batch, unsigned jobs) {
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i)
        threads.emplace_back([&batch] { batch.work(); });
    batch.work();
    for (std::thread& t : threads)
        t.join();
}

}  // namespace halvex
