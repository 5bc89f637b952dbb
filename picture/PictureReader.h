#pragma once
// Reading back the picture files our writers make, so that a written file
// itself can be scanned: PNG (1-bit palette or 8-bit RGB, unfiltered or
// with any of PNG's filters, not interlaced), BMP (1 or 24 bits a pixel,
// uncompressed) and JPEG (through libjpeg).

#include <optional>
#include <string_view>

#include "RasterImage.h"

namespace halvex {

// The pictured pixels, or nullopt when the bytes are no such file or one
// larger than a picture may be.
std::optional<RasterImage> readPicture(std::string_view bytes);

}  // namespace halvex
