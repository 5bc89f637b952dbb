#include "PdfWriter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "Rendering.h"

std::string encodePdf(const DisplayList& drawing, int dpi) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Halvex Barcode"));
        pdf.setTitle(QStringLiteral("Barcode"));
        pdf.setResolution(dpi);
        const QSizeF pageMM(drawing.width * 25.4 / dpi, drawing.height * 25.4 / dpi);
        pdf.setPageLayout(
            QPageLayout(QPageSize(pageMM, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        paintDisplayList(drawing, painter, RenderTarget::Vector);
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
