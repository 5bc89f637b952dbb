/*
 * Checks, rounds, reads and writes printer calibrations. parse turns the sections of a calibration
 * file into an ordered list of printer names and Calibrations, checking each key and each whole
 * calibration as it goes. text writes that list back in the same form, and set and remove edit it
 * by exact name. Every way in passes through rounded, so the figures held are the ones text writes
 * and parse reads back.
 */
#include "Calibration.h"

#include <algorithm>
#include <cmath>

#include "DotGrid.h"
#include "Length.h"
#include "SectionFile.h"
#include "SheetError.h"

namespace halvex {

namespace {

// Offsets to a thousandth of a millimetre, the scale to a millionth: far
// finer than any printer, and what the file writes.
Calibration rounded(const Calibration& c) {
    // Rounds to the nearest step, then divides back: an offset of 0.40049 mm becomes 400.49, then
    // 400, then 0.4, and a scale of 0.9954321 becomes 0.995432; dpi is kept as it is.
    return {std::nearbyint(c.offsetX * 1e3) / 1e3, std::nearbyint(c.offsetY * 1e3) / 1e3,
            std::nearbyint(c.scale * 1e6) / 1e6, c.dpi};
}

// The checks run in order and the first one that fails is reported; a tab inside a name is
// allowed, and only at either end does it count as a blank.
std::optional<std::string> printerNameProblem(std::string_view name) {
    if (name.empty())
        return "a printer needs a name";
    if (name.size() > kMaxSectionName)
        return "a printer name may have at most " + std::to_string(kMaxSectionName) + " bytes";
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return std::string("a printer name may not hold a control character");
    }
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
        return std::string("a printer name may not begin or end with a blank");
    return std::nullopt;
}

}  // namespace

// The first source that gives a value wins: asked 600 with a calibration of 300 dpi gives 600,
// while no asked value, dpi 0 and a reported 0 give nullopt.
std::optional<int> printerResolution(std::optional<int> asked, const Calibration& calibration,
                                     std::optional<int> reported) {
    if (asked)
        return asked;
    if (calibration.dpi != 0)
        return calibration.dpi;
    if (reported && *reported > 0)
        return reported;
    return std::nullopt;
}

std::optional<std::string> findCalibrationProblem(const Calibration& c) {
    // The comparisons are negated so that a NaN, for which every comparison is false, is refused
    // as well.
    if (!(std::fabs(c.offsetX) <= kMaxCalibrationOffset) || !(std::fabs(c.offsetY) <= kMaxCalibrationOffset))
        return "the offset must be from -" + formatFigure(kMaxCalibrationOffset, 0) + " to " +
               formatFigure(kMaxCalibrationOffset, 0) + " mm each way, not " + formatFigure(c.offsetX, 4) +
               " x " + formatFigure(c.offsetY, 4) + " mm";
    if (!(c.scale >= kMinCalibrationScale && c.scale <= kMaxCalibrationScale))
        return "the scale must be from " + formatFigure(kMinCalibrationScale, 2) + " to " +
               formatFigure(kMaxCalibrationScale, 2) + ", not " + formatFigure(c.scale, 6);
    if (c.dpi != 0 && (c.dpi < kMinPrinterDpi || c.dpi > kMaxPrinterDpi))
        return "the resolution must be from " + std::to_string(kMinPrinterDpi) + " to " +
               std::to_string(kMaxPrinterDpi) + " dpi, not " + std::to_string(c.dpi);
    return std::nullopt;
}

PageRectangle applyCalibration(const PageRectangle& r, const Calibration& c) {
    // For example, x 10 mm with offsetX 0.5 and scale 0.99 gives (10 + 0.5) * 0.99 = 10.395 mm;
    // width and height take only the scale.
    return {(r.x + c.offsetX) * c.scale, (r.y + c.offsetY) * c.scale, r.width * c.scale, r.height * c.scale};
}

