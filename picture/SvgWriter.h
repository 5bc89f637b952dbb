#pragma once
// A composed picture as an SVG file: painted from the same display list as
// the image, so bars land on the same pixel grid, now as exact rectangles,
// and the text stays text.  One picture pixel is 1/dpi inch.

#include <string>

#include "DisplayList.h"

// The whole file's bytes.
std::string encodeSvg(const DisplayList& drawing, int dpi);
