#pragma once
// A planned picture made into a file's bytes through the picture path's
// one end, and checked as written.

#include <functional>
#include <string>

#include "Composition.h"
#include "PictureOutput.h"
#include "PicturePlan.h"
#include "ScanCheck.h"
#include "TextPath.h"

namespace halvex {

// Called with the picture's size in pixels once it is laid out, before
// anything of its size is made.
using BeforePainting = std::function<void(long long pixels)>;

// A picture of the plan as a file of one format: the inputs as that format
// takes them, composed once through composeExact, and the file's bytes.
struct PlannedPicture {
    PictureInputs inputs;
    ComposedPicture composed;
    std::string bytes;
};

// Throws EBarcodeError as composeExact does (ExactSymbol.h): when the value
// cannot be drawn or the symbol would carry something other than the value.  A thread that writes many
// pictures passes one text path, which keeps its fonts from one picture to
// the next.
PlannedPicture makePicture(const PicturePlan& plan, OutputFormat format, TextPath& text,
                           const BeforePainting& beforePainting = {});

// Whether the picture as written scans as its value (see verifyWritten).
ScanResult verifyPicture(const PlannedPicture& made, OutputFormat format, TextPath& text);

}  // namespace halvex
