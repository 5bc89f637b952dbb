#pragma once
// The picture a written file holds, as readers that are not ours draw it:
// Qt's image readers for PNG, BMP and JPEG, Qt's SVG renderer, poppler's
// pdftoppm for PDF.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CliSupport.h"

namespace halvex {

namespace clitest {

// Qt's SVG renderer needs a GUI application (for its fonts), made when
// first needed and taken down with the test program, so that the fonts'
// set-up goes with it.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void make() {
        if (!QGuiApplication::instance())
            m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "cli_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

// One environment for the whole test program, whichever file asks first.
inline void ensureGuiApplication() {
    static GuiApplicationEnvironment* const environment = static_cast<GuiApplicationEnvironment*>(
        ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment));
    environment->make();
}

// The picture in the file at `path`, a PDF page rastered at `dpi`; a null
// image when it cannot be read.
inline QImage pictureOf(const std::string& path, int dpi = 96) {
    if (path.ends_with(".svg")) {
        ensureGuiApplication();
        QSvgRenderer svg(QString::fromStdString(path));
        if (!svg.isValid())
            return {};
        // Four pixels a picture pixel: the renderer's own size for millimetres
        // is not a whole number of them, and would merge thin bars.
        const QSize size = (svg.viewBoxF().size() * 4).toSize();
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    }
    if (path.ends_with(".pdf")) {
        const std::string base = path.substr(0, path.size() - 4);
        if (shell("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f 1 -l 1 " + quoted(path) +
                  " " + quoted(base))
                .exitCode != 0)
            return {};
        return QImage(QString::fromStdString(base + ".pgm"));
    }
    return QImage(QString::fromStdString(path));
}

}  // namespace clitest

}  // namespace halvex
