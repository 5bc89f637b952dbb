#pragma once
// The baseline JPEG writer (libjpeg) of the Save command and the
// command-line tool.

#include <string>

#include "PictureFile.h"

namespace halvex {

// Baseline, 3 components (YCbCr), libjpeg's standard tables scaled to
// `quality` (1 to 100).  The whole file's bytes; a null image throws
// std::invalid_argument.
std::string encodeJpeg(const RasterImage& image, int quality = 90);
// Encode and replace `path`; throw FileWriteError when the file cannot be
// created or written.  What the write did beyond a whole replacement comes back.
WriteNotice writeJpeg(const RasterImage& image, const std::string& path, int quality = 90,
                      Durability durability = Durability::Flushed);

}  // namespace halvex
