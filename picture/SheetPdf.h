#pragma once
// A run of labels as a PDF: one page a sheet (or a roll's label), each
// label's picture drawn as shapes at the run's resolution, so that a bar
// edge on the printer's dot grid stays on it.

#include <cstddef>
#include <functional>
#include <string>

#include "LabelRun.h"
#include "PdfWriter.h"

namespace halvex {

// The file's bytes to `sink` as each page is done: what is held meanwhile
// does not grow with the number of labels.  Throws EBarcodeError when a
// picture cannot be drawn (planLabelRun has drawn each once already) or
// the file cannot be written, and what the sink throws.
// `seen` is called with each label's picture as it is composed (a label
// that repeats one just drawn is drawn from it and not composed again), so
// that a caller can check the very pictures the file gets.
using ComposedLabel =
    std::function<void(std::size_t label, const PictureInputs& inputs, const ComposedPicture& composed)>;
void writeSheetPdf(const LabelRun& run, const PdfSink& sink, const ComposedLabel& seen = {});

// The whole file's bytes.
std::string encodeSheetPdf(const LabelRun& run, const ComposedLabel& seen = {});

}  // namespace halvex
