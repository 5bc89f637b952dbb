#pragma once
// What `batch` tells while it runs: failed rows in row order, whatever order
// the threads finish them in, and a progress bar on a terminal.

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class Reporter {
public:
    Reporter(long long expectedRows, bool progress) : m_expected(expectedRows), m_progress(progress) {}

    // A row written whose check with --verify failed comes with
    // `unverified` set and the reason as its message.
    void finished(long long row, std::string error, bool unverified = false);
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
    long long m_expected;
    bool m_progress;
    bool m_barShown = false;
    std::chrono::steady_clock::time_point m_lastDraw;
};

// Lines in a regular file, for the progress bar's total.
long long countLines(const std::string& path);
