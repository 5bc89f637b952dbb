/*
 * Builds the print preview window and wires it to the shared printer. The constructor creates the
 * controls as named components, gives them their starting state, lays them out as a two-row top
 * bar with a Print and Close block, the preview and a two-panel status bar, then connects the
 * handlers and loads the captions. It then clears the preview, sets its margins and fills the
 * printer box from the program's TGmPrinter. It also gives that printer a callback that asks the
 * desktop where to save a PDF; the destructor removes the callback. Each non-spontaneous show, and
 * each change of the label bar's pages, runs FormShow to refresh the page count and return to page
 * 1.
 */
#include "PrintPreviewForm.h"

#include "Desktop.h"
#include "GmPrinter.h"
#include "LabelLayoutBar.h"
#include "QtText.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>

#include <string>

namespace halvex {

namespace {

// The window's own texts, all in one place.
namespace text {
const QString caption = QStringLiteral("Print Form");
const QString first = QStringLiteral("&First");
const QString firstHint = QStringLiteral("最前一頁");
const QString previous = QStringLiteral("Pre&v");
const QString next = QStringLiteral("&Next");
const QString last = QStringLiteral("&Last");
const QString zoomIn = QStringLiteral("Zoon In");
const QString zoomOut = QStringLiteral("Zoon out");
const QString printerLabel = QStringLiteral("Printer:");
const QString fromLabel = QStringLiteral("Print Page From:");
const QString toLabel = QStringLiteral("To");
const QString print = QStringLiteral("&Print");
const QString close = QStringLiteral("&Close");
const QString designedTotal = QStringLiteral("Total 30 Page");
const QString designedPage = QStringLiteral("Page 1 ");
const QString defaultPrinter = QStringLiteral("Default Printer");
const char* const pdfDialogTitle = "Print to PDF";
const char* const pdfFilter = "PDF document (*.pdf)|*.pdf";
const char* const pdfExtension = ".pdf";
}  // namespace text

// Fixed height of the top bar in pixels; it holds both control rows, and Print and Close expand to
// fill it.
constexpr int topBarHeight = 73;
constexpr int rightBlockWidth = 260;
// Widths in pixels of status panel 0, which shows the page total, and panel 1, which shows the
// current page.
constexpr int statusPanelWidths[2] = {150, 100};
// Applied to all four preview margins in the constructor.
constexpr double pageMarginMm = 5.0;

// A 24-pixel glyph drawn here, so the buttons need no image files.
enum class Glyph { zoomIn, zoomOut, print };

// The print glyph is three filled shapes: the paper going in, the printer body and the printed
// sheet. Both zoom glyphs are a lens centred at (9.5, 9.5) with a handle and a horizontal bar;
// zoomIn adds a vertical bar through the same centre to make a plus.
QIcon drawGlyph(Glyph glyph) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    if (glyph == Glyph::print) {
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7, 3, 10, 7));  // paper going in
        painter.setBrush(QColor(150, 150, 150));
        painter.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(7, 15, 10, 6));  // the printed sheet
        return QIcon(pixmap);
    }
    painter.setBrush(QColor(220, 235, 255));
    painter.drawEllipse(QRectF(3, 3, 13, 13));
    // The handle is drawn thicker with round caps; the pen then goes back to width 2 for the bars.
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, 15), QPointF(21, 21));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (glyph == Glyph::zoomIn)
        painter.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
    return QIcon(pixmap);
}

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(Desktop& desktop, QWidget* owner)
    : TLForm(owner, QStringLiteral("PrintPreviewForm")), m_desktop(desktop) {
    // Each step uses the controls the one before it made, so the order matters; captions are
    // loaded only once every named component exists.
    createControls();
    setUpControls();
    arrangeControls();
    connectHandlers();
    LoadCaptions();

    GmPreview1->Clear();
    // Every side of the page gets the same 5 mm margin.
    TGmMargins& margins = GmPreview1->GetMargins();
    for (TGmValue* margin : {&margins.Left, &margins.Top, &margins.Right, &margins.Bottom})
        margin->SetAsMillimeters(pageMarginMm);

    TGmPrinter& gmPrinter = *GmPreview1->GetGmPrinter();
    // The box holds the printer list behind a leading Default Printer entry, so a box index is the
    // printer index plus one: printer index 2 shows as entry 3, and a printer index of -1 selects
    // entry 0.
    printer->addItems(gmPrinter.Printers());
    printer->insertItem(0, text::defaultPrinter);
    printer->setCurrentIndex(gmPrinter.PrinterIndex() + 1);
    // Each job starts with no duplex and in colour.
    gmPrinter.SetJobSettings({false, QPrinter::DuplexNone, QPrinter::Color});

    // The PDF printer asks where to write through this window's desktop.
    Desktop* asker = &desktop;
    // The lambda holds a plain pointer to the desktop, which is why the destructor clears it. A
    // cancelled save dialog yields no path, so the provider returns nullopt; otherwise it turns
    // the chosen path's bytes into a QString.
    gmPrinter.SetPdfPathProvider([asker]() -> std::optional<QString> {
        const auto chosen =
            asker->chooseSaveFile({text::pdfDialogTitle, text::pdfFilter, text::pdfExtension});
        if (!chosen)
            return std::nullopt;
        return fromBytes(chosen->path);
    });
}

