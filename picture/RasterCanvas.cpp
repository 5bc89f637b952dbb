#include "RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace halvex {

RasterCanvas::RasterCanvas(RasterImage& image, TextPath* text, TPoint origin)
    : m_image(image), m_text(text ? text : &m_ownText), m_origin(origin) {}

RasterCanvas::~RasterCanvas() {
    finishBars();
}

void RasterCanvas::finishBars() {
    if (!m_run)
        return;
    const BarRun run = *m_run;
    m_run.reset();
    const std::uint32_t* first = m_image.row(run.top) + run.left;
    const std::size_t bytes = sizeof(std::uint32_t) * (static_cast<std::size_t>(run.right) - run.left + 1);
    for (int y = run.top + 1; y <= run.bottom; ++y)
        std::memcpy(m_image.row(y) + run.left, first, bytes);
}

void RasterCanvas::fillRectangle(int left, int top, int right, int bottom, TColor colour) {
    const std::uint32_t pixel = opaquePixel(colour);
    const long long x0 = std::max<long long>(static_cast<long long>(left) + m_origin.X, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(right) + m_origin.X, m_image.width - 1LL);
    const long long y0 = std::max<long long>(static_cast<long long>(top) + m_origin.Y, 0);
    const long long y1 =
        std::min<long long>(static_cast<long long>(bottom) + m_origin.Y, m_image.height - 1LL);
    if (x0 > x1 || y0 > y1)
        return;
    // A symbol's bars come left to right, side by side and mostly of one
    // height: such a run is painted in its first row, the others copied
    // from it when it ends.
    if (m_run && !(x0 == m_run->right + 1LL && y0 == m_run->top && y1 == m_run->bottom))
        finishBars();
    std::uint32_t* row = m_image.row(static_cast<int>(y0));
    std::fill(row + x0, row + x1 + 1, pixel);
    if (m_run)
        m_run->right = static_cast<int>(x1);
    else
        m_run =
            BarRun{static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0), static_cast<int>(y1)};
}

void RasterCanvas::fillSpan(long long y, long long x0, long long x1, std::uint32_t pixel) {
    if (y < 0 || y >= m_image.height)
        return;
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, m_image.width - 1LL);
    if (x0 > x1)
        return;
    std::uint32_t* row = m_image.row(static_cast<int>(y));
    std::fill(row + x0, row + x1 + 1, pixel);
}

// A line from one pixel to another, both included, a pixel a step along
// its longer axis (Bresenham); a wider pen is a square of its width at
// every step.
void RasterCanvas::drawLine(TPoint from, TPoint to, int width, std::uint32_t pixel) {
    long long x = static_cast<long long>(from.X) + m_origin.X;
    long long y = static_cast<long long>(from.Y) + m_origin.Y;
    const long long x1 = static_cast<long long>(to.X) + m_origin.X;
    const long long y1 = static_cast<long long>(to.Y) + m_origin.Y;
    const long long dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    const long long before = (width - 1) / 2, after = width / 2;
    // Points beyond the picture by more than the line's length are no
    // picture's: stop rather than walk there.
    const long long limit = static_cast<long long>(m_image.width) + m_image.height + 2LL * width;
    if ((x < -limit && x1 < -limit) || (y < -limit && y1 < -limit) || (x > limit && x1 > limit) ||
        (y > limit && y1 > limit))
        return;
    long long err = dx + dy;
    for (;;) {
        for (long long row = y - before; row <= y + after; ++row)
            fillSpan(row, x - before, x + after, pixel);
        if (x == x1 && y == y1)
            break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void RasterCanvas::Polygon(const std::array<TPoint, 4>& points) {
    const bool upright = points[0].X == points[1].X && points[2].X == points[3].X &&
                         points[0].Y == points[3].Y && points[1].Y == points[2].Y;
    if (upright && Pen.Width == 1 && Brush.Style() == TBrushStyle::bsSolid && Pen.Color == Brush.Color()) {
        fillRectangle(std::min(points[0].X, points[2].X), std::min(points[0].Y, points[1].Y),
                      std::max(points[0].X, points[2].X), std::max(points[0].Y, points[1].Y), Pen.Color);
        return;
    }
    finishBars();
    if (Brush.Style() == TBrushStyle::bsSolid) {
        // The pixels whose centres lie inside, row by row (even-odd).
        const std::uint32_t pixel = opaquePixel(Brush.Color());
        long long top = points[0].Y, bottom = points[0].Y;
        for (const TPoint& p : points) {
            top = std::min<long long>(top, p.Y);
            bottom = std::max<long long>(bottom, p.Y);
        }
        top = std::max<long long>(top + m_origin.Y, 0) - m_origin.Y;
        bottom = std::min<long long>(bottom + m_origin.Y, m_image.height - 1LL) - m_origin.Y;
        std::vector<double> crossings;
        for (long long y = top; y <= bottom; ++y) {
            const double centre = static_cast<double>(y) + 0.5;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const TPoint& a = points[i];
                const TPoint& b = points[(i + 1) % points.size()];
                if ((a.Y <= centre) == (b.Y <= centre))
                    continue;
                crossings.push_back(a.X + (centre - a.Y) * (static_cast<double>(b.X) - a.X) /
                                              (static_cast<double>(b.Y) - a.Y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const auto x0 = static_cast<long long>(std::ceil(crossings[i] - 0.5));
                const auto x1 = static_cast<long long>(std::ceil(crossings[i + 1] - 0.5)) - 1;
                if (x0 <= x1)
                    fillSpan(y + m_origin.Y, x0 + m_origin.X, x1 + m_origin.X, pixel);
            }
        }
    }
    if (Pen.Width > 0) {
        const std::uint32_t pixel = opaquePixel(Pen.Color);
        for (std::size_t i = 0; i < points.size(); ++i)
            drawLine(points[i], points[(i + 1) % points.size()], Pen.Width, pixel);
    }
}

void RasterCanvas::TextOut(int x, int y, std::string_view text) {
    drawText(x, y, text, Brush.Style() == TBrushStyle::bsSolid ? m_text->advance(Font, text) : 0);
}

void RasterCanvas::drawText(int x, int y, std::string_view text, int width) {
    finishBars();
    const long long left = static_cast<long long>(x) + m_origin.X;
    const long long top = static_cast<long long>(y) + m_origin.Y;
    if (Brush.Style() == TBrushStyle::bsSolid && width > 0) {
        const TextMetrics metrics = m_text->metrics(Font);
        const std::uint32_t pixel = opaquePixel(Brush.Color());
        const long long rows = static_cast<long long>(metrics.ascent) + metrics.descent;
        for (long long row = std::max<long long>(top, 0);
             row < std::min<long long>(top + rows, m_image.height); ++row)
            fillSpan(row, left, left + width - 1, pixel);
    }
    if (left < -(1LL << 30) || left > (1LL << 30) || top < -(1LL << 30) || top > (1LL << 30))
        return;
    m_text->draw(Font, text, static_cast<int>(left), static_cast<int>(top), Font.Color, m_image);
}

int RasterCanvas::TextWidth(std::string_view text) {
    return m_text->advance(Font, text);
}

}  // namespace halvex
