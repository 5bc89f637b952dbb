#include "CalibrationFile.h"

#include "AtomicFile.h"
#include "SectionFile.h"
#include "SheetError.h"

PrinterCalibrations readCalibrationFile(const std::filesystem::path& path) {
    const auto bytes = readSmallFileIfAny(path, kMaxCalibrationFile);
    if (!bytes)
        return {};
    return PrinterCalibrations::parse(*bytes, path.string());
}

void writeCalibrationFile(const std::filesystem::path& path, const PrinterCalibrations& calibrations) {
    std::string why;
    if (!writeFileAtomically(path, calibrations.text(), &why))
        throw SheetError("the printer calibration was not saved: " + path.string() + ": " + why);
}
