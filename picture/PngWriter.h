#pragma once
// The PNG writer of the command-line tool.

#include <string>

#include "PictureFile.h"
#include "TwoColourRows.h"

namespace halvex {

// zlib level 0 to 9; -1 is zlib's default.  A picture of at most two colours
// is written as a 1-bit indexed PNG (the same pixels in a fraction of the
// bytes), any other as 8-bit RGB.  Level 1, the fastest, compresses a 1-bit
// picture with the writer's own single pass (see PngDeflate.h), which suits
// bars; the other levels use zlib.  The whole file's bytes; a null image
// throws std::invalid_argument.
std::string encodePng(const RasterImage& image, int compression = -1);

// The rows of a 1-bit PNG: each after its filter byte.
RowLayout pngRowLayout(int width);
// A picture packed in pngRowLayout, as encodePng writes it.
std::string encodeTwoColourPng(const PackedPicture& picture, int compression = -1);
// Encode and replace `path`; throw FileWriteError when the file cannot be
// created or written.
WriteNotice writePng(const RasterImage& image, const std::string& path, int compression = -1,
                     Durability durability = Durability::Flushed);

}  // namespace halvex
