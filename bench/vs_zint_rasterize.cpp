// An SVG file drawn as a PNG by Qt's SVG renderer, one SVG unit a pixel on
// white, so that zbarimg can read the bars of either program's SVG.  Used
// by bench/vs_zint.sh.
//
// Usage: vs_zint_rasterize IN.svg OUT.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vs_zint_rasterize IN.svg OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "vs_zint_rasterize: %s is not an SVG Qt can draw\n", argv[1]);
        return 1;
    }
    const QSize size = svg.viewBox().size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
