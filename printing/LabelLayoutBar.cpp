/*
 * Switches the print preview's pages between the single barcode picture and sheets of labels laid
 * out for a chosen template. The layout box holds the single picture at entry 0 and the
 * catalogue's templates from entry 1, so a box index is the catalogue position plus one.
 * setPicture supplies the picture and enables the controls. Choosing a template, accepting new
 * label contents, calibrating or accepting a design all lead to applyLayout, which rebuilds the
 * pages and emits pagesChanged. While labels are shown, m_singlePicture keeps the preview's own
 * document, so every relayout starts from it and entry 0 restores it.
 */
#include "LabelLayoutBar.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <exception>
#include <filesystem>

#include "CalibrationFile.h"
#include "CalibrationForm.h"
#include "Desktop.h"
#include "GmPreview.h"
#include "LabelDesignForm.h"
#include "LabelRun.h"
#include "LabelSeries.h"
#include "LabelsForm.h"
#include "QtText.h"
#include "SheetError.h"
#include "TemplateFinderForm.h"

namespace halvex {

namespace {

// The bar's own texts, all in one place.
namespace text {
// The ampersands mark each control's keyboard mnemonic.
const QString caption = QStringLiteral("Labels");
const QString layout = QStringLiteral("La&yout:");
const QString labels = QStringLiteral("La&bels...");
const QString calibration = QStringLiteral("Cali&brate...");
const QString design = QStringLiteral("&Design...");
const QString find = QStringLiteral("&Find...");
// The key under which the language file may replace the default English text on the next line.
const char* const singlePictureKey = "singlePicture";
const char* const singlePicture = "Single picture";
const char* const noPrinter = "The printer is not installed any more: ";
const char* const noTemplate = "There is no template named ";
}  // namespace text

// The main window completes these values with their check digit; a series
// counts the digits before it and each label gets its own check digit.
bool endsInCheckDigit(const Symbology& symbology) {
    return symbology == bcCodeEAN13 || symbology == bcCodeEAN8 || symbology == bcCodeUPC_A;
}

std::vector<std::string> valuesFor(const LabelContents& contents, const PictureInputs& picture) {
    // Without a series every copy carries the picture's own value, `copies` times over.
    if (!contents.series)
        return copiesOf(picture.value, contents.copies);
    const bool checkDigit = endsInCheckDigit(picture.symbology);
    std::string first = contents.seriesFirst;
    // An empty seriesFirst means the series starts at the picture's value. For EAN-13, EAN-8 and
    // UPC-A that value already ends in its check digit, which is dropped here so the series counts
    // only the digits before it: "4006381333931" starts the series at "400638133393".
    if (first.empty()) {
        first = picture.value;
        if (checkDigit && !first.empty())
            first.pop_back();
    }
    std::vector<std::string> values = LabelSeries(first, contents.seriesCount, contents.seriesStep).values();
    // Each value of the series gets a check digit of its own.
    if (checkDigit) {
        TKelBarcode barcode;
        for (std::string& value : values)
            value = barcode.DoCheckSumming(value);
    }
    return values;
}

}  // namespace

TLabelLayoutBar::TLabelLayoutBar(Desktop& desktop, TGmPreview& preview, std::function<QString()> printerName,
                                 QWidget* parent)
    : TLForm(parent, QStringLiteral("LabelLayoutBar")),
      m_desktop(desktop),
      m_preview(preview),
      m_printerName(std::move(printerName)) {
    // A strip inside the print preview's top bar, not a window of its own.
    setWindowFlags(Qt::Widget);
    setWindowTitle(text::caption);
    setSizeGripEnabled(false);
    layoutLabel = addComponent<QLabel>("layoutLabel", text::layout, this);
    layout = addComponent<QComboBox>("layout", this);
    labelsButton = addComponent<QPushButton>("labelsButton", text::labels, this);
    calibrationButton = addComponent<QPushButton>("calibrationButton", text::calibration, this);
    designButton = addComponent<QPushButton>("designButton", text::design, this);
    findButton = addComponent<QPushButton>("findButton", text::find, this);
    addText(text::singlePictureKey, text::singlePicture);
    LoadCaptions();

    layoutLabel->setBuddy(layout);
    // None of the buttons becomes the default one, so Enter pressed in the preview clicks none of
    // them.
    for (QPushButton* button : {labelsButton, calibrationButton, designButton, findButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(layoutLabel);
    row->addWidget(layout);
    row->addWidget(labelsButton);
    row->addWidget(calibrationButton);

    // The user's own templates file is optional; the catalogue already has its built-in templates
    // without it.
    try {
        if (std::filesystem::exists(kUserTemplatesFileName))
            m_catalogue.addFile(kUserTemplatesFileName);
    } catch (const std::exception& error) {
        // The built-in templates are offered all the same.
        m_desktop.showError(error.what());
    }
    // Entry 0 is the single picture, so chosenTemplate and layoutIndexOf shift every catalogue
    // position by one.
    layout->addItem(fromBytes(FormText(text::singlePictureKey)));
    // glabels' templates are listed too, but the box keeps the width our
    // own names give it: a long maker's name would squeeze the preview.
    {
        // A throwaway box holding only the unbranded names measures the width; the real box then
        // lists every template without growing past it.
        QComboBox ownNames(this);
        ownNames.addItem(layout->itemText(0));
        for (const LabelTemplate& labelTemplate : m_catalogue.templates())
            if (labelTemplate.brand.empty())
                ownNames.addItem(fromBytes(labelTemplate.name));
        layout->setMinimumWidth(ownNames.sizeHint().width());
    }
    for (const LabelTemplate& labelTemplate : m_catalogue.templates())
        layout->addItem(fromBytes(labelTemplate.name));
    layout->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    layout->setCurrentIndex(0);
    // Every control but the design button stays disabled until setPicture supplies a picture.
    for (QWidget* control : {static_cast<QWidget*>(layout), static_cast<QWidget*>(labelsButton),
                             static_cast<QWidget*>(calibrationButton), static_cast<QWidget*>(findButton)})
        control->setEnabled(false);

    connect(layout, &QComboBox::currentIndexChanged, this, &TLabelLayoutBar::layoutChange);
    connect(labelsButton, &QPushButton::clicked, this, &TLabelLayoutBar::labelsButtonClick);
    connect(calibrationButton, &QPushButton::clicked, this, &TLabelLayoutBar::calibrationButtonClick);
    connect(designButton, &QPushButton::clicked, this, &TLabelLayoutBar::designButtonClick);
    connect(findButton, &QPushButton::clicked, this, &TLabelLayoutBar::findButtonClick);
}

void TLabelLayoutBar::setPicture(const PictureInputs& inputs) {
    m_picture = inputs;
    for (QWidget* control : {static_cast<QWidget*>(layout), static_cast<QWidget*>(labelsButton),
                             static_cast<QWidget*>(calibrationButton), static_cast<QWidget*>(findButton)})
        control->setEnabled(true);
}

const LabelTemplate* TLabelLayoutBar::chosenTemplate() const {
    // Entry 0 gives -1 and so no template; box entry 3 gives catalogue template 2.
    const int index = layout->currentIndex() - 1;
    const auto& templates = m_catalogue.templates();
    return index >= 0 && index < int(templates.size()) ? &templates[std::size_t(index)] : nullptr;
}

std::vector<std::string> TLabelLayoutBar::labelValues() const {
    // Laying out labels before setPicture is an error, which applyLayout reports.
    if (!m_picture)
        throw SheetError("there is no picture to put on labels");
    return valuesFor(m_contents, *m_picture);
}

void TLabelLayoutBar::layoutChange() {
    // Going back to the single picture drops any accepted design, so a template chosen later shows
    // the picture's labels again, not the design.
    if (!chosenTemplate())
        m_design.reset();
    applyLayout();
}

void TLabelLayoutBar::applyLayout() {
    // Both fillLabels and restoreSinglePicture replace the preview's document; pagesChanged
    // follows in every case, failures included.
    try {
        if (const LabelTemplate* labelTemplate = chosenTemplate())
            fillLabels(*labelTemplate);
        else
            restoreSinglePicture();
    } catch (const std::exception& error) {
        m_desktop.showMessage(error.what());
        // Pages made for other contents or another printer must not stay.
        restoreSinglePicture();
        m_design.reset();
        // The blocker keeps the reset from calling layoutChange and applyLayout again.
        const QSignalBlocker quiet(layout);
        layout->setCurrentIndex(0);
    }
    emit pagesChanged();
}

void TLabelLayoutBar::fillLabels(const LabelTemplate& labelTemplate) {
    const QString printer = m_printerName();
    // The calibration is the one saved for the printer currently named, so a change of printer
    // needs a new layout.
    const Calibration calibration = readCalibrationFile(kCalibrationFileName).of(toBytes(printer));
    // The printer's own dots when its calibration names them, else the dots
    // the page is painted in.
    const std::optional<int> dpi =
        printerResolution(std::nullopt, calibration, m_preview.GetGmPrinter()->Resolution(printer));
    // No resolution means no dots to lay the labels out in, which is reported as the printer being
    // gone.
    if (!dpi)
        throw SheetError(text::noPrinter + toBytes(printer));
    if (m_design) {
        // Laying out starts from the kept single picture when there is one, so label pages are
        // never laid out on top of earlier label pages.
        TGmDocument pages = m_singlePicture ? *m_singlePicture : m_preview.Document();
        fillDesignPages(pages, *m_design,
                        {labelTemplate, m_contents.skip, m_contents.copies, calibration, *dpi});
        // The single picture is kept only the first time; later, the preview already shows label
        // pages.
        if (!m_singlePicture)
            m_singlePicture = m_preview.Document();
        m_preview.SetDocument(std::move(pages));
        return;
    }
    if (!m_picture)
        throw SheetError("there is no picture to put on labels");
    const LabelPicture picture = labelPictureFor(*m_picture, {m_contents.xDimension, *dpi});
    // The run places every value of labelValues on the template, skipping the first `skip`
    // positions.
    const LabelRun run = planLabelRun(picture, labelValues(), labelTemplate, m_contents.skip, calibration);

    TGmDocument pages = m_singlePicture ? *m_singlePicture : m_preview.Document();
    if (!m_singlePicture)
        m_singlePicture = m_preview.Document();
    // The copy is cleared and sized to the run's paper, with the footer hidden, and gets as many
    // pages as the run needs.
    pages.Clear();
    pages.Footer().Visible = false;
    pages.SetPrintPaperMm(QSizeF(run.paperWidth(), run.paperHeight()));
    while (pages.PageCount() < run.pageCount)
        pages.AddPage();
    int page = 1;
    TGmCanvas canvas(pages, page);
    for (const PlacedLabel& label : run.labels) {
        // Run pages count from 0, this count from 1.
        page = label.page + 1;
        canvas.DrawComposed(label.x, label.y, labelInputs(run, label), run.picture.dpi);
    }
    m_preview.SetDocument(std::move(pages));
    // Drawing still goes ahead when the module size comes with a warning; it is shown after the
    // pages.
    if (!picture.module.warning.empty())
        m_desktop.showMessage(picture.module.warning);
}

void TLabelLayoutBar::restoreSinglePicture() {
    // Without kept pages the preview already shows the single picture.
    if (!m_singlePicture)
        return;
    m_preview.SetDocument(std::move(*m_singlePicture));
    m_singlePicture.reset();
}

void TLabelLayoutBar::labelsButtonClick() {
    if (!m_picture)
        return;
    const PictureInputs picture = *m_picture;
    TLabelsForm dialog(
        m_desktop, m_contents,
        [picture](const LabelContents& contents) {
            // The dialog checks contents with these two calls; their results are not used, only
            // whether they complete.
            valuesFor(contents, picture);
            if (contents.xDimension)
                narrowModuleOnGrid(*contents.xDimension, kMinPrinterDpi);
        },
        this);
    m_desktop.execModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    m_contents = dialog.contents();
    // With the single picture chosen, the contents are only stored and take effect when a template
    // is chosen.
    if (chosenTemplate())
        applyLayout();
}

void TLabelLayoutBar::calibrationButtonClick() {
    try {
        TCalibrationForm dialog(m_desktop, m_printerName(), kCalibrationFileName, this);
        m_desktop.execModal(dialog);
        // The layout is redone only when the calibration was accepted and a template is shown.
        if (dialog.result() == QDialog::Accepted && chosenTemplate())
            applyLayout();
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
    }
}

void TLabelLayoutBar::designButtonClick() {
    const LabelTemplate* chosen = chosenTemplate();
    // A new design is made for the chosen template, or for the catalogue's first one when the
    // single picture is shown.
    TLabelDesignForm window(m_desktop, chosen ? *chosen : m_catalogue.templates().front(), this);
    m_desktop.execModal(window);
    if (window.result() != QDialog::Accepted)
        return;
    const std::string name = window.design().templateName;
    // The design names its template, which can differ from the one it was opened for.
    const LabelTemplate* found = m_catalogue.lookup(name);
    if (!found) {
        m_desktop.showMessage(text::noTemplate + name);
        return;
    }
    m_design = window.designedLabels();
    {
        // The blocker keeps layoutChange from running; applyLayout then runs once, with the design
        // already stored.
        const QSignalBlocker quiet(layout);
        // The catalogue's lookup may answer from a list of its own: the
        // entry is found by its name.
        layout->setCurrentIndex(layoutIndexOf(found->name));
    }
    applyLayout();
}

void TLabelLayoutBar::findButtonClick() {
    const LabelTemplate* chosen = chosenTemplate();
    TTemplateFinderForm dialog(m_desktop, m_catalogue, chosen ? chosen->name : std::string(), this);
    m_desktop.execModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    const int entry = layoutIndexOf(dialog.chosenName());
    // The same entry again changes nothing, as it would in the box.
    if (entry > 0)
        layout->setCurrentIndex(entry);
}

int TLabelLayoutBar::layoutIndexOf(const std::string& name) const {
    const auto& all = m_catalogue.templates();
    const auto at =
        std::find_if(all.begin(), all.end(), [&](const LabelTemplate& entry) { return entry.name == name; });
    // Returns the box entry, catalogue position plus one; -1 when no template has that name.
    return at == all.end() ? -1 : int(at - all.begin()) + 1;
}

}  // namespace halvex
