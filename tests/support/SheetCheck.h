#pragma once
// Reading label sheets back from a PDF with tools that are not ours: a
// label's area rasterised by pdftoppm at the printer's resolution, its
// symbol decoded by zxing-cpp, and its bars measured along a row through
// them, so that a test can say whether each label scans as its value, sits
// where its template puts it, and has every bar edge on a dot edge.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "PixelHelpers.h"
#include "ScanOracle.h"

namespace halvex {

namespace sheetcheck {

// A grey level counts as ink below this and as paper above 255 minus it;
// between the two a pixel is part ink, part paper: an edge off the grid.
inline constexpr int kPureMargin = 24;

// Millimetres to pixels at `dpi`.
inline double pixelsOf(double millimetres, int dpi) {
    return millimetres * dpi / 25.4;
}

inline double millimetresOf(double pixels, int dpi) {
    return pixels * 25.4 / dpi;
}

// The area of page `page` (from 1) given in mm from the page's top-left
// corner, rasterised in grey at `dpi` by pdftoppm; null when it fails.
// `origin` receives the crop's top-left pixel on the page.
inline QImage renderArea(const QString& pdf, int page, int dpi, double xMm, double yMm, double widthMm,
                         double heightMm, QPoint* origin = nullptr) {
    const int x = static_cast<int>(std::floor(pixelsOf(xMm, dpi)));
    const int y = static_cast<int>(std::floor(pixelsOf(yMm, dpi)));
    const int width = static_cast<int>(std::ceil(pixelsOf(widthMm, dpi)));
    const int height = static_cast<int>(std::ceil(pixelsOf(heightMm, dpi)));
    if (origin)
        *origin = QPoint(x, y);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("area"));
    const QString number = QString::number(page);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                   number, QStringLiteral("-l"), number, QStringLiteral("-x"), QString::number(x),
                   QStringLiteral("-y"), QString::number(y), QStringLiteral("-W"), QString::number(width),
                   QStringLiteral("-H"), QString::number(height), QStringLiteral("-singlefile"), pdf, base});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The encoding of every image in the PDF as `pdfimages -list` names it
// ("image", "jpeg", "jp2", "jbig2", "ccitt", ...); nullopt when it fails.
inline std::optional<std::vector<std::string>> pdfImageEncodings(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    std::vector<std::string> encodings;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two heading lines, then: page num type width height color comp bpc enc ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        if (fields.size() > 8)
            encodings.push_back(fields[8].toStdString());
    }
    return encodings;
}

// What one label's area shows.
struct LabelSeen {
    std::optional<std::string> value;  // as zxing-cpp reads it
    QRect bars;                        // the bars' box in the area's pixels; null when there are none
    std::vector<int> runs;             // bar and space widths along a row through the bars, in pixels
    int partPixels = 0;                // pixels along that row that are neither ink nor paper
    bool blank = true;                 // no ink at all
};

inline bool isInk(int grey) {
    return grey < 128;
}

// Looks at a label's area: a row a few pixels below the top of the ink
// crosses the bars (the value and the text lines sit below them); the
// bars' box runs from the first to the last ink of that row, and down the
// first bar as far as it goes.
inline LabelSeen inspectLabel(const QImage& area, ZXing::BarcodeFormats formats) {
    LabelSeen seen;
    int top = -1;
    for (int y = 0; y < area.height() && top < 0; ++y) {
        const uchar* row = area.constScanLine(y);
        for (int x = 0; x < area.width(); ++x)
            if (isInk(row[x])) {
                top = y;
                break;
            }
    }
    if (top < 0)
        return seen;
    seen.blank = false;
    const int probe = std::min(area.height() - 1, top + 4);
    const uchar* row = area.constScanLine(probe);
    int first = -1, last = -1;
    for (int x = 0; x < area.width(); ++x)
        if (isInk(row[x])) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first >= 0) {
        int bottom = probe;
        while (bottom + 1 < area.height() && isInk(area.constScanLine(bottom + 1)[first]))
            ++bottom;
        seen.bars = QRect(QPoint(first, top), QPoint(last, bottom));
        bool ink = true;
        int length = 0;
        for (int x = first; x <= last; ++x) {
            const int grey = row[x];
            if (grey >= kPureMargin && grey <= 255 - kPureMargin)
                ++seen.partPixels;
            if (isInk(grey) == ink) {
                ++length;
            } else {
                seen.runs.push_back(length);
                ink = !ink;
                length = 1;
            }
        }
        seen.runs.push_back(length);
    }
    if (auto decoded = oracle::decodeZxing(halvex::toGray(area, 20, 1), formats))
        seen.value = decoded->text;
    return seen;
}

}  // namespace sheetcheck

}  // namespace halvex
