#pragma once
// What happens to a picture, from inputs to file:
//   PictureInputs (Composition.h): the symbology, value, height, fonts, lines
//   -> composeExact (ExactSymbol.h): refuses a value the symbol would not
//      carry exactly, then composePicture encodes it once (the engine's
//      encoder functions, or libzint) and lays it out
//   -> ComposedPicture: the layout, the encoding and the drawing as a
//      display list (DisplayList.h)
//   -> this file: the display list painted on our raster (Rendering.h,
//      text through TextPath.h) or written as vectors (SvgWriter.h,
//      PdfWriter.h through cairo), and the file's bytes (PngWriter.h,
//      BmpWriter.h, JpegWriter.h), replaced whole (files/AtomicFile.h)
//   -> the scan check (ScanCheck.h) reads what was written back.
//
// The end of the picture path: a composed picture written in a file's
// format.  Every front end comes here (the window's Save and Copy, render,
// batch, sheet and printing), so the choices made about a file are made in
// one place: its format from its name, the inputs a format asks for, the
// resolution a file records, the BMP depth, the JPEG quality and the PNG
// compression, and how a written picture is read back to be scanned.

#include <optional>
#include <string>
#include <string_view>

#include "BmpWriter.h"
#include "Composition.h"
#include "RasterImage.h"
#include "ScanCheck.h"

namespace halvex {

class TextPath;

enum class OutputFormat { Png, Bmp, Jpeg, Svg, Pdf };

inline constexpr const char* kAcceptedExtensions = ".png, .bmp, .jpg, .svg or .pdf";

// The format for a file name by its extension, in any case; a name that is
// only the extension names no file.
std::optional<OutputFormat> outputFormatOf(std::string_view path);

// JPEG files are written at quality 90 everywhere.
inline constexpr int kJpegQuality = 90;
// PNG files are written with zlib level 1: barcode pictures are long runs
// of two colours, which the fastest level packs nearly as tightly as 9.
inline constexpr int kPngCompression = 1;

struct OutputOptions {
    int dpi = 96;  // what the file records; a vector file's pixel is 1/dpi inch
    BmpDepth bmpDepth = BmpDepth::Smallest;
    int jpegQuality = kJpegQuality;
    int pngCompression = kPngCompression;
};

// The inputs as a file of `format` is composed from them: a vector file's
// pixel is only a length, so its bars are heightMM long on paper at every
// resolution, 96 included.
PictureInputs inputsForFormat(PictureInputs inputs, OutputFormat format);

// The file's bytes of a composed picture.  A 1-bit PNG or BMP is painted
// straight from the drawing where it can be; `text` draws the text.
std::string encodeComposed(const ComposedPicture& composed, OutputFormat format, const OutputOptions& options,
                           TextPath& text);

// The file's bytes of a picture already painted (PNG, BMP or JPEG).
std::string encodeRaster(const RasterImage& picture, OutputFormat format, const OutputOptions& options);

// Whether the written picture scans as what it carries: a raster file's
// bytes read back and decoded as written, a vector file decoded from its
// drawing painted as an image.
ScanResult verifyWritten(const PictureInputs& inputs, const ComposedPicture& composed, OutputFormat format,
                         std::string_view bytes, TextPath& text);

}  // namespace halvex
