#pragma once
// A composed picture as a one-page PDF file of the picture's size: painted
// from the same display list as the image, bars as exact rectangles and
// text as text.  One picture pixel is 1/dpi inch.

#include <string>
#include <string_view>

#include "DisplayList.h"

// Sets up what the PDF writers need before any thread writes one.
void preparePdfWriting();

// The whole file's bytes; the page is exactly the picture's size.
std::string encodePdf(const DisplayList& drawing, int dpi);

// Points in a millimetre.
inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// The PDF that Qt's writer made (`pdf`), with every page exactly
// `widthPoints` x `heightPoints`.  Qt gives a page whole points (A4
// becomes 595 x 842, not 595.276 x 841.890) and draws from that page's top
// edge; here each page's box gets the exact size and its drawing is moved
// by the difference, so that it keeps its place from the top-left corner.
// Throws EBarcodeError when the file is not laid out as Qt writes one (a
// cross-reference table, pages with a /MediaBox from 0 0 and /Contents).
std::string withExactPageSize(std::string_view pdf, double widthPoints, double heightPoints);
