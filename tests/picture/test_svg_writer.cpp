// The SVG written straight from a display list, read back by Qt's XML
// parser: every item of the list is in it with the same geometry (bars as
// whole-pixel rectangles, rotated bars as polygons), text is text in the
// face, size and style the image draws it with, on the image's baseline.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QXmlStreamReader>
#include <cstdio>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Composition.h"
#include "FontMapping.h"
#include "SvgWriter.h"

using namespace halvex;

namespace {

// One start element of the SVG, flattened: its tag name, its attributes keyed by qualified name,
// and for a text element its character content. Group elements themselves are never stored.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;  // the group's fill put in
    std::string text;
};

// Reads the SVG in document order and returns every start element except g, so callers can index
// rects and texts by their position in the file. A stack of group fills follows the nesting of g
// elements: pushed at a g start, popped at its end, and the innermost one is given to any element
// without a fill of its own. A parse error fails the current test, but the elements read so far
// are still returned.
std::vector<Element> elementsOf(const std::string& svg) {
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<Element> out;
    std::vector<std::string> fills;
    while (!xml.atEnd()) {
        xml.readNext();
        // The pop happens before the start-element check, because the continue below skips every
        // end element. Once a group closes, its fill no longer reaches the elements after it.
        if (xml.isEndElement() && xml.name() == QStringLiteral("g"))
            fills.pop_back();
        if (!xml.isStartElement())
            continue;
        Element e{xml.name().toString().toStdString(), {}, {}};
        for (const QXmlStreamAttribute& a : xml.attributes())
            e.attributes[a.qualifiedName().toString().toStdString()] = a.value().toString().toStdString();
        if (e.name == "g") {
            fills.push_back(e.attributes["fill"]);
            continue;
        }
        // An element's own fill wins over the enclosing group's fill. Elements outside any group
        // keep whatever fill they had, or none.
        if (!fills.empty() && !e.attributes.count("fill"))
            e.attributes["fill"] = fills.back();
        // readElementText consumes everything up to the text's end tag and returns entities
        // decoded, so &amp; comes back as a plain &.
        if (e.name == "text")
            e.text = xml.readElementText().toStdString();
        out.push_back(e);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

std::vector<Element> named(const std::vector<Element>& elements, const std::string& name) {
    std::vector<Element> out;
    for (const Element& e : elements)
        if (e.name == name)
            out.push_back(e);
    return out;
}

// std::stoi reads only the leading integer, so "12.5" gives 12. at() throws if the attribute is
// absent, which fails the test.
int number(const Element& e, const std::string& attribute) {
    return std::stoi(e.attributes.at(attribute));
}

}  // namespace

TEST(SvgWriter, EveryItemOfTheListWithItsGeometry) {
    PictureInputs inputs;
    // The value and line hold &, < and quotes, so the file must escape them and the reader must
    // give them back unchanged.
    inputs.value = "A&<b";
    inputs.line1 = "Shelf \"4\"";
    inputs.line1Font.Name = "Arial";
    inputs.line1Font.Bold = true;
    inputs.line1Font.Italic = true;
    inputs.line1Font.Underline = true;
    inputs.foreground = 0x000080;
    inputs.background = 0xFFFFCC;
    inputs.modul = 2;
    inputs.quietZone = true;
    const ComposedPicture picture = composePicture(inputs);
    const std::vector<Element> svg = elementsOf(encodeSvg(picture.drawing, 300));

    const Element& root = svg.at(0);
    // The viewBox is in display-list pixels, so every item's coordinates can be compared unscaled.
    EXPECT_EQ(root.attributes.at("viewBox"),
              "0 0 " + std::to_string(picture.drawing.width) + " " + std::to_string(picture.drawing.height));
    // The physical width is in millimetres at the given dpi. For example, a drawing 600 pixels
    // wide at 300 dpi is 600 × 25.4 / 300 = 50.8.
    EXPECT_NEAR(std::stod(root.attributes.at("width")), picture.drawing.width * 25.4 / 300, 1e-4);

    // The background first, then the list's rectangles and text boxes in
    // order, each with its colour.
    const std::vector<Element> rects = named(svg, "rect");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].attributes.at("fill"), "#ffffcc");
    EXPECT_EQ(number(rects[0], "width"), picture.drawing.width);
    std::vector<Element> texts = named(svg, "text");
    // rect starts at 1 to step over the background rectangle checked above.
    std::size_t rect = 1, text = 0;
    for (const DisplayItem& item : picture.drawing.items) {
        if (const auto* bar = std::get_if<DisplayRectangle>(&item)) {
            // Bars in the background colour are not expected in the file, so they advance no
            // counter.
            if (bar->colour == inputs.background)
                continue;
            ASSERT_LT(rect, rects.size());
            const Element& r = rects[rect++];
            EXPECT_EQ(r.attributes.at("fill"), "#000080");
            EXPECT_EQ(number(r, "x"), bar->left);
            EXPECT_EQ(number(r, "y"), bar->top);
            // The list's right and bottom edges are inclusive: a bar from left 10 to right 11 is
            // written 2 wide.
            EXPECT_EQ(number(r, "width"), bar->right - bar->left + 1);
            EXPECT_EQ(number(r, "height"), bar->bottom - bar->top + 1);
        } else if (const auto* t = std::get_if<DisplayText>(&item)) {
            const QFontMetrics metrics(toQFont(t->font));
            // A boxed text is preceded by its own background-coloured rect, in list order among
            // the bars.
            if (t->box) {
                ASSERT_LT(rect, rects.size());
                const Element& box = rects[rect++];
                EXPECT_EQ(box.attributes.at("fill"), "#ffffcc");
                EXPECT_EQ(number(box, "x"), t->x);
                EXPECT_EQ(number(box, "width"), t->width);
                EXPECT_EQ(number(box, "height"), metrics.ascent() + metrics.descent());
            }
            ASSERT_LT(text, texts.size());
            const Element& e = texts[text++];
            EXPECT_EQ(e.text, t->text) << "escaped in the file, the same text read back";
            EXPECT_EQ(number(e, "x"), t->x);
            // The list's y is the text's top, while SVG places text by its baseline. For example,
            // y 40 with an ascent of 13 is written as 53.
            EXPECT_EQ(number(e, "y"), t->y + metrics.ascent()) << "the image's baseline";
            EXPECT_EQ(e.attributes.at("fill"), "#000080");
            // Both texts are expected in this family, even though the line's font asks for Arial.
            EXPECT_EQ(e.attributes.at("font-family"), "Liberation Sans");
            EXPECT_EQ(number(e, "font-size"), toQFont(t->font).pixelSize());
        }
    }
    // Every written rect must be accounted for: the background plus one per bar and one per box.
    EXPECT_EQ(rect, rects.size()) << "nothing more than the list";
    ASSERT_EQ(text, 2u);
    // The first text (the value) has normal weight. The second carries the line's bold, italic and
    // underlined font.
    EXPECT_EQ(texts[0].attributes.at("font-weight"), "400");
    EXPECT_EQ(texts[1].attributes.at("font-weight"), "700");
    EXPECT_EQ(texts[1].attributes.at("font-style"), "italic");
    EXPECT_EQ(texts[1].attributes.at("text-decoration"), "underline");
}

