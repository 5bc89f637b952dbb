#include "JpegWriter.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's header wants FILE and size_t declared first.
#include <jpeglib.h>

namespace halvex {

namespace {

int dotsPerInch(int dotsPerMetre) {
    return static_cast<int>(std::nearbyint(dotsPerMetre * 0.0254));
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return; we jump back to the encoder with the library's message.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}  // warnings are not printed

// Everything the jump may cross is plain C data, so no destructor is skipped.
bool compressJpeg(const RasterImage& rgb, int quality, unsigned char** buffer, unsigned long* size,
                  char* message) {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.output_message = jpegOutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::strncpy(message, errors.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(rgb.width);
    info.image_height = static_cast<JDIMENSION>(rgb.height);
    // The raster's pixels as they lie in memory: blue, green, red, alpha.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    // Baseline: 8-bit tables only, sequential (jpeg_set_defaults makes no
    // progressive scans).
    jpeg_set_quality(&info, quality, TRUE);
    info.density_unit = 1;  // dots per inch
    info.X_density = static_cast<UINT16>(std::clamp(dotsPerInch(rgb.dotsPerMeterX), 1, 65535));
    info.Y_density = static_cast<UINT16>(std::clamp(dotsPerInch(rgb.dotsPerMeterY), 1, 65535));
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const unsigned char*>(rgb.row(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::string encodeJpeg(const RasterImage& image, int quality) {
    requireImage(image);
    if (quality < 1 || quality > 100)
        throw std::invalid_argument("JPEG quality must be 1 to 100");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compressJpeg(image, quality, &buffer, &size, message);
    std::string out;
    if (ok)
        out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    if (!ok)
        throw std::runtime_error(std::string("JPEG: ") + message);
    return out;
}

WriteNotice writeJpeg(const RasterImage& image, const std::string& path, int quality, Durability durability) {
    return replaceFile(path, encodeJpeg(image, quality), durability);
}

}  // namespace halvex
