#pragma once
// Text in pictures: a TFont's face found through fontconfig, its text
// shaped with HarfBuzz and drawn from FreeType's glyphs, aliased and fully
// hinted, as the bars are.  Faces and sizes mean what the windows' fonts
// mean (see fontFamilyOf): MS Sans Serif is Liberation Sans, a negative
// Height a pixel size, a positive one a cell height.
//
// A text path is cheap until it is first asked about text: only then does
// it look a face up (one match a face for the whole program) and open it.
// It keeps its faces, their shapes and glyphs, per face and size, for as
// long as it lives.  One text path serves one thread; a batch gives each of
// its threads its own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Font.h"
#include "FontFamilies.h"  // fontFamilyOf: the family fontconfig is asked for
#include "RasterImage.h"

struct FT_FaceRec_;

namespace halvex {

// A font's vertical metrics in whole pixels, rounded as the windows round
// them.  A line of text takes `ascent + descent` rows from its top; the
// baseline is `ascent` rows below its top.  Positions are measured down
// from the baseline, so an underline's is positive.
struct TextMetrics {
    int ascent = 0;
    int descent = 0;
    int lineSpacing = 0;
    int underlinePosition = 0;
    int strikeOutPosition = 0;  // negative: above the baseline
    int lineThickness = 1;      // of the underline and the strike-out
};

// Text shaped for a vector writer: the glyphs of the face, each at its pen
// position in pixels from the text's origin on the baseline (y grows
// down), at `pixelSize` pixels an em.  A character the font's face lacks
// (Chinese in Liberation Sans) comes from the face fontconfig falls back
// on, as the windows draw it: such a glyph names its own face.
struct ShapedGlyph {
    unsigned index = 0;
    double x = 0;
    double y = 0;
    FT_FaceRec_* face = nullptr;  // the face `index` is of: the text's or a fallback
};
struct ShapedText {
    FT_FaceRec_* face = nullptr;  // owned by the text path: valid while it lives
    double pixelSize = 0;
    std::vector<ShapedGlyph> glyphs;
    int advance = 0;
    TextMetrics metrics;
};

class TextPath {
public:
    TextPath();
    ~TextPath();
    TextPath(const TextPath&) = delete;
    TextPath& operator=(const TextPath&) = delete;

    TextMetrics metrics(const TFont& font);
    // Advance width of `text` (UTF-8) in `font`, in whole pixels.
    int advance(const TFont& font, std::string_view text);
    // Paints the text's pixels in `ink`, its top-left corner at (x, y) (so
    // its baseline on row y + ascent), with the font's underline and
    // strike-out; whatever falls outside the image is left out.
    void draw(const TFont& font, std::string_view text, int x, int y, TColor ink, RasterImage& image);
    ShapedText shape(const TFont& font, std::string_view text);

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

}  // namespace halvex
