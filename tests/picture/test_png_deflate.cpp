// The PNG writer's own deflate: whatever it is given, zlib's inflate (an
// independent decoder, which also checks the header and the Adler-32 sum)
// must give back the very bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "PngDeflate.h"

using namespace halvex;

namespace {

// The bytes zlib inflates `stream` to; fails the test when zlib refuses it
// or when anything is left over after the stream's end.
std::string inflated(const std::string& stream, std::size_t expectedSize) {
    std::string out(expectedSize + 1, '\0');  // one more: a longer result shows
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Rows of `stride` bytes, each starting with PNG's filter byte 0.
std::string rowsOf(std::size_t stride, std::size_t rows, const auto& byteAt) {
    std::string out;
    for (std::size_t y = 0; y < rows; ++y) {
        out.push_back('\0');
        for (std::size_t x = 1; x < stride; ++x)
            out.push_back(static_cast<char>(byteAt(x, y)));
    }
    return out;
}

}  // namespace

TEST(PngDeflate, InflatesBackToTheSameBytes) {
    std::mt19937 random(1951);
    auto noise = [&](std::size_t, std::size_t) { return random() & 0xFF; };
    auto bars = [](std::size_t x, std::size_t) { return (x * 37) % 5 < 2 ? 0xFF : 0x0F; };
    struct Case {
        std::string bytes;
        std::size_t stride;
        const char* why;
    };
    const Case cases[] = {
        {"", 16, "no bytes at all: an empty stream with its end code"},
        {std::string(1, 'x'), 1, "one byte: a literal, nothing to match"},
        {"ab", 2, "two bytes: shorter than the shortest match"},
        {rowsOf(16, 60, bars), 16, "bars: every row a repeat of the row above"},
        {std::string(100000, '\0'), 13, "one long run: matches of 258 bytes back to back"},
        {std::string(259, 'z'), 1000, "a run of 259: one match of 258 and a literal or a short match"},
        {rowsOf(40, 30, noise), 40, "random rows: literals of every byte value, few matches"},
        {rowsOf(32768, 3, bars), 32768, "rows as long as the window: the row above at distance 32768"},
        {rowsOf(40000, 3, bars), 40000, "rows beyond the window: only runs are matched"},
        {rowsOf(5, 7000, noise), 5, "many short random rows: distance 5 with odd matches"},
        {rowsOf(1, 500, noise), 1, "stride 1: the row above is the byte before"},
        {rowsOf(4097, 4, [](std::size_t x, std::size_t y) { return (x + y) % 3 ? 0x00 : 0xFF; }), 4097,
         "rows that shift: neither the row above nor a run matches long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string stream = deflateRows(c.bytes, c.stride);
        ASSERT_GE(stream.size(), 6u) << "a zlib header, a block and the Adler-32 sum at least";
        EXPECT_EQ(inflated(stream, c.bytes.size()), c.bytes);
    }
}

TEST(PngDeflate, RowsThatDifferInOneByteAtEveryPlace) {
    // Each row is the one above with one byte changed, at every offset of
    // a 300-byte row in turn: matches of every length from 3 to 258 end at
    // every place, and the literal after them follows at once.
    std::string bytes(300, '\x55');
    for (std::size_t y = 1; y < 300; ++y) {
        std::string row = bytes.substr(bytes.size() - 300);
        row[y] = static_cast<char>(row[y] ^ 0xA5);
        bytes += row;
    }
    EXPECT_EQ(inflated(deflateRows(bytes, 300), bytes.size()), bytes);
}
