// The text path on its own: what it does with text that is not well-formed,
// with pictures too small for the text, with absurd sizes, and with
// threads.  Its agreement with the windows' Qt fonts is tested in
// tests/toolkit/test_text_path.cpp.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FaceMatchCache.h"
#include "TempDir.h"
#include "TextPath.h"

using namespace halvex;

namespace {

constexpr TColor kInk = 0x204060;
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;

RasterImage blank(int width, int height) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, kPaper);
    return image;
}

TFont fontOf(const char* name, int height) {
    TFont font;
    font.Name = name;
    font.Height = height;
    return font;
}

bool anyInk(const RasterImage& image) {
    for (std::uint32_t p : image.pixels)
        if (p != kPaper)
            return true;
    return false;
}

long maxResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(TextPath, MalformedUtf8IsDrawnAsTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    struct Row {
        std::string text;
        std::string shown;
        const char* why;
    } rows[] = {
        {"A\xFF"
         "B",
         "A" + replacement + "B", "a byte that never starts a character"},
        {"A\xC3", "A" + replacement, "a character cut off at the end"},
        {"\xC0\xAF", replacement + replacement, "an overlong form: each byte on its own"},
        {"\xED\xA0\x80", replacement + replacement + replacement, "a surrogate: each byte on its own"},
        {"x\xF4\x90\x80\x80", "x" + replacement + replacement + replacement + replacement, "beyond U+10FFFF"},
    };
    TextPath path;
    const TFont font = fontOf("Arial", -16);
    for (const Row& row : rows) {
        EXPECT_EQ(path.advance(font, row.text), path.advance(font, row.shown)) << row.why;
        EXPECT_GT(path.advance(font, row.text), 0) << row.why;
        RasterImage drawn = blank(120, 30);
        RasterImage expected = blank(120, 30);
        path.draw(font, row.text, 2, 2, kInk, drawn);
        path.draw(font, row.shown, 2, 2, kInk, expected);
        EXPECT_TRUE(anyInk(drawn)) << row.why;
        EXPECT_EQ(drawn.pixels, expected.pixels) << row.why;
    }
}

TEST(TextPath, NothingToDraw) {
    struct Row {
        std::string text;
        int width, height;
        const char* why;
    } rows[] = {
        {"", 50, 20, "empty text"},
        {"   ", 50, 20, "spaces only"},
        {"\t\n\r\xE2\x80\xA8", 50, 20, "tab and line breaks: room but no ink"},
        {"\xE2\x80\x8B\xC2\xAD", 50, 20, "zero-width space and soft hyphen"},
        {"Text", 0, 0, "an empty picture"},
    };
    TextPath path;
    for (const Row& row : rows) {
        TFont font = fontOf("MS Sans Serif", -11);
        RasterImage image = blank(row.width, row.height);
        path.draw(font, row.text, 1, 1, kInk, image);
        EXPECT_FALSE(anyInk(image)) << row.why;
        if (row.text.empty()) {
            EXPECT_EQ(path.advance(font, row.text), 0) << row.why;
        }
    }
}

// Drawn partly or wholly outside the picture, the text leaves the pixels it
// leaves when drawn whole on a larger picture, cut to the window: exactly
// so for glyph bitmaps; an outline filled over part of the picture may
// differ by a pixel along its edges (FreeType's scan converter rounds from
// the part's corner).
TEST(TextPath, DrawingIsClippedToThePicture) {
    struct Row {
        int height;
        int x, y;
        bool exact;
        const char* why;
    } rows[] = {
        {-16, -7, -5, true, "hinted bitmaps over the top-left corner"},
        {-16, 50, 8, true, "hinted bitmaps over the right and bottom edges"},
        {-16, -200, 0, true, "wholly left of the picture"},
        {-16, 0, 100, true, "wholly below the picture"},
        {-120, -30, -40, false, "outlines over the top-left corner"},
        {-120, 20, -10, false, "outlines over every edge"},
        {-120, 500, 0, true, "outlines wholly right of the picture"},
    };
    TextPath path;
    constexpr int kWidth = 80, kHeight = 40, kBorder = 400;
    const std::string text = "Wg\xC3\xBC\xE6\x9D\xA1";  // "Wgü条"
    for (const Row& row : rows) {
        TFont font = fontOf("Times New Roman", row.height);
        font.Underline = true;
        font.StrikeOut = true;
        RasterImage clipped = blank(kWidth, kHeight);
        RasterImage whole = blank(kWidth + 2 * kBorder, kHeight + 2 * kBorder);
        path.draw(font, text, row.x, row.y, kInk, clipped);
        path.draw(font, text, row.x + kBorder, row.y + kBorder, kInk, whole);
        auto inWhole = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                   whole.pixel(x + kBorder, y + kBorder) != kPaper;
        };
        auto inClipped = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kWidth && y < kHeight && clipped.pixel(x, y) != kPaper;
        };
        auto near = [](auto inked, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inked(x + dx, y + dy))
                        return true;
            return false;
        };
        bool same = true;
        for (int y = 0; y < kHeight && same; ++y)
            for (int x = 0; x < kWidth && same; ++x) {
                const bool agree = row.exact ? inClipped(x, y) == inWhole(x, y)
                                             : (!inClipped(x, y) || near(inWhole, x, y)) &&
                                                   (!inWhole(x, y) || near(inClipped, x, y));
                if (!agree) {
                    ADD_FAILURE() << row.why << ": first difference at (" << x << ", " << y << ")";
                    same = false;
                }
            }
    }
}

