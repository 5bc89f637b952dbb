#include "CairoPainting.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "Barcode.h"
#include "TextPath.h"
#include "Utf8.h"

namespace halvex {

namespace {

void setColour(cairo_t* cairo, TColor colour) {
    cairo_set_source_rgb(cairo, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         (colour & 0xFF) / 255.0);
}

// The pixels [left, right] x [top, bottom] as the exact rectangle they
// cover; in doubles, since a picture's far edge may be INT_MAX.
void fillPixels(cairo_t* cairo, double left, double top, double right, double bottom, TColor colour) {
    setColour(cairo, colour);
    cairo_rectangle(cairo, left, top, right - left + 1, bottom - top + 1);
    cairo_fill(cairo);
}

// cairo's own copies of the text path's faces, one a font file's face for
// the whole program.  cairo may not share a face with the text path: it
// sets the face's size and transform to its own scale whenever it loads a
// glyph, under the text path's measuring, and its font caches keep a face
// well after the file that used it is done, when the text path that opened
// it may be gone.  So each face is opened once more here from the same
// bytes (the same glyph indices), and kept.
class CairoFaces {
public:
    static CairoFaces& instance() {
        static CairoFaces* faces = new CairoFaces;  // kept: cairo's caches may hold its faces to the end
        return *faces;
    }

    cairo_font_face_t* of(FT_Face face) {
        // A face is known by what FreeType tells of it without reading it.
        Key key{face->stream ? face->stream->size : 0, face->face_index,
                face->family_name ? face->family_name : "", face->style_name ? face->style_name : "",
                face->num_glyphs};
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto known = m_faces.find(key);
        if (known != m_faces.end())
            return known->second->fontFace;
        auto copy = std::make_unique<Copy>();
        if (!read(face, copy->bytes))
            throw EBarcodeError(std::string("The font ") + std::get<2>(key) +
                                " cannot be read for a PDF file.");
        if (!m_library && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            throw EBarcodeError("FreeType cannot be started for a PDF file.");
        }
        if (FT_New_Memory_Face(m_library, copy->bytes.data(), static_cast<FT_Long>(copy->bytes.size()),
                               face->face_index, &copy->face) != 0)
            throw EBarcodeError(std::string("The font ") + std::get<2>(key) +
                                " cannot be opened for a PDF file.");
        // The glyphs are placed where the text path put them; the outlines
        // go to the file as they are, unhinted.
        copy->fontFace = cairo_ft_font_face_create_for_ft_face(copy->face, FT_LOAD_NO_HINTING);
        return m_faces.emplace(std::move(key), std::move(copy)).first->second->fontFace;
    }

private:
    using Key = std::tuple<unsigned long, FT_Long, std::string, std::string, FT_Long>;
    struct Copy {
        std::vector<FT_Byte> bytes;
        FT_Face face = nullptr;
        cairo_font_face_t* fontFace = nullptr;
    };

    // The whole font file of `face`, as FreeType has it open.
    static bool read(FT_Face face, std::vector<FT_Byte>& bytes) {
        const FT_Stream stream = face->stream;
        if (stream == nullptr || stream->size == 0)
            return false;
        bytes.resize(stream->size);
        if (stream->base != nullptr) {
            std::memcpy(bytes.data(), stream->base, stream->size);
            return true;
        }
        return stream->read != nullptr && stream->read(stream, 0, bytes.data(), stream->size) == stream->size;
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<Key, std::unique_ptr<Copy>> m_faces;
};

}  // namespace

// Paints the items one by one.
class CairoPainter::Items {
public:
    Items(cairo_t* cairo, TColor background, CairoPainter& painter)
        : m_cairo(cairo), m_background(background), m_text(painter.m_text), m_painter(painter) {}

    void operator()(const DisplayRectangle& bar) {
        if (bar.colour == m_background)
            return;
        fillPixels(m_cairo, bar.left, bar.top, bar.right, bar.bottom, bar.colour);
    }

