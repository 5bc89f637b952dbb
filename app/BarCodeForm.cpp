#include "BarCodeForm.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "AboutForm.h"
#include "BarcodeTypes.h"
#include "Composition.h"
#include "FontMapping.h"
#include "QtText.h"
#include "Rendering.h"

namespace halvex {

namespace {

// The main window's own texts.
constexpr const char* AboutCaption = "About";
// The headers of the symbology list's groups, and the hint in its filter box.
struct TypeGroupText {
    SymbologyGroup group;
    const char* key;
    const char* text;
};
constexpr TypeGroupText TypeGroupTexts[] = {
    {SymbologyGroup::Linear, "TypeGroupLinear", "Linear"},
    {SymbologyGroup::TwoD, "TypeGroup2D", "2D"},
    {SymbologyGroup::Gs1, "TypeGroupGS1", "GS1"},
    {SymbologyGroup::Postal, "TypeGroupPostal", "Postal"},
    {SymbologyGroup::Stacked, "TypeGroupStacked", "Stacked"},
};
constexpr const char* TypeFilterHintKey = "TypeFilterHint";
constexpr const char* TypeFilterHintText = "Part of a name: QR, ITF, Royal Mail...";
constexpr const char* NumericMessageStart = "The 'Barcode Value' must be numeric for ";
constexpr const char* NumericMessageEnd = " format.";
// Told after the scan line when a text line is wider than the picture.
constexpr const char* Line1CutKey = "Line1CutOff";
constexpr const char* Line1CutText = "Line one is cut off at the picture's right edge.";
constexpr const char* Line2CutKey = "Line2CutOff";
constexpr const char* Line2CutText = "Line two is cut off at the picture's right edge.";
// Asked at the close when the settings file could not be written; %s is
// the file's name, then the reason.
constexpr const char* SettingsNotSavedKey = "SettingsNotSavedQuestion";
constexpr const char* SettingsNotSavedText =
    "The settings could not be saved to %s: %s.  The changes since the program started will be lost "
    "if it closes now.  Stay open (to make room, say, and close again)?";

// `text` with each %s, in turn, replaced by the next of `parts`.
std::string filledIn(std::string text, std::initializer_list<std::string> parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, part);
        at += part.size();
    }
    return text;
}

// Heights the preview accepts: the spinner's least, and the tallest bars a
// picture can hold (more than the spinner reaches, for a typed height).

// The refusal names the one bound the height passed.
std::string heightRangeMessage(int heightMM) {
    if (heightMM < kMinHeightMM)
        return "The 'Barcode Height' must be at least " + std::to_string(kMinHeightMM) + " millimetre.";
    return "The 'Barcode Height' must be at most " + std::to_string(kMaxWindowHeightMM) +
           " millimetres, the tallest bars a picture can hold.";
}

}  // namespace

TBarCodeForm::TBarCodeForm(Desktop& desktop, QWidget* owner)
    : TLForm(owner, QStringLiteral("BarCodeForm")),
      SaveDialog1{"", "JPeg Image (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp", ".jpg"},
      m_desktop(desktop),
      m_settings(SettingsFileName),
      m_fonts{designTextFont(), designTextFont(), designTextFont()} {
    // The barcode component as designed; Top, Left and Angle are replaced
    // below, the rest of what the preview uses at every preview.
    barcode.SetModul(1);
    barcode.SetRatio(2.0);
    barcode.SetTyp(bcCodeEAN13);
    barcode.SetShowText(bcoBoth);
    barcode.SetShowTextFont(TFont{.Name = "MS Sans Serif", .Height = -11});
    barcode.SetShowTextPosition(stpBottomCenter);
    barcode.SetHeight(0);
    barcode.SetTop(160);
    barcode.SetLeft(16);

    buildControls();
    for (const ScanText& text : ScanTexts)
        addText(text.key, text.text);
    addText(Line1CutKey, Line1CutText);
    addText(Line2CutKey, Line2CutText);
    addText(SettingsNotSavedKey, SettingsNotSavedText);
    addOutputTexts();
    for (const TypeGroupText& text : TypeGroupTexts)
        addText(text.key, text.text);
    addText(TypeFilterHintKey, TypeFilterHintText);
    LoadCaptions();
    applyTypeListTexts();
    symbolOptions = new TSymbolOptionsForm(this);
    connect(type, &QComboBox::currentIndexChanged, this, [this] { symbologyChosen(); });

    if (!m_settings.LoadSettings(*this)) {
        barcode.SetShowText(bcoCode);
        type->setCurrentIndex(0);
    }
    symbologyChosen();
    barcode.SetTop(0);
    barcode.SetLeft(0);
    barcode.SetAngle(0.0);
    // After the language file, so that this button always reads "About".
    aboutButton->setText(QString::fromLatin1(AboutCaption));

    previewButtonClick();
}

