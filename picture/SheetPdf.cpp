#include "SheetPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "PagePicture.h"
#include "PdfWriter.h"

std::string encodeSheetPdf(const LabelRun& run) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Halvex Barcode"));
        pdf.setTitle(QString::fromStdString(run.labelTemplate.name));
        // One painter unit a dot: pictures composed in dots are drawn 1:1.
        pdf.setResolution(run.picture.dpi);
        // Paper sizes are named upright; a roll label wider than high is one
        // turned on its side.
        const double width = run.paperWidth(), height = run.paperHeight();
        const bool landscape = width > height;
        const QPageSize paper(QSizeF(landscape ? height : width, landscape ? width : height),
                              QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        pdf.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        const double dotsPerMm = run.picture.dpi / kMillimetresPerInch;
        int page = 0;
        for (const PlacedLabel& label : run.labels) {
            for (; page < label.page; ++page)
                pdf.newPage();
            drawPictureAt(painter, labelInputs(run, label), QPointF(label.x * dotsPerMm, label.y * dotsPerMm),
                          1.0);
        }
    }
    // Qt gives the page whole points; the paper is exactly its size.
    return withExactPageSize(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             run.paperWidth() * kPointsPerMillimetre,
                             run.paperHeight() * kPointsPerMillimetre);
}
