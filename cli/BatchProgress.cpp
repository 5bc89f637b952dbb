/*
 * Collects each row's outcome from any thread and releases them in row order: finished() parks an
 * outcome keyed by its row, then counts and prints every consecutive row from m_next on. One mutex
 * guards the counts, the parked rows and the bar, so messages from threads never interleave, while
 * read() stores the byte count atomically without it. The bar is erased before each message and
 * redrawn at most every 100 ms while shown.
 */
#include "BatchProgress.h"

#include <algorithm>
#include <iostream>

namespace halvex {

void Reporter::finished(long long row, std::string error, bool unverified) {
    std::lock_guard lock(m_mutex);
    m_pending.emplace(row, std::pair(std::move(error), unverified));
    // If rows 2 and 3 finish before row 1, they wait here; when row 1 arrives all three drain and
    // m_next becomes 4.
    while (!m_pending.empty() && m_pending.begin()->first == m_next) {
        const auto& [message, failedCheck] = m_pending.begin()->second;
        if (failedCheck) {
            ++written;
            ++notVerified;
            clearBar();
            std::cerr << "halvex-barcode batch: row " << m_next << ": " << message << '\n';
        } else if (message.empty()) {
            ++written;
        } else {
            ++failed;
            clearBar();
            std::cerr << "halvex-barcode batch: row " << m_next << ": " << message << '\n';
        }
        m_pending.erase(m_pending.begin());
        ++m_next;
    }
    drawBar(false);
}

void Reporter::note(long long row, const std::string& message) {
    std::lock_guard lock(m_mutex);
    clearBar();
    std::cerr << "halvex-barcode batch: row " << row << ": note: " << message << '\n';
}

void Reporter::fatal(const std::string& message) {
    std::lock_guard lock(m_mutex);
    clearBar();
    std::cerr << "halvex-barcode batch: " << message << '\n';
    ++failed;
}

void Reporter::end() {
    std::lock_guard lock(m_mutex);
    clearBar();
}

void Reporter::clearBar() {
    if (m_progress && m_barShown) {
        std::cerr << "\r\033[K" << std::flush;
        m_barShown = false;
    }
}

void Reporter::drawBar(bool force) {
    if (!m_progress)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_barShown && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;
    // Counts rows released in order, not rows finished out of order.
    const long long done = m_next - 1;
    constexpr int kWidth = 40;
    const long long bytes = m_bytesRead.load(std::memory_order_relaxed);
    // 250 of 1000 bytes read gives 25 %, filling 10 of the 40 cells; with no known size the bar
    // reads 100 %.
    const int percent =
        m_inputBytes > 0 ? static_cast<int>(100 * std::min(bytes, m_inputBytes) / m_inputBytes) : 100;
    const int filled = kWidth * percent / 100;
    std::cerr << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << done
              << " rows, " << percent << " %" << std::flush;
    m_barShown = true;
}

}  // namespace halvex
