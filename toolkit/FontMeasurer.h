#pragma once
// Text metrics of the engine's fonts through Qt: the QFont of a TFont and
// the advance width of a text in it.  The QFont and its metrics are rebuilt
// only when the font changes, and the last text's width is kept: the engine
// measures the value and then draws it with its box, which needs the same
// width again.  A font's colour does not matter here.  One measurer serves
// one thread; sharing one between the composition and the painting of a
// picture (or between the pictures of a batch) spares building the same
// font again.

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>

#include "Font.h"

namespace halvex {

class FontMeasurer {
public:
    const QFont& qfont(const TFont& font);
    const QFontMetrics& metrics(const TFont& font);
    // Advance width of `text` in `font`, in pixels.
    int advance(const TFont& font, const QString& text);
    int advance(const TFont& font, std::string_view text);

private:
    void select(const TFont& font);

    std::optional<TFont> m_font;   // its Color left as it came
    std::optional<QFont> m_qfont;  // built at the first use: a measurer costs nothing until then
    std::optional<QFontMetrics> m_metrics;
    std::optional<std::pair<QString, int>> m_measured;
};

}  // namespace halvex
