#pragma once
// The picture file writers shared by the main window's Save command and the
// command-line tool: 24-bit Windows bitmap, baseline JPEG through libjpeg,
// and PNG through Qt.
//
// A file is never left half-written: the bytes go to a temporary file in
// the target's folder, which is renamed over the target only when complete.
// An existing target is replaced only by a complete new file; when anything
// fails it is left as it was and no temporary file stays behind.
//
// The resolution recorded in a file is the image's own (QImage dots per
// metre), so a picture made for 300 dpi says so to the program that opens it.

#include <QImage>

#include "AtomicFile.h"
#include <stdexcept>
#include <string>
#include <string_view>

// The encoders: the whole file's bytes.  A null image cannot be encoded and
// throws std::invalid_argument.
std::string encodeBmp(const QImage& image);
// Baseline, 3 components (YCbCr), libjpeg's standard tables scaled to
// `quality` (1 to 100).
std::string encodeJpeg(const QImage& image, int quality = 90);
// zlib level 0 to 9; -1 is zlib's default.  A picture of at most two colours
// is written as a 1-bit indexed PNG (the same pixels in a fraction of the
// bytes), any other as 8-bit RGB.  Level 1, the fastest, compresses a 1-bit
// picture with the writer's own single pass (repeats of the row above and
// runs of one byte), which suits bars; the other levels use zlib.
std::string encodePng(const QImage& image, int compression = -1);

// Encode and replace `path`; throw FileWriteError when the file cannot be
// created or written.
void writeBmp(const QImage& image, const std::string& path, Durability durability = Durability::Flushed);
void writeJpeg(const QImage& image, const std::string& path, int quality = 90,
               Durability durability = Durability::Flushed);
void writePng(const QImage& image, const std::string& path, int compression = -1,
              Durability durability = Durability::Flushed);