TBarCodeForm::~TBarCodeForm() = default;

// --- The long symbology list and the symbol options ---------------------------

void TBarCodeForm::applyTypeListTexts() {
    const std::vector<TypeListEntry>& entries = typeListEntries();
    for (std::size_t at = 0; at < entries.size(); ++at)
        if (entries[at].row < 0)
            for (const TypeGroupText& text : TypeGroupTexts)
                if (text.group == entries[at].group)
                    type->setItemText(int(at), fromBytes(FormText(text.key)));
    typeFilter->setPlaceholderText(fromBytes(FormText(TypeFilterHintKey)));
}

void TBarCodeForm::symbologyChosen() {
    const BarcodeTypeRow* row = barcodeTypeRow(typeIndex());
    const std::optional<MatrixSymbology> matrix = row ? row->Type.matrix() : std::nullopt;
    symbolOptions->setSymbology(matrix);
    optionsButton->setEnabled(matrix && TSymbolOptionsForm::hasOptions(*matrix));
}

void TBarCodeForm::optionsButtonClick() {
    symbolOptions->show();
    symbolOptions->raise();
    symbolOptions->activateWindow();
}

void TBarCodeForm::filterTypes(const QString& filter) {
    const std::string wanted = toBytes(filter);
    auto* view = qobject_cast<QListView*>(type->view());
    auto* model = qobject_cast<QStandardItemModel*>(type->model());
    const std::vector<TypeListEntry>& entries = typeListEntries();
    // A header stays while a row of its group is found.
    std::vector<SymbologyGroup> groupsFound;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const TypeListEntry& entry = entries[at];
        if (entry.row < 0)
            continue;
        const bool found = rowMatchesFilter(BarcodeTypeOfIndex[std::size_t(entry.row)], wanted);
        view->setRowHidden(int(at), !found);
        // Out of reach of the keys and the wheel as well as out of sight.
        model->item(int(at))->setEnabled(found);
        if (found && entry.row >= FirstRowsCount)
            groupsFound.push_back(entry.group);
    }
    for (std::size_t at = 0; at < entries.size(); ++at)
        if (entries[at].row < 0)
            view->setRowHidden(int(at), std::find(groupsFound.begin(), groupsFound.end(),
                                                  entries[at].group) == groupsFound.end());
}

void TBarCodeForm::pickFirstFound() {
    const int row = firstFoundRow(toBytes(typeFilter->text()));
    if (row < 0)
        return;
    type->setCurrentIndex(listPositionOfRow(row));
    typeChange();
}

// --- Preview -------------------------------------------------------------

bool TBarCodeForm::CheckNumericValue() {
    for (char c : valueText()) {
        if (c >= '0' && c <= '9')
            continue;
        m_desktop.showMessage(NumericMessageStart + toBytes(type->currentText()) + NumericMessageEnd);
        value->clear();
        // While the window is hidden this makes `value` the control that
        // takes the focus when the window appears.
        value->setFocus();
        return false;
    }
    return true;
}

void TBarCodeForm::previewButtonClick() {
    const std::optional<PictureInputs> inputs = gatherPicture();
    if (!inputs)
        return;
    try {
        showPicture(*inputs, composePicture(*inputs));
    } catch (const EBarcodeError& error) {
        // GS1 faults and values too long for a 2D symbol are the user's to
        // mend, and said as such; the engine's refusals keep their display.
        if (inputs->symbology.matrix())
            m_desktop.showMessage(error.what());
        else
            m_desktop.showError(error.what());
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
    }
}

