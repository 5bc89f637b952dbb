#pragma once
// Small helpers for pixel tests on QImages.

#include <QImage>
#include <QRect>

#include "Barcode.h"
#include "RasterImage.h"
#include "ScanOracle.h"

namespace halvex {

// A background that no drawing uses, to tell "untouched" from "white".
inline constexpr QRgb kUntouched = 0xFF808080;

inline QImage canvasImage(int width, int height, QRgb fill = kUntouched) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A copy of the core's picture as a QImage, for the pixel checks below.
inline QImage toQImage(const RasterImage& picture) {
    if (picture.isNull())
        return {};
    QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                 static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32);
    QImage copy = image.copy();
    copy.setDotsPerMeterX(picture.dotsPerMeterX);
    copy.setDotsPerMeterY(picture.dotsPerMeterY);
    return copy;
}

// The QImage's pixels as the core's picture.
inline RasterImage fromQImage(const QImage& image) {
    RasterImage picture;
    if (image.isNull())
        return picture;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    picture.width = rgb.width();
    picture.height = rgb.height();
    picture.dotsPerMeterX = rgb.dotsPerMeterX();
    picture.dotsPerMeterY = rgb.dotsPerMeterY();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        picture.pixels.insert(picture.pixels.end(), row, row + rgb.width());
    }
    return picture;
}

inline TColor colourAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// Bounding box of the pixels for which `pick` holds; null when none does.
template <typename Pick>
QRect boxOf(const QImage& image, Pick pick) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(colourAt(image, x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The image as the decoders' grey levels, with `quiet` white pixels added on
// every side and scaled up `factor` times.
inline oracle::GrayImage toGray(const QImage& image, int quiet = 20, int factor = 2) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    oracle::GrayImage out;
    out.width = grey.width() + 2 * quiet;
    out.height = grey.height() + 2 * quiet;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out.pixels[static_cast<std::size_t>(y + quiet) * out.width + x + quiet] = row[x];
    }
    return factor > 1 ? oracle::scale(out, factor) : out;
}

}  // namespace halvex
