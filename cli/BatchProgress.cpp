#include "BatchProgress.h"

#include <algorithm>
#include <fstream>
#include <iostream>

void Reporter::finished(long long row, std::string error, bool unverified) {
    std::lock_guard lock(m_mutex);
    m_pending.emplace(row, std::pair(std::move(error), unverified));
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
    const long long done = m_next - 1;
    constexpr int kWidth = 40;
    const long long total = std::max(m_expected, done);
    const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : 0;
    std::cerr << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] " << done << '/'
              << total << std::flush;
    m_barShown = true;
}

long long countLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long long lines = 0;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        lines += std::count(buffer, buffer + in.gcount(), '\n');
        if (!in)
            break;
    }
    return lines;
}
