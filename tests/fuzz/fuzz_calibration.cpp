// Arbitrary bytes as the printers (calibration) file: it is refused with a
// message naming the file and one of its lines, or the calibrations read
// are good ones and the text written for them reads back to the same.

#include <cstdint>
#include <string>
#include <string_view>

#include "Calibration.h"
#include "FuzzInput.h"
#include "LineNamed.h"
#include "SheetError.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxCalibrationFile)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PrinterCalibrations read;
    try {
        read = PrinterCalibrations::parse(text, "fuzz.ini");
    } catch (const SheetError& e) {
        checkNamesALine(e.what(), "fuzz.ini", text);
        return 0;
    }
    const std::string written = read.text();
    PrinterCalibrations again;
    try {
        again = PrinterCalibrations::parse(written, "fuzz.ini");
    } catch (const SheetError&) {
        check(false);  // what was written must read back
    }
    check(again.text() == written);
    return 0;
}
