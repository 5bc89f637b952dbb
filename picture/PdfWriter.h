#pragma once
// A composed picture as a one-page PDF file of the picture's size: painted
// from the same display list as the image, bars as exact rectangles and
// text as text.  One picture pixel is 1/dpi inch.

#include <string>

#include "DisplayList.h"

// The whole file's bytes.
std::string encodePdf(const DisplayList& drawing, int dpi);
