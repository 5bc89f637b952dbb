#include "TextPath.h"

#include "FaceMatchCache.h"
#include "Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "AsciiCase.h"

namespace halvex {

// The numbers here follow what Qt's FreeType engine does with the same
// faces (NoAntialias, PreferFullHinting), so that a picture measures and
// looks the same whether a window or the core draws it:
// - vertical metrics come from the face's hhea table (OS/2's typographic
//   ones when the face asks for them), scaled in 26.6 fixed point and
//   rounded half away from zero, then each rounded to whole pixels;
// - a glyph's advance is its hinted advance (FT_LOAD_TARGET_MONO) rounded
//   to whole pixels, and each shaped advance, kerning included, is rounded
//   again;
// - above 64 pixels an em glyphs are outlines filled without hinting, as
//   Qt draws them as paths there; up to it, hinted mono bitmaps;
// - a face without bold or italic is emboldened (below 64 pixels) or
//   slanted by FreeType, as Qt does.

namespace {

constexpr int kOutlinePixelSize = 64;        // largest size drawn from bitmaps
constexpr int kMaxEmboldenedPixelSize = 63;  // Qt fakes no bold above
constexpr std::size_t kGlyphCacheBytes = std::size_t(4) << 20;
constexpr std::size_t kMaxFonts = 64;
constexpr std::size_t kMaxCharFaces = 4096;
constexpr long kTabStop = 80 * 64;  // Qt's default tab stop distance, 26.6

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// 26.6 fixed point as Qt's QFixed rounds it.
int round26(long v) {
    return static_cast<int>((v + 32) >> 6);
}
long roundFixed(long v) {
    return (v + 32) & -64;
}
// font units * pixels / units per em in 26.6, as QFixed divides (half away
// from zero).
long scaleUnits(long units, int pixels, int unitsPerEm) {
    const std::int64_t a = std::int64_t(units < 0 ? -units : units) * pixels * 64 * 64;
    const std::int64_t b = std::int64_t(unitsPerEm) * 64;
    const long r = static_cast<long>((a + b / 2) / b);
    return units < 0 ? -r : r;
}

// ---- Faces for the whole program: one fontconfig match each ----

using FaceFile = FaceAnswer;
using Request = FaceQuery;

// A family fontconfig falls back on, with the characters of its face.
struct Fallback {
    std::string family;
    FcCharSet* charset = nullptr;  // kept for the life of the program
};

struct Match {
    std::optional<FaceFile> face;
    bool fromEarlierRun = false;
    std::optional<std::vector<Fallback>> fallbacks;
};

std::mutex g_matchMutex;
std::map<Request, Match>& matches() {
    static std::map<Request, Match> all;
    return all;
}

FcPattern* basePattern(const Request& request) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    // A fixed-pitch font whose family is missing gets a monospaced face.
    if (request.fixed) {
        FcValue mono;
        mono.type = FcTypeString;
        mono.u.s = reinterpret_cast<const FcChar8*>("monospace");
        FcPatternAddWeak(pattern, FC_FAMILY, mono, FcTrue);
    }
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return pattern;
}

// fontconfig's earlier answers, while they still hold: a run that finds
// its faces there never sets fontconfig up.
FaceMatchCache& earlierMatches() {
    static FaceMatchCache cache;
    return cache;
}

// Where a face may come from: an earlier run's answer is taken unless it
// named a file that did not open.
enum class Asking { EarlierRunsFirst, FontconfigOnly };

std::optional<FaceFile> matchFaceLocked(const Request& request, Asking asking) {
    Match& match = matches()[request];
    if (match.face && (asking == Asking::EarlierRunsFirst || !match.fromEarlierRun))
        return match.face;
    match.face.reset();
    match.fromEarlierRun = false;
    if (asking == Asking::EarlierRunsFirst) {
        if (std::optional<FaceFile> earlier = earlierMatches().find(request)) {
            match.face = std::move(earlier);
            match.fromEarlierRun = true;
            return match.face;
        }
    }
    FcPattern* pattern = basePattern(request);
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return std::nullopt;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        match.face = FaceFile{reinterpret_cast<const char*>(file), index};
        earlierMatches().remember(request, *match.face, pathsOf(FcConfigGetCurrent()));
    }
    FcPatternDestroy(found);
    return match.face;
}

std::optional<FaceFile> matchFace(const Request& request, Asking asking = Asking::EarlierRunsFirst) {
    const std::lock_guard lock(g_matchMutex);
    return matchFaceLocked(request, asking);
}