// The largest size a font may have draws a piece of one huge glyph without
// rendering the glyph whole (32767 pixels square would be 128 MB even at a
// bit a pixel).
TEST(TextPath, HugeSizesDrawOnlyWhatThePictureShows) {
    struct Row {
        int height;
        const char* why;
    } rows[] = {
        {-32767, "the largest pixel size"},
        {-2000000000, "beyond it: clamped"},
        {2000000000, "a huge cell height: clamped"},
    };
    for (const Row& row : rows) {
        TextPath path;
        const long before = maxResidentKilobytes();
        const TFont font = fontOf("DejaVu Sans", row.height);
        const TextMetrics metrics = path.metrics(font);
        EXPECT_GT(metrics.ascent, 20000) << row.why;
        EXPECT_GT(path.advance(font, "W"), 20000) << row.why;
        // A full block (U+2588) covers the picture wholly.
        RasterImage image = blank(200, 200);
        path.draw(font, "\xE2\x96\x88", -100, -10000, kInk, image);
        EXPECT_EQ(image.pixel(0, 0), opaquePixel(kInk)) << row.why;
        EXPECT_EQ(image.pixel(199, 199), opaquePixel(kInk)) << row.why;
        EXPECT_LT(maxResidentKilobytes() - before, 64 * 1024) << row.why;
    }
}

TEST(TextPath, ShapeKeepsTheFacesOfFallbackText) {
    TextPath path;
    const TFont font = fontOf("Arial", -20);
    const std::string text = "Label \xE6\x9D\xA1\xE5\xBD\xA2\xE7\xA0\x81";  // "Label 条形码"
    const ShapedText shaped = path.shape(font, text);
    ASSERT_NE(shaped.face, nullptr);
    EXPECT_EQ(shaped.pixelSize, 20);
    EXPECT_EQ(shaped.advance, path.advance(font, text));
    EXPECT_EQ(shaped.metrics.ascent, path.metrics(font).ascent);
    ASSERT_EQ(shaped.glyphs.size(), 9u);
    double lastX = -1;
    for (std::size_t i = 0; i < shaped.glyphs.size(); ++i) {
        const ShapedGlyph& glyph = shaped.glyphs[i];
        EXPECT_NE(glyph.index, 0u) << "no missing glyph at " << i;
        EXPECT_GT(glyph.x, lastX) << i;
        lastX = glyph.x;
        // Liberation Sans has no Chinese: those three come from another face.
        if (i < 6) {
            EXPECT_EQ(glyph.face, shaped.face) << i;
        } else {
            EXPECT_NE(glyph.face, shaped.face) << i;
        }
    }
}

// A PDF writer hands the shaped text's face to cairo, which sets the
// face's size as it draws: the text path measures and draws as before.
TEST(TextPath, AWriterSizingTheFaceChangesNothing) {
    TextPath path;
    const TFont font = fontOf("Times New Roman", -14);
    const std::string text = "Sized \xE6\x9D\xA1";
    RasterImage before = blank(120, 30);
    path.draw(font, text, 2, 2, kInk, before);
    const int advance = path.advance(font, text);
    const ShapedText shaped = path.shape(font, text);
    for (const ShapedGlyph& glyph : shaped.glyphs)
        ASSERT_EQ(FT_Set_Pixel_Sizes(glyph.face, 0, 90), 0);
    RasterImage after = blank(120, 30);
    path.draw(font, text, 2, 2, kInk, after);
    EXPECT_EQ(after.pixels, before.pixels);
    TextPath fresh;
    EXPECT_EQ(path.advance(font, "Resized Wq"), fresh.advance(font, "Resized Wq"));
    EXPECT_EQ(path.advance(font, text), advance);
    EXPECT_EQ(path.metrics(font).ascent, shaped.metrics.ascent);
}

// Each thread of a batch has its own text path; they share only the face
// matches, and draw the same pixels as one path alone.
TEST(TextPath, ThreadsDrawTheSameText) {
    const TFont font = fontOf("Courier New", -15);
    const std::string text = "Batch 42 \xCE\xB1\xCE\xB2";
    RasterImage alone = blank(150, 30);
    {
        TextPath path;
        path.draw(font, text, 3, 3, kInk, alone);
    }
    std::vector<RasterImage> drawn(4, blank(150, 30));
    std::vector<std::thread> threads;
    for (RasterImage& image : drawn)
        threads.emplace_back([&] {
            TextPath path;
            for (int i = 0; i < 20; ++i)
                path.draw(font, text, 3, 3, kInk, image);
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(anyInk(alone));
    for (const RasterImage& image : drawn)
        EXPECT_EQ(image.pixels, alone.pixels);
}

}  // namespace

// An earlier run's answer that names a file which is no face (the cache
// file edited, the font replaced in place) is not trusted: fontconfig is
// asked again and the text is drawn.
TEST(TextPath, AnEarlierAnswerThatDoesNotOpenIsAskedAgain) {
    const TempDir dir;
    ::setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
    const std::filesystem::path notAFace = dir / "NotAFace.ttf";
    std::ofstream(notAFace) << "not a font";
    FaceMatchCache().remember({fontFamilyOf("Arial"), false, false, false}, {notAFace.string(), 0}, {});
    ASSERT_EQ(FaceMatchCache().find({fontFamilyOf("Arial"), false, false, false}),
              (FaceAnswer{notAFace.string(), 0}));

    TextPath text;
    RasterImage image = blank(120, 40);
    text.draw(fontOf("Arial", -20), "Grüße", 2, 2, kInk, image);
    EXPECT_TRUE(anyInk(image));
    EXPECT_GT(text.advance(fontOf("Arial", -20), "Grüße"), 30);
}
