#include "SheetPdf.h"

#include <cairo.h>

#include <list>
#include <optional>
#include <tuple>

#include "CairoPainting.h"
#include "TextPath.h"

namespace halvex {

namespace {

// The pictures of the last few labels: the labels of a run often repeat a
// value (copies of one, a series on a few sheets), and each picture is
// composed once while it is in use.  A few, so that a run of thousands of
// different values holds no more than a run of one.
class RecentPictures {
public:
    const DisplayList& of(const LabelRun& run, std::size_t index, const ComposedLabel& seen) {
        const PlacedLabel& label = run.labels[index];
        const Key key{label.value, label.line1, label.line2};
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
            if (it->first == key) {
                m_pictures.splice(m_pictures.begin(), m_pictures, it);
                return m_pictures.front().second;
            }
        const PictureInputs inputs = labelInputs(run, label);
        ComposedPicture composed = composePicture(inputs);
        if (seen)
            seen(index, inputs, composed);
        DisplayList drawing = std::move(composed.drawing);
        if (m_pictures.size() == kKept)
            m_pictures.pop_back();
        m_pictures.emplace_front(key, std::move(drawing));
        return m_pictures.front().second;
    }

private:
    using Key = std::tuple<std::string, std::optional<std::string>, std::optional<std::string>>;
    static constexpr std::size_t kKept = 16;
    std::list<std::pair<Key, DisplayList>> m_pictures;  // the latest first
};

}  // namespace

void writeSheetPdf(const LabelRun& run, const PdfSink& sink, const ComposedLabel& seen) {
    TextPath text;
    CairoPainter painter(text);
    // A roll label wider than high is simply a page wider than high.
    PdfFile pdf(sink, run.paperWidth() * kPointsPerMillimetre, run.paperHeight() * kPointsPerMillimetre,
                run.labelTemplate.name);
    // One picture pixel a dot of the run's resolution.
    const double pointsPerPixel = 72.0 / run.picture.dpi;
    RecentPictures pictures;
    int page = 0;
    for (std::size_t index = 0; index < run.labels.size(); ++index) {
        const PlacedLabel& label = run.labels[index];
        for (; page < label.page; ++page)
            pdf.nextPage();
        const DisplayList& drawing = pictures.of(run, index, seen);
        cairo_t* cairo = pdf.context();
        cairo_save(cairo);
        cairo_translate(cairo, label.x * kPointsPerMillimetre, label.y * kPointsPerMillimetre);
        painter.paint(cairo, drawing, pointsPerPixel);
        cairo_restore(cairo);
    }
    pdf.finish();
}

std::string encodeSheetPdf(const LabelRun& run, const ComposedLabel& seen) {
    std::string bytes;
    writeSheetPdf(
        run, [&bytes](std::string_view more) { bytes += more; }, seen);
    return bytes;
}

}  // namespace halvex