// The families fontconfig sorts after the requested one, in its order, as
// Qt asks for them: the family, the slant and the system's language, no
// weight.
const std::vector<Fallback>& fallbacksOf(const Request& request) {
    const std::lock_guard lock(g_matchMutex);
    Match& match = matches()[request];
    if (match.fallbacks)
        return *match.fallbacks;
    std::vector<Fallback> list;
    FcPattern* pattern = basePattern(request);
    FcPattern* defaults = FcPatternCreate();
    FcDefaultSubstitute(defaults);
    FcChar8* lang = nullptr;
    if (FcPatternGetString(defaults, FC_LANG, 0, &lang) == FcResultMatch && lang)
        FcPatternAddString(pattern, FC_LANG, lang);
    FcPatternDestroy(defaults);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted) {
        std::vector<std::string> seen{asciiLowered(request.family)};
        for (int i = 0; i < sorted->nfont; ++i) {
            FcChar8* family = nullptr;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family)
                continue;
            const std::string name = reinterpret_cast<const char*>(family);
            const std::string folded = asciiLowered(name);
            if (std::find(seen.begin(), seen.end(), folded) != seen.end())
                continue;
            seen.push_back(folded);
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
                continue;
            list.push_back({name, FcCharSetCopy(charset)});
        }
        FcFontSetDestroy(sorted);
    }
    match.fallbacks = std::move(list);
    return *match.fallbacks;
}

// Vertical metrics in 26.6, before rounding to pixels.
struct FixedMetrics {
    long ascent = 0;
    long descent = 0;
    long leading = 0;
    long underline = 0;
    long thickness = 64;
};

// One glyph's advance and, once drawn, its mono bitmap (a byte a pixel).
struct Glyph {
    int advance = 0;  // whole pixels
    bool rendered = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> bits;
};

// ---- One text path's faces ----

// A face at one pixel size, with what Qt synthesizes for it.
struct SizedFace {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    int pixelSize = 0;
    bool embolden = false;
    bool oblique = false;
    bool outlines = false;  // drawn as unhinted outlines
    hb_font_t* hbFont = nullptr;
    std::unordered_map<unsigned, Glyph> glyphs;
    std::size_t cachedBytes = 0;
    std::optional<FixedMetrics> fixedMetrics;

    const FixedMetrics& metrics();

    ~SizedFace() {
        if (hbFont)
            hb_font_destroy(hbFont);
        if (size)
            FT_Done_Size(size);
    }

    void activate() const { FT_Activate_Size(size); }

    FT_Int32 loadFlags() const {
        return FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH |
               (outlines ? (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) : FT_LOAD_TARGET_MONO);
    }

    // Loads the glyph into the face's slot with Qt's synthesis.
    bool load(unsigned index) {
        activate();
        if (FT_Load_Glyph(face, index, loadFlags()) != 0)
            return false;
        if (embolden)
            FT_GlyphSlot_Embolden(face->glyph);
        if (oblique)
            FT_GlyphSlot_Oblique(face->glyph);
        return true;
    }

    Glyph& glyph(unsigned index) {
        auto it = glyphs.find(index);
        if (it != glyphs.end())
            return it->second;
        if (cachedBytes > kGlyphCacheBytes) {
            glyphs.clear();
            cachedBytes = 0;
        }
        Glyph g;
        if (load(index))
            g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        cachedBytes += sizeof(Glyph) + 16;
        return glyphs.emplace(index, std::move(g)).first->second;
    }

    // The mono bitmap of a glyph below the outline size.
    const Glyph& rendered(unsigned index) {
        Glyph& g = glyph(index);
        if (g.rendered)
            return g;
        g.rendered = true;
        if (!load(index))
            return g;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.bits.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
            for (int c = 0; c < g.width; ++c) {
                const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                    ? (src[c >> 3] & (0x80 >> (c & 7))) != 0
                                    : src[c] >= 128;
                g.bits[static_cast<std::size_t>(r) * g.width + c] = on;
            }
        }
        cachedBytes += g.bits.size();
        return g;
    }
};

hb_position_t advanceOf(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
    auto* sized = static_cast<SizedFace*>(data);
    return sized->glyph(glyph).advance * 64;
}

