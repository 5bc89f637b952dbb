#pragma once
// The clear space each symbology's standard asks for on either side of the
// bars, in narrow modules.

#include "Barcode.h"
#include "Symbology.h"

namespace halvex {

struct TQuietZone {
    int Left = 0;
    int Right = 0;
    bool operator==(const TQuietZone&) const = default;
};

TQuietZone StandardQuietZone(TBarcodeType type);
// The same for any symbology; a 2D symbol's is the same on every side, in
// its own modules.
TQuietZone StandardQuietZone(const Symbology& symbology);

}  // namespace halvex
