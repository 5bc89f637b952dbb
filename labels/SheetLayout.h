#pragma once
// Where each label of a run goes: labels fill a sheet's rows left to
// right, then top to bottom, then the next sheet; a roll has one label a
// page.  Labels and pages count from 0.  A sheet of several grids (glabels'
// layouts) counts the labels of all of them together, top to bottom and
// left to right, as glabels does.

#include <string>
#include <vector>

#include "LabelTemplate.h"

namespace halvex {

// The most labels one run makes (a series, copies or a list).
inline constexpr int kMaxLabels = 100000;

// A rectangle on a page, in mm from the page's top-left corner.
struct PageRectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct LabelPlace {
    int page = 0;
    int position = 0;  // on its page, 0 = top left
    PageRectangle rectangle;
};

class SheetLayout {
public:
    // `start` labels of the first sheet are skipped, as on a partly used
    // sheet: from 0 to labelsPerPage() - 1.  Throws SheetError otherwise.
    explicit SheetLayout(const LabelTemplate& labelTemplate, int start = 0);

    const LabelTemplate& labelTemplate() const { return m_template; }
    int start() const { return m_start; }

    // The label at `position` on any page (0 <= position < labelsPerPage()).
    PageRectangle labelRectangle(int position) const;

    // The place of the run's label `label` (0 <= label < kMaxLabels).
    LabelPlace place(int label) const;

    // The pages that `labelCount` labels take (0 to kMaxLabels).
    int pageCount(int labelCount) const;

    // Throws SheetError when a picture of width x height mm does not fit a
    // label of this template: "the symbol is 71.2 mm wide; the label L7160 is
    // 63.99 mm wide".  A picture is never clipped to its label.
    void checkFits(double width, double height) const;
    // Throws SheetError when the picture's symbol (its bars and quiet zone,
    // symbolWidth x symbolHeight mm) fits a label of this template but the
    // picture with its text (width x height mm) does not: "with its text
    // the picture is 137.35 x 31.05 mm; the label L7160 is 63.99 x 38.1 mm: a
    // smaller font or a shorter line would make it fit".
    void checkTextFits(double width, double height, double symbolWidth, double symbolHeight) const;
    // Throws SheetError when a picture of width x height mm, placed in its
    // room (pictureRoom), reaches beyond a label that is not a rectangle:
    // a round or elliptical label, or a CD's disc or its hole.
    void checkShapeFits(double width, double height) const;

    // Where a picture is centred within `label` (a rectangle of this
    // template's label size): the label itself, or on a CD the band of the
    // disc above its hole.
    PageRectangle pictureRoom(const PageRectangle& label) const;

private:
    LabelTemplate m_template;
    int m_start;
    // The top-left corners of a sheet of several grids, in position order;
    // empty for one grid, whose corners are counted.
    std::vector<std::pair<double, double>> m_corners;
};

// A width x height picture centred in `label`.  Does not check the fit.
PageRectangle centredIn(const PageRectangle& label, double width, double height);

// Two lengths in mm as short as they can be while they still read
// differently, for messages ("63.994" beside "63.99", not "63.99" twice).
struct FigurePair {
    std::string first;
    std::string second;
};
FigurePair distinctFigures(double first, double second);

}  // namespace halvex
