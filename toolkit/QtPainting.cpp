#include "QtPainting.h"

#include <QPainter>

#include "DisplayListReplay.h"
#include "FontMapping.h"
#include "QtCanvas.h"

namespace halvex {

void paintDisplayList(const DisplayList& list, QPainter& painter) {
    painter.fillRect(QRect(0, 0, list.width, list.height), QColor::fromRgb(toQRgb(list.background)));
    QtCanvas canvas(painter, QtCanvas::Device::Vector);
    // The page has the background; it holds characters, not pixels.
    replayDisplayList(list, canvas, {.leaveOutBackground = true, .withoutControls = true});
}

}  // namespace halvex
