#pragma once
// A composed picture's drawing as data: what to paint, in picture pixels,
// in painting order over the background.  Colours are final (the picture's
// foreground and background already put in for the engine's black and
// white).  A raster writer, a vector writer or a printer paints from it;
// tests read it.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Barcode.h"
#include "Font.h"

namespace halvex {

// An axis-aligned bar or space: the pixels [left, right] x [top, bottom].
struct DisplayRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    TColor colour = clBlack;
    bool operator==(const DisplayRectangle&) const = default;
};

// A quadrilateral (a rotated bar): filled unless `filled` is false, and
// outlined with a pen `outlineWidth` pixels wide (none for 0) that includes
// both end points of every edge, as on the engine's canvas.
struct DisplayPolygon {
    std::array<TPoint, 4> points{};
    TColor fill = clBlack;
    bool filled = true;
    TColor outline = clBlack;
    int outlineWidth = 1;
    bool operator==(const DisplayPolygon&) const = default;
};

// One line of text with its top-left corner at (x, y), in `font` (whose
// Color is the ink).  With a `box` colour the text's box, `width` (its
// advance) by the font's ascent plus descent, is painted first.
struct DisplayText {
    int x = 0;
    int y = 0;
    std::string text;  // UTF-8
    TFont font;
    std::optional<TColor> box;
    int width = 0;
    bool operator==(const DisplayText&) const = default;
};

using DisplayItem = std::variant<DisplayRectangle, DisplayPolygon, DisplayText>;

struct DisplayList {
    int width = 0;  // the picture, filled with `background` before the items
    int height = 0;
    TColor background = clWhite;
    std::vector<DisplayItem> items;
};

}  // namespace halvex
