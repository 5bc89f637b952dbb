#pragma once
// A label design on disk: an XML file (UTF-8) whose root names the format's
// version, the template and the label's size, then the design's counters,
// the merged data it remembers and its objects in drawing order, the last
// on top:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <label-design version="1" template="Avery L7160" width="63.5mm" height="38.1mm">
//     <counter name="serial" start="1000" step="1" width="6"/>
//     <merge data="products.csv" quantity="qty"/>
//     <barcode x="3mm" y="2mm" width="40mm" height="22mm" turn="0" symbology="EAN13"
//              x-dimension="0.33mm" bar-height="15mm" show-value="yes" checksum="no"
//              quiet-zone="yes" colour="#000000">${ean}</barcode>
//     <text x="3mm" y="26mm" width="57mm" height="10mm" turn="0" family="Liberation Sans"
//           points="10" bold="yes" italic="no" colour="#000000" align="left"
//           vertical-align="top" fit="wrap">${name}
//   No. ${serial}</text>
//     <image x="45mm" y="2mm" width="15mm" height="15mm" turn="0" path="logo.png"/>
//     <box x="0.5mm" y="0.5mm" width="62.5mm" height="37.1mm" turn="0" line-width="0.3mm"
//          line-colour="#000000" fill="#FFFFFF"/>
//     <line .../>  <ellipse .../>  (as box)
//   </label-design>
//
// Lengths take a unit: mm, in or pt (1/72 in); the program writes mm, as
// many decimals as give the very same length back.  A font's size is
// `points`, a plain figure.  Colours are #RRGGBB; a shape without `fill`
// is not filled.  turn is 0, 90, 180 or 270 (counter-clockwise); yes/no
// for the switches; align is left, centre or right; vertical-align top,
// middle or bottom; fit wrap or shrink.  Every object needs its box (x, y,
// width, height) and an image its path; any other attribute left out
// takes its default of LabelDesign.h.  A barcode's value and a text are
// the element's text, line breaks kept; a character XML cannot hold (a
// control character, a carriage return) is written <char code="29"/>.
// Counters and the merge may come anywhere among the objects; there is at
// most one merge.
//
// The version goes up only when an older program would misread a file;
// a newer file is refused with a message saying so.  Anything the reader
// does not know (an element, an attribute, a value) is refused naming the
// line, never passed over.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "LabelDesign.h"

namespace halvex {

inline constexpr std::size_t kMaxDesignFile = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxDesignText = 64 * 1024;  // one text, value, name or path
inline constexpr std::size_t kMaxDesignCounters = 50;
inline constexpr double kMaxLabelSide = 2000;  // mm

// The file's bytes.  Throws DesignError for what the file cannot hold: a
// length that is not a number, text that is not UTF-8, a control character
// in a name or a path.
std::string designText(const LabelDesign& design);

// The design in `text`.  Throws DesignError "fileName, line N: what is
// wrong" for anything but a good design file of this version or older.
LabelDesign parseDesign(std::string_view text, std::string_view fileName);

// The design in the file, of at most kMaxDesignFile bytes.
LabelDesign readDesign(const std::filesystem::path& path);

// Writes the design whole (the old file stays until the new one is
// complete; DesignError says why it was not saved).  Image and data paths
// relative to `fromFolder` (the folder of the file the design came from)
// are rewritten relative to the new file's folder.
void saveDesign(const LabelDesign& design, const std::filesystem::path& path,
                const std::filesystem::path& fromFolder);

// The design with its relative image and data paths, relative to
// `fromFolder`, made relative to `toFolder` instead: what saveDesign
// writes.
LabelDesign rebasedDesign(const LabelDesign& design, const std::filesystem::path& fromFolder,
                          const std::filesystem::path& toFolder);

// What is wrong with a design in words ("object 3 (barcode): its box leaves
// the label"), or nullopt: what parseDesign refuses, for a design made
// otherwise than read from a file.
std::optional<std::string> findDesignProblem(const LabelDesign& design);

}  // namespace halvex
