#include "GmPrinter.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "PdfPageSize.h"
#include "PdfWriter.h"

namespace halvex {

std::pair<int, int> GmPagesInRange(int from, int to, int numPages) {
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    return {std::max(low, 1), std::min(high, numPages)};
}

namespace {

// Lays the sheet out so the painter's origin is the paper's corner; the
// document's margins go to the printer too, for drivers that look at them.
void setUpSheet(QPrinter& printer, const TGmDocument& document) {
    const TGmMargins& m = document.Margins();
    printer.setPageMargins(QMarginsF(m.Left.AsMillimeters(), m.Top.AsMillimeters(), m.Right.AsMillimeters(),
                                     m.Bottom.AsMillimeters()),
                           QPageLayout::Millimeter);
    printer.setFullPage(true);
    printer.setDocName(TGmPrinter::JobTitle());
}

// Pages made for a paper of their own (a label sheet or roll) ask for it;
// paper sizes are named upright, so a label wider than high is one turned
// on its side.
void setUpPaper(QPrinter& printer, const TGmDocument& document, const QPageSize& otherwise) {
    const std::optional<QSizeF> own = document.PrintPaperMm();
    if (!own) {
        printer.setPageSize(otherwise);
        return;
    }
    const bool landscape = own->width() > own->height();
    printer.setPageSize(QPageSize(landscape ? own->transposed() : *own, QPageSize::Millimeter, QString(),
                                  QPageSize::FuzzyMatch));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Rewrites the PDF at `path` with every page exactly `paperMm`.
void setExactPaper(const QString& path, QSizeF paperMm) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EGmPrintError("Cannot read back " + path.toStdString());
    const QByteArray written = file.readAll();
    file.close();
    std::string exact;
    try {
        exact = withExactPageSize(
            std::string_view(written.constData(), static_cast<std::size_t>(written.size())),
            paperMm.width() * kPointsPerMillimetre, paperMm.height() * kPointsPerMillimetre);
    } catch (const EBarcodeError& error) {
        throw EGmPrintError(error.what());
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(exact.data(), static_cast<qint64>(exact.size())) != static_cast<qint64>(exact.size()) ||
        !file.flush())
        throw EGmPrintError("Cannot write " + path.toStdString());
}

}  // namespace

int GmPrintRange(const TGmDocument& document, QPrinter& printer, int from, int to) {
    const auto [first, last] = GmPagesInRange(from, to, document.PageCount());
    if (first > last)
        return 0;
    setUpSheet(printer, document);

    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw EGmPrintError("Cannot start printing on " + target.toStdString());
    }
    const double pixelsPerMm = printer.logicalDpiX() / 25.4;
    const QSizeF paperMm = printer.paperRect(QPrinter::Millimeter).size();
    for (int page = first; page <= last; ++page) {
        if (page != first && !printer.newPage()) {
            painter.end();
            throw EGmPrintError("The printer refused page " + std::to_string(page));
        }
        document.RenderPage(painter, page, pixelsPerMm, paperMm);
    }
    if (!painter.end())
        throw EGmPrintError("Printing did not finish");
    return last - first + 1;
}

TGmPrinter& TGmPrinter::Shared() {
    static TGmPrinter printer;
    return printer;
}

QStringList TGmPrinter::Printers() const {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(PdfPrinterName());
    return names;
}

int TGmPrinter::PrinterIndex() const {
    const QStringList names = Printers();
    if (m_chosen) {
        const int at = static_cast<int>(names.indexOf(*m_chosen));
        if (at >= 0)
            return at;
    }
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    const int at = systemDefault.isEmpty() ? -1 : static_cast<int>(names.indexOf(systemDefault));
    if (at >= 0)
        return at;
    return 0;  // the first installed printer, or the PDF printer when none is
}

QString TGmPrinter::PrinterName() const {
    return Printers().at(PrinterIndex());
}

int TGmPrinter::Resolution(const QString& name) const {
    if (name == PdfPrinterName()) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        return pdf.resolution();
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return 0;
    return QPrinter(info, QPrinter::HighResolution).resolution();
}

void TGmPrinter::SetPrinterIndex(int index) {
    const QStringList names = Printers();
    if (index < 0 || index >= names.size())
        throw EGmPrintError("There is no printer number " + std::to_string(index));
    m_chosen = names.at(index);
    m_job = {};
}

void TGmPrinter::applyJobSettings(QPrinter& printer) const {
    if (m_job.collate)
        printer.setCollateCopies(*m_job.collate);
    if (m_job.duplex)
        printer.setDuplex(*m_job.duplex);
    if (m_job.color)
        printer.setColorMode(*m_job.color);
}

int TGmPrinter::Print(const TGmDocument& document, int from, int to) {
    const auto [first, last] = GmPagesInRange(from, to, document.PageCount());
    if (first > last)
        return 0;
    if (IsPdfPrinter())
        return printPdf(document, from, to);

    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterName());
    if (info.isNull())
        throw EGmPrintError("The printer " + PrinterName().toStdString() + " is not installed any more");
    QPrinter printer(info, QPrinter::HighResolution);
    const QPageSize paper = info.defaultPageSize();
    setUpPaper(printer, document, paper.isValid() ? paper : QPageSize(QPageSize::A4));
    applyJobSettings(printer);
    return GmPrintRange(document, printer, from, to);
}

int TGmPrinter::printPdf(const TGmDocument& document, int from, int to) {
    const std::optional<QString> path = m_pdfPath ? m_pdfPath() : std::nullopt;
    if (!path || path->isEmpty())
        return 0;
    const auto [first, last] = GmPagesInRange(from, to, document.PageCount());
    if (document.corePdf() && first == 1 && last == document.PageCount()) {
        // The core's own file of the pages, written whole as it is made.
        try {
            replaceFileStreamed(path->toStdString(), document.corePdf());
        } catch (const FileWriteError& error) {
            throw EGmPrintError(std::string(error.what()) + ": " + error.reason());
        } catch (const std::exception& error) {
            throw EGmPrintError(error.what());
        }
        return document.PageCount();
    }

    // Write beside the target and rename when whole, so a failed print never
    // leaves a half-written file or spoils an older one.
    const QFileInfo target(*path);
    QTemporaryFile partial(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    if (!partial.open())
        throw EGmPrintError("Cannot create file " + path->toStdString());
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    partial.close();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(partial.fileName());
    const QPageSize a4(QPageSize::A4);
    setUpPaper(printer, document, a4);
    printer.setCreator(QStringLiteral("Halvex Barcode"));
    applyJobSettings(printer);
    const int printed = GmPrintRange(document, printer, from, to);
    // Qt gives a PDF page whole points; the paper is exactly its size.
    setExactPaper(partial.fileName(), document.PrintPaperMm().value_or(a4.size(QPageSize::Millimeter)));

    std::error_code error;
    std::filesystem::rename(partial.fileName().toStdString(), target.absoluteFilePath().toStdString(), error);
    if (error)
        throw EGmPrintError("Cannot create file " + path->toStdString() + ": " + error.message());
    partial.setAutoRemove(false);
    return printed;
}

}  // namespace halvex
