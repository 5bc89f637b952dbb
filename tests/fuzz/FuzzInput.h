#pragma once
// What the fuzz targets share: a failed check aborts, which the fuzzer
// reports with the input, and a reader of fixed-size values off the input.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace halvex {

inline void check(bool condition) {
    if (!condition)
        std::abort();
}

// Reads fixed-size values off the front of the input; missing bytes read as 0.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    template <typename T>
    T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }
    // Up to `n` bytes, as many as are left.
    std::string_view bytes(std::size_t n) {
        const std::string_view result(reinterpret_cast<const char*>(m_data) + m_at,
                                      std::min(n, m_size - m_at));
        m_at += result.size();
        return result;
    }
    std::string_view rest() { return bytes(m_size - m_at); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace halvex
