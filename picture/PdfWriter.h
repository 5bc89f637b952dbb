#pragma once
// Pictures as PDF files, written by cairo's PDF surface: each page exactly
// its paper's size in points (a picture pixel is 72/dpi points, a
// millimetre 72/25.4), painted from the display list as shapes, bars as
// exact rectangles and text as text in its embedded font.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "DisplayList.h"

struct _cairo;
struct _cairo_surface;

namespace halvex {

// Points in a millimetre.
inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// Where a PDF's bytes go as they are written.
using PdfSink = std::function<void(std::string_view bytes)>;

// A composed picture as the bytes of a one-page PDF file of the picture's
// size, one picture pixel 1/dpi inch.  Throws EBarcodeError when cairo
// cannot write it.
std::string encodePdf(const DisplayList& drawing, int dpi);

// A PDF file being written to a sink, page after page of one size: a page's
// drawing goes out once the next page begins, so that the file's pages are
// never all held at once.
class PdfFile {
public:
    // Begins the first page.  `title` (UTF-8) is the document's title.
    // Throws EBarcodeError for a page of no size.
    PdfFile(PdfSink sink, double widthPoints, double heightPoints, const std::string& title);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The context that paints the current page, in points from its top-left
    // corner.
    _cairo* context() const { return m_context; }
    void nextPage();
    // Ends the last page and the file.  Throws what the sink threw, or
    // EBarcodeError when cairo could not write the file.  A file not
    // finished is abandoned: the sink gets nothing more.
    void finish();

private:
    struct Output;
    void check();

    std::unique_ptr<Output> m_output;
    _cairo_surface* m_surface = nullptr;
    _cairo* m_context = nullptr;
    bool m_finished = false;
};

}  // namespace halvex