// The inputs of the picture, from the controls and the settings record;
// nothing after a message about the height or the value.  `barcode` keeps
// what was gathered, the rejected value included.
std::optional<PictureInputs> TBarCodeForm::gatherPicture() {
    const bool heightRead = m_settings.GatherSettings(*this, m_desktop);
    const TBarcodeSettings& record = m_settings.record();

    // A height typed far outside the spinner's range would ask for bars no
    // picture can hold (or none at all): refuse it before anything changes.
    // After a height that is no number, whose message was just shown, the
    // kept height is not the user's fault a second time.
    if (record.HeightMM < kMinHeightMM || record.HeightMM > kMaxWindowHeightMM) {
        if (heightRead)
            m_desktop.showMessage(heightRangeMessage(record.HeightMM));
        height->setFocus();
        return std::nullopt;
    }
    const int barsHeight = static_cast<int>(std::trunc(record.HeightMM * kPixelsPerMillimetre));
    barcode.SetHeight(barsHeight);
    const BarcodeTypeRow* row = barcodeTypeRow(typeIndex());
    if (row) {
        m_symbology = row->Type;
        // The component draws the engine's symbologies only; for the others
        // it keeps its last one, as with no selection.
        if (const auto engine = row->Type.engine())
            barcode.SetTyp(*engine);
    }
    barcode.SetShowText(display->isChecked() ? bcoCode : bcoNone);
    // A 2D symbol holds far more than the record's 80 bytes: it takes the
    // whole value as typed (its case is kept anyway).
    barcode.SetText(row && row->Type.matrix() ? valueText() : settingsText(record.ValueText));

    PictureInputs inputs;
    if (row && row->DigitsOnly) {
        if (!CheckNumericValue())
            return std::nullopt;
        CompletedValue completed = completeValue(*row, barcode.Text(), barcode);
        barcode.SetText(completed.value);
        inputs.valueNotes = std::move(completed.notes);
    }

    // The picture area goes to the panel's corner and takes the bars' height
    // and the value's room before the width is known; a failure to compose
    // leaves the old picture in that area.
    const TFont& valueFont = m_fonts[int(SettingsFont::Value)];
    const long long valueRoom = display->isChecked() ? 2 * pointPixels(valueFont) : 0;
    image->move(0, 0);
    image->resize(image->width(), int(std::clamp<long long>(barsHeight + valueRoom, 0, kMaxPictureSide)));
    barcode.SetShowTextFont(valueFont);

    inputs.symbology = m_symbology;
    if (const auto matrix = m_symbology.matrix())
        inputs.matrixOptions = symbolOptions->options(*matrix);
    inputs.value = barcode.Text();
    inputs.heightMM = record.HeightMM;
    // A 2D symbol is as high as the height box says, in whole pixels a module.
    inputs.fitToHeight = true;
    inputs.display = display->isChecked();
    inputs.valueFont = valueFont;
    inputs.line1 = line1Text();
    inputs.line1Font = m_fonts[int(SettingsFont::Line1)];
    inputs.line2 = line2Text();
    inputs.line2Font = m_fonts[int(SettingsFont::Line2)];
    return inputs;
}

// Shows the composed picture, keeps the value as the engine drew it in
// `barcode`, and tells on the line under the picture whether, and as what,
// the symbol scans.
void TBarCodeForm::showPicture(const PictureInputs& inputs, const ComposedPicture& composed) {
    m_picture = std::make_shared<const RasterImage>(renderImage(composed.drawing));
    m_drawing = composed.drawing;
    barcode.SetText(composed.encoding.text);
    image->resize(m_picture->width, m_picture->height);
    image->SetPicture(imageView(m_picture));
    m_pictureInputs = inputs;

    m_scanCheck = checkScan(*m_picture, scanSubjectOf(inputs, composed));
    std::string said = describeScan(m_scanCheck, [this](std::string_view key) { return FormText(key); });
    if (composed.layout.line1Cut)
        said.append(" ").append(FormText(Line1CutKey));
    if (composed.layout.line2Cut)
        said.append(" ").append(FormText(Line2CutKey));
    const QString line = fromBytes(said);
    scanResult->setText(line);
    scanResult->setToolTip(line);
}

void TBarCodeForm::typeChange() {
    const BarcodeTypeRow* row = barcodeTypeRow(typeIndex());
    if (row && row->DigitsOnly)
        CheckNumericValue();
    if (row && row->ValueFontSize > 0) {
        TFont font = m_fonts[int(SettingsFont::Value)];
        font.SetSize(row->ValueFontSize);
        setFont(SettingsFont::Value, font);
    }
}

bool TBarCodeForm::changeFont(SettingsFont which) {
    // Apply in the dialog takes effect at once, as OK does.
    auto apply = [this, which](const TFont& font) {
        setFont(which, font);
        if (which == SettingsFont::Value)
            barcode.SetShowTextFont(font);
    };
    std::optional<TFont> chosen = m_desktop.chooseFont(m_fonts[int(which)], apply);
    if (!chosen)
        return false;
    apply(*chosen);
    return true;
}

