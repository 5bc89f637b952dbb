#pragma once
// Printer calibration: where a printer actually puts what it is sent.  An
// offset moves everything by (x, y) mm; a scale corrects a printer or
// driver that prints a little too large or too small (0.99: it printed 1 %
// too large); the resolution is the printer's own dots an inch, which the
// print system does not tell (it paints every page at 1200), so that the
// bars can go on the dots the printer really has.  All are kept per
// printer name in a file of their own:
//
//   # Printer calibration: offsets in mm, scale as a factor
//   [Brother QL-800]
//   offset = 0.4 x -0.25 mm
//   scale = 0.995
//   resolution = 300 dpi
//
// the section file of SectionFile.h, one section a printer named as the
// printer list names it (case matters).  offset is a pair of lengths
// (mm or in, each may be negative), scale a plain figure, resolution a
// whole number of dots an inch ("dpi" after it may be left out); any may
// be left out (no offset, scale 1, resolution not known).  The file is the program's: it is written
// whole, in this form, without the user's comments.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SheetLayout.h"

namespace halvex {

inline constexpr double kMaxCalibrationOffset = 20.0;  // mm, each way
inline constexpr double kMinCalibrationScale = 0.98;
inline constexpr double kMaxCalibrationScale = 1.02;
inline constexpr std::size_t kMaxCalibrationFile = 64 * 1024;
inline constexpr const char* kCalibrationFileName = "HalvexPrinters.ini";

struct Calibration {
    double offsetX = 0;  // mm, to the right
    double offsetY = 0;  // mm, down
    double scale = 1;
    int dpi = 0;  // the printer's own resolution; 0 when not known

    bool operator==(const Calibration&) const = default;
};

// The printer resolution a run of labels is composed for, the same chain
// for the command line and the print preview: the resolution asked for
// (--printer-dpi), else the one the printer's calibration names, else the
// one its driver reports (0 or less: none); nullopt when none is known.
std::optional<int> printerResolution(std::optional<int> asked, const Calibration& calibration,
                                     std::optional<int> reported = std::nullopt);

// What is wrong with a calibration, if anything: an offset beyond
// kMaxCalibrationOffset, a scale outside kMinCalibrationScale to
// kMaxCalibrationScale, or a resolution (other than 0) that is not one of a
// printer (DotGrid.h).
std::optional<std::string> findCalibrationProblem(const Calibration& calibration);

// The rectangle moved by the offset, then scaled about the page's
// top-left corner: x' = (x + offsetX) * scale, width' = width * scale.
PageRectangle applyCalibration(const PageRectangle& rectangle, const Calibration& calibration);

class PrinterCalibrations {
public:
    // The calibrations of a file's text.  Throws SheetError "fileName, line
    // N: ..." for a bad line, an unknown key, a printer given twice or a
    // value out of bounds.
    static PrinterCalibrations parse(std::string_view text, std::string_view fileName);

    // The file's text; parse(text()) gives back the same calibrations, the
    // figures exactly.  Offsets are kept to a thousandth of a millimetre
    // and the scale to a millionth, here and in parse and set.
    std::string text() const;

    // The printer's calibration; none (no offset, scale 1) when it has none.
    Calibration of(std::string_view printer) const;

    // Sets or replaces a printer's calibration, keeping the order of the
    // others.  Throws SheetError for a bad calibration, or a printer name
    // that is empty, longer than kMaxSectionName bytes, holds a control
    // character or begins or ends with a blank.
    void set(std::string_view printer, const Calibration& calibration);
    void remove(std::string_view printer);

    const std::vector<std::pair<std::string, Calibration>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, Calibration>> m_entries;
};

}  // namespace halvex
