#pragma once
// What the raster writers share: the picture they are given must be one.
//
// A file is never left half-written: the bytes go to a temporary file in
// the target's folder, which is renamed over the target only when complete
// (files/AtomicFile.h).  The resolution recorded in a file is the image's
// own (RasterImage dots per metre), so a picture made for 300 dpi says so to the
// program that opens it.

#include <stdexcept>

#include "AtomicFile.h"
#include "RasterImage.h"

namespace halvex {

// A null image cannot be encoded.
inline void requireImage(const RasterImage& image) {
    if (image.isNull())
        throw std::invalid_argument("there is no picture to write");
}

}  // namespace halvex
