#include "QtPainting.h"

#include <QPainter>

#include "FontMapping.h"
#include "QtCanvas.h"
#include "Utf8.h"

namespace halvex {

namespace {

// Replays the items on the engine's canvas over Qt.
class Replay {
public:
    Replay(QtCanvas& canvas, const DisplayList& list) : m_canvas(canvas), m_background(list.background) {}

    void operator()(const DisplayRectangle& bar) {
        if (bar.colour == m_background)
            return;
        m_canvas.fillRectangle(bar.left, bar.top, bar.right, bar.bottom, bar.colour);
    }

    void operator()(const DisplayPolygon& polygon) {
        m_canvas.Pen = TPen{polygon.outline, polygon.outlineWidth};
        m_canvas.Brush.SetColor(polygon.fill);
        if (!polygon.filled)
            m_canvas.Brush.SetStyle(TBrushStyle::bsClear);
        m_canvas.Polygon(polygon.points);
    }

    void operator()(const DisplayText& text) {
        m_canvas.Font = text.font;
        if (text.box)
            m_canvas.Brush.SetColor(*text.box);
        else
            m_canvas.Brush.SetStyle(TBrushStyle::bsClear);
        // A page holds characters, not pixels: the controls (such as GS1's
        // group separator) are left out rather than passed on as glyphs a
        // printer may refuse.
        m_canvas.drawText(text.x, text.y, withoutControlCharacters(text.text), text.width);
    }

private:
    QtCanvas& m_canvas;
    TColor m_background;
};

}  // namespace

void paintDisplayList(const DisplayList& list, QPainter& painter) {
    painter.fillRect(QRect(0, 0, list.width, list.height), QColor::fromRgb(toQRgb(list.background)));
    QtCanvas canvas(painter, QtCanvas::Device::Vector);
    Replay replay(canvas, list);
    for (const DisplayItem& item : list.items)
        std::visit(replay, item);
}

}  // namespace halvex
