// A label's picture composed in printer dots: the bars are as long on
// paper as the height asks, the narrow module is whole dots near the
// X-dimension asked for, and a module wider than the engine draws takes
// pixels of several dots.  Measured on the composed picture itself, as a
// printer would get it.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "LabelRun.h"
#include "LabelTemplate.h"
#include "PagePicture.h"
#include "PixelHelpers.h"
#include "Rendering.h"
#include "SheetTestSupport.h"

using namespace halvex;

namespace {

// The rows of the first column that are bar, from the top.
int firstBarRows(const QImage& image) {
    int rows = 0;
    while (rows < image.height() && qGray(image.pixel(0, rows)) < 128)
        ++rows;
    return rows;
}

// The narrowest run of bar or space along row `y`.
int narrowestRun(const QImage& image, int y) {
    int narrowest = image.width(), length = 1;
    for (int x = 1; x < image.width(); ++x) {
        if ((qGray(image.pixel(x, y)) < 128) == (qGray(image.pixel(x - 1, y)) < 128)) {
            ++length;
        } else {
            narrowest = std::min(narrowest, length);
            length = 1;
        }
    }
    return narrowest;
}

PictureInputs design() {
    PictureInputs inputs;
    inputs.symbology = bcCode128B;
    inputs.value = "HALVEX";
    inputs.display = false;
    return inputs;
}

TEST(LabelPicture, KeepsItsLengthOnPaperWithAModuleOfWholeDots) {
    // The design's bars are 20 mm high, and so they are on paper.
    const double barsMm = 20;
    const struct {
        std::optional<double> xDimension;
        std::optional<int> printerDpi;
        int pixelsPerInch;  // of the composed picture
        int moduleDots;
        const char* why;
    } cases[] = {
        {0.33, 300, 300, 4, "0.33 mm is 3.9 dots at 300 dpi"},
        {0.25, 203, 203, 2, "a thermal printer: 1.998 dots"},
        {std::nullopt, 600, 600, 6, "the design's module, 1/96 inch, is 6.25 dots at 600 dpi"},
        {0.33, std::nullopt, 1200, 16, "no printer named: 1/1200 inch, 15.6 dots"},
        {3.0, std::nullopt, 400, 47,
         "142 dots at 1200 dpi is more than the engine draws: pixels of 3 dots, 47.2 of them"},
        {1.0, 4800, 1200, 47, "189 dots at 4800 dpi: 94 of 2 dots and 63 of 3 are too many, 47 of 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LabelPicture picture = labelPictureFor(design(), {c.xDimension, c.printerDpi});
        EXPECT_EQ(picture.dpi, c.pixelsPerInch);
        EXPECT_EQ(picture.printerDpi, c.printerDpi);
        const QImage image = toQImage(renderImage(composePicture(picture.inputs).drawing));
        // Whole rows of the picture: within half a row.
        EXPECT_NEAR(firstBarRows(image) * 25.4 / picture.dpi, barsMm, 0.5 * 25.4 / picture.dpi);
        EXPECT_EQ(narrowestRun(image, 2), c.moduleDots);
        const PictureSize size = measurePicture(picture.inputs);
        EXPECT_EQ(QSize(size.width, size.height), image.size());
        EXPECT_TRUE(picture.module.warning.empty()) << picture.module.warning;
    }
}

TEST(LabelPicture, RefusesWhatNoPrinterCanDraw) {
    EXPECT_EQ(messageOf([] {
                  labelPictureFor(design(), {0.33, 5});
              }),
              "the printer resolution must be from 72 to 4800 dpi, not 5");
    EXPECT_EQ(messageOf([] {
                  labelPictureFor(design(), {20.0, 300});
              }),
              "the X-dimension must be from 0.01 to 10 mm, not 20 mm");
    // 4793 is prime: no pixel of several whole dots, and 1 mm is 189 dots.
    EXPECT_EQ(messageOf([] {
                  labelPictureFor(design(), {1.0, 4793});
              }),
              "the X-dimension 1 mm is wider than a module can be at 4793 dpi");
}

// A picture is placed with its text: one that its text alone makes larger
// than the label is refused with both sizes and what would help, one too
// large anyway as before, and nothing is clipped.
TEST(LabelRun, APictureThatItsTextMakesTooLargeIsRefused) {
    const std::string wide = "WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE WIDE TEXT LINE";
    const struct {
        const char* labelTemplate;
        int heightMM;
        std::string line1, line2;
        const char* start;  // of the message; "" when the run is made
        const char* end;
        const char* why;
    } cases[] = {
        {"L7160", 20, wide, "", "label 1 (A01): with its text the picture is ",
         "; the label L7160 is 63.99 x 38.1 mm: a smaller font or a shorter line would make it fit",
         "a line far wider than the label"},
        {"L7651", 12, "Cheese", "Best before 2027", "label 1 (A01): with its text the picture is ",
         "; the label L7651 is 38.1 x 21.2 mm: a smaller font, fewer lines or lower bars would make it fit",
         "12 mm of bars fit 21.2 mm; with the value and two lines of 12 points they do not"},
        {"L7651", 30, "", "", "label 1 (A01): the symbol is ", " mm tall; the label L7651 is 21.2 mm tall",
         "bars taller than the label: the symbol itself is too large"},
        {"L7160", 20, "Cheese", "Best before 2027", "", "", "lines that fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs = design();
        inputs.display = true;
        inputs.heightMM = c.heightMM;
        inputs.line1 = c.line1;
        inputs.line2 = c.line2;
        const LabelPicture picture = labelPictureFor(inputs, {0.33, 300});
        const std::string message = messageOf([&] {
            planLabelRun(picture, std::vector<std::string>{"A01", "A02"}, builtIn(c.labelTemplate), 0);
        });
        if (*c.start == '\0') {
            EXPECT_EQ(message, "");
            continue;
        }
        EXPECT_TRUE(message.starts_with(c.start)) << message;
        EXPECT_TRUE(message.ends_with(c.end)) << message;
    }
}

TEST(LabelRun, RefusesRunsWithoutLabelsOrBeyondTheLimit) {
    const LabelTemplate& l7160 = builtInTemplates().front();
    const LabelPicture picture = labelPictureFor(design(), {0.33, 300});
    EXPECT_EQ(messageOf([&] { planLabelRun(picture, std::vector<std::string>{}, l7160, 0); }),
              "there are no values to put on labels");
    const std::vector<std::string> tooMany(std::size_t(kMaxLabels) + 1, "1");
    EXPECT_EQ(messageOf([&] { planLabelRun(picture, tooMany, l7160, 0); }),
              "a run has at most 100000 labels, not 100001");
    EXPECT_EQ(messageOf([&] {
                  planLabelRun(picture, std::vector<std::string>{"1"}, l7160, 0, {25, 0, 1});
              }),
              "the offset must be from -20 to 20 mm each way, not 25 x 0 mm");
}

}  // namespace
