/*
 * Both functions compose the picture afresh from its inputs. measurePicture keeps only the
 * layout's sizes. drawPictureAt plays the display list into the painter under a temporary shift
 * and scale.
 */
#include "PagePicture.h"

#include <QPainter>

#include "QtPainting.h"

namespace halvex {

PictureSize measurePicture(const PictureInputs& inputs) {
    const PictureLayout layout = composePicture(inputs).layout;
    return {layout.width, layout.height, layout.symbolWidth, layout.symbolHeight};
}

void drawPictureAt(QPainter& painter, const PictureInputs& inputs, QPointF topLeft, double unitsPerPixel) {
    const ComposedPicture composed = composePicture(inputs);
    // The painter's state is saved and restored, so the caller's transformation is unchanged
    // afterwards.
    painter.save();
    painter.translate(topLeft);
    painter.scale(unitsPerPixel, unitsPerPixel);
    paintDisplayList(composed.drawing, painter);
    painter.restore();
}

}  // namespace halvex
