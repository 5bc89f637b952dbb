#pragma once
// TCalibrationForm: the calibration of one printer, where it really puts
// what it is sent: an offset across and down in mm, a scale correction and
// the printer's own resolution (the print system paints at 1200 dots an
// inch whatever the printer has, so only the user can say).
// Read from and written to the printers' calibration file (HalvexPrinters.ini
// in the current folder, beside the settings file, which stays as it is).
// OK checks the figures and saves, keeping the dialog open with a message
// when they are wrong or the file cannot be written.

#include <filesystem>

#include "Calibration.h"
#include "OkCancelForm.h"

class QLabel;
class QLineEdit;

namespace halvex {

class Desktop;

class TCalibrationForm : public TOkCancelForm {
    Q_OBJECT

public:
    // Throws SheetError when the calibration file cannot be read: a file the
    // dialog could not read back it must not write over.
    TCalibrationForm(Desktop& desktop, const QString& printerName, std::filesystem::path file,
                     QWidget* owner = nullptr);

    QLabel* printerLabel = nullptr;
    QLabel* printerName = nullptr;
    QLabel* offsetXLabel = nullptr;
    QLineEdit* offsetX = nullptr;
    QLabel* offsetYLabel = nullptr;
    QLineEdit* offsetY = nullptr;
    QLabel* scaleLabel = nullptr;
    QLineEdit* scale = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLineEdit* resolution = nullptr;

private:
    void apply() override;

    std::string m_printer;
    std::filesystem::path m_file;
    PrinterCalibrations m_calibrations;
};

}  // namespace halvex
