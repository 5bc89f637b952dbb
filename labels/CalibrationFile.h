#pragma once
// The printer calibration file on disk (kCalibrationFileName beside the
// settings file).  Its own file: the 540-byte settings file is not touched.

#include <filesystem>

#include "Calibration.h"

namespace halvex {

// The calibrations in the file; none when there is no file yet.  Throws
// SheetError naming the file (and the line) when it cannot be read, is
// larger than kMaxCalibrationFile or is not a good calibration file.
PrinterCalibrations readCalibrationFile(const std::filesystem::path& path);

// Replaces the file with `calibrations`: the whole new file or, on any
// failure, the old one untouched and SheetError "the printer calibration
// was not saved: " with the reason, which names the file.
void writeCalibrationFile(const std::filesystem::path& path, const PrinterCalibrations& calibrations);

}  // namespace halvex
