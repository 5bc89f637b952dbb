#include "CalibrationForm.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "CalibrationFile.h"
#include "DotGrid.h"
#include "Length.h"
#include "QtText.h"

namespace halvex {

namespace {

// The dialog's own texts, all in one place.
namespace text {
const QString caption = QStringLiteral("Printer calibration");
const QString printer = QStringLiteral("Printer:");
const QString offsetX = QStringLiteral("Offset &across in mm (to the right):");
const QString offsetY = QStringLiteral("Offset &down in mm:");
const QString scale = QStringLiteral("&Scale (0.99: it prints 1 % too large):");
const QString resolution = QStringLiteral("&Resolution in dpi (empty: not known):");
}  // namespace text

}  // namespace

TCalibrationForm::TCalibrationForm(Desktop& desktop, const QString& printer, std::filesystem::path file,
                                   QWidget* owner)
    : TOkCancelForm(desktop, owner, QStringLiteral("CalibrationForm")),
      m_printer(toBytes(printer)),
      m_file(std::move(file)),
      m_calibrations(readCalibrationFile(m_file)) {
    setWindowTitle(text::caption);
    printerLabel = addComponent<QLabel>("printerLabel", text::printer, this);
    offsetXLabel = addComponent<QLabel>("offsetXLabel", text::offsetX, this);
    offsetX = addComponent<QLineEdit>("offsetX", this);
    offsetYLabel = addComponent<QLabel>("offsetYLabel", text::offsetY, this);
    offsetY = addComponent<QLineEdit>("offsetY", this);
    scaleLabel = addComponent<QLabel>("scaleLabel", text::scale, this);
    scale = addComponent<QLineEdit>("scale", this);
    resolutionLabel = addComponent<QLabel>("resolutionLabel", text::resolution, this);
    resolution = addComponent<QLineEdit>("resolution", this);
    // The printer's name is no caption: it is not registered, so the
    // language file never holds it.
    printerName = new QLabel(printer, this);
    printerName->setObjectName(QStringLiteral("printerName"));

    const Calibration current = m_calibrations.of(m_printer);
    offsetX->setText(fromBytes(formatFigure(current.offsetX, 3)));
    offsetY->setText(fromBytes(formatFigure(current.offsetY, 3)));
    scale->setText(fromBytes(formatFigure(current.scale, 6)));
    if (current.dpi != 0)
        resolution->setText(QString::number(current.dpi));
    resolutionLabel->setBuddy(resolution);
    offsetXLabel->setBuddy(offsetX);
    offsetYLabel->setBuddy(offsetY);
    scaleLabel->setBuddy(scale);

    auto* grid = new QGridLayout;
    grid->addWidget(printerLabel, 0, 0);
    grid->addWidget(printerName, 0, 1);
    grid->addWidget(offsetXLabel, 1, 0);
    grid->addWidget(offsetX, 1, 1);
    grid->addWidget(offsetYLabel, 2, 0);
    grid->addWidget(offsetY, 2, 1);
    grid->addWidget(scaleLabel, 3, 0);
    grid->addWidget(scale, 3, 1);
    grid->addWidget(resolutionLabel, 4, 0);
    grid->addWidget(resolution, 4, 1);
    addButtons(grid);
    LoadCaptions();
}

void TCalibrationForm::apply() {
    Calibration calibration;
    calibration.offsetX = parseFigure(toBytes(offsetX->text().trimmed()), true);
    calibration.offsetY = parseFigure(toBytes(offsetY->text().trimmed()), true);
    calibration.scale = parseFigure(toBytes(scale->text().trimmed()), false);
    const std::string dpi = toBytes(resolution->text().trimmed());
    if (!dpi.empty())
        calibration.dpi = parseWholeNumber(dpi, kMinPrinterDpi, kMaxPrinterDpi, "the resolution");
    PrinterCalibrations changed = m_calibrations;
    if (calibration == Calibration{})
        changed.remove(m_printer);
    else
        changed.set(m_printer, calibration);
    writeCalibrationFile(m_file, changed);
    m_calibrations = changed;
}

}  // namespace halvex
