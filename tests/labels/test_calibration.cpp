// Printer calibration: applied to a label, kept per printer in its own
// file, read back exactly, bad values refused with their line.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Calibration.h"
#include "CalibrationFile.h"
#include "SheetTestSupport.h"
#include "TempDir.h"

using namespace halvex;

TEST(Calibration, AppliedToALabel) {
    struct Case {
        Calibration calibration;
        PageRectangle expected;
        const char* why;
    } cases[] = {
        {{}, {7.48, 15.49, 63.99, 38.1}, "none: unchanged"},
        {{0.5, -0.25, 1}, {7.98, 15.24, 63.99, 38.1}, "offset alone: 7.48 + 0.5, 15.49 - 0.25"},
        {{0, 0, 0.98}, {7.3304, 15.1802, 62.7102, 37.338}, "scale about the page corner: 7.48 * 0.98 ..."},
        {{0.5, -0.25, 1.01},
         {8.0598, 15.3924, 64.6299, 38.481},
         "offset first, then scale: (7.48 + 0.5) * 1.01, (15.49 - 0.25) * 1.01, 63.99 * 1.01, 38.1 * 1.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const PageRectangle r = applyCalibration({7.48, 15.49, 63.99, 38.1}, c.calibration);
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.width, c.expected.width, 1e-9);
        EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    }
}

// What is written reads back as the very same figures, names with blanks
// and brackets included, through the file on disk too.
TEST(Calibration, RoundTrip) {
    PrinterCalibrations calibrations;
    calibrations.set("Brother QL-800", {0.4, -0.25, 0.995});
    calibrations.set("HP [2nd floor]", {-20, 20, 1.02});
    calibrations.set("Office", {0.1 + 0.2, 1.0 / 3, 0.98});  // kept to a micrometre: 0.3, 0.333
    calibrations.set("Zebra", {});
    calibrations.set("Thermal", {0, 0.5, 1, 203});
    calibrations.set("HP [2nd floor]", {1, 2, 1});  // replaced where it is

    const PrinterCalibrations again = PrinterCalibrations::parse(calibrations.text(), "HalvexPrinters.ini");
    EXPECT_EQ(again.entries(), calibrations.entries());
    ASSERT_EQ(again.entries().size(), 5u);
    EXPECT_EQ(again.of("Thermal"), (Calibration{0, 0.5, 1, 203}));
    EXPECT_EQ(again.entries()[1].first, "HP [2nd floor]");
    EXPECT_EQ(again.of("HP [2nd floor]"), (Calibration{1, 2, 1}));
    EXPECT_EQ(again.of("hp [2nd floor]"), Calibration{});  // printer names keep their case
    EXPECT_EQ(again.of("Nowhere"), Calibration{});
    EXPECT_EQ(again.of("Office"), (Calibration{0.3, 0.333, 0.98}));

    TempDir dir;
    const auto path = dir / "HalvexPrinters.ini";
    EXPECT_EQ(readCalibrationFile(path).entries().size(), 0u);  // no file yet: no calibrations
    writeCalibrationFile(path, calibrations);
    EXPECT_EQ(readCalibrationFile(path).entries(), calibrations.entries());

    calibrations.remove("Office");
    writeCalibrationFile(path, calibrations);
    EXPECT_EQ(readFile(path), "# Printer calibration of Halvex Barcode: offsets in mm, scale as a factor\n"
                              "\n[Brother QL-800]\noffset = 0.4 x -0.25 mm\nscale = 0.995\n"
                              "\n[HP [2nd floor]]\noffset = 1 x 2 mm\nscale = 1\n"
                              "\n[Zebra]\noffset = 0 x 0 mm\nscale = 1\n"
                              "\n[Thermal]\noffset = 0 x 0.5 mm\nscale = 1\nresolution = 203 dpi\n");
}

// A file as a person writes it: inches, keys left out.
TEST(Calibration, HandWrittenFile) {
    const PrinterCalibrations calibrations =
        PrinterCalibrations::parse("[Label printer]\r\nOffset = 0.01 x -0.02 in\r\nresolution = "
                                   "203\r\n[Laser]\nscale=1.005\nResolution = 600dpi\n"
                                   "[Plain]\n",
                                   "cal.ini");
    EXPECT_NEAR(calibrations.of("Label printer").offsetX, 0.254, 1e-12);
    EXPECT_NEAR(calibrations.of("Label printer").offsetY, -0.508, 1e-12);
    EXPECT_EQ(calibrations.of("Label printer").scale, 1);
    EXPECT_EQ(calibrations.of("Label printer").dpi, 203);
    EXPECT_EQ(calibrations.of("Laser"), (Calibration{0, 0, 1.005, 600}));
    EXPECT_EQ(calibrations.of("Plain"), Calibration{});
    EXPECT_EQ(calibrations.entries().size(), 3u);
}

