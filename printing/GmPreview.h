#pragma once
// TGmPreview: the print document shown page by page at a zoom, with the
// operations the print preview window drives (paging, zoom, margins,
// printing a page range on the current printer).

#include "GmDocument.h"
#include "GmPrinter.h"

#include <QPoint>
#include <QPointF>
#include <QScrollArea>

#include <optional>

namespace halvex {

class TGmPageView;

class TGmPreview : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int MinZoom = 5;
    static constexpr int MaxZoom = 400;
    static constexpr int ZoomIncrement = 10;

    explicit TGmPreview(QWidget* parent = nullptr);

    // Empties the document: one blank page, which becomes the current page.
    void Clear();
    // Appends a blank page and makes it current; returns its number.
    int NewPage();
    // Shows `document` in place of the one shown, from its first page.
    void SetDocument(TGmDocument document);

    TGmMargins& GetMargins() { return m_document.Margins(); }
    TGmHeaderFooter& Header() { return m_document.Header(); }
    TGmHeaderFooter& Footer() { return m_document.Footer(); }
    TGmDocument& Document() { return m_document; }
    const TGmDocument& Document() const { return m_document; }
    // Draws on the current page.
    TGmCanvas* GetCanvas() { return &m_canvas; }
    TGmPrinter* GetGmPrinter() { return m_printer; }

    int GetNumPages() const { return m_document.PageCount(); }
    int GetCurrentPageNum() const { return m_currentPage; }
    // Moves outside 1..GetNumPages() are ignored.
    void FirstPage() { SetCurrentPageNum(1); }
    void PrevPage();
    void NextPage();
    void LastPage() { SetCurrentPageNum(GetNumPages()); }
    void SetCurrentPageNum(int page);

    int GetZoom() const { return m_zoom; }
    // Kept within MinZoom..MaxZoom.
    void SetZoom(int percent);

    // Prints the pages between `from` and `to` that exist, in ascending
    // order, on the current printer; see TGmPrinter::Print.
    int PrintRange(int from, int to) { return m_printer->Print(m_document, from, to); }

signals:
    void currentPageChanged(int page);
    void zoomChanged(int percent);

private:
    friend class TGmPageView;
    void relayout();

    TGmDocument m_document;
    int m_currentPage = 1;
    int m_zoom = 100;
    TGmCanvas m_canvas{m_document, m_currentPage};
    TGmPrinter* m_printer = &TGmPrinter::Shared();
    TGmPageView* m_view = nullptr;
    // The paper point (mm) that the last zoom put at the middle of the view,
    // and the scroll position it left.
    struct ZoomAnchor {
        QPointF paper;
        QPoint scrolled;
    };
    std::optional<ZoomAnchor> m_zoomAnchor;
};

}  // namespace halvex
