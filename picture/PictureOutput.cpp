#include "PictureOutput.h"

#include <cmath>
#include <stdexcept>

#include "AsciiCase.h"
#include "JpegWriter.h"
#include "PdfWriter.h"
#include "PictureReader.h"
#include "PngWriter.h"
#include "Rendering.h"
#include "SvgWriter.h"
#include "TextPath.h"
#include "TwoColourPainting.h"

namespace halvex {

namespace {

bool isVector(OutputFormat format) {
    return format == OutputFormat::Svg || format == OutputFormat::Pdf;
}

int dotsPerMetreOf(int dpi) {
    return static_cast<int>(std::nearbyint(dpi / 0.0254));
}

}  // namespace

std::optional<OutputFormat> outputFormatOf(std::string_view path) {
    const auto endsWith = [&](std::string_view ext) {
        return path.size() > ext.size() && endsWithIgnoringAsciiCase(path, ext);
    };
    if (endsWith(".png"))
        return OutputFormat::Png;
    if (endsWith(".bmp"))
        return OutputFormat::Bmp;
    if (endsWith(".jpg"))
        return OutputFormat::Jpeg;
    if (endsWith(".svg"))
        return OutputFormat::Svg;
    if (endsWith(".pdf"))
        return OutputFormat::Pdf;
    return std::nullopt;
}

PictureInputs inputsForFormat(PictureInputs inputs, OutputFormat format) {
    inputs.paperBars = isVector(format);
    return inputs;
}

std::string encodeRaster(const RasterImage& picture, OutputFormat format, const OutputOptions& options) {
    switch (format) {
    case OutputFormat::Bmp: return encodeBmp(picture, options.bmpDepth);
    case OutputFormat::Jpeg: return encodeJpeg(picture, options.jpegQuality);
    case OutputFormat::Png: return encodePng(picture, options.pngCompression);
    case OutputFormat::Svg:
    case OutputFormat::Pdf: break;
    }
    throw std::invalid_argument("a vector file is written from the drawing, not from pixels");
}

std::string encodeComposed(const ComposedPicture& composed, OutputFormat format, const OutputOptions& options,
                           TextPath& text) {
    switch (format) {
    case OutputFormat::Svg: return encodeSvg(composed.drawing, options.dpi, &text);
    case OutputFormat::Pdf: return encodePdf(composed.drawing, options.dpi);
    default: break;
    }
    const int dotsPerMetre = dotsPerMetreOf(options.dpi);
    // A 1-bit file's bits painted straight from the drawing, when they can be.
    const bool png = format == OutputFormat::Png;
    if (png || (format == OutputFormat::Bmp && options.bmpDepth == BmpDepth::Smallest)) {
        const int width = composed.drawing.width;
        if (auto pixels =
                paintTwoColours(composed.drawing, png ? pngRowLayout(width) : bmpRowLayout(width), text)) {
            const PackedPicture packed{width, composed.drawing.height, dotsPerMetre, dotsPerMetre,
                                       std::move(*pixels)};
            return png ? encodeTwoColourPng(packed, options.pngCompression) : encodeTwoColourBmp(packed);
        }
    }
    RasterImage picture = renderImage(composed.drawing, &text);
    picture.dotsPerMeterX = dotsPerMetre;
    picture.dotsPerMeterY = dotsPerMetre;
    return encodeRaster(picture, format, options);
}

ScanResult verifyWritten(const PictureInputs& inputs, const ComposedPicture& composed, OutputFormat format,
                         std::string_view bytes, TextPath& text) {
    RasterImage picture;
    if (isVector(format)) {
        picture = renderImage(composed.drawing, &text);
    } else if (auto written = readPicture(bytes)) {
        // Bytes that do not read back as a picture do not scan either.
        picture = std::move(*written);
    }
    return checkScan(picture, scanSubjectOf(inputs, composed));
}

}  // namespace halvex
