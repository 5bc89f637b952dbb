#include "RecordingCanvas.h"

#include <algorithm>

#include "Rotation.h"

namespace halvex {

RecordingCanvas::RecordingCanvas(DisplayList& list, TextPath& measurer, TPoint origin, TColor foreground,
                                 TColor background)
    : m_list(list),
      m_measurer(measurer),
      m_origin(origin),
      m_foreground(foreground),
      m_background(background) {}

TColor RecordingCanvas::mapped(TColor colour) const {
    if (colour == clBlack)
        return m_foreground;
    if (colour == clWhite)
        return m_background;
    return colour;
}

TPoint RecordingCanvas::shifted(TPoint point) const {
    return TranslatePoint(point, m_origin);
}

void RecordingCanvas::Polygon(const std::array<TPoint, 4>& p) {
    // As the canvas over Qt decides it, on the points before the shift.
    const bool upright = p[0].X == p[1].X && p[2].X == p[3].X && p[0].Y == p[3].Y && p[1].Y == p[2].Y;
    if (upright && Pen.Width == 1 && Brush.Style() == TBrushStyle::bsSolid && Pen.Color == Brush.Color()) {
        const TPoint topLeft = shifted({std::min(p[0].X, p[2].X), std::min(p[0].Y, p[1].Y)});
        const TPoint bottomRight = shifted({std::max(p[0].X, p[2].X), std::max(p[0].Y, p[1].Y)});
        m_list.items.emplace_back(
            DisplayRectangle{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y, mapped(Pen.Color)});
        return;
    }
    std::array<TPoint, 4> points;
    std::transform(p.begin(), p.end(), points.begin(), [this](TPoint q) { return shifted(q); });
    m_list.items.emplace_back(DisplayPolygon{
        points, mapped(Brush.Color()), Brush.Style() == TBrushStyle::bsSolid, mapped(Pen.Color), Pen.Width});
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
    DisplayText item;
    const TPoint at = shifted({x, y});
    item.x = at.X;
    item.y = at.Y;
    item.text.assign(text);
    item.font = Font;
    item.font.Color = mapped(Font.Color);
    if (Brush.Style() == TBrushStyle::bsSolid)
        item.box = mapped(Brush.Color());
    item.width = m_measurer.advance(Font, text);
    m_list.items.emplace_back(std::move(item));
}

int RecordingCanvas::TextWidth(std::string_view text) {
    return m_measurer.advance(Font, text);
}

}  // namespace halvex
