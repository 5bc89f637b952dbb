#pragma once
// Label designs on the command line: `sheet --design` lays the merged
// labels on sheets or rolls as one PDF, `batch --design` writes a picture
// a label.  Every label is the design with one record's fields filled (a
// record with a quantity gives that many labels); a record whose barcode
// cannot carry exactly what it says, or does not fit its box, is refused
// by its number and nothing is written.

#include <optional>
#include <string>

namespace halvex {

struct DesignDataOptions {
    std::string design;          // the design file
    std::string input;           // the merged data; empty: the design's own, or one label of no record
    std::string quantityColumn;  // empty: the design's own
    std::optional<char> delimiter;
    bool plainList = false;
};

struct DesignSheetOptions {
    DesignDataOptions data;
    std::string templateName;  // empty: the design's
    std::string templatesFile;
    int start = 0;
    std::optional<int> printerDpi;
    std::string printer;
    std::string output;
    bool verify = false;
};

struct DesignBatchOptions {
    DesignDataOptions data;
    std::string output;  // a name pattern with {n}
    int dpi = 300;
    bool verify = false;
};

// Each returns the exit status (0 done, 3 written but a barcode does not
// scan) and throws SheetError, DesignError, EBarcodeError or
// FileWriteError when nothing could be written.
int runDesignSheet(const DesignSheetOptions& options);
int runDesignBatch(const DesignBatchOptions& options);

}  // namespace halvex
