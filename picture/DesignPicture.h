#pragma once
// A label design drawn, label by label, on a cairo context whose unit is
// the point (1/72 inch) and whose origin is the page's top-left corner:
// the PDF pages of a sheet and, through an image, a label's picture.
//
// Each object is drawn in its box, clipped to it, turned by its quarter
// turns.  A barcode is composed at the printer's resolution, its module a
// whole number of dots and its corner on a dot edge, so that every bar
// edge falls on a dot edge, and it is drawn as shapes; a barcode that does
// not fit its box is refused, never cut.  Text is shaped by the text path
// at 1200 pixels an inch and written as text.  Images are read once: a PNG
// as it is (its transparency kept), a JPEG's own bytes embedded as they
// are, so nothing is compressed again.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Composition.h"
#include "LabelDesign.h"
#include "RasterImage.h"

struct _cairo;

namespace halvex {

// The text of a label's value or text object with its fields filled.
using FieldFill = std::function<std::string(std::string_view text)>;
// Each barcode as it was composed for a label: the object's index in the
// design, and the picture drawn, for checking that it scans.
using DesignBarcodeSeen =
    std::function<void(std::size_t object, const PictureInputs& inputs, const ComposedPicture& composed)>;

inline constexpr int kDesignTextDpi = 1200;  // the resolution text is measured at

struct DesignDrawing {
    std::optional<int> printerDpi;  // the dots the barcodes go on; none: a fine grid
    std::filesystem::path folder;   // the design file's: images are relative to it
};

class DesignPainter {
public:
    // Reads the design's images.  Throws SheetError naming an object
    // that cannot be drawn (an unknown symbology, an image that cannot be
    // read, a box off the label) before any label is.
    DesignPainter(const LabelDesign& design, DesignDrawing drawing);
    ~DesignPainter();
    DesignPainter(const DesignPainter&) = delete;
    DesignPainter& operator=(const DesignPainter&) = delete;

    // What paint() would refuse for a label, found without drawing it: its
    // barcodes composed (and kept for the label's drawing) and its texts'
    // fields filled.
    void check(const FieldFill& fill);

    // Paints one label, its top-left corner at (x, y) mm on the page.
    // Throws EBarcodeError for a value its symbology cannot carry exactly
    // and SheetError for a barcode larger than its box.
    void paint(_cairo* cairo, double x, double y, const FieldFill& fill, const DesignBarcodeSeen& seen = {});

    // One label as a picture of its own at `dpi` (a printer's resolution),
    // on white.
    RasterImage picture(int dpi, const FieldFill& fill, const DesignBarcodeSeen& seen = {});

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace halvex
