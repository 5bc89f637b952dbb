#include "PrintPreviewForm.h"

// What the preview's page buttons, its From box and Print do.

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <exception>
#include <string>

#include "Desktop.h"
#include "GmPrinter.h"
#include "QtText.h"
#include "StrToInt.h"

namespace halvex {

namespace {

// The window's texts about its pages.
namespace text {
const QString totalPages = QStringLiteral("Total Page: ");
const QString page = QStringLiteral("Page: ");
const char* const pageNegative = "Page cannot be negative.";
const char* const pageExceeded = "Page exceeded.";
}  // namespace text

constexpr char enterKey = 13;

}  // namespace

void TPrintPreviewForm::setStatusPanel(int panel, const QString& value) {
    m_statusPanels[panel]->setText(value);
}

void TPrintPreviewForm::showPageNumber() {
    setStatusPanel(1, text::page + QString::number(GmPreview1->GetCurrentPageNum()));
}

void TPrintPreviewForm::FormShow() {
    const QString pages = QString::number(GmPreview1->GetNumPages());
    setStatusPanel(0, text::totalPages + pages);
    toPage->setText(pages);
    uFirstClick();
}

void TPrintPreviewForm::uFirstClick() {
    GmPreview1->FirstPage();
    for (QPushButton* button : {uFirst, uPrevious, uNext, uLast})
        button->setEnabled(false);
    const bool notLast = GmPreview1->GetCurrentPageNum() != GmPreview1->GetNumPages();
    uNext->setEnabled(notLast);
    uLast->setEnabled(notLast);
    showPageNumber();
}

void TPrintPreviewForm::enableStepButtons() {
    // After Prev or Next: back buttons unless on page 1, forward buttons
    // unless on the last page.
    const int current = GmPreview1->GetCurrentPageNum();
    uFirst->setEnabled(current != 1);
    uPrevious->setEnabled(current != 1);
    uNext->setEnabled(current != GmPreview1->GetNumPages());
    uLast->setEnabled(current != GmPreview1->GetNumPages());
}

void TPrintPreviewForm::uPreviousClick() {
    GmPreview1->PrevPage();
    enableStepButtons();
    showPageNumber();
}

void TPrintPreviewForm::uNextClick() {
    GmPreview1->NextPage();
    enableStepButtons();
    showPageNumber();
}

void TPrintPreviewForm::uLastClick() {
    GmPreview1->LastPage();
    // On a one-page document First and Prev keep whatever state they had.
    if (GmPreview1->GetCurrentPageNum() != 1) {
        uFirst->setEnabled(true);
        uPrevious->setEnabled(true);
    }
    uNext->setEnabled(false);
    uLast->setEnabled(false);
    showPageNumber();
}

void TPrintPreviewForm::zoomInClick() {
    GmPreview1->SetZoom(GmPreview1->GetZoom() + TGmPreview::ZoomIncrement);
}

void TPrintPreviewForm::zoomOutClick() {
    if (GmPreview1->GetZoom() > TGmPreview::ZoomIncrement)
        GmPreview1->SetZoom(GmPreview1->GetZoom() - TGmPreview::ZoomIncrement);
}

bool TPrintPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != fromPage || event->type() != QEvent::KeyPress)
        return TLForm::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    char key = 0;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
        key = enterKey;
    else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).unicode() < 256)
        key = static_cast<char>(keyEvent->text().at(0).unicode());
    else
        return TLForm::eventFilter(watched, event);  // editing keys, arrows, other scripts
    fromPageKeyPress(key);
    return key == 0;  // a swallowed character never reaches the box
}

void TPrintPreviewForm::fromPageKeyPress(char& key) {
    if (key != enterKey)
        return;
    key = 0;
    const auto page = strToInt(toBytes(fromPage->text()));
    if (!page)
        return;
    if (*page < 1) {
        m_desktop.showMessage(text::pageNegative);
    } else if (*page > GmPreview1->GetNumPages()) {
        m_desktop.showMessage(text::pageExceeded);
    } else {
        GmPreview1->SetCurrentPageNum(*page);
        showPageNumber();
    }
    fromPage->selectAll();
    fromPage->setFocus();
}

void TPrintPreviewForm::printButtonClick() {
    // However Print ends, the keyboard goes back to the From box, ready for
    // the next range.
    const auto refocus = qScopeGuard([this] { fromPage->setFocus(); });
    try {
        TGmPrinter& gmPrinter = *GmPreview1->GetGmPrinter();
        const int selected = printer->currentIndex();
        if (selected > 0) {
            // The list was read when the window was built; find the entry's
            // printer by name in case printers came or went since.
            const QString name = printer->itemText(selected);
            const int at = static_cast<int>(gmPrinter.Printers().indexOf(name));
            if (at < 0)
                throw EGmPrintError("The printer " + toBytes(name) + " is not installed any more");
            gmPrinter.SetPrinterIndex(at);
        }
        const std::string toText = toBytes(toPage->text());
        const auto to = strToInt(toText);
        if (!to) {
            m_desktop.showError(invalidIntegerMessage(toText));
            return;
        }
        const std::string fromText = toBytes(fromPage->text());
        const auto from = strToInt(fromText);
        if (!from) {
            m_desktop.showError(invalidIntegerMessage(fromText));
            return;
        }
        GmPreview1->PrintRange(*from, *to);
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
    }
}

}  // namespace halvex
