#pragma once
// A picture of the core shown by the windows: a QImage over the very
// pixels, no copy.  The QImage (and every copy of it) keeps the pixels
// alive, so a window may replace its picture while Qt still holds the old.

#include <QImage>

#include <memory>

#include "RasterImage.h"

namespace halvex {

inline QImage imageView(std::shared_ptr<const RasterImage> picture) {
    if (!picture || picture->isNull())
        return {};
    const RasterImage& pixels = *picture;
    auto* keep = new std::shared_ptr<const RasterImage>(std::move(picture));
    QImage view(
        reinterpret_cast<const uchar*>(pixels.pixels.data()), pixels.width, pixels.height,
        static_cast<qsizetype>(pixels.width) * 4, QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<const RasterImage>*>(info); }, keep);
    view.setDotsPerMeterX(pixels.dotsPerMeterX);
    view.setDotsPerMeterY(pixels.dotsPerMeterY);
    return view;
}

}  // namespace halvex
