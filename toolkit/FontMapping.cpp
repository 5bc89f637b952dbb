/*
 * Converts fonts between the engine's TFont and QFont in both directions, and merges a font-dialog
 * result into an existing TFont. toQFont builds a QFont from the substituted family, the style
 * flags and a pixel size that fontPixelSize derives from Height. fromQFont reads those attributes
 * back, turning a point size into pixels. chosenFont runs the initial font through toQFont and
 * fromQFont. Its comparisons are therefore against what the dialog was shown, not against the raw
 * TFont fields.
 */
#include "FontMapping.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <utility>

#include "FontFamilies.h"
#include "QtText.h"

namespace halvex {

QString substituteFamily(std::string_view name) {
    return fromBytes(fontFamilyOf(name));
}

QFont toQFont(const TFont& font) {
    QFont q(substituteFamily(font.Name));
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setBold(font.Bold);
    q.setItalic(font.Italic);
    q.setUnderline(font.Underline);
    q.setStrikeOut(font.StrikeOut);
    if (font.Pitch == TFontPitch::fpFixed) {
        q.setFixedPitch(true);
        // The strategy is passed again because setStyleHint also sets the style strategy; without
        // it the NoAntialias and PreferMatch flags set above would be replaced.
        q.setStyleHint(QFont::TypeWriter, q.styleStrategy());
    }
    // The lambda gives fontPixelSize this face's cell height (ascent + descent) at the known
    // kCellProbePixels size. It changes q's pixel size while probing, and the outer setPixelSize
    // then overwrites that with the result.
    q.setPixelSize(fontPixelSize(font.Height, [&q] {
        q.setPixelSize(kCellProbePixels);
        const QFontMetricsF metrics(q);
        return metrics.ascent() + metrics.descent();
    }));
    return q;
}

namespace {

// Families as the font database resolves them, with any " [foundry]".
bool sameFace(const QFont& a, const QFont& b) {
    return QFontInfo(a).family().compare(QFontInfo(b).family(), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFont chosenFont(const QFont& chosen, const TFont& initial, TColor color) {
    // This is the QFont the dialog was opened on; comparing the choice with it tells what the user
    // actually changed.
    const QFont shown = toQFont(initial);
    const TFont picked = fromQFont(chosen, color);
    TFont font = initial;
    // When the face resolves to the same family as the one shown, a substituted name such as "MS
    // Sans Serif" is kept instead of the family Qt reports.
    if (!sameFace(chosen, shown)) {
        font.Name = picked.Name;
        font.Pitch = picked.Pitch;
    }
    // Both heights go through fromQFont, so an unchanged size keeps initial's Height. A positive
    // cell height is not replaced by the negative pixel size it was shown as.
    if (picked.Height != fromQFont(shown).Height)
        font.Height = picked.Height;
    // A family's bold may be its "Demi" style.
    font.Bold = chosen.weight() >= QFont::DemiBold;
    font.Italic = picked.Italic;
    font.Underline = picked.Underline;
    font.StrikeOut = picked.StrikeOut;
    font.Color = color & 0xFFFFFFu;
    return font;
}

TFont fromQFont(const QFont& font, TColor color) {
    TFont t;
    t.Name = toBytes(font.family());
    // pixelSize is not positive when the size was given in points. With ScreenPixelsPerInch at 96,
    // 12 pt gives 12 * 96 / 72 = 16, so Height becomes -16.
    if (font.pixelSize() > 0)
        t.Height = -font.pixelSize();
    else
        t.Height = -static_cast<int>(std::nearbyint(font.pointSizeF() * ScreenPixelsPerInch / 72.0));
    // Bold from QFont::Bold up here, unlike chosenFont, which also takes DemiBold.
    t.Bold = font.weight() >= QFont::Bold;
    t.Italic = font.italic();
    t.Underline = font.underline();
    t.StrikeOut = font.strikeOut();
    t.Pitch = font.fixedPitch() ? TFontPitch::fpFixed : TFontPitch::fpDefault;
    t.Color = color & 0xFFFFFFu;
    return t;
}

}  // namespace halvex
