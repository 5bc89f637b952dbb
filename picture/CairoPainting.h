#pragma once
// A display list painted on a cairo context as vector shapes, for the PDF
// files: bars as exact rectangles, rotated bars as outlined polygons and
// text as text, its glyphs those the text path shaped, from the same font
// files, so that the file embeds (a subset of) the very font the picture
// was measured with.

#include <map>

#include "DisplayList.h"

struct _cairo;
struct _cairo_font_face;
struct FT_FaceRec_;

namespace halvex {

class TextPath;

class CairoPainter {
public:
    // `text` shapes and measures the text.
    explicit CairoPainter(TextPath& text);
    ~CairoPainter();
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    // Paints `list`, its background first, with its top-left corner at the
    // context's origin and each picture pixel `unitsPerPixel` units wide
    // and high.  A rectangle [left, right] x [top, bottom] covers exactly
    // [left, right + 1) x [top, bottom + 1); rectangles of the background's
    // colour are left out, as the background is there already.  Control
    // characters (GS1's group separator) are left out of the text: a vector
    // file holds characters, not pixels.  The context's state is as before.
    // Without `background`, only the items are painted (text on a label).
    void paint(_cairo* cairo, const DisplayList& list, double unitsPerPixel, bool background = true);

private:
    class Items;
    _cairo_font_face* fontFace(FT_FaceRec_* face);

    TextPath& m_text;
    std::map<FT_FaceRec_*, _cairo_font_face*> m_faces;  // the text path's face, cairo's copy of it
};

}  // namespace halvex
