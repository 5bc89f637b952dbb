#pragma once
// The memory that a batch's rows may hold at once for their pictures, shared
// by every thread: a row waits for its share before it paints, so that the
// number of threads does not multiply the memory of large pictures.

#include <condition_variable>
#include <mutex>

namespace halvex {

class MemoryBudget {
public:
    explicit MemoryBudget(long long bytes) : m_free(bytes), m_total(bytes) {}

    // A share of the budget, given back when it goes.
    class Share {
    public:
        Share() = default;
        Share(MemoryBudget* budget, long long bytes) : m_budget(budget), m_bytes(bytes) {}
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { release(); }

    private:
        void release();
        MemoryBudget* m_budget = nullptr;
        long long m_bytes = 0;
    };

    // Waits until `bytes` are free and takes them.  A picture larger than
    // the whole budget waits until nothing else is held and then runs alone.
    Share take(long long bytes);

private:
    void give(long long bytes);

    std::mutex m_mutex;
    std::condition_variable m_freed;
    long long m_free;
    long long m_total;
};

}  // namespace halvex
