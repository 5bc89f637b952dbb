#include "TwoColourPainting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "RasterImage.h"
#include "TextPath.h"

namespace halvex {

namespace {

// Text is painted on its own picture, bigger than its box by half the box's
// height on every side (an accent above a capital reaches a few pixels
// beyond it); ink on that picture's edge may have been cut off, and such
// text is left to the painter.
constexpr int kTextMarginMin = 4;
// A text picture larger than this is not worth it.
constexpr long long kMaxTextPixels = 1 << 22;

// Rows of bits in a caller's layout.  Columns are whole pixels of the
// picture, already within it.
class BitRows {
public:
    BitRows(int height, const RowLayout& layout, std::string& rows)
        : m_height(height), m_layout(layout), m_bytes(reinterpret_cast<unsigned char*>(rows.data())) {}

    unsigned char* row(int y) const {
        const std::size_t slot = m_layout.bottomUp ? static_cast<std::size_t>(m_height - 1 - y) : y;
        return m_bytes + m_layout.stride * slot + m_layout.offset;
    }

    // Pixels [x0, x1] of row y set to `bit`.
    void set(int y, int x0, int x1, bool bit) const {
        unsigned char* r = row(y);
        forBytes(
            x0, x1,
            [&](int byte, unsigned mask) {
                r[byte] = static_cast<unsigned char>(bit ? r[byte] | mask : r[byte] & ~mask);
            },
            [&](int byte, int count) {
                std::memset(r + byte, bit ? 0xFF : 0, static_cast<std::size_t>(count));
            });
    }

    // Pixels [x0, x1] of row `to` made those of row `from`.
    void copy(int from, int to, int x0, int x1) const {
        const unsigned char* f = row(from);
        unsigned char* t = row(to);
        forBytes(
            x0, x1,
            [&](int byte, unsigned mask) {
                t[byte] = static_cast<unsigned char>((t[byte] & ~mask) | (f[byte] & mask));
            },
            [&](int byte, int count) { std::memcpy(t + byte, f + byte, static_cast<std::size_t>(count)); });
    }

    // Every pixel of row y turned to the other colour.
    void invert(int y, int width) const {
        unsigned char* r = row(y);
        const std::size_t bytes = packedRowBytes(width);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, r + i, 8);
            word = ~word;
            std::memcpy(r + i, &word, 8);
        }
        for (; i < bytes; ++i)
            r[i] = static_cast<unsigned char>(~r[i]);
        // The bits beyond the last pixel stay clear.
        if (width % 8 != 0)
            r[bytes - 1] = static_cast<unsigned char>(r[bytes - 1] & (0xFF00u >> (width % 8)));
    }

private:
    // The bytes holding pixels [x0, x1]: `part(byte, mask)` for a byte
    // holding some of them (the mask's bits those pixels, the leftmost the
    // top bit), `whole(byte, count)` for the run of bytes between, held whole.
    template <typename Part, typename Whole>
    static void forBytes(int x0, int x1, Part&& part, Whole&& whole) {
        const int first = x0 / 8;
        const int last = x1 / 8;
        const unsigned head = 0xFFu >> (x0 % 8);
        const unsigned tail = (0xFFu << (7 - x1 % 8)) & 0xFFu;
        if (first == last) {
            part(first, head & tail);
            return;
        }
        part(first, head);
        if (last - first > 1)
            whole(first + 1, last - first - 1);
        part(last, tail);
    }

    int m_height;
    RowLayout m_layout;
    unsigned char* m_bytes;
};

// The first pixel at or after `x` that is not `paper`; `end` when none is.
int firstNotPaper(const std::uint32_t* in, int x, int end, std::uint32_t paper) {
#if defined(__SSE2__)
    const __m128i paperV = _mm_set1_epi32(static_cast<int>(paper));
    for (; x + 4 <= end; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, paperV)) != 0xFFFF)
            break;
    }
#endif
    while (x < end && in[x] == paper)
        ++x;
    return x;
}

class Painter {
public:
    Painter(const DisplayList& list, const RowLayout& layout, TwoColours& out, TextPath& fonts)
        : m_width(list.width), m_height(list.height), m_rows(list.height, layout, out.rows), m_fonts(fonts) {
        m_colours[0] = rgbOf(list.background);
    }

    // Each returns false when the picture cannot be had this way.
    bool operator()(const DisplayRectangle& bar) {
        const int x0 = std::max(bar.left, 0);
        const int x1 = std::min(bar.right, m_width - 1);
        const int y0 = std::max(bar.top, 0);
        const int y1 = std::min(bar.bottom, m_height - 1);
        if (x0 > x1 || y0 > y1)
            return true;  // wholly outside the picture
        const int bit = indexOf(rgbOf(bar.colour));
        if (bit < 0)
            return false;
        // Side by side with the bars before it: painted in the run's first
        // row only, the run's other rows made copies of it at its end.
        if (m_run && !(x0 == m_run->right + 1 && y0 == m_run->top && y1 == m_run->bottom))
            finishRun();
        if (m_run)
            m_run->right = x1;
        else
            m_run = Run{x0, x1, y0, y1};
        m_rows.set(y0, x0, x1, bit != 0);
        return true;
    }

