#pragma once
// Painting a display list on our raster, pixel for pixel as the engine's
// canvas paints (the same calls, so the same pixels and the same fast path
// for runs of bars).  Vector files and printers paint the list themselves.

#include "DisplayList.h"
#include "RasterImage.h"

namespace halvex {

class TextPath;

// The list painted, background included, on a new picture of its size.
// Text is drawn with `text` when one is given (see TextPath.h).  Throws
// EBarcodeError when there is no memory for the picture.
RasterImage renderImage(const DisplayList& list, TextPath* text = nullptr);

// A picture of `width` x `height` pixels of one colour; throws EBarcodeError
// when there is no memory for it.
RasterImage filledImage(int width, int height, TColor colour);

}  // namespace halvex
