#include "Rendering.h"

#include <QPainter>

#include <string>

#include "FontMapping.h"
#include "QtCanvas.h"
#include "Utf8.h"

namespace {

// Replays the items on the engine's canvas over Qt.
class Replay {
public:
    Replay(QtCanvas& canvas, const DisplayList& list, RenderTarget target)
        : m_canvas(canvas), m_background(list.background), m_vector(target == RenderTarget::Vector) {}

    void operator()(const DisplayRectangle& bar) {
        if (m_vector && bar.colour == m_background)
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
        if (!m_vector) {
            m_canvas.drawText(text.x, text.y, text.text, text.width);
            return;
        }
        // A vector file holds characters, not pixels: the controls (such as
        // GS1's group separator) are left out rather than passed on as
        // glyphs a reader may refuse.
        m_canvas.drawText(text.x, text.y, withoutControlCharacters(text.text), text.width);
    }

private:
    QtCanvas& m_canvas;
    TColor m_background;
    bool m_vector;
};

}  // namespace

void paintDisplayList(const DisplayList& list, QPainter& painter, RenderTarget target,
                      FontMeasurer* measurer) {
    painter.fillRect(QRect(0, 0, list.width, list.height), QColor::fromRgb(toQRgb(list.background)));
    QtCanvas canvas(painter,
                    target == RenderTarget::Vector ? QtCanvas::Device::Vector : QtCanvas::Device::Raster,
                    measurer);
    Replay replay(canvas, list, target);
    for (const DisplayItem& item : list.items)
        std::visit(replay, item);
}

QImage renderImage(const DisplayList& list, FontMeasurer* measurer) {
    QImage image(list.width, list.height, QImage::Format_RGB32);
    if (image.isNull())
        throw EBarcodeError("Not enough memory for a picture of " + std::to_string(list.width) + " x " +
                            std::to_string(list.height) + " pixels.");
    QPainter painter(&image);
    paintDisplayList(list, painter, RenderTarget::Raster, measurer);
    return image;
}