    bool operator()(const DisplayPolygon&) { return false; }

    bool operator()(const DisplayText& text);

    // Completes the picture: bars copied down, and the bits turned over if
    // need be so that a set bit is a pixel not of the top-left pixel's
    // colour, as packTwoColours has it.
    void finish(TwoColours& out) {
        finishRun();
        const std::size_t rowBytes = packedRowBytes(m_width);
        const bool invert = (m_rows.row(0)[0] & 0x80u) != 0;
        bool anySet = false;
        for (int y = 0; y < m_height; ++y) {
            if (invert)
                m_rows.invert(y, m_width);
            if (!anySet) {
                const unsigned char* r = m_rows.row(y);
                anySet = std::any_of(r, r + rowBytes, [](unsigned char b) { return b != 0; });
            }
        }
        out.first = m_colours[invert ? 1 : 0];
        out.second = anySet ? m_colours[invert ? 0 : 1] : out.first;
    }

private:
    struct Run {
        int left, right, top, bottom;
    };

    static std::uint32_t rgbOf(TColor colour) { return colour & 0xFFFFFFu; }

    // The bit of a colour: 0 the background's, 1 the one other colour;
    // -1 for a third.
    int indexOf(std::uint32_t colour) {
        if (colour == m_colours[0])
            return 0;
        if (m_colourCount == 1) {
            m_colours[1] = colour;
            m_colourCount = 2;
        }
        return colour == m_colours[1] ? 1 : -1;
    }

    void finishRun() {
        if (!m_run)
            return;
        for (int y = m_run->top + 1; y <= m_run->bottom; ++y)
            m_rows.copy(m_run->top, y, m_run->left, m_run->right);
        m_run.reset();
    }

    int m_width;
    int m_height;
    BitRows m_rows;
    TextPath& m_fonts;
    std::uint32_t m_colours[2] = {0, 0};
    int m_colourCount = 1;
    std::optional<Run> m_run;
};

bool Painter::operator()(const DisplayText& text) {
    finishRun();
    const TextMetrics metrics = m_fonts.metrics(text.font);
    const int lineHeight = metrics.ascent + metrics.descent;
    if (text.box && text.width > 0 && lineHeight > 0 &&
        !(*this)(
            DisplayRectangle{text.x, text.y, text.x + text.width - 1, text.y + lineHeight - 1, *text.box}))
        return false;
    finishRun();
    // The ink on a picture of its own, in a colour its background is not.
    const int margin = std::max(lineHeight / 2, kTextMarginMin);
    const long long left = static_cast<long long>(text.x) - margin;
    const long long top = static_cast<long long>(text.y) - margin;
    const long long stripWidth = std::max(text.width, 0) + 2LL * margin;
    const long long stripHeight = std::max(lineHeight, 0) + 2LL * margin;
    if (stripWidth * stripHeight > kMaxTextPixels)
        return false;
    const std::uint32_t ink = opaquePixel(text.font.Color);
    const std::uint32_t paper = ink == 0xFF000000u ? 0xFFFFFFFFu : 0xFF000000u;
    RasterImage strip;
    strip.width = static_cast<int>(stripWidth);
    strip.height = static_cast<int>(stripHeight);
    strip.pixels.assign(static_cast<std::size_t>(stripWidth * stripHeight), paper);
    m_fonts.draw(text.font, text.text, margin, margin, text.font.Color, strip);
    int inkBit = -1;  // found at the first ink: text with none adds no colour
    const int width = strip.width;
    const int height = strip.height;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = strip.row(y);
        const long long pictureY = top + y;
        const bool inPicture = pictureY >= 0 && pictureY < m_height;
        unsigned char* row = inPicture ? m_rows.row(static_cast<int>(pictureY)) : nullptr;
        for (int x = firstNotPaper(in, 0, width, paper); x < width;
             x = firstNotPaper(in, x + 1, width, paper)) {
            if (in[x] != ink || y == 0 || y == height - 1 || x == 0 || x == width - 1)
                return false;
            if (inkBit < 0 && (inkBit = indexOf(ink & 0xFFFFFFu)) < 0)
                return false;
            const long long pictureX = left + x;
            if (row && pictureX >= 0 && pictureX < m_width) {
                const auto mask = static_cast<unsigned char>(0x80u >> (pictureX % 8));
                unsigned char& byte = row[pictureX / 8];
                byte = static_cast<unsigned char>(inkBit ? byte | mask : byte & ~mask);
            }
        }
    }
    return true;
}

}  // namespace

std::optional<TwoColours> paintTwoColours(const DisplayList& list, const RowLayout& layout, TextPath& fonts) {
    if (list.width <= 0 || list.height <= 0)
        return std::nullopt;
    for (const DisplayItem& item : list.items)
        if (std::holds_alternative<DisplayPolygon>(item))
            return std::nullopt;
    try {
        TwoColours out;
        out.rows.assign(layout.stride * static_cast<std::size_t>(list.height), '\0');
        Painter painter(list, layout, out, fonts);
        for (const DisplayItem& item : list.items)
            if (!std::visit(painter, item))
                return std::nullopt;
        painter.finish(out);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // the painter's way says so in its own words
    }
}

}  // namespace halvex