hb_font_funcs_t* advanceFuncs() {
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advance_func(f, advanceOf, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

bool hasTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

FixedMetrics fixedMetricsOf(const SizedFace& sized) {
    sized.activate();
    FT_Face face = sized.face;
    const FT_Size_Metrics& m = face->size->metrics;
    FixedMetrics out;
    out.ascent = m.ascender;
    out.descent = -m.descender;
    out.leading = m.height - m.ascender + m.descender;
    const bool bitmaps = hasTable(face, TTAG_EBLC) || hasTable(face, TTAG_CBLC) || hasTable(face, TTAG_sbix);
    if (FT_IS_SFNT(face) && !bitmaps && face->units_per_EM > 0) {
        const int upem = face->units_per_EM;
        const int px = sized.pixelSize;
        if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
            hhea && (hhea->Ascender != 0 || hhea->Descender != 0)) {
            out.ascent = scaleUnits(hhea->Ascender, px, upem);
            out.descent = -scaleUnits(hhea->Descender, px, upem);
            out.leading = scaleUnits(hhea->Line_Gap, px, upem);
        }
        // OS/2 overrides: its typographic metrics when the face asks for
        // them, else its Windows ascent and descent (the line gap stays).
        constexpr unsigned kUseTypoMetrics = 0x80;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF) {
            if (os2->fsSelection & kUseTypoMetrics) {
                if (os2->sTypoAscender != 0 || os2->sTypoDescender != 0) {
                    out.ascent = scaleUnits(os2->sTypoAscender, px, upem);
                    out.descent = -scaleUnits(os2->sTypoDescender, px, upem);
                    out.leading = scaleUnits(os2->sTypoLineGap, px, upem);
                }
            } else if (os2->usWinAscent != 0 || os2->usWinDescent != 0) {
                out.ascent = scaleUnits(os2->usWinAscent, px, upem);
                out.descent = scaleUnits(os2->usWinDescent, px, upem);
            }
        }
    }
    if (FT_IS_SCALABLE(face)) {
        const long thickness = FT_MulFix(face->underline_thickness, m.y_scale);
        const long centre = -FT_MulFix(face->underline_position, m.y_scale);
        out.underline = centre - thickness / 2;
        out.thickness = std::max(64L, thickness);
    }
    return out;
}

const FixedMetrics& SizedFace::metrics() {
    if (!fixedMetrics)
        fixedMetrics = fixedMetricsOf(*this);
    return *fixedMetrics;
}

TextMetrics wholeMetrics(const FixedMetrics& f) {
    TextMetrics t;
    t.ascent = round26(f.ascent);
    t.descent = round26(f.descent);
    t.lineSpacing = round26(f.leading) + t.ascent + t.descent;
    t.underlinePosition = round26(f.underline);
    t.strikeOutPosition = -std::max(1, t.ascent / 3);
    t.lineThickness = round26(f.thickness);
    return t;
}

struct FontKey {
    Request request;
    int height = 0;
    auto operator<=>(const FontKey&) const = default;
};

FontKey keyOf(const TFont& font) {
    return {{fontFamilyOf(font.Name), font.Bold, font.Italic, font.Pitch == TFontPitch::fpFixed},
            font.Height};
}

// A shaped glyph on the baseline, x in 26.6 from the text's origin.
struct Placed {
    SizedFace* face = nullptr;
    unsigned index = 0;
    long x = 0;
    long y = 0;
};

// A run of glyphs from one face, from x to x + advance (26.6).
struct Run {
    SizedFace* face = nullptr;
    long x = 0;
    long advance = 0;
};

// A font as this text path resolved it.
struct ResolvedFont {
    Request request;
    SizedFace* primary = nullptr;
    FixedMetrics fixed;
    TextMetrics metrics;
    std::unordered_map<char32_t, SizedFace*> charFaces;  // characters the primary face lacks
};

}  // namespace

struct TextPath::Faces {
    FT_Library library = nullptr;
    std::map<FaceFile, FT_Face> opened;  // nullptr: the file would not open
    // Each face's own size, active whenever this text path is not at work:
    // a writer that sizes a shaped text's face (cairo does) changes that
    // size, never the ones the glyph caches were made at.
    std::map<FT_Face, FT_Size> ownSizes;

    void restoreSizes() {
        for (const auto& [face, size] : ownSizes)
            FT_Activate_Size(size);
    }
    std::map<std::tuple<FaceFile, int, bool, bool>, std::unique_ptr<SizedFace>> sized;
    std::map<FontKey, std::unique_ptr<ResolvedFont>> fonts;
    std::optional<std::tuple<FontKey, std::string, int>> lastMeasured;

