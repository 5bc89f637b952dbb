#include "PagePicture.h"

#include <QPainter>

PictureSize measurePicture(const PictureInputs& inputs) {
    TKelBarcode barcode;
    setUpAsWindowBarcode(barcode);
    const PictureLayout layout = layoutPicture(inputs, barcode);
    return {layout.width, layout.height};
}

void drawPictureAt(QPainter& painter, const PictureInputs& inputs, QPointF topLeft, double unitsPerPixel) {
    TKelBarcode barcode;
    setUpAsWindowBarcode(barcode);
    const PictureLayout layout = layoutPicture(inputs, barcode);
    painter.save();
    painter.translate(topLeft);
    painter.scale(unitsPerPixel, unitsPerPixel);
    paintPicture(layout, inputs, barcode, painter, true);
    painter.restore();
}
