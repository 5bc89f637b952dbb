#pragma once
// A label design: objects placed in millimetres on one label of a
// template, each a barcode, a text, an image or a shape, any of them turned
// by a quarter turn.  Barcode values and texts may hold fields filled from
// merged data for each label (see FieldText.h).
//
// Every object stands in its box: `box` is where it is on the label (from
// the label's top-left corner, y down), after its turn.  A turned object's
// own width runs along the box's height: a barcode turned 90 degrees has
// its bars across the box's width.  Nothing an object draws leaves its box,
// and no box may leave the label.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace halvex {

inline constexpr int kLabelDesignVersion = 1;  // the file format this program writes and reads
inline constexpr std::size_t kMaxDesignObjects = 500;

// 0xRRGGBB.
using DesignColour = std::uint32_t;
inline constexpr DesignColour kDesignBlack = 0x000000;
inline constexpr DesignColour kDesignWhite = 0xFFFFFF;

// Counter-clockwise, as the turned barcodes of the command line.
enum class QuarterTurn { None = 0, Quarter = 90, Half = 180, ThreeQuarters = 270 };

struct DesignBox {
    double x = 0;  // mm from the label's left edge
    double y = 0;  // mm from the label's top edge
    double width = 10;
    double height = 10;
    bool operator==(const DesignBox&) const = default;
};

struct BarcodeObject {
    std::string symbology = "EAN13";  // a name `halvex-barcode types` lists
    std::string value;                // may hold fields
    double xDimension = 0.33;         // mm, the narrow module (a 2D symbol's module)
    double barHeight = 15;            // mm, the bars' length (a 2D symbol: unused, square modules)
    bool showValue = true;            // the value in words under the bars
    bool checksum = false;            // the symbology's optional check digit
    bool quietZone = true;            // the standard clear space, inside the box
    std::string options;              // a libzint symbology's options, "ecc=H size=5" (matrixOptionsFromText)
    DesignColour colour = kDesignBlack;
    bool operator==(const BarcodeObject&) const = default;
};

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// What a text does that is too long for its box: its lines wrap at spaces
// (and what still does not fit is left out), or the whole text is made
// smaller until it fits, down to kMinShrunkPoints.
enum class TextFit { Wrap, Shrink };
inline constexpr double kMinShrunkPoints = 4.0;

struct TextObject {
    std::string text;  // may hold fields; a line break starts a new line
    std::string family = "Liberation Sans";
    double points = 10;  // 1/72 inch
    bool bold = false;
    bool italic = false;
    DesignColour colour = kDesignBlack;
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    TextFit fit = TextFit::Wrap;
    bool operator==(const TextObject&) const = default;
};

struct ImageObject {
    // A PNG, JPEG or SVG file; relative to the design file's folder unless
    // absolute.  Drawn within its box, its proportions kept, centred.
    std::string path;
    bool operator==(const ImageObject&) const = default;
};

enum class ShapeKind { Box, Line, Ellipse };
struct ShapeObject {
    ShapeKind kind = ShapeKind::Box;
    double lineWidth = 0.3;  // mm; 0: no outline
    DesignColour lineColour = kDesignBlack;
    std::optional<DesignColour> fill;  // a box's or an ellipse's inside
    // A line runs from the box's top-left corner to its bottom-right one,
    // or along the top edge when the box has no height.
    bool operator==(const ShapeObject&) const = default;
};

struct DesignObject {
    DesignBox box;
    QuarterTurn turn = QuarterTurn::None;
    std::variant<BarcodeObject, TextObject, ImageObject, ShapeObject> what;
    bool operator==(const DesignObject&) const = default;
};

// A number that steps on from label to label, filled in as ${name}:
// `start` on the first label printed, then `step` more on each (copies
// included), at least `width` digits with zeros in front.
struct DesignCounter {
    std::string name = "counter";
    long long start = 1;
    long long step = 1;
    int width = 0;
    bool operator==(const DesignCounter&) const = default;
};

// Where the records come from, as the design remembers it; the command
// line may name other data.
struct DesignMerge {
    std::string dataPath;        // relative to the design file unless absolute; empty: none
    std::string quantityColumn;  // a column saying how many copies of its record; empty: one each
    bool operator==(const DesignMerge&) const = default;
};

struct LabelDesign {
    std::string templateName;  // as the template catalogue finds it ("Avery L7160", "62x29")
    double labelWidth = 0;     // mm, the template's label when the design was made
    double labelHeight = 0;
    std::vector<DesignObject> objects;  // drawn in this order, the last on top
    std::vector<DesignCounter> counters;
    DesignMerge merge;
    bool operator==(const LabelDesign&) const = default;
};

}  // namespace halvex
