#pragma once

namespace halvex {

// The limits every front end shares: what a picture, a module and a bar
// height may be, and how the main window's picture measures millimetres.

// The largest picture composed: each side at most kMaxPictureSide pixels and
// at most kMaxPicturePixels pixels in all (64 MB at 32 bits a pixel).
inline constexpr int kMaxPictureSide = 32767;
inline constexpr long long kMaxPicturePixels = 1LL << 24;

// Millimetres of bar height to pixels in the main window's picture; the
// product is truncated.
inline constexpr double kPixelsPerMillimetre = 2.83;

// The engine draws a narrow module of 1 to this many pixels.
inline constexpr int kMaxModulePixels = 49;

// The lowest bar height, in millimetres, and the highest the main window's
// picture can hold.
inline constexpr int kMinHeightMM = 1;
inline constexpr int kMaxWindowHeightMM = static_cast<int>(kMaxPictureSide / kPixelsPerMillimetre);

}  // namespace halvex
