#pragma once
// SVG images (a logo on a label) drawn as vectors through librsvg, which
// is loaded the first time an SVG image is read, so that a run without
// one never loads it.  The document is read from its bytes alone: it
// cannot reach another file or the network.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _cairo;

namespace halvex {

class SvgImage {
public:
    // The image in `bytes`, or nothing with `why` set (not SVG, no size of
    // its own, librsvg missing).
    static std::optional<SvgImage> read(std::string_view bytes, std::string& why);

    double width() const { return m_width; }  // its own size, in CSS pixels (1/96 inch)
    double height() const { return m_height; }
    // Draws it filling (0, 0) to (width, height) in the context's units.
    void draw(_cairo* cairo, double width, double height) const;

private:
    struct Document;
    std::shared_ptr<Document> m_document;
    double m_width = 0;
    double m_height = 0;
};

}  // namespace halvex
