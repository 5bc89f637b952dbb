#include "GmDocument.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <exception>

#include "QtPainting.h"

namespace halvex {

double GmMillimetersPer(TGmUnit unit) {
    switch (unit) {
    case gmInches: return 25.4;
    case gmPoints: return 25.4 / 72.0;
    case gmMillimeters: break;
    }
    return 1.0;
}

void TGmValue::SetAsMillimeters(double value) {
    if (!std::isfinite(value) || value < 0.0)
        throw std::invalid_argument("A margin must be a length of zero or more millimetres");
    m_mm = value;
}

QString GmFillCaption(const QString& caption, int page, int numPages) {
    QString filled = caption;
    filled.replace(QStringLiteral("{PAGE}"), QString::number(page));
    filled.replace(QStringLiteral("{NUMPAGES}"), QString::number(numPages));
    return filled;
}

TGmDocument::TGmDocument() {
    Clear();
}

void TGmDocument::Clear() {
    m_pages.assign(1, TGmPage{});
    m_corePdf = nullptr;
}

int TGmDocument::AddPage() {
    m_pages.emplace_back();
    m_corePdf = nullptr;
    return PageCount();
}

TGmPage& TGmDocument::Page(int number) {
    if (number < 1 || number > PageCount())
        throw std::out_of_range("No page " + std::to_string(number) + " in the document");
    return m_pages[static_cast<std::size_t>(number - 1)];
}

const TGmPage& TGmDocument::Page(int number) const {
    return const_cast<TGmDocument*>(this)->Page(number);
}

void TGmDocument::SetPaperSizeMm(QSizeF size) {
    // A sheet larger than a few metres is a mistake, not paper.
    constexpr double largest = 5000.0;
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0.0 ||
        size.height() <= 0.0 || size.width() > largest || size.height() > largest)
        throw std::invalid_argument("The paper size must be between 0 and 5000 mm on each side");
    m_paperMm = size;
}

void TGmDocument::SetPrintPaperMm(std::optional<QSizeF> size) {
    if (size)
        SetPaperSizeMm(*size);
    m_printPaperMm = size;
}

namespace {

// A copy of `font` whose size on this painter's device is its point size on
// paper at `pixelsPerMm`.
QFont fontOnDevice(const QFont& font, const QPainter& painter, double pixelsPerMm) {
    double paperPoints = font.pointSizeF();
    if (paperPoints <= 0.0)
        paperPoints = font.pixelSize() * 72.0 / GmPicturePixelsPerInch;
    const double wantedPixels = paperPoints * (25.4 / 72.0) * pixelsPerMm;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    QFont scaled(font);
    scaled.setPointSizeF(std::max(wantedPixels * 72.0 / std::max(dpi, 1), 0.01));
    return scaled;
}

void paintLabel(QPainter& painter, const TGmLabelItem& label, double pixelsPerMm) {
    const QRectF target(label.xMm * pixelsPerMm, label.yMm * pixelsPerMm, label.wMm * pixelsPerMm,
                        label.hMm * pixelsPerMm);
    if (painter.device()->devType() == QInternal::Printer) {
        painter.drawImage(target, label.draw());
        return;
    }
    const QSize size = target.toAlignedRect().size();
    QImage& shown = *label.shown;
    if (shown.size() != size) {
        // The pages were checked when they were made; a label that fails
        // now (its image file gone) stays blank on the screen, and printing
        // says why.
        try {
            const QImage full = label.draw();
            shown = full.size() == size ? full
                                        : full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } catch (const std::exception&) {
            shown = QImage(size, QImage::Format_RGB32);
            shown.fill(Qt::white);
        }
    }
    painter.drawImage(target.topLeft(), shown);
}

}  // namespace

