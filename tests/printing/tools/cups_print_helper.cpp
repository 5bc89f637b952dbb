// Helper of cups_print_test.sh, which sends a real job through a CUPS queue.
//
//   cups_print_helper print PRINTER
//       Opens the print preview window, draws a black picture of 300 x 120
//       pixels 100 mm from the paper's corner on its page, as the print
//       command does, selects PRINTER in the window's printer list and
//       presses Print: the page, its footer and the 5 mm margins go to the
//       installed printer PRINTER the way a user sends them.
//   cups_print_helper check PAGE.pgm
//       Checks a printed page rasterised at 254 dots per inch (10 pixels a
//       millimetre): the picture at 100 mm, 100 mm at its natural size, and
//       a footer as wide as "Page 1 of  1" in Arial 10 pt centred on the page.
//       The text cannot be read back once the spooler's PostScript step has
//       rewritten the fonts, so its extent stands for it.
//   cups_print_helper print-sheet PRINTER
//       The same window with the print command's picture of Code 128
//       "1001", its labels a series of 25 from 1001 on L7160 sheets: the
//       window lays them out for PRINTER and Print sends the two sheets.
//       Prints "resolution N", the dots an inch the labels were made for.
//   cups_print_helper check-sheet PRINTED.pdf OWN.pdf DPI
//       Checks the printed sheets against the PDF that `halvex-barcode
//       sheet` writes for the same labels at DPI: every label of both
//       decodes to its value in order, at its place on L7160 as published,
//       with the bars of the printed one where the program's own are, to
//       half a dot, and on the dot grid.
#include "../../support/FakeDesktop.h"
#include "../../support/SheetCheck.h"
#include "LabelLayoutBar.h"
#include "PrintPreviewForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace halvex;