TEST(SvgWriter, TextIsWrittenAsTyped) {
    // Values and lines are UTF-8 and go into the file as the characters
    // typed; controls, which XML has no place for, are left out.
    PictureInputs inputs;
    inputs.symbology = MatrixSymbology::QRCode;
    inputs.value = "Склад №4 — 120 €";
    inputs.line1 = "点茗 & Grüße";
    inputs.line2 = "Caf\xC2\x85é\x1D!";
    const ComposedPicture picture = composePicture(inputs);
    const std::vector<Element> texts = named(elementsOf(encodeSvg(picture.drawing, 96)), "text");
    // The value and both lines each give one text element, in that order.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Склад №4 — 120 €");
    EXPECT_EQ(texts[1].text, "点茗 & Grüße");
    EXPECT_EQ(texts[2].text, "Café!") << "U+0085 and the group separator left out";
}

TEST(SvgWriter, RotatedBarsArePolygonsAtTheListsCorners) {
    PictureInputs inputs;
    inputs.value = "RT";
    inputs.angle = 30;
    inputs.display = false;
    const ComposedPicture picture = composePicture(inputs);
    std::vector<std::string> expected;
    for (const DisplayItem& item : picture.drawing.items)
        if (const auto* p = std::get_if<DisplayPolygon>(&item)) {
            std::string points;
            for (const TPoint& q : p->points)
                points += (points.empty() ? "" : " ") + std::to_string(q.X) + "," + std::to_string(q.Y);
            char fill[8];
            // Eight bytes hold '#', six hex digits and the terminating NUL.
            std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(p->fill));
            expected.push_back(points + " in " + (p->filled ? fill : "none"));
        }
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> written;
    for (const Element& e : named(elementsOf(encodeSvg(picture.drawing, 96)), "polygon"))
        written.push_back(e.attributes.at("points") + " in " + e.attributes.at("fill"));
    // The polygons must come out in list order with the same integer corners and fills.
    EXPECT_EQ(written, expected);
}
