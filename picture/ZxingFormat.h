#pragma once
// The zxing-cpp format that reads each of the engine's symbologies: the one
// the scan check asks for, and the one the engine's tests read their bars
// with.  Header only, so that a test of the engine needs zxing-cpp and not
// the picture library.  Those zxing does not read map to Code 128, which
// then reads nothing.

#include <ZXing/BarcodeFormat.h>

#include "Barcode.h"

namespace halvex {

inline ZXing::BarcodeFormat zxingFormat(TBarcodeType type) {
    using F = ZXing::BarcodeFormat;
    switch (type) {
    case bcCode_2_5_interleaved: return F::ITF;
    case bcCode39:
    case bcCode39Extended: return F::Code39;
    case bcCode93:
    case bcCode93Extended: return F::Code93;
    case bcCodeCodabar: return F::Codabar;
    case bcCodeEAN8: return F::EAN8;
    case bcCodeEAN13: return F::EAN13;
    case bcCodeUPC_A: return F::UPCA;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return F::UPCE;
    default: return F::Code128;
    }
}

}  // namespace halvex
