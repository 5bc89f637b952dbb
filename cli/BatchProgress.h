#pragma once
// What `batch` tells while it runs: failed rows in row order, whatever order
// the threads finish them in, and a progress bar on a terminal.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace halvex {

class Reporter {
public:
    // A bar on a terminal when `progress`; its measure is the input's bytes
    // read of `inputBytes` (0 when unknown, as for a pipe), so that nothing
    // need be read ahead to count the rows.
    Reporter(long long inputBytes, bool progress) : m_inputBytes(inputBytes), m_progress(progress) {}

    // Bytes of the input read so far.
    void read(long long bytes) { m_bytesRead.store(bytes, std::memory_order_relaxed); }

    // A row written whose check with --verify failed comes with
    // `unverified` set and the reason as its message.
    void finished(long long row, std::string error, bool unverified = false);
    // What a row's write did that the user is to know (a file written in
    // place, other names of it left with the old bytes); the row is written.
    void note(long long row, const std::string& message);
    // A failure of the whole input, not of one row.
    void fatal(const std::string& message);
    // Clears the bar before the summary.
    void end();

    long long written = 0;
    long long failed = 0;
    long long notVerified = 0;  // written, but not scanning as the value

private:
    void clearBar();
    void drawBar(bool force);

    std::mutex m_mutex;
    std::map<long long, std::pair<std::string, bool>> m_pending;
    long long m_next = 1;
    long long m_inputBytes;
    std::atomic<long long> m_bytesRead{0};
    bool m_progress;
    bool m_barShown = false;
    std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace halvex
