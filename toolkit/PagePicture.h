#pragma once
// A composed picture drawn onto a page.  Printing, the print preview and
// the label sheet PDF all draw through drawPictureAt, so the paper gets the
// very picture the composition made, as shapes: bars as exact rectangles
// and text as text, never an image that a printer driver resamples or a
// PDF writer packs as JPEG.

#include <QPointF>

#include "Composition.h"

class QPainter;

namespace halvex {

// The picture's size in picture pixels, quiet zone included, and its size
// without its text.
struct PictureSize {
    int width = 0;
    int height = 0;
    int symbolWidth = 0;
    int symbolHeight = 0;
};

// Throws EBarcodeError as composePicture does.
PictureSize measurePicture(const PictureInputs& inputs);

// Paints the picture, background included, with its top-left corner at
// `topLeft` in the painter's units and each picture pixel `unitsPerPixel`
// painter units wide and high.  Throws EBarcodeError as composePicture.
void drawPictureAt(QPainter& painter, const PictureInputs& inputs, QPointF topLeft, double unitsPerPixel);

}  // namespace halvex
