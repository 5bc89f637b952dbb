#include "SvgWriter.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "Rendering.h"

std::string encodeSvg(const DisplayList& drawing, int dpi) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(drawing.width, drawing.height));
    svg.setViewBox(QRect(0, 0, drawing.width, drawing.height));
    svg.setResolution(dpi);
    svg.setTitle(QStringLiteral("Barcode"));
    {
        QPainter painter(&svg);
        paintDisplayList(drawing, painter, RenderTarget::Vector);
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
