/*
 * Decodes a picture file held in memory into a RasterImage of opaque 32-bit pixels, or returns
 * nullopt. readPicture picks PNG, BMP or JPEG from the leading bytes and hands off to one reader.
 * Each reader checks the header's size against sizeAllowed, allocates the image with blank, then
 * fills it row by row and copies any resolution into dotsPerMeterX/Y. The JPEG path probes the
 * header first, then decodes into the buffer already sized from it; errors inside libjpeg return
 * through setjmp/longjmp.
 */
#include "PictureReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "Composition.h"

namespace halvex {

namespace {

// Accepts only sizes of at least 1 by 1, each side at most kMaxPictureSide, and an area within
// kMaxPicturePixels. The product is taken in long long so that two 32-bit sides cannot overflow
// it.
bool sizeAllowed(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// Allocates width*height pixels, each preset to 0xFF000000. Callers have already passed the size
// through sizeAllowed, so the size_t product stays within the pixel limit.
RasterImage blank(int width, int height) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    return image;
}

// The caller must ensure bytes at through at+3 exist; no bounds are checked here.
std::uint32_t be32(std::string_view b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

unsigned le16(std::string_view b, std::size_t at) {
    return unsigned(std::uint8_t(b[at])) | (unsigned(std::uint8_t(b[at + 1])) << 8);
}

// The PNG Paeth predictor picks whichever neighbour is closest to a+b-c, with ties going to a,
// then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so the result is c.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

std::optional<RasterImage> readPng(std::string_view bytes) {
    std::size_t at = 8;
    long long width = 0, height = 0;
    int depth = 0, colourType = -1;
    std::vector<std::uint32_t> palette;
    std::string packed;
    int dpmX = 0, dpmY = 0;
    // Each chunk is a 4-byte length, a 4-byte type, the data, then a 4-byte CRC, which is the 12
    // bytes of overhead here. The CRC is skipped and never read.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = be32(bytes, at);
        // The loop condition guarantees at+12 <= size, so this subtraction cannot wrap. A chunk
        // claiming more data than remains rejects the whole file.
        if (length > bytes.size() - at - 12)
            return std::nullopt;
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        if (type == "IHDR" && length >= 13) {
            width = be32(data, 0);
            height = be32(data, 4);
            depth = std::uint8_t(data[8]);
            colourType = std::uint8_t(data[9]);
            if (data[12] != 0)
                return std::nullopt;  // interlaced
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < data.size(); i += 3)
                palette.push_back((std::uint32_t(std::uint8_t(data[i])) << 16) |
                                  (std::uint32_t(std::uint8_t(data[i + 1])) << 8) |
                                  std::uint8_t(data[i + 2]));
        } else if (type == "pHYs" && length >= 9 && data[8] == 1) {
            // Clamping to 1<<30 keeps the value within int.
            dpmX = static_cast<int>(std::min<std::uint32_t>(be32(data, 0), 1u << 30));
            dpmY = static_cast<int>(std::min<std::uint32_t>(be32(data, 4), 1u << 30));
        } else if (type == "IDAT") {
            packed.append(data);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    const bool rgb = colourType == 2 && depth == 8;
    const bool indexed = colourType == 3 && (depth == 1 || depth == 8);
    // Only 8-bit RGB and 1- or 8-bit palette pictures decode. Anything else, including a missing
    // IHDR (colourType -1), yields nullopt.
    if (!sizeAllowed(width, height) || (!rgb && !indexed))
        return std::nullopt;
    const int channels = rgb ? 3 : 1;
    // Bytes per row before the filter byte. Example: a 1-bit width of 10 gives (10+7)/8 = 2, so
    // the stride is 3.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
    const std::size_t stride = rowBytes + 1;
    std::string rows(stride * static_cast<std::size_t>(height), '\0');
    uLongf size = static_cast<uLongf>(rows.size());
    // The inflated stream must fill the rows exactly. Too few or too many bytes fail, so the
    // filter loop never reads past the buffer.
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        size != rows.size())
        return std::nullopt;
    // Undo each row's filter, in place.
    const std::size_t step = rgb ? 3 : 1;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        auto* row = reinterpret_cast<unsigned char*>(rows.data() + y * stride);
        // The first row has no row above; its b and c read as 0.
        const unsigned char* up = y ? row - stride : nullptr;
        const int filter = row[0];
        for (std::size_t i = 1; i <= rowBytes; ++i) {
            // a and c come from the previous pixel, which is step bytes back. For 1-bit rows step
            // is 1, the previous byte. Index 0 holds the filter byte, so i starts at 1.
            const int a = i > step ? row[i - step] : 0, b = up ? up[i] : 0,
                      c = up && i > step ? up[i - step] : 0;
            switch (filter) {
            case 0: break;
            case 1: row[i] = static_cast<unsigned char>(row[i] + a); break;
            case 2: row[i] = static_cast<unsigned char>(row[i] + b); break;
            case 3: row[i] = static_cast<unsigned char>(row[i] + (a + b) / 2); break;
            case 4: row[i] = static_cast<unsigned char>(row[i] + paeth(a, b, c)); break;
            default: return std::nullopt;
            }
        }
    }
    RasterImage image = blank(static_cast<int>(width), static_cast<int>(height));
    image.dotsPerMeterX = dpmX;
    image.dotsPerMeterY = dpmY;
    for (int y = 0; y < image.height; ++y) {
        const auto* in = reinterpret_cast<const unsigned char*>(rows.data() + y * stride + 1);
        std::uint32_t* out = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t colour = 0;
            if (rgb) {
                colour =
                    (std::uint32_t(in[3 * x]) << 16) | (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x + 2];
            } else {
                // In 1-bit rows the most significant bit is the leftmost pixel. Example: x=10
                // reads byte 1, bit 7-2=5.
                const unsigned index = depth == 1 ? (in[x / 8] >> (7 - x % 8)) & 1u : in[x];
                // One index outside the palette rejects the whole picture.
                if (index >= palette.size())
                    return std::nullopt;
                colour = palette[index];
            }
            out[x] = opaquePixel(colour);
        }
    }
    return image;
}

