// Where the labels of a run go: start positions, pages, the fit of the
// picture, and the picture's place after calibration and the dot grid.

#include <gtest/gtest.h>

#include <string>

#include "LabelTemplate.h"
#include "SheetLayout.h"
#include "SheetPlan.h"
#include "SheetTestSupport.h"

using namespace halvex;

// A start position skips labels of the first sheet only; the run then goes
// on at the top left of the next sheet.
TEST(SheetLayout, StartPositionsCrossingPages) {
    // start counts the places already used on the first sheet, and label is the 0-based index in
    // the run. x, y is the label's expected top-left in millimetres. The cases imply that L7160
    // has 21 places in 3 columns, at pitches of 66.04 and 38.1 from 7.48, 15.49.
    struct Case {
        const char* name;
        int start, label;
        int page, position;
        double x, y;
        const char* why;
    } cases[] = {
        {"L7160", 0, 20, 0, 20, 139.56, 244.09, "21 labels a sheet: label 20 is the last of sheet 1"},
        {"L7160", 0, 21, 1, 0, 7.48, 15.49, "label 21 begins sheet 2"},
        {"L7160", 20, 0, 0, 20, 139.56, 244.09, "20 used: the first label goes on the last place"},
        {"L7160", 20, 1, 1, 0, 7.48, 15.49, "and the second on the next sheet"},
        {"L7160", 5, 15, 0, 20, 139.56, 244.09, "5 + 15 = place 20"},
        {"L7160", 5, 16, 1, 0, 7.48, 15.49, "5 + 16 = 21: sheet 2, place 0"},
        {"L7160", 5, 0, 0, 5, 139.56, 53.59, "place 5 = row 1, column 2: 7.48 + 2 * 66.04; 15.49 + 38.1"},
        {"L7651", 64, 66, 2, 0, 4.70, 10.90, "64 + 66 = 130 = 2 * 65: sheet 3, place 0"},
        {"L7651", 3, 1, 0, 4, 167.1, 10.90, "3 + 1 = 4: column 4 of row 0, 4.70 + 4 * 40.6"},
        {"62x29", 0, 3, 3, 0, 0, 0, "a roll: label k is page k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        // Page and position follow from start + label over the places a sheet. Start 5 with label
        // 16 gives 21: page 1, place 0. Place 20 is row 6, column 2, at 7.48 + 2 * 66.04 = 139.56
        // and 15.49 + 6 * 38.1 = 244.09.
        const LabelPlace place = SheetLayout(builtIn(c.name), c.start).place(c.label);
        EXPECT_EQ(place.page, c.page);
        EXPECT_EQ(place.position, c.position);
        // The 1e-9 tolerance leaves room only for floating-point rounding of pitch sums.
        EXPECT_NEAR(place.rectangle.x, c.x, 1e-9);
        EXPECT_NEAR(place.rectangle.y, c.y, 1e-9);
    }
}

// The used places plus the run decide the pages: 0 + 25 on 21 places needs 2. Zero labels need no
// page, and a roll, with one place a page, needs a page per label.
TEST(SheetLayout, PageCounts) {
    struct Case {
        const char* name;
        int start, labels, pages;
        const char* why;
    } cases[] = {
        {"L7160", 0, 25, 2, "1001 to 1025 on L7160: 21 labels and 4"},
        {"L7160", 0, 21, 1, "one full sheet"},
        {"L7160", 0, 22, 2, "one label over"},
        {"L7160", 0, 0, 0, "nothing to print"},
        {"L7160", 20, 1, 1, "the last place of a used sheet"},
        {"L7160", 20, 2, 2, "then a new sheet"},
        {"L7651", 10, 55, 1, "10 + 55 = 65 fills the sheet"},
        {"L7651", 10, 56, 2, "10 + 56 = 66"},
        {"4x6", 0, 7, 7, "a roll: a page a label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        EXPECT_EQ(SheetLayout(builtIn(c.name), c.start).pageCount(c.labels), c.pages);
    }
}

// A start runs from 0 to places - 1 and must be 0 on a roll; a count runs from 0 to 100000. The
// layout and pageCount share one lambda, so either may be the one that refuses.
TEST(SheetLayout, BadStartsAndCounts) {
    struct Case {
        const char* name;
        int start;
        int labels;  // for pageCount
        const char* message;
        const char* why;
    } cases[] = {
        {"L7160", 21, 1, "the start position must be from 0 to 20 for L7160 (21 labels a sheet), not 21",
         "no label 21 on a 21-label sheet"},
        {"L7160", -1, 1, "the start position must be from 0 to 20 for L7160 (21 labels a sheet), not -1",
         "negative"},
        {"62x29", 1, 1, "the start position must be 0 for 62x29, which has one label a page, not 1",
         "a roll has nothing to skip"},
        {"L7160", 0, -1, "a run has from 0 to 100000 labels, not -1", "negative count"},
        {"L7160", 0, 100001, "a run has from 0 to 100000 labels, not 100001", "absurd count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // messageOf runs the lambda and returns the message it was refused with. As the fit cases
        // show, an empty message means nothing was refused.
        EXPECT_EQ(messageOf([&] { SheetLayout(builtIn(c.name), c.start).pageCount(c.labels); }), c.message);
    }
    // place takes a 0-based index, so 100000 lies past 99999, the last label of the largest run.
    EXPECT_EQ(messageOf([] { SheetLayout(builtIn("L7160")).place(100000); }),
              "label 100000 is outside a run of at most 100000 labels");
}

// A picture larger than its label is refused, never clipped; the figures
// are written so that they read differently.
TEST(SheetLayout, PictureMustFitItsLabel) {
    struct Case {
        double width, height;
        const char* message;  // empty: fits
        const char* why;
    } cases[] = {
        {71.2, 20, "the symbol is 71.2 mm wide; the label L7160 is 63.99 mm wide", "too wide"},
        {40, 40, "the symbol is 40 mm tall; the label L7160 is 38.1 mm tall", "too tall"},
        {63.994, 10, "the symbol is 63.994 mm wide; the label L7160 is 63.99 mm wide",
         "at two decimals both would read 63.99"},
        {63.99, 38.1, "", "exactly the label"},
        {63.9905, 38.1005, "", "within a micrometre of it"},
    };
    const SheetLayout layout(builtIn("L7160"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A micrometre of excess is allowed: 63.9905 by 38.1005 fits, but 63.994 does not. The
        // message prints the width with the decimals it needs.
        EXPECT_EQ(messageOf([&] { layout.checkFits(c.width, c.height); }), c.message);
    }
}

TEST(SheetLayout, CentredInTheLabel) {
    // Label 0 of L7160 lies at 7.48, 15.49 and is 63.99 by 38.1. centredIn keeps the picture's
    // size and moves only its corner.
    const PageRectangle label = SheetLayout(builtIn("L7160")).labelRectangle(0);
    const PageRectangle picture = centredIn(label, 40, 20);
    // 7.48 + (63.99 - 40) / 2 = 19.475; 15.49 + (38.1 - 20) / 2 = 24.54
    EXPECT_NEAR(picture.x, 19.475, 1e-9);
    EXPECT_NEAR(picture.y, 24.54, 1e-9);
    EXPECT_EQ(picture.width, 40);
    EXPECT_EQ(picture.height, 20);
}

// The picture's top-left corner: label rectangle, calibration (offset, then
// scale about the page corner), centred, then to the nearest dot edge.
TEST(SheetPlan, PictureOnCalibratedLabelOnDotGrid) {
    // calibration holds an x offset, a y offset and a scale. Without dpi, no coordinate is rounded
    // to dots.
    struct Row {
        Calibration calibration;
        std::optional<int> dpi;
        int label;
        int page;
        double x, y;
        const char* why;
    };
    // A scale moves the label's corner about the page origin and also widens the label, so the
    // centring margin grows with it.
    const Row rows[] = {
        {{}, std::nullopt, 0, 0, 19.475, 24.54, "no printer: centred only"},
        {{0.5, -0.25, 1}, std::nullopt, 0, 0, 19.975, 24.29, "offset moves the centre by 0.5, -0.25"},
        {{0.5, -0.25, 1},
         300,
         0,
         0,
         236 * 25.4 / 300,
         287 * 25.4 / 300,
         "19.975 mm = 235.93 dots -> 236; 24.29 mm = 286.89 dots -> 287"},
        {{0, 0, 1.01},
         600,
         20,
         0,
         3621 * 25.4 / 600,
         6042 * 25.4 / 600,
         "139.56 * 1.01 + (63.99 * 1.01 - 40) / 2 = 153.27055 mm = 3620.56 dots -> 3621; "
         "244.09 * 1.01 + (38.1 * 1.01 - 20) / 2 = 255.7714 mm = 6041.84 dots -> 6042"},
        {{},
         203,
         21,
         1,
         156 * 25.4 / 203,
         196 * 25.4 / 203,
         "label 21 is the first of sheet 2: 19.475 mm = 155.65 dots -> 156; 24.54 mm = 196.13 dots -> 196"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // Every row places the same 40 by 20 mm picture on L7160 from place 0; only the
        // calibration, resolution and label change.
        const SheetPlan plan(builtIn("L7160"), 0, 40, 20, r.calibration, r.dpi);
        // With a resolution, each coordinate becomes mm * dpi / 25.4 dots, is rounded to the
        // nearest dot, and is turned back to millimetres. For example, 24.54 mm at 203 dpi is
        // 196.13 dots, which gives 196 * 25.4 / 203.
        const PicturePlace place = plan.place(r.label);
        EXPECT_EQ(place.page, r.page);
        EXPECT_NEAR(place.x, r.x, 1e-9);
        EXPECT_NEAR(place.y, r.y, 1e-9);
    }
}

// The plan refuses at construction, before any place is asked for. The picture must fit the
// uncalibrated label and have a size, the scale must be from 0.98 to 1.02, and the resolution from
// 72 to 4800 dpi.
TEST(SheetPlan, Refusals) {
    struct Case {
        double width, height;
        Calibration calibration;
        std::optional<int> dpi;
        const char* message;
        const char* why;
    } cases[] = {
        {71.2, 20, {}, 300, "the symbol is 71.2 mm wide; the label L7160 is 63.99 mm wide", "too wide"},
        {63.99,
         38.1,
         {0, 0, 0.98},
         300,
         "",
         "the fit is the label's own: a scale below 1 does not make a full-width picture too wide"},
        {0, 20, {}, 300, "the symbol has no size to place on a label", "empty picture"},
        {40, 20, {0, 0, 1.5}, 300, "the scale must be from 0.98 to 1.02, not 1.5", "bad calibration"},
        {40, 20, {}, 5, "the printer resolution must be from 72 to 4800 dpi, not 5", "bad resolution"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(messageOf([&] { SheetPlan(builtIn("L7160"), 0, c.width, c.height, c.calibration, c.dpi); }),
                  c.message);
    }
}