TEST(Calibration, BadFiles) {
    struct Case {
        const char* text;
        const char* message;
        const char* why;
    } cases[] = {
        {"[P]\noffset = 0 x 0 mm\nscale = 1.5\n",
         "cal.ini, line 3: the scale must be from 0.98 to 1.02, not 1.5", "a 50 % error is no calibration"},
        {"[P]\nscale = 0.5\n", "cal.ini, line 2: the scale must be from 0.98 to 1.02, not 0.5", "too small"},
        {"[P]\nscale = -1\n", "cal.ini, line 2: '-1' is not a figure such as 38.1", "negative scale"},
        {"[P]\nscale = 1%\n", "cal.ini, line 2: '1%' is not a figure such as 38.1",
         "a factor, not a percentage"},
        {"[P]\noffset = 25 x 0 mm\n",
         "cal.ini, line 2: the offset must be from -20 to 20 mm each way, not 25 x 0 mm", "beyond 20 mm"},
        {"[P]\noffset = 0 x -1 in\n",
         "cal.ini, line 2: the offset must be from -20 to 20 mm each way, not 0 x -25.4 mm",
         "-1 in is -25.4 mm"},
        {"[P]\noffset = 1 x 1\n", "cal.ini, line 2: '1 x 1' needs a unit after its last figure: mm or in",
         "no unit"},
        {"[P]\noffset = 1 mm\n", "cal.ini, line 2: expected two lengths such as '63.5 x 38.1 mm', not '1 mm'",
         "one figure"},
        {"[P]\ncolour = red\n",
         "cal.ini, line 2: unknown key 'colour'; a printer takes offset, scale and resolution",
         "unknown key"},
        {"[P]\nresolution = 5 dpi\n",
         "cal.ini, line 2: the resolution must be a whole number from 72 to 4800, not '5'",
         "no printer has 5 dots an inch"},
        {"[P]\nresolution = 300.5 dpi\n",
         "cal.ini, line 2: the resolution must be a whole number from 72 to 4800, not '300.5'", "whole dots"},
        {"[P]\nscale = 1\nscale = 1.01\n", "cal.ini, line 3: 'scale' is given twice in [P] (first on line 2)",
         "twice"},
        {"[P]\nscale = 1\n[Q]\n[P]\n", "cal.ini, line 4: the printer 'P' is already calibrated on line 1",
         "a printer twice"},
        {"scale = 1\n", "cal.ini, line 1: 'scale' comes before the first section; start one with '[name]'",
         "no printer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(messageOf([&] { PrinterCalibrations::parse(c.text, "cal.ini"); }), c.message);
    }
}

TEST(Calibration, BadSettings) {
    struct Case {
        std::string printer;
        Calibration calibration;
        const char* message;
        const char* why;
    } cases[] = {
        {"P", {0, 0, 1.03}, "the scale must be from 0.98 to 1.02, not 1.03", "scale just over"},
        {"P",
         {-20.5, 0, 1},
         "the offset must be from -20 to 20 mm each way, not -20.5 x 0 mm",
         "offset just over"},
        {"", {}, "a printer needs a name", "no name"},
        {" P", {}, "a printer name may not begin or end with a blank", "would not read back"},
        {"P\nscale = 2",
         {},
         "a printer name may not hold a control character",
         "a line break would add a key"},
        {std::string(101, 'P'), {}, "a printer name may have at most 100 bytes", "absurd name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PrinterCalibrations calibrations;
        EXPECT_EQ(messageOf([&] { calibrations.set(c.printer, c.calibration); }), c.message);
        EXPECT_TRUE(calibrations.entries().empty());
    }
}

TEST(Calibration, FileFailures) {
    TempDir dir;
    writeFile(dir / "bad.ini", "[P]\nscale = 3\n");
    EXPECT_EQ(messageOf([&] { readCalibrationFile(dir / "bad.ini"); }),
              (dir / "bad.ini").string() + ", line 2: the scale must be from 0.98 to 1.02, not 3");
    writeFile(dir / "huge.ini", std::string(65 * 1024, '#'));
    EXPECT_EQ(messageOf([&] { readCalibrationFile(dir / "huge.ini"); }),
              (dir / "huge.ini").string() + ": the file is larger than 64 KiB");

    PrinterCalibrations calibrations;
    calibrations.set("P", {1, 1, 1});
    const auto nowhere = dir / "no folder" / "HalvexPrinters.ini";
    const std::string message = messageOf([&] { writeCalibrationFile(nowhere, calibrations); });
    EXPECT_TRUE(message.starts_with("the printer calibration was not saved: ")) << message;
    EXPECT_NE(message.find(nowhere.parent_path().string()), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(PrinterResolution, AskedThenCalibrationThenDriver) {
    struct Case {
        std::optional<int> asked;
        int calibrated;
        std::optional<int> reported;
        std::optional<int> expected;
        const char* why;
    };
    const Case cases[] = {
        {300, 203, 600, 300, "what the command line asks for wins over everything"},
        {std::nullopt, 203, 600, 203, "a calibration that names the printer's dots wins over its driver"},
        {std::nullopt, 0, 600, 600, "without either, the dots the driver paints the page in"},
        {std::nullopt, 0, 0, std::nullopt, "a driver that reports no resolution gives none"},
        {std::nullopt, 0, -1, std::nullopt, "nor one that reports a negative one"},
        {std::nullopt, 0, std::nullopt, std::nullopt, "the command line without a printer: none known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Calibration calibration;
        calibration.dpi = c.calibrated;
        EXPECT_EQ(printerResolution(c.asked, calibration, c.reported), c.expected);
    }
}