TPrintPreviewForm::~TPrintPreviewForm() {
    // The printer outlives the window; it must not call a desktop that may
    // be gone.
    GmPreview1->GetGmPrinter()->SetPdfPathProvider({});
}

void TPrintPreviewForm::createControls() {
    setWindowTitle(text::caption);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(12);
    setFont(font);
    // Opens maximized with no size grip, so the preview gets the whole screen.
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(false);

    // Panel3 is the top bar; the range, step and zoom controls sit in it, while Print and Close
    // sit in Panel1 inside it.
    Panel3 = addComponent<QFrame>("Panel3", this);
    Label11 = addComponent<QLabel>("Label11", text::printerLabel, Panel3);
    printer = addComponent<QComboBox>("printer", Panel3);
    Label1 = addComponent<QLabel>("Label1", text::fromLabel, Panel3);
    fromPage = addComponent<QLineEdit>("fromPage", QStringLiteral("1"), Panel3);
    Label2 = addComponent<QLabel>("Label2", text::toLabel, Panel3);
    toPage = addComponent<QLineEdit>("toPage", QStringLiteral("1"), Panel3);
    zoomOut = addComponent<QPushButton>("zoomOut", drawGlyph(Glyph::zoomOut), text::zoomOut, Panel3);
    zoomIn = addComponent<QPushButton>("zoomIn", drawGlyph(Glyph::zoomIn), text::zoomIn, Panel3);
    uFirst = addComponent<QPushButton>("uFirst", style()->standardIcon(QStyle::SP_MediaSkipBackward),
                                       text::first, Panel3);
    uPrevious = addComponent<QPushButton>("uPrevious", style()->standardIcon(QStyle::SP_MediaSeekBackward),
                                          text::previous, Panel3);
    uNext = addComponent<QPushButton>("uNext", style()->standardIcon(QStyle::SP_MediaSeekForward), text::next,
                                      Panel3);
    uLast = addComponent<QPushButton>("uLast", style()->standardIcon(QStyle::SP_MediaSkipForward), text::last,
                                      Panel3);
    Panel1 = addComponent<QFrame>("Panel1", Panel3);
    Button1 = addComponent<QPushButton>("Button1", style()->standardIcon(QStyle::SP_DialogCloseButton),
                                        text::close, Panel1);
    printButton = addComponent<QPushButton>("printButton", drawGlyph(Glyph::print), text::print, Panel1);
    StatusBar1 = addComponent<QStatusBar>("StatusBar1", this);
    GmPreview1 = addComponent<TGmPreview>("GmPreview1", this);
    // The label bar reads the printer name through this lambda on each call, so it always sees the
    // box's current choice.
    labelLayout = new TLabelLayoutBar(
        m_desktop, *GmPreview1, [this] { return selectedPrinterName(); }, Panel3);
}

