/*
 * Maps a run's label numbers to pages and rectangles on a sheet, and checks that a picture fits
 * the template's label. The constructor validates the start position. For a template with more
 * grids, it also computes every label corner in advance and sorts them into reading order.
 * labelRectangle uses those corners when there are any, and otherwise computes the position from
 * the single grid's columns. place and pageCount add the skipped start slots before dividing by
 * the labels a page. The check methods throw SheetError, with lengths from distinctFigures.
 */
#include "SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "SheetError.h"

namespace halvex {

SheetLayout::SheetLayout(const LabelTemplate& labelTemplate, int start)
    : m_template(labelTemplate), m_start(start) {
    if (!m_template.moreGrids.empty()) {
        // Both limits are checked before any corner is made, which bounds the size of m_corners.
        if (m_template.moreGrids.size() >= std::size_t(kMaxTemplateGrids) ||
            m_template.labelsPerPage() > kMaxLabelsPerSheet)
            throw SheetError("the template " + m_template.name + " has more than " +
                             std::to_string(kMaxLabelsPerSheet) + " labels a sheet");
        // The first grid goes in first, so that after the stable sort its corners lead among ties.
        std::vector<LabelGrid> grids{m_template.firstGrid()};
        grids.insert(grids.end(), m_template.moreGrids.begin(), m_template.moreGrids.end());
        for (const LabelGrid& grid : grids)
            for (int row = 0; row < grid.rows; ++row)
                for (int column = 0; column < grid.columns; ++column)
                    m_corners.emplace_back(grid.firstX + column * grid.pitchX,
                                           grid.firstY + row * grid.pitchY);
        // Top to bottom, then left to right; corners a whisker apart (the
        // unit conversions of different grids) count as one line.
        const auto line = [](double mm) { return std::llround(mm * 100); };
        // stable_sort keeps the order of generation among corners whose rounded y and x both
        // match.
        std::stable_sort(m_corners.begin(), m_corners.end(), [&](const auto& a, const auto& b) {
            return line(a.second) != line(b.second) ? line(a.second) < line(b.second)
                                                    : line(a.first) < line(b.first);
        });
    }
    const int last = m_template.labelsPerPage() - 1;
    if (start >= 0 && start <= last)
        return;
    // A template with one label a page, such as a roll, only allows 0, and gets its own wording.
    if (last == 0)
        throw SheetError("the start position must be 0 for " + m_template.name +
                         ", which has one label a page, not " + std::to_string(start));
    throw SheetError("the start position must be from 0 to " + std::to_string(last) + " for " +
                     m_template.name + " (" + std::to_string(last + 1) + " labels a sheet), not " +
                     std::to_string(start));
}

PageRectangle SheetLayout::labelRectangle(int position) const {
    if (!m_corners.empty()) {
        // at() throws std::out_of_range for a position past the corners, not a SheetError.
        const auto& corner = m_corners.at(static_cast<std::size_t>(position));
        return {corner.first, corner.second, m_template.labelWidth, m_template.labelHeight};
    }
    // With one grid the order is row-major: with 3 columns, position 7 is column 1 of row 2.
    const int column = position % m_template.columns;
    const int row = position / m_template.columns;
    return {m_template.firstX + column * m_template.pitchX, m_template.firstY + row * m_template.pitchY,
            m_template.labelWidth, m_template.labelHeight};
}

LabelPlace SheetLayout::place(int label) const {
    if (label < 0 || label >= kMaxLabels)
        throw SheetError("label " + std::to_string(label) + " is outside a run of at most " +
                         std::to_string(kMaxLabels) + " labels");
    // The skipped start labels shift every slot. With start 5 and 21 labels a page, label 20 is
    // slot 25, which is page 1, position 4.
    const int slot = m_start + label;
    const int perPage = m_template.labelsPerPage();
    const int position = slot % perPage;
    return {slot / perPage, position, labelRectangle(position)};
}

int SheetLayout::pageCount(int labelCount) const {
    if (labelCount < 0 || labelCount > kMaxLabels)
        throw SheetError("a run has from 0 to " + std::to_string(kMaxLabels) + " labels, not " +
                         std::to_string(labelCount));
    if (labelCount == 0)
        return 0;
    const int perPage = m_template.labelsPerPage();
    // Ceiling division that counts the skipped slots: with start 5, 21 labels a page and 20
    // labels, (5 + 20 + 20) / 21 gives 2 pages.
    return (m_start + labelCount + perPage - 1) / perPage;
}

void SheetLayout::checkFits(double width, double height) const {
    const auto refuse = [&](double picture, double label, const char* measure) {
        const FigurePair figures = distinctFigures(picture, label);
        throw SheetError("the symbol is " + figures.first + " mm " + measure + "; the label " +
                         m_template.name + " is " + figures.second + " mm " + measure);
    };
    // The test is written as !(x <= limit) so that a NaN width is refused too.
    if (!(width <= m_template.labelWidth + kLengthTolerance))
        refuse(width, m_template.labelWidth, "wide");
    if (!(height <= m_template.labelHeight + kLengthTolerance))
        refuse(height, m_template.labelHeight, "tall");
}

void SheetLayout::checkTextFits(double width, double height, double symbolWidth, double symbolHeight) const {
    const auto fits = [](double length, double room) { return length <= room + kLengthTolerance; };
    const double labelWidth = m_template.labelWidth, labelHeight = m_template.labelHeight;
    // A symbol that is too large on its own is left for checkFits to report, so that the message
    // names the symbol rather than the text.
    if (!fits(symbolWidth, labelWidth) || !fits(symbolHeight, labelHeight))
        return;  // too large anyway: checkFits says so
    const bool wide = !fits(width, labelWidth);
    const bool tall = !fits(height, labelHeight);
    if (!wide && !tall)
        return;
    const FigurePair across = distinctFigures(width, labelWidth);
    const FigurePair down = distinctFigures(height, labelHeight);
    // The advice depends on which side overflows: width alone, height alone, or both.
    const char* help = !tall   ? "a smaller font or a shorter line"
                       : !wide ? "a smaller font, fewer lines or lower bars"
                               : "a smaller font and shorter or fewer lines";
    throw SheetError("with its text the picture is " + across.first + " x " + down.first + " mm; the label " +
                     m_template.name + " is " + across.second + " x " + down.second + " mm: " + help +
                     " would make it fit");
}

PageRectangle SheetLayout::pictureRoom(const PageRectangle& label) const {
    if (m_template.shape != LabelShape::Cd)
        return label;
    // The disc spans the label's longer side. When the label is wider than it is tall, the disc's
    // top lies above the label, and max() clips it to the label's top edge.
    const double diameter = std::max(m_template.labelWidth, m_template.labelHeight);
    const double centreY = label.y + label.height / 2;
    const double top = std::max(label.y, centreY - diameter / 2);
    // The room runs from the disc's top down to the hole's top edge. Example: a 117 x 117 mm label
    // at y 0 with a 41 mm hole has its centre at 58.5, top 0, and a height of 58.5 - 20.5 = 38 mm.
    return {label.x, top, label.width, centreY - m_template.holeDiameter / 2 - top};
}

void SheetLayout::checkShapeFits(double width, double height) const {
    const LabelTemplate& t = m_template;
    if (t.shape == LabelShape::Rectangle)
        return;
    // The test uses the origin, since only the label's size matters and not where it sits on a
    // sheet.
    const PageRectangle label{0, 0, t.labelWidth, t.labelHeight};
    const PageRectangle room = pictureRoom(label);
    // The picture is centred in its room the same way SheetPlan::place places it, so the test
    // matches what gets drawn.
    const PageRectangle picture = centredIn(room, width, height);
    const double centreX = t.labelWidth / 2, centreY = t.labelHeight / 2;
    // Each corner of the picture within the outline: a disc as wide as the
    // label's longer side (a CD's box may clip it), or the ellipse.
    const auto inside = [&](double x, double y) {
        const double dx = x - centreX, dy = y - centreY;
        if (t.shape == LabelShape::Ellipse) {
            const double a = t.labelWidth / 2 + kLengthTolerance, b = t.labelHeight / 2 + kLengthTolerance;
            // A corner lies inside when the ellipse sum, with each semi-axis widened by the
            // tolerance, is at most 1.
            return (dx * dx) / (a * a) + (dy * dy) / (b * b) <= 1;
        }
        const double radius = std::max(t.labelWidth, t.labelHeight) / 2 + kLengthTolerance;
        return dx * dx + dy * dy <= radius * radius;
    };
    const double right = picture.x + picture.width, bottom = picture.y + picture.height;
    // For a CD, the height test keeps the picture above the hole, which the disc test alone would
    // not see. For a round or elliptical label the room is the label itself.
    const bool fits = height <= room.height + kLengthTolerance && inside(picture.x, picture.y) &&
                      inside(right, picture.y) && inside(picture.x, bottom) && inside(right, bottom);
    if (fits)
        return;
    const char* outline = t.shape == LabelShape::Round     ? "round label "
                          : t.shape == LabelShape::Ellipse ? "elliptical label "
                                                           : "CD label ";
    const std::string where = t.shape == LabelShape::Cd ? " between its hole and its edge" : "";
    throw SheetError("the picture is " + formatFigure(width, 2) + " x " + formatFigure(height, 2) +
                     " mm; it does not fit within the " + outline + t.name + " (" +
                     formatFigure(t.labelWidth, 2) + " x " + formatFigure(t.labelHeight, 2) + " mm)" + where);
}

PageRectangle centredIn(const PageRectangle& label, double width, double height) {
    // A picture larger than the label gets negative offsets; nothing is clamped.
    return {label.x + (label.width - width) / 2, label.y + (label.height - height) / 2, width, height};
}

FigurePair distinctFigures(double first, double second) {
    FigurePair pair;
    // Tries 2 to 6 decimals and stops at the first count at which the strings differ. Lengths that
    // still read alike at 6 decimals come back as that 6-decimal pair.
    for (int decimals = 2; decimals <= 6; ++decimals) {
        pair = {formatFigure(first, decimals), formatFigure(second, decimals)};
        if (pair.first != pair.second)
            break;
    }
    return pair;
}

}  // namespace halvex
