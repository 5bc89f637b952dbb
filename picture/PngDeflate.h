#pragma once
// The PNG writer's own compressor for 1-bit pictures: a zlib stream (RFC
// 1950) of one deflate block with the fixed Huffman codes (RFC 1951),
// matched against just two places, the byte before and the byte a row
// above.  Bars make most rows repeats of the row above and the rest runs of
// one byte, so this finds nearly what a full search would, in one pass with
// no tables to set up: on barcode pictures several times faster than zlib
// at level 1, and smaller.

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvex {

// The zlib stream of `bytes`, PNG's filtered rows of `rowStride` bytes
// each (filter byte included).  Any bytes and any stride are taken; a
// stride beyond the deflate window (32768) only matches runs.
std::string deflateRows(const std::string& bytes, std::size_t rowStride);

// `v` as four bytes, most significant first, as zlib and PNG store numbers.
inline void putBE32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace halvex
