// PDF pages exactly their paper's size: Qt's writer rounds a page to whole
// points, and withExactPageSize sets every page's box to the exact size
// while the drawing keeps its place from the top-left corner.  Read back by
// poppler (pdfinfo, pdftoppm), which is not ours.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "Barcode.h"
#include "PdfPageSize.h"
#include "PdfWriter.h"
#include "PrintTestSupport.h"

using namespace halvex;

namespace {

// A PDF of Qt's writer with `pages` pages of `paperMm` (upright or turned),
// each with a black square 10 mm wide whose corner is 5 mm from the
// page's top-left corner.
std::string qtPdf(QSizeF paperMm, int pages) {
    // The PDF is written into memory and returned as a string, so withExactPageSize gets Qt's
    // bytes with no file in between.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block. The painter is declared later, so it is
        // destroyed first and ends the painting. The writer then finishes the file, and both
        // happen before the bytes are copied out below.
        QPdfWriter pdf(&buffer);
        // At 600 dots per inch a millimetre is 600 / 25.4, about 23.62 device units, which is the
        // factor the drawing below uses.
        pdf.setResolution(600);
        // QPageSize gets the upright size and the orientation turns it. For 62 x 29 mm the size is
        // 29 x 62, and Landscape makes the page 62 wide and 29 high.
        const bool landscape = paperMm.width() > paperMm.height();
        // Zero margins put device coordinate 0,0 at the paper's top-left corner, and ExactMatch
        // keeps the size from being matched to a standard paper.
        pdf.setPageLayout(QPageLayout(QPageSize(landscape ? paperMm.transposed() : paperMm,
                                                QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter(&pdf);
        const double dotsPerMm = 600 / 25.4;
        // newPage is called only between pages, so the loop gives exactly `pages` pages, each with
        // the same square.
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                pdf.newPage();
            // 5 mm is about 118.11 units and 10 mm about 236.22.
            painter.fillRect(QRectF(5 * dotsPerMm, 5 * dotsPerMm, 10 * dotsPerMm, 10 * dotsPerMm), Qt::black);
        }
    }
    // The length is passed explicitly, so bytes after any zero byte in the PDF's binary streams
    // are kept.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TEST(PdfPages, EveryPageGetsItsExactSizeAndKeepsItsDrawing) {
    // Each case's text is the failure trace and states Qt's rounded size, which the exact size
    // must replace.
    const struct {
        QSizeF paperMm;
        int pages;
        const char* why;
    } cases[] = {
        {{210, 297}, 3, "A4: 595.276 x 841.890 pt, which Qt writes as 595 x 842"},
        {{215.9, 279.4}, 1, "US Letter is whole points already: 612 x 792"},
        {{62, 29}, 2, "a roll label wider than high: 175.748 x 82.205 pt, Qt's 176 x 82"},
        {{101.6, 152.4}, 1, "4 x 6 inches: 288 x 432 pt"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // These are exact sizes in points: A4's 210 mm gives 595.276, not the 595 that Qt writes.
        const double width = c.paperMm.width() * kPointsPerMillimetre;
        const double height = c.paperMm.height() * kPointsPerMillimetre;
        const std::string exact = withExactPageSize(qtPdf(c.paperMm, c.pages), width, height);
        // Every case reuses one file name. The ofstream on the next line truncates it, and as a
        // temporary it is closed at the end of that statement, before poppler reads the file.
        const QString file = dir.filePath(QStringLiteral("exact.pdf"));
        std::ofstream(file.toStdString(), std::ios::binary) << exact;
        // ASSERT ends the case on a wrong page count before pages that may not exist are read.
        ASSERT_EQ(printtest::pdfPageCount(file), c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const auto [seenWidth, seenHeight] = printtest::pdfPageSizePoints(file, page);
            // A tolerance of 0.01 pt is far tighter than Qt's rounding, which is off by 0.276 pt
            // in A4's width, so only the rewritten box passes.
            EXPECT_NEAR(seenWidth, width, 0.01);
            EXPECT_NEAR(seenHeight, height, 0.01);
            // At 254 dpi a millimetre is 10 pixels: the square from 50 to 150.
            const QImage image = printtest::pdfPageImage(file, page, 254);
            ASSERT_FALSE(image.isNull());
            // The square is the only thing drawn, so the dark box over the whole page is the
            // square. A top still at 50 shows the drawing kept its distance from the top edge
            // after the box changed height.
            const QRect square = printtest::darkBox(image, image.rect());
            EXPECT_NEAR(square.left(), 50, 1);
            EXPECT_NEAR(square.top(), 50, 1);
            // QRect's right() and bottom() are the last dark pixel, so adding 1 gives the end: 50
            // + 100 pixels = 150, which is the square's 10 mm.
            EXPECT_NEAR(square.right() + 1, 150, 1);
            EXPECT_NEAR(square.bottom() + 1, 150, 1);
        }
    }
}

TEST(PdfPages, BytesNotLaidOutAsQtWritesThemAreRefused) {
    // A one-page A4 from qtPdf is the base that each bad case changes in one place.
    const std::string good = qtPdf({210, 297}, 1);
    // Qt's PDF with one piece of it changed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string pdf = good;
        // Only the first occurrence is replaced. A missing text is reported as a failure, because
        // the copy returned would then be the unchanged, valid PDF.
        const std::size_t at = pdf.find(from);
        if (at == std::string::npos)
            ADD_FAILURE() << "Qt's PDF has no '" << from << "'";
        else
            pdf.replace(at, from.size(), to);
        return pdf;
    };
    // message is the reason expected inside the error text; why names the case in the trace.
    const struct {
        std::string pdf;
        double width;
        const char* message;
        const char* why;
    } cases[] = {
        {"", 595.276, "no cross-reference table", "no file at all"},
        {"%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<< /Size 2 >>\nstartxref\n9999\n%%EOF\n", 595.276,
         "the cross-reference table is not where the file says", "startxref past the end"},
        {replaced("/MediaBox [0 0 ", "/MediaBox [9 0 "), 595.276, "a page whose box does not start at 0 0",
         "a box that Qt does not write"},
        {replaced("/Type /Page\n", "/Type /Leaf\n"), 595.276, "no pages", "no page object"},
        {replaced("xref\n0 ", "xref\n0 9999999"), 595.276, "a cross-reference section longer than the file",
         "a count beyond the file"},
        {replaced("/Size ", "/Size 99999999999"), 595.276, "a /Size that the file cannot hold",
         "a /Size that would ask for a table beyond the file"},
        {good, 0, "a page of no size", "a page of no width"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            // Every case asks for A4's height. Only the last case changes the width, to 0, on an
            // otherwise valid file.
            withExactPageSize(c.pdf, c.width, 841.89);
            // This is reached only when no exception was thrown.
            ADD_FAILURE() << "expected a refusal";
        } catch (const EBarcodeError& error) {
            // The error text is a fixed sentence around the reason, for example ending in "exact
            // page size: no pages.".
            EXPECT_EQ(std::string(error.what()),
                      std::string("The PDF file could not be given its exact page size: ") + c.message + ".");
        }
    }
}
