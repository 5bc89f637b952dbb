#pragma once
// A display list of bars and text painted straight into one bit a pixel,
// as the 1-bit PNG and BMP files hold it: the very bits that renderImage
// and packTwoColours give together, without the 32-bit picture between
// them, which costs a batch of small pictures more than all else.
//
// Bars are set in the packed rows, a run of side-by-side bars in its first
// row and then copied down, as the engine's canvas does.  Text is painted
// by the same text path as in renderImage, on a small picture of its
// own, and its ink copied in.

#include <optional>

#include "DisplayList.h"
#include "TwoColourRows.h"

namespace halvex {

class TextPath;

// The list's picture packed in `layout`, as packTwoColours(renderImage(list))
// would pack it; nullopt when that picture would hold more than two colours
// or the list holds what only the painter draws (a rotated bar, text whose
// ink reaches far beyond its line), for the caller to paint it as usual.
std::optional<TwoColours> paintTwoColours(const DisplayList& list, const RowLayout& layout, TextPath& fonts);

}  // namespace halvex
