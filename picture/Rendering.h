#pragma once
// Painting a display list: on an image, pixel for pixel as the engine's
// canvas over Qt paints (the same calls, so the same pixels and the same
// fast path for runs of bars), or on a vector device (an SVG or PDF
// writer, a printer) where bars become exact rectangles and text stays
// text.

#include <QImage>

#include "DisplayList.h"

class FontMeasurer;
class QPainter;

enum class RenderTarget { Raster, Vector };

// Paints the list, background included, with its top-left corner at the
// painter's origin, one picture pixel to one painter unit.  On a vector
// target the rectangles of the background colour are left out: the
// background is there already.  Fonts are built with `measurer` when one
// is given (see FontMeasurer.h).
void paintDisplayList(const DisplayList& list, QPainter& painter, RenderTarget target,
                      FontMeasurer* measurer = nullptr);

// The list painted on a new 32-bit image of its size; throws EBarcodeError
// when there is no memory for it.
QImage renderImage(const DisplayList& list, FontMeasurer* measurer = nullptr);
