#pragma once
// The print document: pages of drawing commands placed in millimetres, with
// the page set-up (paper size, margins, header and footer) they are laid out
// in.  The same renderer paints a page on the screen and on a printer, so what
// the preview shows is what the paper gets.

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "Composition.h"
#include "DisplayList.h"

class QPainter;

namespace halvex {

// Units a caller may place things in.
enum TGmUnit { gmMillimeters, gmInches, gmPoints };

// Millimetres per one of `unit`.
double GmMillimetersPer(TGmUnit unit);

// Pictures are taken at this many of their pixels per inch.
inline constexpr double GmPicturePixelsPerInch = 96.0;

// A length that can be read and set in any unit; held in millimetres.
class TGmValue {
public:
    TGmValue() = default;
    explicit TGmValue(double millimeters) : m_mm(millimeters) {}

    double AsMillimeters() const { return m_mm; }
    double AsInches() const { return m_mm / 25.4; }
    // Throws std::invalid_argument for a value that is not a finite, non-negative number.
    void SetAsMillimeters(double value);
    void SetAsInches(double value) { SetAsMillimeters(value * 25.4); }

private:
    double m_mm = 0.0;
};

struct TGmMargins {
    TGmValue Left{12.7}, Top{12.7}, Right{12.7}, Bottom{12.7};
};

// A header or footer band: three captions in which {PAGE} and {NUMPAGES}
// are replaced by the page's number and the page count.
struct TGmHeaderFooter {
    bool Visible = false;
    QString CaptionLeft;
    QString CaptionCenter;
    QString CaptionRight;
    QFont Font;
    bool ShowLine = false;
};

// The caption with its placeholders filled.
QString GmFillCaption(const QString& caption, int page, int numPages);

class EGmPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One page's content, in the order it was drawn.
struct TGmPictureItem {
    double xMm, yMm;  // top-left corner, from the paper's top-left corner
    double wMm, hMm;  // size on paper
    QImage picture;
};
struct TGmTextItem {
    double xMm, yMm;  // top-left corner of the text's line box
    QString text;
    QFont font;  // its point size is taken as on paper
};
// A composed picture's drawing, replayed as shapes at whatever resolution
// the page is painted: a printer gets bars and modules as exact rectangles
// and text as text, not an image to resample.
struct TGmDrawingItem {
    double xMm, yMm;    // top-left corner, from the paper's top-left corner
    double mmPerPixel;  // one picture pixel on paper
    double wMm, hMm;    // size on paper
    DisplayList drawing;
    std::optional<PictureInputs> inputs;  // what composed it, when placed by DrawComposed
};
// A picture drawn only when its page is painted, at a printer's resolution:
// a designed label, which would take far too much memory kept as an image
// for every label of a run.  The screen gets a copy scaled to the size it
// is shown at, made once for that size; a printer gets the picture itself.
struct TGmLabelItem {
    double xMm, yMm;  // top-left corner, from the paper's top-left corner
    double wMm, hMm;  // size on paper
    // The picture, one pixel a printer dot; may throw (the print fails with
    // its message).
    std::function<QImage()> draw;
    std::shared_ptr<QImage> shown = std::make_shared<QImage>();  // the screen's copy
};
using TGmItem = std::variant<TGmPictureItem, TGmTextItem, TGmDrawingItem, TGmLabelItem>;
struct TGmPage {
    std::vector<TGmItem> items;
};

class TGmDocument {
public:
    TGmDocument();

    // Empties the document and leaves one blank page.
    void Clear();
    // Appends a blank page; returns its number (1-based).
    int AddPage();
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Page `number` (1-based); throws std::out_of_range outside 1..PageCount().
    TGmPage& Page(int number);
    const TGmPage& Page(int number) const;

    // Paper size used for the preview, in millimetres (A4 unless set).
    QSizeF PaperSizeMm() const { return m_paperMm; }
    void SetPaperSizeMm(QSizeF size);
    // Pages made for a paper of their own (a label sheet or roll) print on
    // that paper; otherwise (nullopt) on the printer's own.  Setting one
    // sets the preview's paper size too.
    std::optional<QSizeF> PrintPaperMm() const { return m_printPaperMm; }
    void SetPrintPaperMm(std::optional<QSizeF> size);

    TGmMargins& Margins() { return m_margins; }
    const TGmMargins& Margins() const { return m_margins; }
    TGmHeaderFooter& Header() { return m_header; }
    TGmHeaderFooter& Footer() { return m_footer; }
    const TGmHeaderFooter& Header() const { return m_header; }
    const TGmHeaderFooter& Footer() const { return m_footer; }

    // The pages as the core writes them to a PDF file (a label design's
    // run of labels): the PDF printer writes this, bars and text as shapes
    // and text as the command line's file has them, in place of painting
    // each page.  Making the pages again (Clear, AddPage) drops it.
    using CorePdf = std::function<void(const std::function<void(std::string_view bytes)>& sink)>;
    const CorePdf& corePdf() const { return m_corePdf; }
    void setCorePdf(CorePdf pdf) { m_corePdf = std::move(pdf); }

    // Paints page `number` with the painter's origin at the paper's top-left
    // corner, at `pixelsPerMm` device pixels per millimetre, on paper of
    // `paperMm` (the printer's own paper when printing).
    void RenderPage(QPainter& painter, int number, double pixelsPerMm, QSizeF paperMm) const;

private:
    void renderBand(QPainter& painter, const TGmHeaderFooter& band, int number, double pixelsPerMm,
                    QSizeF paperMm, bool atBottom) const;

    std::vector<TGmPage> m_pages;
    QSizeF m_paperMm{210.0, 297.0};
    std::optional<QSizeF> m_printPaperMm;
    TGmMargins m_margins;
    TGmHeaderFooter m_header;
    TGmHeaderFooter m_footer;
    CorePdf m_corePdf;
};

// The canvas of a document: draws on its current page.
class TGmCanvas {
public:
    explicit TGmCanvas(TGmDocument& document, const int& currentPage)
        : m_document(document), m_currentPage(currentPage) {}

    // Places `picture` with its top-left corner at (x, y) in `unit`,
    // w x h pixels covering w x h × 25.4 / 96 mm times `scale`.
    // A null picture draws nothing.  Throws std::invalid_argument for a
    // position that is not finite or a scale that is not a positive number.
    void Draw(double x, double y, const QImage& picture, double scale = 1.0, TGmUnit unit = gmMillimeters);
    // Places the picture that `inputs` compose with its top-left corner at
    // (x, y) in `unit`, `pixelsPerInch` of its pixels an inch, drawn as
    // shapes.  Throws EBarcodeError when the inputs make no picture, and
    // std::invalid_argument as Draw.
    void DrawComposed(double x, double y, const PictureInputs& inputs,
                      double pixelsPerInch = GmPicturePixelsPerInch, TGmUnit unit = gmMillimeters);
    // Places a picture's drawing the same way, at the size its image would
    // have; an empty drawing draws nothing.  Throws as Draw.
    void Draw(double x, double y, const DisplayList& drawing, double scale = 1.0,
              TGmUnit unit = gmMillimeters);
    // Writes one line of text with its top-left corner at (x, y) in `unit`.
    void TextOut(double x, double y, const QString& text, const QFont& font, TGmUnit unit = gmMillimeters);

private:
    TGmDocument& m_document;
    const int& m_currentPage;
};

}  // namespace halvex
