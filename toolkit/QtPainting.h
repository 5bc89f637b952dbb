#pragma once
// A display list painted through a QPainter, for printing and the print
// preview: bars become exact rectangles, rotated bars plain polygons and
// text stays text, in the fonts the windows use.

#include "DisplayList.h"

class QPainter;

namespace halvex {

// Paints the list, background included, with its top-left corner at the
// painter's origin, one picture pixel to one painter unit.  Rectangles of
// the background colour are left out: the background is there already.
void paintDisplayList(const DisplayList& list, QPainter& painter);

}  // namespace halvex
