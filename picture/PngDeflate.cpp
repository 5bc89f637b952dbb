#include "PngDeflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvex {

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

// Adler-32 (RFC 1950) of `size` bytes.  zlib's own goes a byte at a time;
// a picture's rows are summed here sixteen bytes a step.
std::uint32_t adler32Of(const unsigned char* data, std::size_t size) {
    constexpr std::uint32_t kBase = 65521;
    // The most bytes whose sums cannot overflow 32 bits before the modulo.
    constexpr std::size_t kMaxRun = 5552;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    while (size > 0) {
        std::size_t n = std::min(size, kMaxRun);
        size -= n;
#if defined(__SSE2__)
        const std::size_t chunks = n / 16;
        if (chunks > 0) {
            // For each chunk: a gains its bytes; b gains 16 a (as a stood
            // before it) and its bytes weighted 16 down to 1.
            const __m128i zero = _mm_setzero_si128();
            const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sums = zero;      // the bytes so far, in two 64-bit lanes
            __m128i before = zero;    // the sums before each chunk, added up
            __m128i weighted = zero;  // the weighted bytes, four 32-bit lanes
            for (std::size_t c = 0; c < chunks; ++c, data += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
                before = _mm_add_epi64(before, sums);
                sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsHigh));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsLow));
            }
            alignas(16) std::uint64_t s[2], p[2];
            alignas(16) std::uint32_t w[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
            _mm_store_si128(reinterpret_cast<__m128i*>(p), before);
            _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
            const std::uint64_t newB =
                b + 16ull * chunks * a + 16ull * (p[0] + p[1]) + (std::uint64_t{w[0]} + w[1] + w[2] + w[3]);
            a = static_cast<std::uint32_t>((a + s[0] + s[1]) % kBase);
            b = static_cast<std::uint32_t>(newB % kBase);
            n -= chunks * 16;
        }
#endif
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return (b << 16) | a;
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
    putBE32(out, adler32Of(data, size));
    return out;
}

}  // namespace halvex
