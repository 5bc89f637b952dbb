#pragma once
// A display list replayed on a canvas of the engine, item by item in
// painting order: our raster (RasterCanvas) and Qt's painter (QtCanvas,
// for printing) draw a picture through the very same calls.  The canvas
// has TCanvas's drawing state and Polygon, and fillRectangle and drawText
// with the text's width known.

#include <string>
#include <type_traits>
#include <variant>

#include "Canvas.h"
#include "DisplayList.h"
#include "Utf8.h"

namespace halvex {

struct ReplayOptions {
    // Leave out rectangles of the background's colour: a page that has the
    // background painted already.
    bool leaveOutBackground = false;
    // Text without its control characters (such as GS1's group separator):
    // a page holds characters, and a reader or printer may refuse those.
    bool withoutControls = false;
};

template <typename Canvas>
void replayDisplayList(const DisplayList& list, Canvas& canvas, ReplayOptions options = {}) {
    const auto draw = [&](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, DisplayRectangle>) {
            if (!options.leaveOutBackground || item.colour != list.background)
                canvas.fillRectangle(item.left, item.top, item.right, item.bottom, item.colour);
        } else if constexpr (std::is_same_v<Item, DisplayPolygon>) {
            canvas.Pen = TPen{item.outline, item.outlineWidth};
            canvas.Brush.SetColor(item.fill);
            if (!item.filled)
                canvas.Brush.SetStyle(TBrushStyle::bsClear);
            canvas.Polygon(item.points);
        } else {
            canvas.Font = item.font;
            if (item.box)
                canvas.Brush.SetColor(*item.box);
            else
                canvas.Brush.SetStyle(TBrushStyle::bsClear);
            if (options.withoutControls)
                canvas.drawText(item.x, item.y, withoutControlCharacters(item.text), item.width);
            else
                canvas.drawText(item.x, item.y, item.text, item.width);
        }
    };
    for (const DisplayItem& item : list.items)
        std::visit(draw, item);
}

}  // namespace halvex
