#include "PngDeflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <zlib.h>

namespace {

class BitWriter {
public:
    explicit BitWriter(std::string& out) : m_out(out) {}
    // Writes the `count` low bits of `bits`, least significant first.
    void put(std::uint32_t bits, int count) {
        m_buffer |= static_cast<std::uint64_t>(bits) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_out.push_back(static_cast<char>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    void flush() {
        if (m_count > 0)
            m_out.push_back(static_cast<char>(m_buffer & 0xFF));
        m_buffer = 0;
        m_count = 0;
    }

private:
    std::string& m_out;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

// A Huffman code goes most significant bit first: its bits reversed for
// BitWriter::put.
constexpr std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i)
        out |= ((code >> i) & 1u) << (length - 1 - i);
    return out;
}

struct FixedCode {
    std::uint16_t bits;
    std::uint8_t length;
};

// The fixed code of each literal/length symbol (0 to 287).
constexpr std::array<FixedCode, 288> kFixedCodes = [] {
    std::array<FixedCode, 288> codes{};
    for (unsigned symbol = 0; symbol < 288; ++symbol) {
        if (symbol < 144)
            codes[symbol] = {static_cast<std::uint16_t>(reversed(0x30 + symbol, 8)), 8};
        else if (symbol < 256)
            codes[symbol] = {static_cast<std::uint16_t>(reversed(0x190 + (symbol - 144), 9)), 9};
        else if (symbol < 280)
            codes[symbol] = {static_cast<std::uint16_t>(reversed(symbol - 256, 7)), 7};
        else
            codes[symbol] = {static_cast<std::uint16_t>(reversed(0xC0 + (symbol - 280), 8)), 8};
    }
    return codes;
}();

void putFixedSymbol(BitWriter& bits, unsigned symbol) {
    bits.put(kFixedCodes[symbol].bits, kFixedCodes[symbol].length);
}

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;

// A match of 3 to 258 bytes at distance 1 to 32768.
void putMatch(BitWriter& bits, std::size_t length, std::size_t distance) {
    int l = 28;
    while (kLengthBase[l] > length)
        --l;
    putFixedSymbol(bits, 257 + static_cast<unsigned>(l));
    bits.put(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance)
        --d;
    bits.put(reversed(static_cast<std::uint32_t>(d), 5), 5);
    bits.put(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

std::size_t matchLength(const unsigned char* data, std::size_t at, std::size_t size, std::size_t distance) {
    const std::size_t limit = std::min(kMaxMatch, size - at);
    std::size_t n = 0;
    // Eight bytes a step; the first differing byte is the lowest set one
    // of the difference on a little-endian machine.
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            std::uint64_t a, b;
            std::memcpy(&a, data + at + n, 8);
            std::memcpy(&b, data + at + n - distance, 8);
            if (a != b)
                return n + static_cast<std::size_t>(std::countr_zero(a ^ b)) / 8;
            n += 8;
        }
    }
    while (n < limit && data[at + n] == data[at + n - distance])
        ++n;
    return n;
}

}  // namespace

std::string deflateRows(const std::string& bytes, std::size_t rowStride) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve(64 + size / 8);
    out.push_back('\x78');  // deflate, 32 KB window
    out.push_back('\x01');  // fastest; header check (0x7801 % 31 == 0)
    BitWriter bits(out);
    bits.put(1, 1);  // the final block
    bits.put(1, 2);  // fixed Huffman codes
    const bool rowsReachable = rowStride >= 1 && rowStride <= kMaxDistance;
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = 0;
        std::size_t distance = 0;
        if (rowsReachable && at >= rowStride) {
            length = matchLength(data, at, size, rowStride);
            distance = rowStride;
        }
        if (length < kMaxMatch && at >= 1) {
            const std::size_t run = matchLength(data, at, size, 1);
            if (run > length) {
                length = run;
                distance = 1;
            }
        }
        if (length >= kMinMatch) {
            putMatch(bits, length, distance);
            at += length;
        } else {
            putFixedSymbol(bits, data[at]);
            ++at;
        }
    }
    putFixedSymbol(bits, 256);  // end of block
    bits.flush();
    putBE32(out, static_cast<std::uint32_t>(adler32(1, data, static_cast<uInt>(size))));
    return out;
}
