#include "PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstring>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PngDeflate.h"

namespace {

// The picture's rows packed one bit a pixel (set where the pixel is not
// the first pixel's colour), the most significant bit first, each row
// preceded by PNG's filter byte 0; false when it holds more than two colours.
struct TwoColours {
    QRgb first = 0;
    QRgb second = 0;
    std::string rows;
};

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
void findTwoColours(const QImage& rgb, TwoColours& out) {
    const int width = rgb.width();
    const int height = rgb.height();
    out.first = reinterpret_cast<const QRgb*>(rgb.constScanLine(0))[0] & 0xFFFFFFu;
    out.second = out.first;
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if ((in[x] & 0xFFFFFFu) != out.first) {
                out.second = in[x] & 0xFFFFFFu;
                return;
            }
    }
}

// One row of `width` pixels packed into `row`; false when a pixel is of
// neither colour.  `first` and `second` carry alpha FF, as RGB32 pixels do.
bool packRow(const QRgb* in, unsigned char* row, int width, QRgb first, QRgb second) {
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
            const QRgb p = in[x + k] | 0xFF000000u;
            const unsigned other = p != first;
            byte = (byte << 1) | other;
            stray |= other & (p != second);
        }
        row[x / 8] = static_cast<unsigned char>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        for (int k = 0; x + k < width; ++k) {
            const QRgb p = in[x + k] | 0xFF000000u;
            const unsigned other = p != first;
            byte |= other << (7 - k);
            stray |= other & (p != second);
        }
        row[x / 8] = static_cast<unsigned char>(byte);
    }
    return stray == 0;
}

bool packTwoColours(const QImage& rgb, TwoColours& out) {
    const int width = rgb.width();
    const int height = rgb.height();
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    findTwoColours(rgb, out);
    out.rows.assign((rowBytes + 1) * static_cast<std::size_t>(height), '\0');
    const QRgb first = out.first | 0xFF000000u;  // RGB32 pixels carry alpha FF
    const QRgb second = out.second | 0xFF000000u;
    bool twoColours = true;
    const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        auto* row = reinterpret_cast<unsigned char*>(out.rows.data()) +
                    (rowBytes + 1) * static_cast<std::size_t>(y) + 1;
        // The bars make most rows copies of the row above.
        if (y > 0 && std::memcmp(in, rgb.constScanLine(y - 1), lineBytes) == 0) {
            std::memcpy(row, row - (rowBytes + 1), rowBytes);
            continue;
        }
        twoColours &= packRow(in, row, width, first, second);
    }
    return twoColours;
}

// zlib's compressor, kept per thread: setting one up costs more than
// packing a small picture.
class Deflater {
public:
    ~Deflater() {
        if (m_level != kNone)
            deflateEnd(&m_stream);
    }
    std::string pack(const std::string& bytes, int level) {
        if (m_level != level) {
            if (m_level != kNone)
                deflateEnd(&m_stream);
            m_stream = z_stream{};
            m_level = kNone;
            // A picture's packed rows are a few kilobytes, mostly repeats
            // of the row above: the smallest hash table (memory level 1)
            // finds them as well as the default one, and clearing it for
            // each picture costs 512 bytes instead of 64 KB.
            if (deflateInit2(&m_stream, level, Z_DEFLATED, 15, 1, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::runtime_error("PNG: no memory for the compressor");
            m_level = level;
        } else if (deflateReset(&m_stream) != Z_OK) {
            throw std::runtime_error("PNG: the compressor failed");
        }
        std::string out(deflateBound(&m_stream, static_cast<uLong>(bytes.size())), '\0');
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("PNG: the pixels could not be compressed");
        out.resize(m_stream.total_out);
        return out;
    }

private:
    static constexpr int kNone = -100;
    z_stream m_stream{};
    int m_level = kNone;
};

std::string deflateBytes(const std::string& bytes, int level) {
    thread_local Deflater deflater;
    return deflater.pack(bytes, level);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBE32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    putBE32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// A 1-bit indexed PNG (ISO/IEC 15948): IHDR, PLTE, pHYs, one IDAT, IEND.
std::string twoColourPng(const QImage& image, const TwoColours& pixels, int compression) {
    std::string header;
    putBE32(header, static_cast<std::uint32_t>(image.width()));
    putBE32(header, static_cast<std::uint32_t>(image.height()));
    header += std::string("\x01\x03\x00\x00\x00", 5);  // depth 1, palette, deflate, filter 0, no interlace
    std::string palette;
    for (QRgb c : {pixels.first, pixels.second}) {
        palette.push_back(static_cast<char>(qRed(c)));
        palette.push_back(static_cast<char>(qGreen(c)));
        palette.push_back(static_cast<char>(qBlue(c)));
    }
    std::string density;
    putBE32(density, static_cast<std::uint32_t>(std::max(0, image.dotsPerMeterX())));
    putBE32(density, static_cast<std::uint32_t>(std::max(0, image.dotsPerMeterY())));
    density.push_back('\x01');  // per metre
    const std::size_t rowStride = (static_cast<std::size_t>(image.width()) + 7) / 8 + 1;
    const std::string packed =
        compression == 1
            ? deflateRows(pixels.rows, rowStride)
            : deflateBytes(pixels.rows, compression < 0 ? Z_DEFAULT_COMPRESSION : std::min(compression, 9));

    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "PLTE", palette);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        putChunk(out, "pHYs", density);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::string encodePng(const QImage& image, int compression) {
    requireImage(image);
    const QImage rgb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    TwoColours pixels;
    if (packTwoColours(rgb, pixels))
        return twoColourPng(rgb, pixels, compression);
    const QImage& source = image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(compression);
    if (!writer.write(source))
        throw std::runtime_error("PNG: " + writer.errorString().toStdString());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writePng(const QImage& image, const std::string& path, int compression, Durability durability) {
    replaceFile(path, encodePng(image, compression), durability);
}
