#include "MemoryBudget.h"

#include <algorithm>
#include <malloc.h>
#include <utility>

namespace halvex {

// Above this, a picture's memory is handed back to the system when it is
// freed: the allocator would otherwise keep it for the thread that drew it,
// and every thread would keep one.
constexpr long long kLargeShare = 16LL << 20;

MemoryBudget::Share::Share(Share&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

MemoryBudget::Share& MemoryBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

void MemoryBudget::Share::release() {
    if (m_budget)
        m_budget->give(std::exchange(m_bytes, 0));
    m_budget = nullptr;
}

MemoryBudget::Share MemoryBudget::take(long long bytes) {
    bytes = std::clamp(bytes, 0LL, m_total);
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [&] { return m_free >= bytes; });
    m_free -= bytes;
    return Share(this, bytes);
}

void MemoryBudget::give(long long bytes) {
    if (bytes >= kLargeShare)
        ::malloc_trim(0);
    {
        const std::lock_guard lock(m_mutex);
        m_free += bytes;
    }
    m_freed.notify_all();
}

}  // namespace halvex
