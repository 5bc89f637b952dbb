#include "GmPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace halvex {

// The sheet of the current page on a grey desk.
class TGmPageView : public QWidget {
public:
    explicit TGmPageView(TGmPreview& preview) : m_preview(preview) {}

    static constexpr int desk = 12;  // grey border around the sheet, in pixels

    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_preview.GetZoom() / 100.0; }
    QSize sheetSize() const {
        const QSizeF paper = m_preview.Document().PaperSizeMm();
        return QSize(qRound(paper.width() * pixelsPerMm()), qRound(paper.height() * pixelsPerMm()));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        const QRect sheet(QPoint(desk, desk), sheetSize());
        painter.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(sheet, Qt::white);
        painter.setClipRect(sheet & event->rect());
        painter.translate(sheet.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_preview.Document().RenderPage(painter, m_preview.GetCurrentPageNum(), pixelsPerMm(),
                                        m_preview.Document().PaperSizeMm());
    }

private:
    TGmPreview& m_preview;
};

TGmPreview::TGmPreview(QWidget* parent) : QScrollArea(parent) {
    TGmHeaderFooter& footer = m_document.Footer();
    footer.Visible = true;
    footer.CaptionCenter = QStringLiteral("Page {PAGE} of  {NUMPAGES}");
    footer.Font = QFont(QStringLiteral("Arial"));
    footer.Font.setPointSizeF(10.0);
    m_document.Header().Visible = false;

    m_view = new TGmPageView(*this);
    setWidget(m_view);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    relayout();
}

void TGmPreview::Clear() {
    m_document.Clear();
    m_currentPage = 1;
    m_view->update();
    emit currentPageChanged(m_currentPage);
}

void TGmPreview::SetDocument(TGmDocument document) {
    m_document = std::move(document);
    m_currentPage = 1;
    relayout();
    emit currentPageChanged(m_currentPage);
}

int TGmPreview::NewPage() {
    SetCurrentPageNum(m_document.AddPage());
    return m_currentPage;
}

void TGmPreview::PrevPage() {
    if (m_currentPage > 1)
        SetCurrentPageNum(m_currentPage - 1);
}

void TGmPreview::NextPage() {
    if (m_currentPage < GetNumPages())
        SetCurrentPageNum(m_currentPage + 1);
}

void TGmPreview::SetCurrentPageNum(int page) {
    if (page < 1 || page > GetNumPages() || page == m_currentPage)
        return;
    m_currentPage = page;
    m_view->update();
    emit currentPageChanged(m_currentPage);
}

void TGmPreview::SetZoom(int percent) {
    const int clamped = std::clamp(percent, MinZoom, MaxZoom);
    if (clamped == m_zoom)
        return;
    // The paper point at the middle of the view, in millimetres from the
    // sheet's corner, is to be at the middle again after the change.  While
    // the view has not been scrolled since the last zoom, that is the point
    // of the last zoom itself, so that whole-pixel scrolling does not make
    // it creep over many steps.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF desk(TGmPageView::desk, TGmPageView::desk);
    const QPointF centre = QRectF(viewport()->rect()).center();
    QPointF paper;
    if (m_zoomAnchor && m_zoomAnchor->scrolled == scrolled)
        paper = m_zoomAnchor->paper;
    else
        paper = (m_view->mapFrom(viewport(), centre) - desk) / m_view->pixelsPerMm();
    m_zoom = clamped;
    relayout();
    const QPointF after = desk + paper * m_view->pixelsPerMm();
    horizontalScrollBar()->setValue(qRound(after.x() - centre.x()));
    verticalScrollBar()->setValue(qRound(after.y() - centre.y()));
    m_zoomAnchor = ZoomAnchor{paper, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value())};
    emit zoomChanged(m_zoom);
}

void TGmPreview::relayout() {
    const QSize sheet = m_view->sheetSize();
    m_view->resize(sheet + QSize(2 * TGmPageView::desk, 2 * TGmPageView::desk));
    m_view->update();
}

}  // namespace halvex
