#pragma once
// A run of labels as a PDF: one page a sheet (or a roll's label), each
// label's picture drawn as shapes at the run's resolution, so that a bar
// edge on the printer's dot grid stays on it.

#include <string>

#include "LabelRun.h"

// The whole file's bytes.  Throws EBarcodeError when a picture cannot be
// drawn (planLabelRun has drawn each once already).
std::string encodeSheetPdf(const LabelRun& run);
