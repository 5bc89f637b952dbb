/*
 * Builds the modal Labels dialog from a LabelContents, reads the controls back into a new
 * LabelContents, and on OK hands that to the caller's check. Construction creates, fills and lays
 * out the controls, then loads the captions. apply() runs contents() and then m_check, so a throw
 * from either one reaches the OK handler of TOkCancelForm, which keeps the dialog open.
 */
#include "LabelsForm.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "LabelSeries.h"
#include "Length.h"
#include "QtText.h"
#include "SheetError.h"

namespace halvex {

namespace {

// The dialog's own texts, all in one place.
namespace text {
const QString caption = QStringLiteral("Labels");
const QString copies = QStringLiteral("&Copies of the value:");
const QString series = QStringLiteral("&Series from:");
const QString count = QStringLiteral("count");
const QString step = QStringLiteral("step");
const QString skip = QStringLiteral("Labels to s&kip on the first sheet:");
const QString xDimension = QStringLiteral("&X-dimension in mm (empty: the picture's own):");
}  // namespace text

}  // namespace

TLabelsForm::TLabelsForm(Desktop& desktop, const LabelContents& contents,
                         std::function<void(const LabelContents&)> check, QWidget* owner)
    : TOkCancelForm(desktop, owner, QStringLiteral("LabelsForm")), m_check(std::move(check)) {
    // LoadCaptions runs only once every control has been created under its name.
    createControls(contents);
    LoadCaptions();
}

void TLabelsForm::createControls(const LabelContents& contents) {
    setWindowTitle(text::caption);
    copiesChoice = addComponent<QRadioButton>("copiesChoice", text::copies, this);
    copies = addComponent<QSpinBox>("copies", this);
    seriesChoice = addComponent<QRadioButton>("seriesChoice", text::series, this);
    seriesFirst = addComponent<QLineEdit>("seriesFirst", fromBytes(contents.seriesFirst), this);
    countLabel = addComponent<QLabel>("countLabel", text::count, this);
    seriesCount = addComponent<QSpinBox>("seriesCount", this);
    stepLabel = addComponent<QLabel>("stepLabel", text::step, this);
    seriesStep = addComponent<QSpinBox>("seriesStep", this);
    skipLabel = addComponent<QLabel>("skipLabel", text::skip, this);
    skip = addComponent<QSpinBox>("skip", this);
    xDimensionLabel = addComponent<QLabel>("xDimensionLabel", text::xDimension, this);
    xDimension = addComponent<QLineEdit>("xDimension", this);

    // Each spin box clamps to its range, so a stored value outside it shows as the nearest bound,
    // and contents() only returns counts within these bounds.
    copies->setRange(1, kMaxLabels);
    copies->setValue(contents.copies);
    seriesCount->setRange(1, kMaxLabels);
    seriesCount->setValue(contents.seriesCount);
    seriesStep->setRange(1, kMaxSeriesStep);
    seriesStep->setValue(contents.seriesStep);
    // Skip may range from 0 to kMaxTemplateCount squared minus one.
    skip->setRange(0, kMaxTemplateCount * kMaxTemplateCount - 1);
    skip->setValue(contents.skip);
    // With no X-dimension stored the box stays empty, which contents() reads back as none.
    if (contents.xDimension)
        xDimension->setText(fromBytes(formatFigure(*contents.xDimension, 4)));
    (contents.series ? seriesChoice : copiesChoice)->setChecked(true);
    seriesFirst->setMinimumWidth(140);
    // The buddies make the &k and &X mnemonics of these labels move focus to their fields; the
    // count and step labels carry no mnemonic.
    skipLabel->setBuddy(skip);
    xDimensionLabel->setBuddy(xDimension);

    auto* grid = new QGridLayout;
    grid->addWidget(copiesChoice, 0, 0);
    grid->addWidget(copies, 0, 1);
    grid->addWidget(seriesChoice, 1, 0);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(seriesFirst, 2);
    seriesRow->addWidget(countLabel);
    seriesRow->addWidget(seriesCount, 1);
    seriesRow->addWidget(stepLabel);
    seriesRow->addWidget(seriesStep, 1);
    grid->addLayout(seriesRow, 1, 1);
    grid->addWidget(skipLabel, 2, 0);
    grid->addWidget(skip, 2, 1);
    grid->addWidget(xDimensionLabel, 3, 0);
    grid->addWidget(xDimension, 3, 1);
    // The grid goes above the OK and Cancel buttons.
    addButtons(grid);
}

LabelContents TLabelsForm::contents() const {
    LabelContents result;
    result.series = seriesChoice->isChecked();
    result.copies = copies->value();
    result.seriesFirst = toBytes(seriesFirst->text());
    result.seriesCount = seriesCount->value();
    result.seriesStep = seriesStep->value();
    result.skip = skip->value();
    // Blanks around the figure are dropped, so a box holding only blanks counts as empty and
    // leaves xDimension unset.
    const std::string typed = toBytes(xDimension->text().trimmed());
    if (!typed.empty())
        result.xDimension = parseFigure(typed, false);
    return result;
}

void TLabelsForm::apply() {
    const LabelContents chosen = contents();
    // Without a check the contents are only parsed; any exception from contents() or from the
    // check leaves apply early.
    if (m_check)
        m_check(chosen);
}

}  // namespace halvex
