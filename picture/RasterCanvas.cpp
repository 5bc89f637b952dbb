#include "RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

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

namespace {

struct Point {
    double x = 0;
    double y = 0;
};
using Quad = std::array<Point, 4>;

// The pixels of one row whose centres a convex quadrilateral holds: the
// first and one past the last column, or an empty span.
std::pair<long long, long long> spanOf(const Quad& quad, double centreY) {
    double low = 0, high = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const Point& a = quad[i];
        const Point& b = quad[(i + 1) % quad.size()];
        if ((a.y <= centreY) == (b.y <= centreY))
            continue;
        const double x = a.x + (centreY - a.y) * (b.x - a.x) / (b.y - a.y);
        if (crossings++ == 0)
            low = high = x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    if (crossings < 2)
        return {0, 0};
    // Column c's centre is c + 0.5; it is in when low <= c + 0.5 < high.
    return {static_cast<long long>(std::ceil(low - 0.5)), static_cast<long long>(std::ceil(high - 0.5))};
}

// The quadrilateral with each edge moved `distance` outward (inward when
// negative), corners mitred; nullopt when an edge has no length or two
// meet in a line, which the caller draws otherwise.
std::optional<Quad> offsetQuad(const Quad& quad, double distance) {
    Point centre;
    for (const Point& p : quad) {
        centre.x += p.x / 4;
        centre.y += p.y / 4;
    }
    std::array<Point, 4> normals;
    std::array<double, 4> offsets;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const Point& a = quad[i];
        const Point& b = quad[(i + 1) % quad.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        if (length < 1e-9)
            return std::nullopt;
        Point n{dy / length, -dx / length};
        if (n.x * (centre.x - a.x) + n.y * (centre.y - a.y) > 0)
            n = {-n.x, -n.y};  // pointing away from the inside
        normals[i] = n;
        offsets[i] = n.x * a.x + n.y * a.y + distance;
    }
    Quad out;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const std::size_t before = (i + quad.size() - 1) % quad.size();
        const Point& n1 = normals[before];
        const Point& n2 = normals[i];
        const double det = n1.x * n2.y - n1.y * n2.x;
        if (std::fabs(det) < 1e-9)
            return std::nullopt;
        out[i] = {(offsets[before] * n2.y - n1.y * offsets[i]) / det,
                  (n1.x * offsets[i] - offsets[before] * n2.x) / det};
    }
    return out;
}

}  // namespace

void RasterCanvas::Polygon(const std::array<TPoint, 4>& points) {
    // Every edge upright or level, in whichever order the corners come
    // (bars turned by a quarter come the other way round).
    bool upright = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % points.size()];
        upright = upright && (a.X == b.X || a.Y == b.Y);
    }
    if (upright && Pen.Width == 1 && Brush.Style() == TBrushStyle::bsSolid && Pen.Color == Brush.Color()) {
        int left = points[0].X, right = left, top = points[0].Y, bottom = top;
        for (const TPoint& p : points) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        fillRectangle(left, top, right, bottom, Pen.Color);
        return;
    }
    finishBars();
    // A corner (X, Y) is the centre of pixel (X, Y): the pen, half its width
    // each side of the edges, covers the quadrilateral grown by that much,
    // the brush what lies inside the pen.  So side-by-side bars tile the
    // picture: no row of pixels between them is left out, none is painted
    // twice.
    Quad quad;
    for (std::size_t i = 0; i < points.size(); ++i)
        quad[i] = {points[i].X + 0.5 + m_origin.X, points[i].Y + 0.5 + m_origin.Y};
    const bool brush = Brush.Style() == TBrushStyle::bsSolid;
    const double halfPen = Pen.Width > 0 ? Pen.Width / 2.0 : 0.0;
    const std::optional<Quad> outer = offsetQuad(quad, halfPen);
    const std::optional<Quad> inner = Pen.Width > 0 ? offsetQuad(quad, -halfPen) : outer;
    if (!outer) {
        // No area (a bar of no width): its outline is all there is.
        if (Pen.Width > 0)
            for (std::size_t i = 0; i < points.size(); ++i)
                drawLine(points[i], points[(i + 1) % points.size()], Pen.Width, opaquePixel(Pen.Color));
        return;
    }
    double top = (*outer)[0].y, bottom = top;
    for (const Point& p : *outer) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const long long firstRow = std::max<long long>(static_cast<long long>(std::floor(top)), 0);
    const long long lastRow =
        std::min<long long>(static_cast<long long>(std::ceil(bottom)), m_image.height - 1LL);
    const std::uint32_t penPixel = opaquePixel(Pen.Color);
    const std::uint32_t brushPixel = opaquePixel(Brush.Color());
    if (Pen.Width > 0) {
        // The pen also takes the pixels the outline reaches with the corners
        // taken as pixel corners rather than centres, half a pixel up and to
        // the left, as Qt's raster does: turned bars then meet where their
        // rounded corners would leave a pixel between them.
        Quad shifted = quad;
        for (Point& p : shifted) {
            p.x -= 0.5;
            p.y -= 0.5;
        }
        if (const std::optional<Quad> reach = offsetQuad(shifted, halfPen))
            for (long long y = firstRow; y <= lastRow; ++y) {
                const auto [a, b] = spanOf(*reach, static_cast<double>(y) + 0.5);
                if (a < b)
                    fillSpan(y, a, b - 1, penPixel);
            }
    }
    for (long long y = firstRow; y <= lastRow; ++y) {
        const double centre = static_cast<double>(y) + 0.5;
        const auto [a, b] = spanOf(*outer, centre);
        if (a >= b)
            continue;
        const auto [c, d] = inner ? spanOf(*inner, centre) : std::pair<long long, long long>{0, 0};
        const bool hollow = c >= d;
        if (Pen.Width > 0) {
            if (brush && !hollow) {
                fillSpan(y, a, c - 1, penPixel);
                fillSpan(y, d, b - 1, penPixel);
            } else if (hollow) {
                fillSpan(y, a, b - 1, penPixel);
            } else {
                fillSpan(y, a, std::min(b, c) - 1, penPixel);
                fillSpan(y, std::max(a, d), b - 1, penPixel);
            }
        }
        if (brush && !hollow)
            fillSpan(y, c, d - 1, brushPixel);
        else if (brush && Pen.Width == 0)
            fillSpan(y, a, b - 1, brushPixel);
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
