#include "PngWriter.h"

#include <algorithm>

#include <zlib.h>

#include "PngDeflate.h"
#include "TwoColourRows.h"

namespace halvex {

namespace {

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

// The resolution the picture was made for, when it says one.
void putDensity(std::string& out, int dotsPerMeterX, int dotsPerMeterY) {
    if (dotsPerMeterX <= 0 || dotsPerMeterY <= 0)
        return;
    std::string density;
    putBE32(density, static_cast<std::uint32_t>(dotsPerMeterX));
    putBE32(density, static_cast<std::uint32_t>(dotsPerMeterY));
    density.push_back('\x01');  // per metre
    putChunk(out, "pHYs", density);
}

}  // namespace

RowLayout pngRowLayout(int width) {
    // Each row preceded by its filter byte, 0 (none).
    return RowLayout{packedRowBytes(width) + 1, 1, false};
}

// A 1-bit indexed PNG (ISO/IEC 15948): IHDR, PLTE, pHYs, one IDAT, IEND.
std::string encodeTwoColourPng(const PackedPicture& picture, int compression) {
    const TwoColours& pixels = picture.pixels;
    std::string header;
    putBE32(header, static_cast<std::uint32_t>(picture.width));
    putBE32(header, static_cast<std::uint32_t>(picture.height));
    header += std::string("\x01\x03\x00\x00\x00", 5);  // depth 1, palette, deflate, filter 0, no interlace
    std::string palette;
    for (std::uint32_t c : {pixels.first, pixels.second}) {
        palette.push_back(static_cast<char>((c >> 16) & 0xFF));
        palette.push_back(static_cast<char>((c >> 8) & 0xFF));
        palette.push_back(static_cast<char>(c & 0xFF));
    }
    const std::size_t rowStride = pngRowLayout(picture.width).stride;
    const std::string packed =
        compression == 1
            ? deflateRows(pixels.rows, rowStride)
            : deflateBytes(pixels.rows, compression < 0 ? Z_DEFAULT_COMPRESSION : std::min(compression, 9));

    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "PLTE", palette);
    putDensity(out, picture.dotsPerMeterX, picture.dotsPerMeterY);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

namespace {

// An 8-bit RGB PNG: IHDR, pHYs, one IDAT, IEND; each row unfiltered.
std::string encodeTrueColourPng(const RasterImage& image, int compression) {
    std::string header;
    putBE32(header, static_cast<std::uint32_t>(image.width));
    putBE32(header, static_cast<std::uint32_t>(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // depth 8, RGB, deflate, filter 0, no interlace
    const std::size_t stride = 1 + 3 * static_cast<std::size_t>(image.width);
    std::string rows(stride * static_cast<std::size_t>(image.height), '\0');
    for (int y = 0; y < image.height; ++y) {
        char* out = rows.data() + stride * static_cast<std::size_t>(y) + 1;
        const std::uint32_t* in = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            *out++ = static_cast<char>((in[x] >> 16) & 0xFF);
            *out++ = static_cast<char>((in[x] >> 8) & 0xFF);
            *out++ = static_cast<char>(in[x] & 0xFF);
        }
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putDensity(out, image.dotsPerMeterX, image.dotsPerMeterY);
    putChunk(out, "IDAT",
             deflateBytes(rows, compression < 0 ? Z_DEFAULT_COMPRESSION : std::min(compression, 9)));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::string encodePng(const RasterImage& image, int compression) {
    requireImage(image);
    PackedPicture packed{image.width, image.height, image.dotsPerMeterX, image.dotsPerMeterY, {}};
    if (packTwoColours(image, pngRowLayout(image.width), packed.pixels))
        return encodeTwoColourPng(packed, compression);
    return encodeTrueColourPng(image, compression);
}

WriteNotice writePng(const RasterImage& image, const std::string& path, int compression,
                     Durability durability) {
    return replaceFile(path, encodePng(image, compression), durability);
}

}  // namespace halvex
