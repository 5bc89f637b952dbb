#pragma once
// The faces the program has always named, as the free faces drawn like
// them.  Arial, Times New Roman and Courier New have metric-compatible
// Liberation twins (Debian fonts-liberation); the Windows faces without a
// Linux twin have fixed stand-ins, so that a picture is the same on every
// machine that has the packages of deps/debian-packages.txt:
//   MS Sans Serif  -> Liberation Sans
//   Century Gothic -> URW Gothic (fonts-urw-base35)
// Names compare in ASCII case; any other name is asked for as it is.

#include <cmath>
#include <string>
#include <string_view>

namespace halvex {

std::string fontFamilyOf(std::string_view name);

// The pixel size a font is drawn at, the windows' fonts and the pictures'
// alike.  A negative TFont::Height is the character height in pixels; a
// positive one (0: 16) is a cell height, reached by scaling a face drawn at
// kCellProbePixels, whose ascent + descent `probeCell` gives (asked only
// for a cell height).  At least 1 pixel, at most a picture's side.
inline constexpr int kCellProbePixels = 100;
template <typename ProbeCell>
int fontPixelSize(int height, ProbeCell probeCell) {
    constexpr int kMostPixels = 32767;
    constexpr int kDefaultCell = 16;
    const auto clamped = [](double pixels) {
        if (!(pixels >= 1.0))
            return 1;
        return pixels > kMostPixels ? kMostPixels : static_cast<int>(std::nearbyint(pixels));
    };
    if (height < 0)
        return clamped(-static_cast<double>(height));
    const double cell = height == 0 ? kDefaultCell : height;
    const double probe = probeCell();
    return clamped(probe > 0 ? cell * kCellProbePixels / probe : cell);
}

}  // namespace halvex