void TPrintPreviewForm::setUpControls() {
    // The status bar's panels belong to it, not to the window, so the
    // language file never holds their texts.
    const QString designed[2] = {text::designedTotal, text::designedPage};
    // Each panel is a QLabel of fixed width added to the status bar; setStatusPanel later changes
    // only its text.
    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(designed[i], StatusBar1);
        m_statusPanels[i]->setFixedWidth(statusPanelWidths[i]);
        StatusBar1->addWidget(m_statusPanels[i]);
    }

    uFirst->setToolTip(text::firstHint);
    // The step buttons start disabled; uFirstClick, run from FormShow, enables them from the page
    // count.
    for (QPushButton* button : {uFirst, uPrevious, uNext, uLast})
        button->setEnabled(false);
    // Only listed printers can be chosen, which keeps every entry after 0 a name that
    // printButtonClick can look up.
    printer->setEditable(false);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QFont large(QStringLiteral("Times New Roman"));
    large.setPointSize(14);
    for (QPushButton* button : {printButton, Button1}) {
        button->setFont(large);
        button->setIconSize(QSize(24, 24));
    }
    // No button is a dialog default: Enter must never close or print by
    // reaching the window.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void TPrintPreviewForm::arrangeControls() {
    Panel3->setFixedHeight(topBarHeight);
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedWidth(rightBlockWidth);
    Panel1->setFrameShape(QFrame::NoFrame);

    // First row: step and zoom buttons, a gap, then the label bar; the stretch keeps them all at
    // the left.
    auto* buttonsRow = new QHBoxLayout;
    for (QWidget* widget : {uFirst, uPrevious, uNext, uLast, zoomIn, zoomOut})
        buttonsRow->addWidget(widget);
    buttonsRow->addSpacing(24);
    buttonsRow->addWidget(labelLayout);
    buttonsRow->addStretch(1);

    auto* rangeRow = new QHBoxLayout;
    printer->setMinimumWidth(200);
    fromPage->setFixedWidth(60);
    toPage->setFixedWidth(60);
    // The casts give the initializer list a single element type.
    for (QWidget* widget :
         {static_cast<QWidget*>(Label11), static_cast<QWidget*>(printer), static_cast<QWidget*>(Label1),
          static_cast<QWidget*>(fromPage), static_cast<QWidget*>(Label2), static_cast<QWidget*>(toPage)})
        rangeRow->addWidget(widget);
    rangeRow->addSpacing(24);
    // The label bar's Design and Find buttons belong to it but are placed in the second row.
    rangeRow->addWidget(labelLayout->designButton);
    rangeRow->addWidget(labelLayout->findButton);
    rangeRow->addStretch(1);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->addLayout(buttonsRow);
    rows->addLayout(rangeRow);

    // Print and Close, each as high as both rows.
    auto* rightBlock = new QHBoxLayout(Panel1);
    rightBlock->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {printButton, Button1}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        rightBlock->addWidget(button);
    }

    // The two rows take the spare width; Panel1 keeps its fixed width at the right.
    auto* bar = new QHBoxLayout(Panel3);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addLayout(rows, 1);
    bar->addWidget(Panel1);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(Panel3);
    // The preview alone stretches, taking all height the top bar and status bar leave.
    window->addWidget(GmPreview1, 1);
    window->addWidget(StatusBar1);

    // From box first, so it holds the focus when the window opens.
    const QWidget* order[] = {fromPage, toPage,  uFirst,  uPrevious, uNext,      uLast,
                              zoomIn,   zoomOut, printer, Button1,   printButton};
    // Chains neighbouring pairs: 11 widgets give 10 setTabOrder calls.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    // The label bar's controls come after the designed ones.
    setTabOrder(printButton, labelLayout->layout);
    setTabOrder(labelLayout->layout, labelLayout->labelsButton);
    setTabOrder(labelLayout->labelsButton, labelLayout->calibrationButton);
    setTabOrder(labelLayout->calibrationButton, labelLayout->designButton);
    setTabOrder(labelLayout->designButton, labelLayout->findButton);
    fromPage->setFocus();
}

void TPrintPreviewForm::connectHandlers() {
    connect(uFirst, &QPushButton::clicked, this, &TPrintPreviewForm::uFirstClick);
    connect(uPrevious, &QPushButton::clicked, this, &TPrintPreviewForm::uPreviousClick);
    connect(uNext, &QPushButton::clicked, this, &TPrintPreviewForm::uNextClick);
    connect(uLast, &QPushButton::clicked, this, &TPrintPreviewForm::uLastClick);
    connect(zoomIn, &QPushButton::clicked, this, &TPrintPreviewForm::zoomInClick);
    connect(zoomOut, &QPushButton::clicked, this, &TPrintPreviewForm::zoomOutClick);
    connect(printButton, &QPushButton::clicked, this, &TPrintPreviewForm::printButtonClick);
    // Close goes through reject, which ends the modal state with Cancel.
    connect(Button1, &QPushButton::clicked, this, &TPrintPreviewForm::reject);
    // Key presses in the From box reach eventFilter, which passes Enter and single Latin-1
    // characters to fromPageKeyPress.
    fromPage->installEventFilter(this);
    // Label pages are made for the printer they go to: a new printer, new
    // pages.
    connect(labelLayout, &TLabelLayoutBar::pagesChanged, this, &TPrintPreviewForm::FormShow);
    // With no template chosen there is no layout to redo, so a printer change then does nothing.
    connect(printer, &QComboBox::currentIndexChanged, this, [this] {
        if (labelLayout->chosenTemplate())
            labelLayout->applyLayout();
    });
}

QString TPrintPreviewForm::statusPanelText(int panel) const {
    // Any panel other than 0 or 1 gives an empty string rather than indexing past the array.
    return panel >= 0 && panel < 2 ? m_statusPanels[panel]->text() : QString();
}

void TPrintPreviewForm::setLabelPicture(const PictureInputs& inputs) {
    labelLayout->setPicture(inputs);
}

QString TPrintPreviewForm::selectedPrinterName() const {
    const int selected = printer->currentIndex();
    // Entry 0 is Default Printer, whose name comes from the shared printer; any other entry is its
    // own text.
    return selected > 0 ? printer->itemText(selected) : GmPreview1->GetGmPrinter()->PrinterName();
}

void TPrintPreviewForm::reject() {
    done(ModalResultCancel);
}

void TPrintPreviewForm::showEvent(QShowEvent* event) {
    TLForm::showEvent(event);
    // Only when the program shows the window, not when the window system
    // restores it.
    if (!event->spontaneous())
        FormShow();
}

}  // namespace halvex