namespace {

QRect darkBox(const QImage& image, QRect area) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    area &= grey.rect();
    int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (grey.constScanLine(y)[x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int print(const QString& queue) {
    // The window writes its captions on closing; keep them out of the build.
    QTemporaryDir languageFolder;
    TLForm::setLanguageFilePath(languageFolder.filePath(QStringLiteral("HalvexBarcode.INI")).toStdString());
    FakeDesktop desktop;
    TPrintPreviewForm window(desktop);
    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(Qt::black);
    window.GmPreview1->GetCanvas()->Draw(100, 100, picture, 1.0, gmMillimeters);
    window.show();

    const int entry = window.printer->findText(queue, Qt::MatchExactly);
    if (entry < 1 || window.printer->itemText(entry) == TGmPrinter::PdfPrinterName()) {
        QStringList entries;
        for (int i = 0; i < window.printer->count(); ++i)
            entries << window.printer->itemText(i);
        std::fprintf(stderr, "the window lists no installed printer named %s; its list: %s\n",
                     qPrintable(queue), qPrintable(entries.join(QStringLiteral(", "))));
        return 1;
    }
    window.printer->setCurrentIndex(entry);
    window.printButton->click();

    for (const std::string& message : desktop.messages)
        std::fprintf(stderr, "message: %s\n", message.c_str());
    for (const std::string& error : desktop.errors)
        std::fprintf(stderr, "error: %s\n", error.c_str());
    const QString current = window.GmPreview1->GetGmPrinter()->PrinterName();
    std::printf("pressed Print with %s selected; the current printer is %s\n", qPrintable(queue),
                qPrintable(current));
    return desktop.errors.empty() && desktop.messages.empty() && current == queue ? 0 : 1;
}

// The print command's picture, as the main window composes it.
PictureInputs sheetPicture() {
    PictureInputs inputs;
    inputs.symbology = bcCode128B;
    inputs.value = "1001";
    return inputs;
}

int printSheet(const QString& queue) {
    QTemporaryDir languageFolder;
    TLForm::setLanguageFilePath(languageFolder.filePath(QStringLiteral("HalvexBarcode.INI")).toStdString());
    FakeDesktop desktop;
    TPrintPreviewForm window(desktop);
    window.GmPreview1->GetCanvas()->DrawComposed(100, 100, sheetPicture());
    window.setLabelPicture(sheetPicture());
    window.show();
    const int entry = window.printer->findText(queue, Qt::MatchExactly);
    if (entry < 1) {
        std::fprintf(stderr, "the window lists no printer named %s\n", qPrintable(queue));
        return 1;
    }
    window.printer->setCurrentIndex(entry);
    LabelContents contents;
    contents.series = true;
    contents.seriesCount = 25;
    window.labelLayout->setContents(contents);
    window.labelLayout->layout->setCurrentIndex(
        window.labelLayout->layout->findText(QStringLiteral("L7160")));
    const int pages = window.GmPreview1->GetNumPages();
    window.printButton->click();
    for (const std::string& message : desktop.messages)
        std::fprintf(stderr, "message: %s\n", message.c_str());
    for (const std::string& error : desktop.errors)
        std::fprintf(stderr, "error: %s\n", error.c_str());
    std::printf("resolution %d\n", window.GmPreview1->GetGmPrinter()->Resolution(queue));
    std::printf("pressed Print with %d pages of L7160 on %s\n", pages, qPrintable(queue));
    return desktop.errors.empty() && desktop.messages.empty() && pages == 2 ? 0 : 1;
}

int checkSheet(const QString& printed, const QString& own, int dpi) {
    int faults = 0;
    const auto fault = [&faults](const std::string& what) {
        std::printf("WRONG: %s\n", what.c_str());
        ++faults;
    };
    // Two pixels a dot: an edge between two dots shows as an odd pixel.
    const int pixels = 2 * dpi;
    for (int label = 0; label < 25; ++label) {
        const int page = label / 21 + 1, position = label % 21;
        const double x = 7.48 + (position % 3) * 66.04, y = 15.49 + (position / 3) * 38.1;
        const std::string name = "label " + std::to_string(label + 1);
        QPoint origin;
        const sheetcheck::LabelSeen seen[2] = {
            sheetcheck::inspectLabel(
                sheetcheck::renderArea(printed, page, pixels, x, y, 63.99, 38.1, &origin),
                ZXing::BarcodeFormat::Code128),
            sheetcheck::inspectLabel(sheetcheck::renderArea(own, page, pixels, x, y, 63.99, 38.1),
                                     ZXing::BarcodeFormat::Code128)};
        const std::string value = std::to_string(1001 + label);
        if (seen[0].value != value)
            fault(name + " printed does not scan as " + value);
        if (seen[1].value != value)
            fault(name + " of halvex-barcode sheet does not scan as " + value);
        const QRect& bars = seen[0].bars;
        if (bars.isNull())
            continue;
        const double centre =
            sheetcheck::millimetresOf(origin.x() + bars.left() + bars.width() / 2.0, pixels);
        if (std::abs(centre - (x + 63.99 / 2)) > 0.5)
            fault(name + " is not centred in its label: " + std::to_string(centre));
        if ((origin.x() + bars.left()) % 2 != 0)
            fault(name + " begins inside a dot");
        const QRect& expected = seen[1].bars;
        if (std::abs(bars.left() - expected.left()) > 1 || std::abs(bars.right() - expected.right()) > 1 ||
            std::abs(bars.top() - expected.top()) > 1)
            fault(name + " lies elsewhere than in the program's own PDF");
        if (seen[0].runs != seen[1].runs)
            fault(name + " has other bar widths than in the program's own PDF");
    }
    std::printf("%d labels checked against the program's own sheet at %d dpi: %d faults\n", 25, dpi, faults);
    return faults == 0 ? 0 : 1;
}

int check(const QString& file) {
    const QImage page(file);
    if (page.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    int faults = 0;
    auto expect = [&faults](const char* what, double seen, double wanted, double tolerance) {
        const bool ok = std::abs(seen - wanted) <= tolerance;
        std::printf("%-28s %8.2f  (wanted %.2f +- %.2f)%s\n", what, seen, wanted, tolerance,
                    ok ? "" : "  WRONG");
        faults += ok ? 0 : 1;
    };
    // 254 dots per inch: 10 pixels a millimetre.
    expect("paper width (px)", page.width(), 2100, 2);
    expect("paper height (px)", page.height(), 2970, 2);
    const QRect picture = darkBox(page, QRect(0, 0, page.width(), 2500));
    expect("picture left (px)", picture.left(), 1000, 1);
    expect("picture top (px)", picture.top(), 1000, 1);
    expect("picture right end (px)", picture.right() + 1, 1000 + 793.75, 1);   // 300 px * 25.4 / 96 mm
    expect("picture bottom end (px)", picture.bottom() + 1, 1000 + 317.5, 1);  // 120 px * 25.4 / 96 mm

    QImage atPrintResolution(1, 1, QImage::Format_Grayscale8);
    atPrintResolution.setDotsPerMeterX(10000);
    atPrintResolution.setDotsPerMeterY(10000);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10.0);
    const double footerWidth =
        QFontMetricsF(arial, &atPrintResolution).tightBoundingRect(QStringLiteral("Page 1 of  1")).width();
    const QRect footer = darkBox(page, QRect(0, 2500, page.width(), page.height() - 2500));
    expect("footer width (px)", footer.width(), footerWidth, 5);
    expect("footer centre (px)", (footer.left() + footer.right() + 1) / 2.0, 1050, 6);
    expect("footer above the margin", footer.bottom() <= 2970 - 50 ? 1 : 0, 1, 0);
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString command = argc >= 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString argument = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        if (command == QLatin1String("print") && argc == 3)
            return print(argument);
        if (command == QLatin1String("check") && argc == 3)
            return check(argument);
        if (command == QLatin1String("print-sheet") && argc == 3)
            return printSheet(argument);
        if (command == QLatin1String("check-sheet") && argc == 5)
            return checkSheet(argument, QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cups_print_helper: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: cups_print_helper print PRINTER | check PAGE.pgm | print-sheet PRINTER |\n"
                         "       check-sheet PRINTED.pdf OWN.pdf DPI\n");
    return 2;
}