    ~Faces() {
        fonts.clear();
        sized.clear();
        for (auto& [file, face] : opened)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    FT_Face open(const FaceFile& file) {
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        auto it = opened.find(file);
        if (it != opened.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        if (face && !face->charmap)
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        opened.emplace(file, face);
        if (face)
            ownSizes.emplace(face, face->size);
        return face;
    }

    // The face matched for a request; fontconfig is asked again when an
    // earlier run's answer does not open.
    std::optional<FaceFile> openableFace(const Request& request) {
        std::optional<FaceFile> file = matchFace(request);
        if (file && !open(*file))
            file = matchFace(request, Asking::FontconfigOnly);
        return file;
    }

    // The face of `file` at `pixels`, synthesized as the request asks.
    SizedFace* sizedFace(const FaceFile& file, int pixels, const Request& request) {
        FT_Face face = open(file);
        if (!face)
            return nullptr;
        bool embolden = false;
        if (request.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD) && !FT_IS_FIXED_WIDTH(face) &&
            pixels <= kMaxEmboldenedPixelSize)
            if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                os2 && os2->usWeightClass < 700)
                embolden = true;
        const bool oblique = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        auto key = std::make_tuple(file, pixels, embolden, oblique);
        auto it = sized.find(key);
        if (it != sized.end())
            return it->second.get();
        auto s = std::make_unique<SizedFace>();
        s->face = face;
        if (FT_New_Size(face, &s->size) != 0)
            return nullptr;
        FT_Activate_Size(s->size);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
            return nullptr;
        s->pixelSize = pixels;
        s->embolden = embolden;
        s->oblique = oblique;
        s->outlines = pixels > kOutlinePixelSize;
        hb_font_t* parent = hb_ft_font_create_referenced(face);
        s->hbFont = hb_font_create_sub_font(parent);
        hb_font_destroy(parent);
        hb_font_set_funcs(s->hbFont, advanceFuncs(), s.get(), nullptr);
        hb_font_set_scale(s->hbFont, pixels * 64, pixels * 64);
        hb_font_set_ppem(s->hbFont, static_cast<unsigned>(pixels), static_cast<unsigned>(pixels));
        return sized.emplace(std::move(key), std::move(s)).first->second.get();
    }

    ResolvedFont* resolve(const TFont& font) {
        const FontKey key = keyOf(font);
        auto it = fonts.find(key);
        if (it != fonts.end())
            return it->second.get();
        if (fonts.size() >= kMaxFonts) {
            fonts.clear();
            lastMeasured.reset();
        }
        auto resolved = std::make_unique<ResolvedFont>();
        resolved->request = key.request;
        const std::optional<FaceFile> file = openableFace(key.request);
        if (file) {
            const int pixels = fontPixelSize(font.Height, [&] {
                SizedFace* probe = sizedFace(*file, kCellProbePixels, key.request);
                if (!probe)
                    return 0.0;
                const FixedMetrics m = fixedMetricsOf(*probe);
                return (m.ascent + m.descent) / 64.0;
            });
            resolved->primary = sizedFace(*file, pixels, key.request);
            if (resolved->primary) {
                resolved->fixed = resolved->primary->metrics();
                resolved->metrics = wholeMetrics(resolved->fixed);
            }
        }
        return fonts.emplace(key, std::move(resolved)).first->second.get();
    }

    // The face a character is drawn from: the font's own, else the first
    // fallback family that has it, else the font's own (its missing glyph).
    SizedFace* faceFor(ResolvedFont& font, char32_t c) {
        SizedFace* primary = font.primary;
        if (FT_Get_Char_Index(primary->face, c) != 0 || c < 0x20 || (c >= 0x7F && c < 0xA0))
            return primary;
        auto it = font.charFaces.find(c);
        if (it != font.charFaces.end())
            return it->second;
        if (font.charFaces.size() >= kMaxCharFaces)
            font.charFaces.clear();
        SizedFace* chosen = primary;
        for (const Fallback& fallback : fallbacksOf(font.request)) {
            if (!FcCharSetHasChar(fallback.charset, c))
                continue;
            Request request = font.request;
            request.family = fallback.family;
            const std::optional<FaceFile> file = openableFace(request);
            if (!file)
                continue;
            SizedFace* face = sizedFace(*file, primary->pixelSize, request);
            if (face && FT_Get_Char_Index(face->face, c) != 0) {
                chosen = face;
                break;
            }
        }
        font.charFaces.emplace(c, chosen);
        return chosen;
    }

