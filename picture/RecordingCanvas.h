#pragma once
// The canvas the composition hands the engine: it paints nothing and
// records every call into a display list instead, shifted by `origin` (the
// quiet zone) and with the engine's black and white replaced by the
// picture's foreground and background.  Text is measured by the text path
// that draws it, so that the list places it where the raster draws it.

#include "Canvas.h"
#include "DisplayList.h"
#include "TextPath.h"

namespace halvex {

class RecordingCanvas : public TCanvas {
public:
    RecordingCanvas(DisplayList& list, TextPath& measurer, TPoint origin, TColor foreground,
                    TColor background);

    // An upright quadrilateral outlined with a 1-pixel pen in its own solid
    // fill colour becomes a DisplayRectangle, anything else a DisplayPolygon.
    void Polygon(const std::array<TPoint, 4>& points) override;
    void TextOut(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;

private:
    TColor mapped(TColor colour) const;
    TPoint shifted(TPoint point) const;

    DisplayList& m_list;
    TextPath& m_measurer;
    TPoint m_origin;
    TColor m_foreground;
    TColor m_background;
};

}  // namespace halvex
