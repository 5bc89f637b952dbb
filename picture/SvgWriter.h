#pragma once
// A composed picture as an SVG file, written straight from its display
// list: one rectangle a bar in whole picture pixels, so bars land on the
// same pixel grid as in the image, and the text stays text, placed as the
// image draws it.  One picture pixel is 1/dpi inch.  Characters that XML
// cannot hold (the control characters, such as GS1's group separator) are
// left out; they show as nothing in the image too.

#include <string>

#include "DisplayList.h"

namespace halvex {

class TextPath;

// The whole file's bytes.  Text is placed with the metrics of `measurer`'s
// fonts (a measurer of its own when none is given).
std::string encodeSvg(const DisplayList& drawing, int dpi, TextPath* measurer = nullptr);

}  // namespace halvex