    // The text shaped run by run of faces; returns the advance in 26.6.
    long layout(ResolvedFont& font, std::string_view text, std::vector<Placed>* placed,
                std::vector<Run>* runs = nullptr) {
        if (!font.primary || text.empty())
            return 0;
        const std::vector<char32_t> chars = decodeUtf8(text);
        std::vector<SizedFace*> faces(chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i)
            faces[i] = faceFor(font, chars[i]);
        long pen = 0;
        hb_buffer_t* buffer = hb_buffer_create();
        std::size_t start = 0;
        while (start < chars.size()) {
            // A line break takes no room on a line of its own; a tab runs
            // to the next stop, as in a Qt text layout, and is neither
            // underlined nor struck out.
            if (isLineBreak(chars[start]) || chars[start] == '\t') {
                if (chars[start] == '\t')
                    pen = (pen / kTabStop + 1) * kTabStop;
                ++start;
                continue;
            }
            std::size_t end = start + 1;
            while (end < chars.size() && faces[end] == faces[start] && !isLineBreak(chars[end]) &&
                   chars[end] != '\t')
                ++end;
            SizedFace* face = faces[start];
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(chars.data()),
                                static_cast<int>(chars.size()), static_cast<unsigned>(start),
                                static_cast<int>(end - start));
            hb_buffer_guess_segment_properties(buffer);
            face->activate();
            hb_shape(face->hbFont, buffer, nullptr, 0);
            const long runStart = pen;
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned i = 0; i < count; ++i) {
                if (placed)
                    placed->push_back(
                        {face, infos[i].codepoint, pen + positions[i].x_offset, -positions[i].y_offset});
                pen += roundFixed(positions[i].x_advance);
            }
            if (runs)
                runs->push_back({face, runStart, pen - runStart});
            start = end;
        }
        hb_buffer_destroy(buffer);
        return pen;
    }
};

namespace {

void fillRect(RasterImage& image, long x0, long y0, long x1, long y1, std::uint32_t pixel) {
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, static_cast<long>(image.width));
    y1 = std::min(y1, static_cast<long>(image.height));
    for (long y = y0; y < y1; ++y) {
        std::uint32_t* row = image.row(static_cast<int>(y));
        for (long x = x0; x < x1; ++x)
            row[x] = pixel;
    }
}

// A horizontal line as Qt strokes it aliased with a flat cap: the rows
// whose centres lie in [y - width/2, y + width/2).
void drawLine(RasterImage& image, long x0, long x1, double y, double width, std::uint32_t pixel) {
    const double top = y - width / 2;
    const double bottom = y + width / 2;
    const long first = static_cast<long>(std::ceil(top - 0.5));
    const long last = static_cast<long>(std::ceil(bottom - 0.5));
    fillRect(image, x0, first, x1, std::max(last, first + 1), pixel);
}

// An outline (the glyph in the face's slot) filled over the part of the
// image it covers, its origin at (originX, baseline); only that part is
// rasterized, so a huge glyph costs no more than the picture.
void drawOutline(FT_Library library, FT_Outline& outline, long originX, long baseline, RasterImage& image,
                 std::uint32_t pixel) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const long left = std::max(originX + (box.xMin >> 6), 0L);
    const long right = std::min(originX + ((box.xMax + 63) >> 6), static_cast<long>(image.width));
    const long top = std::max(baseline - ((box.yMax + 63) >> 6), 0L);
    const long bottom = std::min(baseline - (box.yMin >> 6), static_cast<long>(image.height));
    if (left >= right || top >= bottom)
        return;
    const int width = static_cast<int>(right - left);
    const int rows = static_cast<int>(bottom - top);
    const int pitch = (width + 7) / 8;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(pitch) * rows, 0);
    FT_Bitmap bitmap{};
    bitmap.width = static_cast<unsigned>(width);
    bitmap.rows = static_cast<unsigned>(rows);
    bitmap.pitch = pitch;
    bitmap.buffer = buffer.data();
    bitmap.num_grays = 2;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    FT_Outline_Translate(&outline, (originX - left) * 64, (bottom - baseline) * 64);
    if (FT_Outline_Get_Bitmap(library, &outline, &bitmap) != 0)
        return;
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* row = image.row(static_cast<int>(top) + r);
        const unsigned char* src = buffer.data() + static_cast<std::size_t>(r) * pitch;
        for (int c = 0; c < width; ++c)
            if (src[c >> 3] & (0x80 >> (c & 7)))
                row[left + c] = pixel;
    }
}

}  // namespace

