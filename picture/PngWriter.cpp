#include "PngWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

#include <zlib.h>

#include "PngDeflate.h"
#include "TwoColourRows.h"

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
    for (QRgb c : {pixels.first, pixels.second}) {
        palette.push_back(static_cast<char>(qRed(c)));
        palette.push_back(static_cast<char>(qGreen(c)));
        palette.push_back(static_cast<char>(qBlue(c)));
    }
    std::string density;
    putBE32(density, static_cast<std::uint32_t>(std::max(0, picture.dotsPerMeterX)));
    putBE32(density, static_cast<std::uint32_t>(std::max(0, picture.dotsPerMeterY)));
    density.push_back('\x01');  // per metre
    const std::size_t rowStride = pngRowLayout(picture.width).stride;
    const std::string packed =
        compression == 1
            ? deflateRows(pixels.rows, rowStride)
            : deflateBytes(pixels.rows, compression < 0 ? Z_DEFAULT_COMPRESSION : std::min(compression, 9));

    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "PLTE", palette);
    if (picture.dotsPerMeterX > 0 && picture.dotsPerMeterY > 0)
        putChunk(out, "pHYs", density);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

std::string encodePng(const QImage& image, int compression) {
    requireImage(image);
    const QImage rgb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    PackedPicture packed{rgb.width(), rgb.height(), rgb.dotsPerMeterX(), rgb.dotsPerMeterY(), {}};
    if (packTwoColours(rgb, pngRowLayout(rgb.width()), packed.pixels))
        return encodeTwoColourPng(packed, compression);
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

WriteNotice writePng(const QImage& image, const std::string& path, int compression, Durability durability) {
    return replaceFile(path, encodePng(image, compression), durability);
}
