#pragma once
// The zxing-cpp format that reads each of the engine's symbologies: the one
// the scan check asks for, and the one the engine's tests read their bars
// with.  Header only, so that a test of the engine needs zxing-cpp and not
// the picture library.  Those zxing does not read map to Code 128, which
// then reads nothing.

#include <ZXing/BarcodeFormat.h>

#include "Barcode.h"
#include "MatrixSymbol.h"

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

// The formats that read a symbology of libzint's; None for those no
// reader of ours reads.
inline ZXing::BarcodeFormats zxingFormats(MatrixSymbology symbology) {
    using F = ZXing::BarcodeFormat;
    switch (matrixInfo(symbology).reader) {
    case ReaderFormat::None: return F::None;
    case ReaderFormat::QRCode: return F::QRCode;
    case ReaderFormat::MicroQRCode: return F::MicroQRCode;
    case ReaderFormat::DataMatrix: return F::DataMatrix;
    case ReaderFormat::Aztec: return F::Aztec;
    case ReaderFormat::PDF417: return F::PDF417;
    case ReaderFormat::MaxiCode: return F::MaxiCode;
    case ReaderFormat::Code128: return F::Code128;
    case ReaderFormat::Code39: return F::Code39;
    case ReaderFormat::Code93: return F::Code93;
    case ReaderFormat::Codabar: return F::Codabar;
    case ReaderFormat::ITF: return F::ITF;
    // An EAN value may be EAN-13 or EAN-8 by its length.
    case ReaderFormat::EAN13: return F::EAN13 | F::EAN8;
    case ReaderFormat::EAN8: return F::EAN8;
    case ReaderFormat::UPCA: return F::UPCA;
    case ReaderFormat::UPCE: return F::UPCE;
    case ReaderFormat::DataBar: return F::DataBar;
    case ReaderFormat::DataBarExpanded: return F::DataBarExpanded;
    }
    return F::None;
}

}  // namespace halvex
