// Our raster canvas against Qt's: the engine's bars drawn on both, upright
// pixel for pixel the same, turned covering what Qt's covers.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "Barcode.h"
#include "PixelHelpers.h"
#include "QtCanvas.h"
#include "RasterCanvas.h"
#include "Rendering.h"
#include "Rotation.h"

using namespace halvex;

namespace {

constexpr TColor kSpace = 0x00FF00;
constexpr TColor kBar = 0x0000FF;

void setUp(TKelBarcode& barcode, double angle) {
    barcode.SetTyp(bcCode128B);
    barcode.SetText("Hello");
    barcode.SetModul(2);
    barcode.SetHeight(40);
    barcode.SetLeft(60);
    barcode.SetTop(60);
    barcode.SetAngle(angle);
    barcode.SetColor(kSpace);
    barcode.SetColorBar(kBar);
}

struct Drawn {
    QImage qt;
    QImage ours;
};

Drawn drawBoth(double angle) {
    constexpr int side = 320;
    Drawn drawn{canvasImage(side, side), {}};
    {
        TKelBarcode barcode;
        setUp(barcode, angle);
        QtCanvas canvas(drawn.qt);
        barcode.DoLines(barcode.MakeData(), canvas);
    }
    RasterImage ours = filledImage(side, side, kUntouched & 0xFFFFFF);
    {
        TKelBarcode barcode;
        setUp(barcode, angle);
        RasterCanvas canvas(ours);
        barcode.DoLines(barcode.MakeData(), canvas);
    }
    drawn.ours = toQImage(ours);
    return drawn;
}

}  // namespace

TEST(RasterCanvas, UprightBarsAreQtsPixelForPixel) {
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(angle);
        const Drawn drawn = drawBoth(angle);
        EXPECT_EQ(drawn.ours, drawn.qt);
    }
}

// Turned bars are drawn from corners rounded one by one, so side-by-side
// bars need not meet exactly and a few pixels between them stay unpainted,
// on Qt's canvas as on ours: ours must leave no more of them than Qt's, and
// paint out to the same corners, from which the picture is sized.
TEST(RasterCanvas, TurnedBarsCoverWhatQtsDo) {
    for (double angle : {10.0, 33.0, 45.0, 123.0, 213.0, 303.0}) {
        SCOPED_TRACE(angle);
        const Drawn drawn = drawBoth(angle);
        const auto painted = [](TColor c) { return c != (kUntouched & 0xFFFFFF); };
        const QRect box = boxOf(drawn.qt, painted);
        EXPECT_EQ(boxOf(drawn.ours, painted), box);
        // Unpainted pixels inside the symbol, a pixel in from its edges.
        TKelBarcode barcode;
        setUp(barcode, angle);
        const double theta = AngleRadians(angle);
        const TPoint origin =
            RotatedOrigin({barcode.Left(), barcode.Top()}, {barcode.GetWidth(), barcode.Height()}, theta);
        int holesOurs = 0, holesQt = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const double dx = x - origin.X, dy = y - origin.Y;
                const double along = dx * std::cos(theta) - dy * std::sin(theta);
                const double across = dx * std::sin(theta) + dy * std::cos(theta);
                if (along < 1.5 || along > barcode.GetWidth() - 2.5 || across < 1.5 ||
                    across > barcode.Height() - 1.5)
                    continue;
                holesOurs += !painted(colourAt(drawn.ours, x, y));
                holesQt += !painted(colourAt(drawn.qt, x, y));
            }
        EXPECT_LE(holesOurs, holesQt);
    }
}
