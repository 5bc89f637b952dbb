/*
 * Reading gives an empty list when readSmallFileIfAny returns no bytes, and otherwise parses them
 * with the path as the name in messages; a FileWriteError from writing becomes a SheetError.
 */
#include "CalibrationFile.h"

#include "AtomicFile.h"
#include "SectionFile.h"
#include "SheetError.h"

namespace halvex {

PrinterCalibrations readCalibrationFile(const std::filesystem::path& path) {
    const auto bytes = readSmallFileIfAny(path, kMaxCalibrationFile);
    if (!bytes)
        return {};
    return PrinterCalibrations::parse(*bytes, path.string());
}

void writeCalibrationFile(const std::filesystem::path& path, const PrinterCalibrations& calibrations) {
    try {
        replaceFile(path.string(), calibrations.text());
    } catch (const FileWriteError& error) {
        throw SheetError("the printer calibration was not saved: " + path.string() + ": " + error.reason());
    }
}

}  // namespace halvex
