// Bars on the printer's dot grid: millimetres to whole dots (halves to the
// even dot), the narrow module in whole dots and the warning when that
// changes its width by more than 10 %.  One dot is 25.4 / dpi mm.

#include <gtest/gtest.h>

#include <string>

#include "DotGrid.h"
#include "SheetTestSupport.h"

using namespace halvex;

TEST(DotGrid, MillimetresToWholeDots) {
    struct Case {
        double millimetres;
        int dpi;
        long long dots;
        const char* why;
    } cases[] = {
        {25.4, 203, 203, "one inch"},
        {25.4, 600, 600, "one inch"},
        {0.127, 300, 2, "0.127 * 300 / 25.4 = 1.5 exactly: half to even, up"},
        {0.381, 300, 4, "0.381 * 300 / 25.4 = 4.5: half to even, down"},
        {0.0635, 600, 2, "1.5 dots at 600 dpi"},
        {0.1905, 600, 4, "4.5 dots at 600 dpi"},
        {12.7, 203, 102, "12.7 * 203 / 25.4 = 101.5: to 102"},
        {38.1, 203, 304, "38.1 * 203 / 25.4 = 304.5: to 304"},
        {-0.127, 300, -2, "-1.5 dots: to -2"},
        {2.667, 300, 32, "31.5 dots, though the product comes out a hair below it in binary: to the even 32"},
        {3.429, 300, 40, "40.5 dots, though the product comes out a hair above it in binary: to the even 40"},
        {0.2, 203, 2, "1.598 dots"},
        {0, 300, 0, "the page's corner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(dotsOf(c.millimetres, c.dpi), c.dots);
        EXPECT_NEAR(onDotGrid(c.millimetres, c.dpi), c.dots * 25.4 / c.dpi, 1e-12);
    }
    EXPECT_EQ(millimetresOfDots(203, 203), 25.4);
}

TEST(DotGrid, NarrowModule) {
    struct Case {
        double wanted;  // mm
        int dpi;
        int dots;
        const char* warning;
        const char* why;
    } cases[] = {
        {0.33, 300, 4, "", "3.898 dots -> 4 = 0.3387 mm, 2.6 % wider"},
        {0.33, 600, 8, "", "7.795 dots -> 8 = 0.3387 mm"},
        {0.33, 203, 3, "the X-dimension 0.33 mm becomes 3 dots at 203 dpi, 0.3754 mm: 13.7 % wider",
         "2.637 dots -> 3 = 0.37537 mm; 0.37537 / 0.33 = 1.137"},
        {0.25, 203, 2, "", "1.998 dots -> 2 = 0.25025 mm"},
        {0.114, 203, 1, "", "0.911 dots -> 1 = 0.12512 mm, 9.76 % wider: under the threshold"},
        {0.113, 203, 1, "the X-dimension 0.113 mm becomes 1 dot at 203 dpi, 0.1251 mm: 10.7 % wider",
         "0.903 dots -> 1; 0.12512 / 0.113 = 1.1073: over the threshold"},
        {0.1, 300, 1, "the X-dimension 0.1 mm becomes 1 dot at 300 dpi, 0.0847 mm: 15.3 % narrower",
         "1.181 dots -> 1 = 0.08467 mm"},
        {0.127, 300, 2, "the X-dimension 0.127 mm becomes 2 dots at 300 dpi, 0.1693 mm: 33.3 % wider",
         "1.5 dots -> 2, the even one"},
        {0.381, 300, 4, "the X-dimension 0.381 mm becomes 4 dots at 300 dpi, 0.3387 mm: 11.1 % narrower",
         "4.5 dots -> 4, the even one"},
        {0.01, 203, 1, "the X-dimension 0.01 mm becomes 1 dot at 203 dpi, 0.1251 mm: 1151.2 % wider",
         "0.08 dots would round to none: at least one dot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ModuleOnGrid module = narrowModuleOnGrid(c.wanted, c.dpi);
        EXPECT_EQ(module.dots, c.dots);
        EXPECT_NEAR(module.width, c.dots * 25.4 / c.dpi, 1e-12);
        EXPECT_EQ(module.warning, c.warning);
    }
}

TEST(DotGrid, Refusals) {
    struct Case {
        double millimetres;
        int dpi;
        const char* message;
        const char* why;
    } cases[] = {
        {0.33, 5, "the printer resolution must be from 72 to 4800 dpi, not 5", "no printer has 5 dpi"},
        {0.33, 10000, "the printer resolution must be from 72 to 4800 dpi, not 10000", "absurd"},
        {0, 300, "the X-dimension must be from 0.01 to 10 mm, not 0 mm", "no module"},
        {-0.3, 300, "the X-dimension must be from 0.01 to 10 mm, not -0.3 mm", "negative"},
        {11, 300, "the X-dimension must be from 0.01 to 10 mm, not 11 mm", "absurd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(messageOf([&] { narrowModuleOnGrid(c.millimetres, c.dpi); }), c.message);
    }
    EXPECT_EQ(messageOf([] { dotsOf(20000, 300); }),
              "the length 20000 mm is too far off the page for the dot grid");
    EXPECT_EQ(messageOf([] { dotsOf(1, 0); }), "the printer resolution must be from 72 to 4800 dpi, not 0");
}
