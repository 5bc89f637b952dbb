#include "PdfWriter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <exception>
#include <utility>

#include "Barcode.h"
#include "CairoPainting.h"
#include "TextPath.h"
#include "Utf8.h"

namespace halvex {

// The sink, and what it threw: nothing may be thrown through cairo.
struct PdfFile::Output {
    PdfSink sink;
    std::exception_ptr error;
    bool abandoned = false;

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* output = static_cast<Output*>(closure);
        if (output->error || output->abandoned)
            return CAIRO_STATUS_WRITE_ERROR;
        try {
            output->sink(std::string_view(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (...) {
            output->error = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }
};

PdfFile::PdfFile(PdfSink sink, double widthPoints, double heightPoints, const std::string& title)
    : m_output(std::make_unique<Output>(Output{std::move(sink), nullptr, false})) {
    if (!(widthPoints > 0 && heightPoints > 0 && std::isfinite(widthPoints) && std::isfinite(heightPoints)))
        throw EBarcodeError("A PDF page cannot be " + std::to_string(widthPoints) + " x " +
                            std::to_string(heightPoints) + " points.");
    m_surface =
        cairo_pdf_surface_create_for_stream(&Output::write, m_output.get(), widthPoints, heightPoints);
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "Halvex Barcode");
    // cairo refuses a title that is not UTF-8 (a template file's old name).
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, utf8OrLatin1(title).c_str());
    m_context = cairo_create(m_surface);
    try {
        check();
    } catch (...) {
        m_output->abandoned = true;
        cairo_destroy(m_context);
        cairo_surface_destroy(m_surface);
        throw;
    }
}

PdfFile::~PdfFile() {
    m_output->abandoned = !m_finished;
    cairo_destroy(m_context);
    cairo_surface_destroy(m_surface);
}

void PdfFile::check() {
    if (m_output->error)
        std::rethrow_exception(m_output->error);
    cairo_status_t status = cairo_surface_status(m_surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_status(m_context);
    if (status != CAIRO_STATUS_SUCCESS)
        throw EBarcodeError(std::string("The PDF file could not be written: ") +
                            cairo_status_to_string(status) + ".");
}

void PdfFile::nextPage() {
    cairo_show_page(m_context);
    check();
}

void PdfFile::finish() {
    cairo_surface_finish(m_surface);
    m_finished = true;
    check();
}

std::string encodePdf(const DisplayList& drawing, int dpi) {
    if (dpi <= 0)
        throw EBarcodeError("A PDF picture needs a resolution, not " + std::to_string(dpi) + " dpi.");
    std::string bytes;
    TextPath text;
    CairoPainter painter(text);
    const double pointsPerPixel = 72.0 / dpi;
    PdfFile pdf([&bytes](std::string_view more) { bytes += more; }, drawing.width * pointsPerPixel,
                drawing.height * pointsPerPixel, "Barcode");
    painter.paint(pdf.context(), drawing, pointsPerPixel);
    pdf.finish();
    return bytes;
}

}  // namespace halvex
