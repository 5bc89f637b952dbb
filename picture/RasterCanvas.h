#pragma once
// The engine's canvas over our own raster: bars and shapes painted by our
// code, text by the text path.  Drawing is aliased and follows the raster
// rules the engine's geometry is written for: a polygon's inside (the
// pixels whose centres it holds) is filled with the brush and its outline
// drawn with the pen, both end points of every edge included, so an
// upright bar with corners (x, 0) and (x + w - 1, h) covers the columns
// x .. x + w - 1 and the rows 0 .. h.  TextOut paints the text's box
// (advance width x ascent + descent) in a solid brush's colour before the
// characters.

#include <optional>

#include "Canvas.h"
#include "RasterImage.h"
#include "TextPath.h"

namespace halvex {

class RasterCanvas : public TCanvas {
public:
    // Draws on `image`, shifted by `origin`; both, and `text` when given,
    // must outlive the canvas.
    explicit RasterCanvas(RasterImage& image, TextPath* text = nullptr, TPoint origin = {});
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    void Polygon(const std::array<TPoint, 4>& points) override;
    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;

    // The pixels [left, right] x [top, bottom] in `colour`: what Polygon
    // paints for an upright bar outlined in its own fill colour.
    void fillRectangle(int left, int top, int right, int bottom, TColor colour);
    // TextOut with the text's advance width known already.
    void drawText(int x, int y, std::string_view text, int width);

private:
    // Rows below the first of a run of side-by-side bars are copies of it,
    // made when the run ends: by every other drawing and at the end.
    void finishBars();
    void fillSpan(long long y, long long x0, long long x1, std::uint32_t pixel);
    void drawLine(TPoint from, TPoint to, int width, std::uint32_t pixel);

    RasterImage& m_image;
    TextPath m_ownText;
    TextPath* m_text;
    TPoint m_origin;
    struct BarRun {
        int left, right, top, bottom;
    };
    std::optional<BarRun> m_run;
};

}  // namespace halvex