PrinterCalibrations PrinterCalibrations::parse(std::string_view text, std::string_view fileName) {
    PrinterCalibrations result;
    const std::vector<Section> sections = parseSections(text, fileName);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        const auto fail = [&](int line, const std::string& message) {
            throw SheetError(lineMessage(fileName, line, message));
        };
        // Each section is compared by exact name with all the sections before it, so a repeat is
        // reported on its own line and names the first one's line.
        for (std::size_t j = 0; j < i; ++j)
            if (sections[j].name == section.name)
                fail(section.line, "the printer '" + section.name + "' is already calibrated on line " +
                                       std::to_string(sections[j].line));
        Calibration calibration;
        for (const auto& entry : section.entries) {
            if (entry.key != "offset" && entry.key != "scale" && entry.key != "resolution")
                fail(entry.line,
                     "unknown key '" + entry.key + "'; a printer takes offset, scale and resolution");
            // Errors from the value parsers are thrown again through fail, so they carry the
            // entry's file and line.
            try {
                if (entry.key == "offset") {
                    const LengthPair offset = parseLengthPair(entry.value, true);
                    calibration.offsetX = offset.first;
                    calibration.offsetY = offset.second;
                } else if (entry.key == "scale") {
                    calibration.scale = parseFigure(entry.value, false);
                } else {
                    // A trailing lowercase "dpi" is cut off along with the blanks before it: "300
                    // dpi" and "300dpi" both give "300", and " dpi" leaves an empty figure.
                    std::string_view figure = entry.value;
                    if (figure.size() > 3 && figure.substr(figure.size() - 3) == "dpi")
                        figure = figure.substr(0, figure.find_last_not_of(" \t", figure.size() - 4) + 1);
                    calibration.dpi =
                        parseWholeNumber(figure, kMinPrinterDpi, kMaxPrinterDpi, "the resolution");
                }
            } catch (const SheetError& error) {
                fail(entry.line, error.what());
            }
            // The check runs after every entry, so an offset or scale out of bounds fails on the
            // line that set it.
            if (auto problem = findCalibrationProblem(calibration))
                fail(entry.line, *problem);
        }
        calibration = rounded(calibration);
        result.m_entries.emplace_back(section.name, calibration);
    }
    return result;
}

std::string PrinterCalibrations::text() const {
    // Offsets are written to 3 decimals and the scale to 6, matching rounded, which is what lets
    // parse(text()) give back the same figures; the resolution line appears only when dpi is
    // known.
    std::string text = "# Printer calibration of Halvex Barcode: offsets in mm, scale as a factor\n";
    for (const auto& [printer, c] : m_entries)
        text += "\n[" + printer + "]\noffset = " + formatFigure(c.offsetX, 3) + " x " +
                formatFigure(c.offsetY, 3) + " mm\nscale = " + formatFigure(c.scale, 6) + "\n" +
                (c.dpi != 0 ? "resolution = " + std::to_string(c.dpi) + " dpi\n" : std::string());
    return text;
}

// The match is exact and case-sensitive; a printer that is not listed gets a default Calibration.
Calibration PrinterCalibrations::of(std::string_view printer) const {
    for (const auto& [name, calibration] : m_entries)
        if (name == printer)
            return calibration;
    return {};
}

// Both checks run before any change, so a refused call leaves the list as it was.
void PrinterCalibrations::set(std::string_view printer, const Calibration& calibration) {
    if (auto problem = printerNameProblem(printer))
        throw SheetError(*problem);
    if (auto problem = findCalibrationProblem(calibration))
        throw SheetError(*problem);
    for (auto& [name, existing] : m_entries)
        if (name == printer) {
            existing = rounded(calibration);
            return;
        }
    m_entries.emplace_back(std::string(printer), rounded(calibration));
}

void PrinterCalibrations::remove(std::string_view printer) {
    std::erase_if(m_entries, [&](const auto& entry) { return entry.first == printer; });
}

}  // namespace halvex
