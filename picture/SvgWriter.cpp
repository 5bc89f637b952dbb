#include "SvgWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "TextPath.h"
#include "Utf8.h"

namespace halvex {

namespace {

// Writes the file front to back; numbers go through to_chars, which is
// what keeps a picture of a hundred bars cheap.
class SvgText {
public:
    std::string out;

    SvgText& operator<<(std::string_view text) {
        out += text;
        return *this;
    }
    SvgText& operator<<(long long v) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out.append(digits, end);
        return *this;
    }
    SvgText& operator<<(int v) { return *this << static_cast<long long>(v); }

    // `name="value"` with a leading space.
    template <typename T>
    SvgText& attribute(std::string_view name, T value) {
        return *this << " " << name << "=\"" << value << "\"";
    }

    SvgText& colour(std::string_view name, TColor c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(c & 0xFFFFFFu));
        return attribute(name, std::string_view(hex, 7));
    }

    // Text (UTF-8) as XML character data, without the controls XML has no
    // place for; bytes that are no UTF-8 become the replacement character,
    // as the picture shows them.
    void text(std::string_view utf8) {
        for (const char c : withoutControlCharacters(validUtf8(utf8))) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
            }
        }
    }
};

void rectangle(SvgText& svg, long long x, long long y, long long width, long long height) {
    svg << "<rect";
    svg.attribute("x", x).attribute("y", y).attribute("width", width).attribute("height", height);
    svg << "/>\n";
}

void polygon(SvgText& svg, const DisplayPolygon& p) {
    svg << "<polygon points=\"";
    for (std::size_t i = 0; i < p.points.size(); ++i)
        svg << (i ? " " : "") << p.points[i].X << "," << p.points[i].Y;
    svg << "\"";
    if (p.filled)
        svg.colour("fill", p.fill);
    else
        svg.attribute("fill", "none");
    if (p.outlineWidth > 0) {
        svg.colour("stroke", p.outline).attribute("stroke-width", p.outlineWidth);
        svg << " stroke-linecap=\"square\" stroke-linejoin=\"miter\"";
    }
    svg << "/>\n";
}

// The text's box first when it has one, then the text on its baseline, in
// the family and pixel size the image draws it with.
void text(SvgText& svg, const DisplayText& t, TextPath& fonts) {
    const TextMetrics metrics = fonts.metrics(t.font);
    if (t.box) {
        svg << "<g";
        svg.colour("fill", *t.box) << ">";
        rectangle(svg, t.x, t.y, t.width, metrics.ascent + metrics.descent);
        svg << "</g>\n";
    }
    svg << "<text xml:space=\"preserve\"";
    svg.attribute("x", t.x).attribute("y", static_cast<long long>(t.y) + metrics.ascent);
    svg.colour("fill", t.font.Color);
    svg << " font-family=\"";
    svg.text(fontFamilyOf(t.font.Name));
    svg << "\"";
    svg.attribute("font-size", static_cast<long long>(std::lround(fonts.shape(t.font, {}).pixelSize)));
    svg.attribute("font-weight", t.font.Bold ? 700 : 400);
    svg.attribute("font-style", t.font.Italic ? "italic" : "normal");
    if (t.font.Underline || t.font.StrikeOut)
        svg.attribute("text-decoration", t.font.Underline && t.font.StrikeOut ? "underline line-through"
                                         : t.font.Underline                   ? "underline"
                                                                              : "line-through");
    svg << ">";
    svg.text(t.text);
    svg << "</text>\n";
}

}  // namespace

std::string encodeSvg(const DisplayList& drawing, int dpi, TextPath* measurer) {
    TextPath own;
    TextPath& fonts = measurer ? *measurer : own;
    SvgText svg;
    svg.out.reserve(512 + 48 * drawing.items.size());
    char size[96];
    std::snprintf(size, sizeof size, "width=\"%.4fmm\" height=\"%.4fmm\"", drawing.width * 25.4 / dpi,
                  drawing.height * 25.4 / dpi);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" " << size << " viewBox=\"0 0 "
        << drawing.width << " " << drawing.height << "\">\n<title>Barcode</title>\n<g";
    svg.colour("fill", drawing.background) << ">\n";
    rectangle(svg, 0, 0, drawing.width, drawing.height);
    // Runs of bars of one colour share a group.
    bool inGroup = true;  // the background's
    TColor group = drawing.background;
    const auto endGroup = [&] {
        if (inGroup)
            svg << "</g>\n";
        inGroup = false;
    };
    for (const DisplayItem& item : drawing.items) {
        if (const auto* bar = std::get_if<DisplayRectangle>(&item)) {
            if (bar->colour == drawing.background)
                continue;  // the background is there already
            if (!inGroup || group != bar->colour) {
                endGroup();
                svg << "<g";
                svg.colour("fill", bar->colour) << ">\n";
                inGroup = true;
                group = bar->colour;
            }
            rectangle(svg, bar->left, bar->top, static_cast<long long>(bar->right) - bar->left + 1,
                      static_cast<long long>(bar->bottom) - bar->top + 1);
            continue;
        }
        endGroup();
        if (const auto* p = std::get_if<DisplayPolygon>(&item))
            polygon(svg, *p);
        else
            text(svg, std::get<DisplayText>(item), fonts);
    }
    endGroup();
    svg << "</svg>\n";
    return std::move(svg.out);
}

}  // namespace halvex
