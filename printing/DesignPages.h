#pragma once
// A label design's labels as pages of the print document: each label the
// design with its record's fields, at the place the sheet plan gives it
// (the start position, the printer's calibration, its corner on a dot
// edge), as the command line's sheet PDF of a design puts it.  Each label
// is drawn by the core at the printer's resolution, one pixel a dot, when
// its page is painted.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "DesignPicture.h"
#include "GmDocument.h"
#include "LabelDesign.h"
#include "LabelTemplate.h"
#include "MergeData.h"

namespace halvex {

// A design as the design window hands it on.
struct DesignedLabels {
    LabelDesign design;
    std::filesystem::path folder;           // the design file's: images are relative to it
    std::shared_ptr<const MergeData> data;  // null: labels without merged data
};

// One label of a run: its record (none without data) and how many labels
// come before it.
struct DesignLabelSlot {
    std::optional<std::size_t> record;
    long long labelIndex = 0;
};

// The labels of a run: each record as many times as its own copies times
// `copies`, in order; without data, `copies` labels.  Throws SheetError
// for a run of more than kMaxLabels labels or none.
std::vector<DesignLabelSlot> designLabelSlots(const DesignedLabels& labels, int copies);

// The fields of one label: its record's values, its number and the
// design's counters at its place in the run.
FieldFill designFields(const DesignedLabels& labels, const DesignLabelSlot& slot);

// "record 4" or, without data, "label 4": the label a message is about.
std::string designLabelName(const DesignedLabels& labels, const DesignLabelSlot& slot);

struct DesignPrinting {
    LabelTemplate labelTemplate;
    int start = 0;   // labels of the first sheet left out
    int copies = 1;  // of each record
    Calibration calibration;
    int printerDpi = 300;
};

// Replaces the pages of `pages` with the run, on the template's paper and
// without a footer.  Every label is drawn once first, so that a label that
// cannot be printed is refused here, named by its record, and `pages` is
// left as it was: SheetError for a design of another label size, a box off
// the label or a barcode larger than its box, EBarcodeError for a value its
// symbology cannot carry, DesignError for a field no column gives.
void fillDesignPages(TGmDocument& pages, const DesignedLabels& labels, const DesignPrinting& printing);

}  // namespace halvex
