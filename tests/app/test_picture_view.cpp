// The picture area on scaled screens: each picture pixel is shown as a
// whole block of device pixels, all blocks of one size, so that bars of
// one width look alike; the picture itself is not changed.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

#include "QtTestApplication.h"
#include "Widgets.h"

using namespace halvex;

namespace {

// Bars of one, two and three pixels, a grey row and a red pixel: any
// uneven scaling or smoothing changes some block.
QImage barsPicture() {
    QImage picture(23, 5, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int widths[] = {1, 1, 2, 1, 3, 2, 1, 1, 2, 3, 1};
    int x = 0;
    bool black = true;
    for (int w : widths) {
        for (int i = 0; i < w; ++i, ++x)
            for (int y = 0; y < 4; ++y)
                picture.setPixel(x, y, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        black = !black;
    }
    for (int i = 0; i < picture.width(); ++i)
        picture.setPixel(i, 4, qRgb(128, 128, 128));
    picture.setPixel(5, 4, qRgb(255, 0, 0));
    return picture;
}

// The view drawn onto a device of `ratio` device pixels per pixel, `offset`
// pixels in from its corner.
QImage shown(TPictureView& view, double ratio, QPoint offset) {
    QImage device(int(std::ceil((view.width() + 4) * ratio)), int(std::ceil((view.height() + 4) * ratio)),
                  QImage::Format_RGB32);
    device.setDevicePixelRatio(ratio);
    device.fill(qRgb(0, 0, 255));
    view.render(&device, offset);
    device.setDevicePixelRatio(1.0);
    return device;
}

// Whether `block` lies in `device` at `at` (device pixels).
bool holds(const QImage& device, const QImage& block, QPoint at) {
    return device.copy(QRect(at, block.size())) == block;
}

}  // namespace

TEST(PictureView, ShowsEachPixelAsAWholeBlockOnScaledScreens) {
    const QImage picture = barsPicture();
    TPictureView view;
    view.resize(picture.size());
    view.SetPicture(picture);

    const struct {
        double ratio;
        int block;  // device pixels to a picture pixel, each way
        QPoint offset;
        const char* why;
    } cases[] = {
        {1.0, 1, {0, 0}, "an unscaled screen: the picture as it is"},
        {1.5, 1, {0, 0}, "QT_SCALE_FACTOR=1.5: one device pixel, not one here and two there"},
        {1.5, 1, {1, 1}, "at a place that falls between device pixels"},
        {1.25, 1, {3, 0}, "125 percent"},
        {2.0, 2, {0, 0}, "a HiDPI screen: two by two"},
        {2.0, 2, {1, 2}, "two by two at an offset"},
        {2.5, 2, {1, 1}, "250 percent"},
        {3.0, 3, {0, 0}, "three by three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", ratio " + std::to_string(c.ratio));
        const QImage device = shown(view, c.ratio, c.offset);
        const QImage expected =
            picture.scaled(picture.size() * c.block, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(device.format());
        // The picture starts at the whole device pixel nearest its place.
        const QPointF place = QPointF(c.offset) * c.ratio;
        const bool found =
            holds(device, expected, QPoint(int(std::floor(place.x())), int(std::floor(place.y())))) ||
            holds(device, expected, QPoint(int(std::ceil(place.x())), int(std::ceil(place.y()))));
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(view.Picture(), picture) << "the picture itself is unchanged";
}
