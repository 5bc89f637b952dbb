// The main window's controls: built, placed and wired in one place, at the
// fixed pixel positions of the design.

#include "BarCodeForm.h"

#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>

#include "BarcodeTypes.h"
#include "QtText.h"

namespace halvex {

namespace {

constexpr const char* FormCaption = "Halvex Rarovuv Uvizo";

template <typename Widget>
Widget* placed(Widget* widget, int left, int top, int width, int height, const QFont& font) {
    widget->setGeometry(left, top, width, height);
    widget->setFont(font);
    return widget;
}

// An icon of nothing, the size of the buttons' icons: holds their room
// until the real icons come.
const QIcon& blankIcon() {
    static const QIcon blank = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        return QIcon(pixmap);
    }();
    return blank;
}

}  // namespace

void TBarCodeForm::buildControls() {
    setWindowTitle(QString::fromLatin1(FormCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // An 800 x 391 frame around this client area; fixed pixels throughout.
    setFixedSize(784, 352);
    QWidget::setFont(designFont("MS Sans Serif", 11));

    buildInputs();
    buildPictureArea();
    buildButtons();
    buildTypeTools();
    wireControls();
}

QLabel* TBarCodeForm::addLabel(const char* name, const char* text, int left, int top, int width, int height,
                               const QFont& font, Qt::Alignment alignment) {
    QLabel* l =
        placed(addComponent<QLabel>(name, QString::fromLatin1(text), this), left, top, width, height, font);
    l->setAlignment(alignment);
    return l;
}

// The first icon from the theme or the style sets up the desktop's icon
// theme and loads Qt's image readers, a fifth of the window's start: the
// buttons hold a blank icon until the window is on screen.
QPushButton* TBarCodeForm::addButton(const char* name, const char* text, int left, int top, int width,
                                     int height, const QFont& font, ButtonIcon icon) {
    QPushButton* b = placed(addComponent<QPushButton>(name, QString::fromLatin1(text), this), left, top,
                            width, height, font);
    b->setIcon(blankIcon());
    m_pendingIcons.emplace_back(b, icon);
    b->setIconSize(QSize(16, 16));
    // Enter presses the focused button only (see keyPressEvent).
    b->setAutoDefault(false);
    return b;
}

QLineEdit* TBarCodeForm::addEdit(const char* name, const char* text, int left, int top, int width, int height,
                                 const QFont& font) {
    return placed(addComponent<QLineEdit>(name, QString::fromLatin1(text), this), left, top, width, height,
                  font);
}

// The labels, the symbology list, the height with its spinner, the value and
// the two lines with their font buttons.
void TBarCodeForm::buildInputs() {
    const QFont gothic = designFont("Century Gothic", 16);
    const QFont sans = designFont("MS Sans Serif", 16);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    auto label = [this](auto... args) { return addLabel(args...); };
    auto button = [this](auto... args) { return addButton(args...); };
    auto edit = [this](auto... args) { return addEdit(args...); };

    Label28 = label("Label28", "Barcode Type:", 15, 53, 120, 21, gothic, right);
    type = placed(addComponent<QComboBox>("type", this), 138, 53, 295, 29, gothic);
    // The rows as the list shows them; a group's header (its text comes
    // from the language file) is in bold and cannot be chosen.
    for (const TypeListEntry& entry : typeListEntries()) {
        if (entry.row >= 0)
            type->addItem(fromBytes(itemText(BarcodeTypeOfIndex[std::size_t(entry.row)])));
        else
            type->addItem(QString());
        const int at = type->count() - 1;
        type->setItemData(at, QSize(0, 21), Qt::SizeHintRole);
        if (entry.row < 0) {
            QStandardItem* header = qobject_cast<QStandardItemModel*>(type->model())->item(at);
            header->setFlags(Qt::NoItemFlags);
            QFont bold = gothic;
            bold.setBold(true);
            header->setFont(bold);
            // Dark as a heading, not grey as an item out of reach.
            header->setForeground(type->palette().brush(QPalette::Active, QPalette::WindowText));
        }
    }
    type->setCurrentIndex(-1);
    Label9 = label("Label9", "Barcode Height:", 8, 97, 127, 21, gothic, right);
    height = edit("height", "20", 140, 95, 41, 29, gothic);
    heightUpDown = addComponent<TUpDown>("heightUpDown", height, 1, 100, 20, this);
    heightUpDown->setGeometry(181, 95, 15, 29);
    Label14 = label("Label14", "(mm)", 205, 101, 36, 20, sans, Qt::AlignLeft | Qt::AlignTop);
    display = placed(addComponent<QCheckBox>("display", QStringLiteral("Display Text"), this), 302, 99, 123,
                     30, gothic);
    display->setChecked(true);
    Label7 = label("Label7", "Barcode Value:", 15, 138, 120, 21, gothic, right);
    value = edit("value", "12345678", 136, 139, 161, 28, sans);
    const ButtonIcon fontIcon{"preferences-desktop-font", QStyle::SP_FileDialogDetailedView};
    fontButton = button("fontButton", "Change &Font", 296, 138, 129, 31, sans, fontIcon);
    Label1 = label("Label1", "Line One:", 15, 179, 120, 20, gothic, right);
    line1 = edit("line1", "", 136, 176, 161, 28, sans);
    BitBtn1 = button("BitBtn1", "Change &Font", 296, 176, 129, 31, sans, fontIcon);
    Label2 = label("Label2", "Line Two:", 15, 211, 120, 20, gothic, right);
    line2 = edit("line2", "", 136, 208, 161, 28, sans);
    BitBtn2 = button("BitBtn2", "Change &Font", 296, 208, 129, 31, sans, fontIcon);
}

// The grey panel holding the picture, and the scan check's line under it.
void TBarCodeForm::buildPictureArea() {
    Panel1 = addComponent<QFrame>("Panel1", this);
    Panel1->setGeometry(448, 24, 321, 225);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Panel1->setPalette(grey);
    image = addComponent<TPictureView>("image", Panel1);
    image->setGeometry(17, 17, 288, 192);

    // Under the picture, beside the Preview button; a long line wraps.
    scanResult = new QLabel(this);
    scanResult->setObjectName(QStringLiteral("scanResult"));
    scanResult->setGeometry(448, 252, 214, 50);
    scanResult->setWordWrap(true);
    scanResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The command buttons along the bottom and beside the picture.
void TBarCodeForm::buildButtons() {
    const QFont times = designFont("Times New Roman", 16);
    auto button = [this](auto... args) { return addButton(args...); };

    previewButton = button("previewButton", "Pre&view", 667, 256, 100, 35, times,
                           ButtonIcon{"document-print-preview", QStyle::SP_FileDialogContentsView});
    printButton = button("printButton", "&Print", 19, 304, 100, 35, times,
                         ButtonIcon{"document-print", QStyle::SP_ComputerIcon});
    copyButton = button("copyButton", "&Copy To Clipboard", 123, 304, 174, 35, times,
                        ButtonIcon{"edit-copy", QStyle::SP_FileDialogNewFolder});
    saveButton = button("saveButton", "&Save To File", 304, 304, 137, 35, times,
                        ButtonIcon{"document-save", QStyle::SP_DialogSaveButton});
    helpButton = button("helpButton", "&Help", 452, 304, 100, 35, times,
                        ButtonIcon{"help-contents", QStyle::SP_DialogHelpButton});
    aboutButton = button("aboutButton", "About", 559, 304, 100, 35, times,
                         ButtonIcon{"help-about", QStyle::SP_MessageBoxInformation});
    exitButton = button("exitButton", "&Exit", 667, 304, 100, 35, times,
                        ButtonIcon{"application-exit", QStyle::SP_DialogCloseButton});
}

// Beyond the design, in its free room: above the symbology list, a box
// that narrows it; under the inputs, the button of the options window.
void TBarCodeForm::buildTypeTools() {
    const QFont gothic = designFont("Century Gothic", 16);
    const QFont sans = designFont("MS Sans Serif", 16);
    filterLabel =
        addLabel("filterLabel", "Find Type:", 15, 20, 120, 21, gothic, Qt::AlignRight | Qt::AlignTop);
    typeFilter = addEdit("typeFilter", "", 138, 18, 295, 28, sans);
    typeFilter->setClearButtonEnabled(true);
    optionsButton =
        addButton("optionsButton", "Symbol &Options...", 138, 252, 295, 35, designFont("Times New Roman", 16),
                  ButtonIcon{"configure", QStyle::SP_FileDialogListView});
}

void TBarCodeForm::loadButtonIcons() {
    const QStyle* s = style();
    for (const auto& [button, icon] : m_pendingIcons)
        button->setIcon(
            QIcon::fromTheme(QString::fromLatin1(icon.themeName), s->standardIcon(icon.fallback)));
    m_pendingIcons.clear();
}

// The tab order, the fonts of the three boxes and the handlers.
void TBarCodeForm::wireControls() {
    // The keyboard's tab order; the spinner and the panel take no focus.
    heightUpDown->setFocusPolicy(Qt::NoFocus);
    const QWidget* order[] = {value,      line1,       line2,      type,       height,  previewButton,
                              copyButton, saveButton,  exitButton, fontButton, display, aboutButton,
                              helpButton, printButton, BitBtn1,    BitBtn2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    // The controls beyond the design come after it.
    setTabOrder(BitBtn2, typeFilter);
    setTabOrder(typeFilter, optionsButton);

    for (SettingsFont which : SettingsFonts)
        setFont(which, m_fonts[int(which)]);

    connect(type, &QComboBox::activated, this, [this] { typeChange(); });
    connect(fontButton, &QPushButton::clicked, this, [this] { fontButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { previewButtonClick(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printButtonClick(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copyButtonClick(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveButtonClick(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { helpButtonClick(); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { aboutButtonClick(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { exitButtonClick(); });
    connect(optionsButton, &QPushButton::clicked, this, [this] { optionsButtonClick(); });
    connect(typeFilter, &QLineEdit::textChanged, this, [this](const QString& text) { filterTypes(text); });
    connect(typeFilter, &QLineEdit::returnPressed, this, [this] { pickFirstFound(); });
}

}  // namespace halvex
