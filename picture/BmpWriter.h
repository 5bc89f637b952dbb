#pragma once
// The Windows bitmap writer of the Save command and the command-line tool.

#include <string>

#include "PictureFile.h"
#include "TwoColourRows.h"

namespace halvex {

enum class BmpDepth {
    TrueColour,  // 24 bits a pixel, whatever the picture holds
    // 1 bit a pixel with a two-entry palette when the picture holds at most
    // two colours (a barcode mostly does: a twentieth of the bytes), else 24.
    Smallest,
};

// The whole file's bytes; a null image throws std::invalid_argument.
std::string encodeBmp(const RasterImage& image, BmpDepth depth = BmpDepth::TrueColour);

// The rows of a 1-bit BMP: bottom up, each padded to four bytes.
RowLayout bmpRowLayout(int width);
// A picture packed in bmpRowLayout, as encodeBmp writes it at BmpDepth::Smallest.
std::string encodeTwoColourBmp(const PackedPicture& picture);
// Encode and replace `path`; throw FileWriteError when the file cannot be
// created or written.  What the write did beyond a whole replacement comes back.
WriteNotice writeBmp(const RasterImage& image, const std::string& path,
                     Durability durability = Durability::Flushed);

}  // namespace halvex