namespace {

// Runs `done` when the scope ends: each call hands the faces back in
// their own sizes.
template <typename Done>
struct AtExit {
    Done done;
    ~AtExit() { done(); }
};
template <typename Done>
AtExit(Done) -> AtExit<Done>;

}  // namespace

TextPath::TextPath() : m_faces(std::make_unique<Faces>()) {}
TextPath::~TextPath() = default;

TextMetrics TextPath::metrics(const TFont& font) {
    const AtExit restored{[this] { m_faces->restoreSizes(); }};
    return m_faces->resolve(font)->metrics;
}

int TextPath::advance(const TFont& font, std::string_view text) {
    const AtExit restored{[this] { m_faces->restoreSizes(); }};
    const FontKey key = keyOf(font);
    auto& last = m_faces->lastMeasured;
    if (last && std::get<0>(*last) == key && std::get<1>(*last) == text)
        return std::get<2>(*last);
    ResolvedFont* resolved = m_faces->resolve(font);
    const int width = round26(m_faces->layout(*resolved, text, nullptr));
    last.emplace(key, std::string(text), width);
    return width;
}

void TextPath::draw(const TFont& font, std::string_view text, int x, int y, TColor ink, RasterImage& image) {
    const AtExit restored{[this] { m_faces->restoreSizes(); }};
    if (image.isNull() || text.empty())
        return;
    ResolvedFont* resolved = m_faces->resolve(font);
    if (!resolved->primary)
        return;
    std::vector<Placed> placed;
    std::vector<Run> runs;
    m_faces->layout(*resolved, text, &placed, &runs);
    const std::uint32_t pixel = opaquePixel(ink);
    const long baseline = static_cast<long>(y) + resolved->metrics.ascent;
    for (const Placed& p : placed) {
        const long gx = x + (p.x >> 6);
        const long gy = baseline + round26(p.y);
        SizedFace& face = *p.face;
        if (face.outlines) {
            if (face.load(p.index) && face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
                drawOutline(m_faces->library, face.face->glyph->outline, gx, gy, image, pixel);
            continue;
        }
        const Glyph& g = face.rendered(p.index);
        for (int r = 0; r < g.rows; ++r) {
            const long iy = gy - g.top + r;
            if (iy < 0 || iy >= image.height)
                continue;
            std::uint32_t* row = image.row(static_cast<int>(iy));
            for (int c = 0; c < g.width; ++c) {
                const long ix = gx + g.left + c;
                if (ix >= 0 && ix < image.width && g.bits[static_cast<std::size_t>(r) * g.width + c])
                    row[ix] = pixel;
            }
        }
    }
    if (!font.Underline && !font.StrikeOut)
        return;
    // Each run's lines in its own face's measures, as Qt draws a run of a
    // fallback face.
    for (const Run& run : runs) {
        const FixedMetrics& f = run.face->metrics();
        const double thickness = f.thickness / 64.0;
        const long x0 = x + (run.x >> 6);
        const long x1 = x + ((run.x + run.advance) >> 6);
        if (font.Underline) {
            // Below the glyphs by at least a pixel, but inside the descent.
            const double offset = f.underline / 64.0;
            double adjusted = std::ceil(offset) + 0.5;
            if (offset <= f.descent / 64.0)
                adjusted = std::min(adjusted, f.descent / 64.0 - 0.5);
            drawLine(image, x0, x1, static_cast<double>(baseline) + adjusted, thickness, pixel);
        }
        if (font.StrikeOut)
            drawLine(image, x0, x1, static_cast<double>(baseline) - f.ascent / 64.0 / 3.0, thickness, pixel);
    }
}

ShapedText TextPath::shape(const TFont& font, std::string_view text) {
    const AtExit restored{[this] { m_faces->restoreSizes(); }};
    ShapedText shaped;
    ResolvedFont* resolved = m_faces->resolve(font);
    if (!resolved->primary)
        return shaped;
    std::vector<Placed> placed;
    const long advance = m_faces->layout(*resolved, text, &placed);
    shaped.face = resolved->primary->face;
    shaped.pixelSize = resolved->primary->pixelSize;
    shaped.advance = round26(advance);
    shaped.metrics = resolved->metrics;
    shaped.glyphs.reserve(placed.size());
    for (const Placed& p : placed)
        shaped.glyphs.push_back({p.index, p.x / 64.0, p.y / 64.0, p.face->face});
    return shaped;
}

}  // namespace halvex
