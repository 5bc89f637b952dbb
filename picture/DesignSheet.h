#pragma once
// A run of designed labels as a PDF: one page a sheet (or a roll's label),
// each label the design with its own fields, at its calibrated place on
// the sheet, its barcodes on the printer's dot grid.  Pages go out as they
// are done, so that what is held does not grow with the labels.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

#include "Calibration.h"
#include "DesignPicture.h"
#include "LabelDesign.h"
#include "LabelTemplate.h"
#include "PdfWriter.h"

namespace halvex {

struct DesignRun {
    LabelDesign design;
    std::filesystem::path folder;  // the design file's: its images are relative to it
    LabelTemplate labelTemplate;
    int start = 0;  // labels of the first sheet left out
    Calibration calibration;
    std::optional<int> printerDpi;
};

// The fields of label `label` (from 0, in run order).
using LabelFields = std::function<FieldFill(std::size_t label)>;
// Each barcode of each label as it is drawn.
using DesignLabelSeen = std::function<void(std::size_t label, std::size_t object, const PictureInputs& inputs,
                                           const ComposedPicture& composed)>;

// Throws SheetError before anything is written when the design's label is
// not the template's, or an object cannot be drawn; during the run,
// SheetError or EBarcodeError for a label (the caller names its record),
// and what the sink throws.
void writeDesignSheetPdf(const DesignRun& run, std::size_t labelCount, const LabelFields& fields,
                         const PdfSink& sink, const DesignLabelSeen& seen = {});

// The pages `labelCount` labels take.
int designPageCount(const DesignRun& run, std::size_t labelCount);

}  // namespace halvex