std::optional<RasterImage> readBmp(std::string_view bytes) {
    if (bytes.size() < 54)
        return std::nullopt;
    const std::uint32_t offset = le32(bytes, 10);
    const auto width = static_cast<std::int32_t>(le32(bytes, 18));
    const auto rawHeight = static_cast<std::int32_t>(le32(bytes, 22));
    const unsigned bits = le16(bytes, 28);
    // A nonzero compression field at offset 30 is rejected, as is any depth other than 1 or 24.
    if (le32(bytes, 30) != 0 || (bits != 1 && bits != 24) || rawHeight == INT32_MIN)
        return std::nullopt;
    // A positive height means rows are stored bottom-up; a negative one means top-down.
    const bool bottomUp = rawHeight > 0;
    const long long height = bottomUp ? rawHeight : -static_cast<long long>(rawHeight);
    if (!sizeAllowed(width, height))
        return std::nullopt;
    // Rows pad to 4 bytes. Example: 24 bits at width 5 gives (120+31)/32*4 = 16 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is checked first so that size minus offset cannot wrap.
    if (offset > bytes.size() || rowBytes * static_cast<std::size_t>(height) > bytes.size() - offset)
        return std::nullopt;
    std::uint32_t palette[2] = {0, 0};
    if (bits == 1) {
        // The two palette entries follow the info header, whose own size is stored at byte 14.
        // Each entry is 4 bytes with its top byte masked off.
        const std::size_t at = 14 + le32(bytes, 14);
        if (at + 8 > offset)
            return std::nullopt;
        for (int i = 0; i < 2; ++i)
            palette[i] = le32(bytes, at + 4 * i) & 0xFFFFFFu;
    }
    RasterImage image = blank(width, static_cast<int>(height));
    image.dotsPerMeterX = static_cast<int>(std::min<std::uint32_t>(le32(bytes, 38), 1u << 30));
    image.dotsPerMeterY = static_cast<int>(std::min<std::uint32_t>(le32(bytes, 42), 1u << 30));
    for (int y = 0; y < image.height; ++y) {
        // For bottom-up files, picture row y comes from stored slot height-1-y.
        const std::size_t slot = bottomUp ? static_cast<std::size_t>(image.height - 1 - y) : y;
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data() + offset + slot * rowBytes);
        std::uint32_t* out = image.row(y);
        for (int x = 0; x < image.width; ++x)
            out[x] = bits == 1 ? opaquePixel(palette[(in[x / 8] >> (7 - x % 8)) & 1u])
                               : opaquePixel((std::uint32_t(in[3 * x + 2]) << 16) |
                                             (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x]);
    }
    return image;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit by jumping back to the setjmp of whichever caller owns
// this JpegErrors. libjpeg requires error_exit not to return.
void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Keeps libjpeg from printing warnings.
void jpegQuiet(j_common_ptr) {}

// Plain C data only across the jump; the pixels go into memory the
// caller owns, sized from the header first.
bool decompressJpeg(std::string_view bytes, RasterImage& image) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.output_message = jpegQuiet;
    // setjmp returns nonzero only when jpegFail jumps back. The decoder is then destroyed and the
    // failure reported.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The header is read again here, so the decode is refused unless its pixels fit the buffer the
    // caller sized from the probe.
    if (!sizeAllowed(info.image_width, info.image_height) ||
        static_cast<std::size_t>(info.image_width) * info.image_height > image.pixels.size()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // This output format gives four bytes per pixel, so each scanline is written straight into the
    // image's 32-bit row.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image.row(static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Unit 1 is dots per inch. Example: 300 / 0.0254 = 11811.02, rounded to 11811.
    if (info.density_unit == 1) {
        image.dotsPerMeterX = static_cast<int>(std::lround(info.X_density / 0.0254));
        image.dotsPerMeterY = static_cast<int>(std::lround(info.Y_density / 0.0254));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Reads the header once only to size the buffer, then decodes in a second pass. On a failed size
// check or decode, nothing is returned.
std::optional<RasterImage> readJpeg(std::string_view bytes) {
    // The header's size first, to hold the pixels before decoding.
    jpeg_decompress_struct probe{};
    JpegErrors errors{};
    probe.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.output_message = jpegQuiet;
    long long width = 0, height = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&probe);
        return std::nullopt;
    }
    jpeg_create_decompress(&probe);
    jpeg_mem_src(&probe, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&probe, TRUE);
    width = probe.image_width;
    height = probe.image_height;
    jpeg_destroy_decompress(&probe);
    if (!sizeAllowed(width, height))
        return std::nullopt;
    RasterImage image = blank(static_cast<int>(width), static_cast<int>(height));
    if (!decompressJpeg(bytes, image))
        return std::nullopt;
    // The padding byte is the pixel's alpha: opaque, whatever libjpeg left.
    for (std::uint32_t& pixel : image.pixels)
        pixel |= 0xFF000000u;
    return image;
}

}  // namespace

// Chooses the reader from the leading bytes. Input shorter than a signature just fails the
// comparison, and unrecognised bytes give nullopt.
std::optional<RasterImage> readPicture(std::string_view bytes) {
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return readPng(bytes);
    if (bytes.substr(0, 2) == "BM")
        return readBmp(bytes);
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return readJpeg(bytes);
    return std::nullopt;
}

}  // namespace halvex