    void operator()(const DisplayPolygon& polygon) {
        const auto& p = polygon.points;
        // An upright bar outlined in its own colour with the one-pixel pen
        // covers exactly the pixels from its first corner to its third: an
        // exact rectangle, as the engine's canvas paints it.
        const bool upright = p[0].X == p[1].X && p[2].X == p[3].X && p[0].Y == p[3].Y && p[1].Y == p[2].Y;
        if (upright && polygon.filled && polygon.outlineWidth == 1 && polygon.outline == polygon.fill) {
            if (polygon.fill != m_background)
                fillPixels(m_cairo, std::min(p[0].X, p[2].X), std::min(p[0].Y, p[1].Y),
                           std::max(p[0].X, p[2].X), std::max(p[0].Y, p[1].Y), polygon.fill);
            return;
        }
        cairo_new_path(m_cairo);
        cairo_move_to(m_cairo, p[0].X, p[0].Y);
        for (std::size_t i = 1; i < p.size(); ++i)
            cairo_line_to(m_cairo, p[i].X, p[i].Y);
        cairo_close_path(m_cairo);
        if (polygon.filled) {
            setColour(m_cairo, polygon.fill);
            cairo_fill_preserve(m_cairo);
        }
        if (polygon.outlineWidth > 0) {
            setColour(m_cairo, polygon.outline);
            cairo_set_line_width(m_cairo, polygon.outlineWidth);
            cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_MITER);
            cairo_stroke_preserve(m_cairo);
        }
        cairo_new_path(m_cairo);
    }

    void operator()(const DisplayText& text) {
        const TextMetrics metrics = m_text.metrics(text.font);
        if (text.box)
            fillPixels(m_cairo, text.x, text.y, double(text.x) + text.width - 1,
                       double(text.y) + metrics.ascent + metrics.descent - 1, *text.box);
        const std::string shown = withoutControlCharacters(text.text);
        const ShapedText shaped = m_text.shape(text.font, shown);
        const double baseline = double(text.y) + metrics.ascent;
        setColour(m_cairo, text.font.Color);
        // The glyphs in runs of one face: a character the font lacks comes
        // from the face fontconfig fell back on.
        for (std::size_t first = 0; first < shaped.glyphs.size();) {
            FT_FaceRec_* face = faceOf(shaped, shaped.glyphs[first]);
            std::size_t end = first + 1;
            while (end < shaped.glyphs.size() && faceOf(shaped, shaped.glyphs[end]) == face)
                ++end;
            if (face != nullptr) {
                m_glyphs.clear();
                for (std::size_t i = first; i < end; ++i) {
                    const ShapedGlyph& glyph = shaped.glyphs[i];
                    m_glyphs.push_back({glyph.index, text.x + glyph.x, baseline + glyph.y});
                }
                cairo_set_font_face(m_cairo, m_painter.fontFace(face));
                cairo_set_font_size(m_cairo, shaped.pixelSize);
                cairo_show_glyphs(m_cairo, m_glyphs.data(), static_cast<int>(m_glyphs.size()));
            }
            first = end;
        }
        // The lines run the text's advance: the underline from its
        // position down, the strike-out centred on its own.
        const int thickness = std::max(metrics.lineThickness, 1);
        if (shaped.advance > 0) {
            if (text.font.Underline)
                line(text.x, baseline + metrics.underlinePosition, shaped.advance, thickness,
                     text.font.Color);
            if (text.font.StrikeOut)
                line(text.x, baseline + metrics.strikeOutPosition - thickness / 2, shaped.advance, thickness,
                     text.font.Color);
        }
    }

private:
    static FT_FaceRec_* faceOf(const ShapedText& shaped, const ShapedGlyph& glyph) {
        return glyph.face != nullptr ? glyph.face : shaped.face;
    }

    void line(double x, double top, int length, int thickness, TColor colour) {
        fillPixels(m_cairo, x, top, x + length - 1, top + std::max(thickness, 1) - 1, colour);
    }

    cairo_t* m_cairo;
    TColor m_background;
    TextPath& m_text;
    CairoPainter& m_painter;
    std::vector<cairo_glyph_t> m_glyphs;
};

CairoPainter::CairoPainter(TextPath& text) : m_text(text) {}

CairoPainter::~CairoPainter() = default;

cairo_font_face_t* CairoPainter::fontFace(FT_FaceRec_* face) {
    const auto known = m_faces.find(face);
    if (known != m_faces.end())
        return known->second;
    cairo_font_face_t* copy = CairoFaces::instance().of(face);
    m_faces.emplace(face, copy);
    return copy;
}

void CairoPainter::paint(cairo_t* cairo, const DisplayList& list, double unitsPerPixel, bool background) {
    cairo_save(cairo);
    cairo_scale(cairo, unitsPerPixel, unitsPerPixel);
    if (background)
        fillPixels(cairo, 0, 0, double(list.width) - 1, double(list.height) - 1, list.background);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cairo, options);
    cairo_font_options_destroy(options);
    Items items(cairo, list.background, *this);
    for (const DisplayItem& item : list.items)
        std::visit(items, item);
    cairo_restore(cairo);
}

}  // namespace halvex
