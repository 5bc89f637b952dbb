#pragma once
// TFont (the engine's font value) <-> QFont.
//
// Face names map as fontFamilyOf (FontFamilies.h) maps them: the Windows
// faces to the free faces drawn like them, other names as they are.
//
// Sizes are pixel sizes: a negative Height is the character (em) height in
// pixels, a positive one the cell height (ascent + descent), 0 the default
// of 16 pixels.  Text is drawn without anti-aliasing, like the bitmap fonts
// the pictures were designed with, so that pictures hold only the colours
// that were asked for.

#include <QFont>
#include <QString>
#include <string_view>

#include "Font.h"

namespace halvex {

// The family the font database is asked for when `name` is requested.
QString substituteFamily(std::string_view name);

QFont toQFont(const TFont& font);

// The QFont's colour is not part of QFont; it comes in as `color`.  The face
// name is the family Qt reports (not mapped back to a Windows name).
TFont fromQFont(const QFont& font, TColor color = clBlack);

// The font a user confirmed in a font dialog opened on `initial`, with the
// colour chosen there.  What the user left as it was stays as `initial` had
// it: the face name (a substituted face such as "MS Sans Serif", shown as
// Liberation Sans, keeps its name unless another face was picked), the
// height value, the character set and the pitch.
TFont chosenFont(const QFont& chosen, const TFont& initial, TColor color);

// 0xRRGGBB as a Qt colour value.
inline unsigned toQRgb(TColor color) {
    return 0xFF000000u | (color & 0xFFFFFFu);
}

}  // namespace halvex
