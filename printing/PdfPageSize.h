#pragma once
// Exact page sizes for the PDF that Qt's printer writes.  Qt gives a page
// whole points (A4 becomes 595 x 842, not 595.276 x 841.890) and draws from
// that page's top edge; a label sheet or roll printed to a PDF file is to be
// exactly its paper's size.

#include <string>
#include <string_view>

namespace halvex {

// The PDF that Qt's writer made (`pdf`), with every page exactly
// `widthPoints` x `heightPoints`: each page's box gets the exact size and
// its drawing is moved by the difference, so that it keeps its place from
// the top-left corner.  Throws EBarcodeError when the file is not laid out
// as Qt writes one (a cross-reference table, pages with a /MediaBox from
// 0 0 and /Contents).
std::string withExactPageSize(std::string_view pdf, double widthPoints, double heightPoints);

}  // namespace halvex
