/*
 * Keeps one font's QFont and metrics, plus the width of the last text measured. Every public call
 * first passes its TFont through select. select rebuilds only when a field other than Color
 * differs, and a rebuild drops the cached width.
 */
#include "FontMeasurer.h"

#include "FontMapping.h"
#include "QtText.h"

namespace halvex {

namespace {

// Color is left out so that a recoloured font reuses the built QFont and metrics.
bool sameFace(const TFont& a, const TFont& b) {
    return a.Name == b.Name && a.Height == b.Height && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.StrikeOut == b.StrikeOut && a.Charset == b.Charset &&
           a.Pitch == b.Pitch;
}

}  // namespace

void FontMeasurer::select(const TFont& font) {
    if (m_font && sameFace(*m_font, font))
        return;
    m_qfont = toQFont(font);
    // The metrics are built from the QFont just stored, so this must follow the assignment above.
    m_metrics.emplace(*m_qfont);
    m_font = font;
    m_measured.reset();
}

const QFont& FontMeasurer::qfont(const TFont& font) {
    select(font);
    return *m_qfont;
}

const QFontMetrics& FontMeasurer::metrics(const TFont& font) {
    select(font);
    return *m_metrics;
}

int FontMeasurer::advance(const TFont& font, const QString& text) {
    select(font);
    // A hit needs the same text in the same font, since select clears m_measured on every font
    // change.
    if (!m_measured || m_measured->first != text)
        m_measured.emplace(text, m_metrics->horizontalAdvance(text));
    return m_measured->second;
}

int FontMeasurer::advance(const TFont& font, std::string_view text) {
    return advance(font, fromBytes(text));
}

}  // namespace halvex
