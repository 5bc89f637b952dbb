#include "TwoColourRows.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halvex {

namespace {

// Each byte with its bits in reverse order.
constexpr std::array<unsigned char, 256> kReversedBits = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (int i = 0; i < 8; ++i)
            r |= ((v >> i) & 1u) << (7 - i);
        table[v] = static_cast<unsigned char>(r);
    }
    return table;
}();

// The picture's first colour, and the first other one (the first again
// when there is none).
void findTwoColours(const RasterImage& rgb, TwoColours& out) {
    const int width = rgb.width;
    const int height = rgb.height;
    out.first = rgb.row(0)[0] & 0xFFFFFFu;
    out.second = out.first;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = rgb.row(y);
        for (int x = 0; x < width; ++x)
            if ((in[x] & 0xFFFFFFu) != out.first) {
                out.second = in[x] & 0xFFFFFFu;
                return;
            }
    }
}

// One row of `width` pixels packed into `row`; false when a pixel is of
// neither colour.  `first` and `second` carry alpha FF, as RGB32 pixels do.
bool packRow(const std::uint32_t* in, unsigned char* row, int width, std::uint32_t first,
             std::uint32_t second) {
    unsigned stray = 0;
    int x = 0;
#if defined(__SSE2__)
    // Whole bytes four pixels a compare: a mask bit for each pixel of
    // the first colour, and one for each of neither colour.
    {
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i firstV = _mm_set1_epi32(static_cast<int>(first));
        const __m128i secondV = _mm_set1_epi32(static_cast<int>(second));
        __m128i known = _mm_set1_epi32(-1);
        for (; x + 8 <= width; x += 8) {
            const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), alpha);
            const __m128i b =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4)), alpha);
            const __m128i firstA = _mm_cmpeq_epi32(a, firstV);
            const __m128i firstB = _mm_cmpeq_epi32(b, firstV);
            known = _mm_and_si128(known, _mm_or_si128(firstA, _mm_cmpeq_epi32(a, secondV)));
            known = _mm_and_si128(known, _mm_or_si128(firstB, _mm_cmpeq_epi32(b, secondV)));
            const unsigned same = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(firstA))) |
                                  (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(firstB))) << 4);
            // Mask bit k is pixel k; in the byte pixel 0 is the top bit.
            row[x / 8] = kReversedBits[~same & 0xFFu];
        }
        stray |= _mm_movemask_ps(_mm_castsi128_ps(known)) != 0xF;
    }
#endif
    // Whole bytes (when not done above), in a loop of fixed length the
    // compiler unrolls.
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t p = in[x + k] | 0xFF000000u;
            const unsigned other = p != first;
            byte = (byte << 1) | other;
            stray |= other & (p != second);
        }
        row[x / 8] = static_cast<unsigned char>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        for (int k = 0; x + k < width; ++k) {
            const std::uint32_t p = in[x + k] | 0xFF000000u;
            const unsigned other = p != first;
            byte |= other << (7 - k);
            stray |= other & (p != second);
        }
        row[x / 8] = static_cast<unsigned char>(byte);
    }
    return stray == 0;
}

}  // namespace

bool packTwoColours(const RasterImage& rgb, const RowLayout& layout, TwoColours& out) {
    const int width = rgb.width;
    const int height = rgb.height;
    const std::size_t rowBytes = packedRowBytes(width);
    findTwoColours(rgb, out);
    out.rows.assign(layout.stride * static_cast<std::size_t>(height), '\0');
    const std::uint32_t first = out.first | 0xFF000000u;  // raster pixels carry alpha FF
    const std::uint32_t second = out.second | 0xFF000000u;
    bool twoColours = true;
    const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    auto* bytes = reinterpret_cast<unsigned char*>(out.rows.data());
    const unsigned char* above = nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = rgb.row(y);
        const std::size_t slot = layout.bottomUp ? static_cast<std::size_t>(height - 1 - y) : y;
        unsigned char* row = bytes + layout.stride * slot + layout.offset;
        // The bars make most rows copies of the row above.
        if (above && std::memcmp(in, rgb.row(y - 1), lineBytes) == 0)
            std::memcpy(row, above, rowBytes);
        else
            twoColours &= packRow(in, row, width, first, second);
        above = row;
    }
    return twoColours;
}

}  // namespace halvex
