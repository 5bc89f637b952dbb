// The template finder's drawing of a sheet: the paper, and each label of a
// page at the place the layout gives it, in its shape.  The drawing is
// grabbed from the dialog as it shows it, and its labels are told apart by
// their fill: each label is a patch of label colour of its own, ringed by
// its outline even where labels touch.

#include "TemplateFinderForm.h"

#include "../support/FakeDesktop.h"
#include "../support/TempDir.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SheetLayout.h"

using namespace halvex;

namespace {

// The patches of exactly `colour` (4-connected): each pixel's patch
// number, -1 for other colours; `count` is set to the number of patches.
std::vector<int> patchesOf(const QImage& image, QRgb colour, int& count) {
    const int width = image.width();
    const int height = image.height();
    std::vector<int> patch(std::size_t(width) * std::size_t(height), -1);
    count = 0;
    std::vector<QPoint> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (patch[std::size_t(y) * width + x] != -1 || image.pixel(x, y) != colour)
                continue;
            stack.push_back({x, y});
            patch[std::size_t(y) * width + x] = count;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (const QPoint next :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (next.x() < 0 || next.y() < 0 || next.x() >= width || next.y() >= height)
                        continue;
                    int& seen = patch[std::size_t(next.y()) * width + next.x()];
                    if (seen == -1 && image.pixel(next) == colour) {
                        seen = count;
                        stack.push_back(next);
                    }
                }
            }
            ++count;
        }
    return patch;
}

class TemplateFinderTest : public ::testing::Test {
protected:
    void SetUp() override { TLForm::setLanguageFilePath(folder.path() / "HalvexBarcode.INI"); }
    void TearDown() override { TLForm::setLanguageFilePath({}); }

    TempDir folder;
    FakeDesktop desktop;
    TemplateCatalogue catalogue;
};

TEST_F(TemplateFinderTest, TheDrawingShowsEveryLabelOfAPageInItsShape) {
    const struct {
        const char* name;
        std::optional<QRgb> corner;  // inside the label's box near its top-left corner; none: a neighbour's
        const char* why;
    } cases[] = {
        {"L7160", kSheetLabel.rgb(), "square corners; rows that touch are still told apart"},
        {"Avery 5160", std::nullopt, "30 small labels with slightly rounded corners"},
        {"Avery 8293", kSheetPaper.rgb(), "circles: the box's corner is paper"},
        {"Begalabel V-100", kSheetPaper.rgb(), "ellipses, 55 to a sheet"},
        {"Avery 5824", kSheetPaper.rgb(), "CDs, each with its hole"},
        {"JAC 987349-2", std::nullopt, "a sheet of three layouts"},
        {"Desmat A4ST-3CD", std::nullopt, "CDs in four layouts, their boxes over each other's"},
        {"62x29", kSheetLabel.rgb(), "a roll: the page is the label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LabelTemplate* labelTemplate = catalogue.lookup(c.name);
        ASSERT_NE(labelTemplate, nullptr) << c.name;
        TTemplateFinderForm finder(desktop, catalogue, c.name);
        finder.show();
        ASSERT_EQ(finder.chosenName(), c.name);
        // Large enough for the smallest labels to have an inside.
        finder.sheet->resize(finder.sheet->size() * 3);
        const QImage drawing = finder.sheet->grab().toImage();
        const QTransform toPixels = finder.sheet->pageTransform();

        int patches = 0;
        const std::vector<int> patch = patchesOf(drawing, kSheetLabel.rgb(), patches);
        const SheetLayout layout(*labelTemplate);
        std::set<int> seen;
        for (int position = 0; position < labelTemplate->labelsPerPage(); ++position) {
            SCOPED_TRACE(position);
            const PageRectangle place = layout.labelRectangle(position);
            // A CD's middle is its hole: look between the hole and the rim.
            QPointF inside(place.x + place.width / 2, place.y + place.height / 2);
            if (labelTemplate->shape == LabelShape::Cd) {
                EXPECT_EQ(drawing.pixel(toPixels.map(inside).toPoint()), kSheetPaper.rgb()) << "the hole";
                inside.rx() += (labelTemplate->holeDiameter + labelTemplate->labelWidth) / 4;
            }
            const QPoint middle = toPixels.map(inside).toPoint();
            ASSERT_EQ(drawing.pixel(middle), kSheetLabel.rgb());
            seen.insert(patch[std::size_t(middle.y()) * drawing.width() + middle.x()]);
            if (c.corner) {
                const QPointF near(place.x + place.width / 25, place.y + place.height / 25);
                const QPoint corner = toPixels.map(near).toPoint();
                EXPECT_EQ(drawing.pixel(corner), *c.corner);
            }
        }
        EXPECT_EQ(int(seen.size()), labelTemplate->labelsPerPage()) << "each label is a patch of its own";
        EXPECT_EQ(patches, labelTemplate->labelsPerPage()) << "and there are no other labels";
    }
}

TEST_F(TemplateFinderTest, TheFinderHasItsOwnSectionInTheLanguageFile) {
    { TTemplateFinderForm finder(desktop, catalogue, ""); }
    std::ifstream file(folder.path() / "HalvexBarcode.INI");
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t section = written.find("[TemplateFinderForm]");
    ASSERT_NE(section, std::string::npos) << written;
    for (const char* line : {"Caption=Find a label template", "matchesLabel=&Templates:", "okButton=&OK",
                             "noMatch=No template matches."})
        EXPECT_NE(written.find(line, section), std::string::npos) << line << "\n" << written;
}

}  // namespace