void TBarCodeForm::fontButtonClick() {
    changeFont(SettingsFont::Value);
}

void TBarCodeForm::BitBtn1Click() {
    changeFont(SettingsFont::Line1);
}

void TBarCodeForm::BitBtn2Click() {
    changeFont(SettingsFont::Line2);
}

// --- Commands that leave the window ----------------------------------------

void TBarCodeForm::aboutButtonClick() {
    m_desktop.openDocument(ProductPageAddress);
}

void TBarCodeForm::exitButtonClick() {
    close();
}

// --- Showing and closing ---------------------------------------------------

void TBarCodeForm::showEvent(QShowEvent* event) {
    FormShow();
    TLForm::showEvent(event);
}

// The window's first frame is drawn: now the buttons' icons.
void TBarCodeForm::paintEvent(QPaintEvent* event) {
    TLForm::paintEvent(event);
    if (!m_pendingIcons.empty() && !m_iconsRequested) {
        m_iconsRequested = true;
        QTimer::singleShot(0, this, &TBarCodeForm::loadButtonIcons);
    }
}

void TBarCodeForm::FormShow() {}

void TBarCodeForm::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        if (!settingsSavedOrGivenUp()) {
            event->ignore();
            return;
        }
        m_closed = true;
        FormClose();
        emit formClosed();
    }
    event->accept();
}

void TBarCodeForm::reject() {
    close();
}

void TBarCodeForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    TLForm::keyPressEvent(event);
}

// Saves the settings; a failure is said with its reason, and the user may
// keep the window open rather than lose the changes.  False to stay open.
bool TBarCodeForm::settingsSavedOrGivenUp() {
    m_settings.GatherSettings(*this, m_desktop);
    std::string why;
    if (m_settings.SaveSettings(*this, &why))
        return true;
    return !m_desktop.askYesNo(filledIn(FormText(SettingsNotSavedKey), {m_settings.file().string(), why}));
}

void TBarCodeForm::FormClose() {
    symbolOptions->hide();
    hide();
    TAboutForm about(this, m_desktop);
    m_desktop.execModal(about);
}

// --- The controls as the settings see them ---------------------------------

// The settings keep the row of the symbology, not its place in the list.
int TBarCodeForm::typeIndex() const {
    return rowOfListPosition(type->currentIndex());
}

void TBarCodeForm::setTypeIndex(int index) {
    // Programmatic: `activated`, and so typeChange, does not fire.
    type->setCurrentIndex(listPositionOfRow(index));
}

std::string TBarCodeForm::heightText() const {
    return toBytes(height->text());
}
void TBarCodeForm::setHeightText(const std::string& text) {
    height->setText(fromBytes(text));
}
void TBarCodeForm::setHeightPosition(std::int16_t position) {
    heightUpDown->SetPosition(position);
}
std::string TBarCodeForm::valueText() const {
    return toBytes(value->text());
}
void TBarCodeForm::setValueText(const std::string& text) {
    value->setText(fromBytes(text));
}
bool TBarCodeForm::displayChecked() const {
    return display->isChecked();
}
void TBarCodeForm::setDisplayChecked(bool checked) {
    display->setChecked(checked);
}
std::string TBarCodeForm::line1Text() const {
    return toBytes(line1->text());
}
void TBarCodeForm::setLine1Text(const std::string& text) {
    line1->setText(fromBytes(text));
}
std::string TBarCodeForm::line2Text() const {
    return toBytes(line2->text());
}
void TBarCodeForm::setLine2Text(const std::string& text) {
    line2->setText(fromBytes(text));
}

TFont TBarCodeForm::font(SettingsFont which) const {
    return m_fonts[int(which)];
}

QLineEdit* TBarCodeForm::fontTarget(SettingsFont which) const {
    switch (which) {
    case SettingsFont::Value: return value;
    case SettingsFont::Line1: return line1;
    case SettingsFont::Line2: return line2;
    }
    return value;
}

void TBarCodeForm::setFont(SettingsFont which, const TFont& font) {
    m_fonts[int(which)] = font;
    QLineEdit* target = fontTarget(which);
    target->setFont(toQFont(font));
    QPalette palette = target->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(toQRgb(font.Color)));
    target->setPalette(palette);
}

void TBarCodeForm::setShowTextFont(const TFont& font) {
    barcode.SetShowTextFont(font);
}

}  // namespace halvex