void TGmDocument::RenderPage(QPainter& painter, int number, double pixelsPerMm, QSizeF paper) const {
    const TGmPage& page = Page(number);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A picture that does go as an image is packed without loss: a PDF
    // writer would otherwise pick JPEG, which smears every bar edge.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (const TGmItem& item : page.items) {
        if (const auto* picture = std::get_if<TGmPictureItem>(&item)) {
            const QRectF target(picture->xMm * pixelsPerMm, picture->yMm * pixelsPerMm,
                                picture->wMm * pixelsPerMm, picture->hMm * pixelsPerMm);
            painter.drawImage(target, picture->picture);
        } else if (const auto* drawn = std::get_if<TGmDrawingItem>(&item)) {
            painter.save();
            painter.translate(drawn->xMm * pixelsPerMm, drawn->yMm * pixelsPerMm);
            const double scale = drawn->mmPerPixel * pixelsPerMm;
            painter.scale(scale, scale);
            paintDisplayList(drawn->drawing, painter);
            painter.restore();
        } else if (const auto* label = std::get_if<TGmLabelItem>(&item)) {
            paintLabel(painter, *label, pixelsPerMm);
        } else if (const auto* text = std::get_if<TGmTextItem>(&item)) {
            painter.setFont(fontOnDevice(text->font, painter, pixelsPerMm));
            painter.setPen(Qt::black);
            const QPointF topLeft(text->xMm * pixelsPerMm, text->yMm * pixelsPerMm);
            painter.drawText(QRectF(topLeft, QSizeF(1, 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             text->text);
        }
    }
    if (m_header.Visible)
        renderBand(painter, m_header, number, pixelsPerMm, paper, false);
    if (m_footer.Visible)
        renderBand(painter, m_footer, number, pixelsPerMm, paper, true);
    painter.restore();
}

void TGmDocument::renderBand(QPainter& painter, const TGmHeaderFooter& band, int number, double pixelsPerMm,
                             QSizeF paper, bool atBottom) const {
    const QFont font = fontOnDevice(band.Font, painter, pixelsPerMm);
    const double lineHeight = QFontMetricsF(font, painter.device()).height();
    const double left = m_margins.Left.AsMillimeters() * pixelsPerMm;
    const double right = (paper.width() - m_margins.Right.AsMillimeters()) * pixelsPerMm;
    // The band sits just inside the margin: a footer rests on the bottom
    // margin, a header hangs from the top one.
    const double top = atBottom
                           ? (paper.height() - m_margins.Bottom.AsMillimeters()) * pixelsPerMm - lineHeight
                           : m_margins.Top.AsMillimeters() * pixelsPerMm;
    const QRectF box(left, top, std::max(right - left, 1.0), lineHeight);

    painter.setFont(font);
    painter.setPen(Qt::black);
    const int pages = PageCount();
    const struct {
        const QString& caption;
        Qt::Alignment align;
    } captions[] = {{band.CaptionLeft, Qt::AlignLeft},
                    {band.CaptionCenter, Qt::AlignHCenter},
                    {band.CaptionRight, Qt::AlignRight}};
    for (const auto& c : captions)
        if (!c.caption.isEmpty())
            painter.drawText(box, c.align | Qt::AlignVCenter | Qt::TextDontClip,
                             GmFillCaption(c.caption, number, pages));
    if (band.ShowLine) {
        const double y = atBottom ? box.top() : box.bottom();
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

namespace {

// Where a picture of `width` x `height` pixels drawn at (x, y) in `unit`
// lies on paper, checked.
struct Placement {
    double xMm, yMm, mmPerPixel, wMm, hMm;
};

Placement placed(double x, double y, int width, int height, double scale, TGmUnit unit) {
    if (!std::isfinite(x) || !std::isfinite(y))
        throw std::invalid_argument("Draw: the position must be a finite number");
    if (!std::isfinite(scale) || scale <= 0.0)
        throw std::invalid_argument("Draw: the scale must be a positive number");
    const double perUnit = GmMillimetersPer(unit);
    const double mmPerPixel = 25.4 / GmPicturePixelsPerInch * scale;
    const Placement place{x * perUnit, y * perUnit, mmPerPixel, width * mmPerPixel, height * mmPerPixel};
    // Far beyond any paper the device coordinates would lose all precision.
    constexpr double farthest = 1.0e6;
    for (double mm : {place.xMm, place.yMm, place.wMm, place.hMm})
        if (!(std::abs(mm) <= farthest))
            throw std::invalid_argument("Draw: the picture would lie more than a kilometre off the page");
    return place;
}

}  // namespace

void TGmCanvas::Draw(double x, double y, const QImage& picture, double scale, TGmUnit unit) {
    const Placement place = placed(x, y, picture.width(), picture.height(), scale, unit);
    if (picture.isNull())
        return;
    m_document.Page(m_currentPage)
        .items.push_back(TGmPictureItem{place.xMm, place.yMm, place.wMm, place.hMm, picture});
}

void TGmCanvas::Draw(double x, double y, const DisplayList& drawing, double scale, TGmUnit unit) {
    const Placement place = placed(x, y, drawing.width, drawing.height, scale, unit);
    if (drawing.width <= 0 || drawing.height <= 0)
        return;
    m_document.Page(m_currentPage)
        .items.push_back(TGmDrawingItem{place.xMm, place.yMm, place.mmPerPixel, place.wMm, place.hMm, drawing,
                                        std::nullopt});
}

void TGmCanvas::DrawComposed(double x, double y, const PictureInputs& inputs, double pixelsPerInch,
                             TGmUnit unit) {
    if (!std::isfinite(pixelsPerInch) || pixelsPerInch <= 0.0)
        throw std::invalid_argument("DrawComposed: the resolution must be a positive number");
    auto& items = m_document.Page(m_currentPage).items;
    const std::size_t before = items.size();
    Draw(x, y, composePicture(inputs).drawing, GmPicturePixelsPerInch / pixelsPerInch, unit);
    if (items.size() > before)
        std::get<TGmDrawingItem>(items.back()).inputs = inputs;
}

void TGmCanvas::TextOut(double x, double y, const QString& text, const QFont& font, TGmUnit unit) {
    if (!std::isfinite(x) || !std::isfinite(y))
        throw std::invalid_argument("TextOut: the position must be a finite number");
    const double perUnit = GmMillimetersPer(unit);
    const double xMm = x * perUnit, yMm = y * perUnit;
    if (!(std::abs(xMm) <= 1.0e6) || !(std::abs(yMm) <= 1.0e6))
        throw std::invalid_argument("TextOut: the text would lie more than a kilometre off the page");
    m_document.Page(m_currentPage).items.emplace_back(TGmTextItem{xMm, yMm, text, font});
}

}  // namespace halvex
