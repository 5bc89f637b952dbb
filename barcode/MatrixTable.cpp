// Every symbology libzint encodes, as this program names and groups them.

#include <zint.h>

#include "MatrixSymbol.h"

namespace halvex {

namespace {
using G = SymbologyGroup;
using F = MatrixFamily;
using V = MatrixValue;
using C = MatrixCarried;
using R = ReaderFormat;
}  // namespace

// Quiet zones: ISO/IEC 18004 (4 modules), 16022 (1), 15438 (2), 24778
// (none), 15417 (10), 15420 (EAN 11, UPC 9), 24724 (DataBar: none; one
// module keeps it apart), the postal codes' 2 mm or so as 6 modules.
// Identifiers of GS1 data: ISO/IEC 15424.  Each row's comment is its
// MatrixSymbology, in whose order the rows stand.
// clang-format off
const std::array<MatrixSymbologyInfo, MatrixSymbologyCount> MatrixSymbologies = {{
    {"QRCode", "QR Code", false, false, 4, "", BARCODE_QRCODE, G::TwoD, F::QR, V::Text, C::Value, R::QRCode, ""},  // QRCode
    {"DataMatrix", "Data Matrix", false, false, 1, "", BARCODE_DATAMATRIX, G::TwoD, F::DataMatrix, V::Text, C::Value, R::DataMatrix, "ECC200|Data Matrix ECC 200"},  // DataMatrix
    {"PDF417", "PDF417", false, false, 2, "", BARCODE_PDF417, G::Stacked, F::PDF417, V::Text, C::Value, R::PDF417, ""},  // PDF417
    {"Aztec", "Aztec Code", false, false, 0, "", BARCODE_AZTEC, G::TwoD, F::Aztec, V::Text, C::Value, R::Aztec, ""},  // Aztec
    {"GS1-128", "GS1-128", true, true, 10, "]C1", BARCODE_GS1_128, G::Gs1, F::Plain, V::Gs1, C::Gs1, R::Code128, "UCC/EAN-128"},  // GS1_128
    {"GS1-DataMatrix", "GS1 Data Matrix", true, false, 1, "]d2", BARCODE_DATAMATRIX, G::Gs1, F::DataMatrix, V::Gs1, C::Gs1, R::DataMatrix, ""},  // GS1DataMatrix
    {"GS1-QRCode", "GS1 QR Code", true, false, 4, "]Q3", BARCODE_QRCODE, G::Gs1, F::QR, V::Gs1, C::Gs1, R::QRCode, ""},  // GS1QRCode
    {"Code128", "Code 128", false, true, 10, "", BARCODE_CODE128, G::Linear, F::Plain, V::Text, C::Value, R::Code128, "Code 128 auto"},  // Code128
    {"Code11", "Code 11", false, true, 10, "", BARCODE_CODE11, G::Linear, F::Plain, V::Text, C::ZintText, R::None, "USD-8"},  // Code11
    {"IATA-2of5", "IATA 2 of 5", false, true, 10, "", BARCODE_C25IATA, G::Linear, F::Plain, V::Text, C::Value, R::None, "C25IATA|IATA Code|Airline 2 of 5"},  // Iata2of5
    {"DataLogic-2of5", "Data Logic 2 of 5", false, true, 10, "", BARCODE_C25LOGIC, G::Linear, F::Plain, V::Text, C::Value, R::None, "C25LOGIC|China Post"},  // DataLogic2of5
    {"ITF-14", "ITF-14", false, true, 10, "", BARCODE_ITF14, G::Linear, F::Plain, V::Text, C::ZintText, R::ITF, "ITF14|SCC-14|DUN-14"},  // Itf14
    {"DP-Leitcode", "Deutsche Post Leitcode", false, true, 10, "", BARCODE_DPLEIT, G::Postal, F::Plain, V::Text, C::ZintText, R::ITF, "DPLEIT|Leitcode"},  // DpLeitcode
    {"DP-Identcode", "Deutsche Post Identcode", false, true, 10, "", BARCODE_DPIDENT, G::Postal, F::Plain, V::Text, C::ZintText, R::ITF, "DPIDENT|Identcode"},  // DpIdentcode
    {"EAN", "EAN with add-on", false, true, 11, "", BARCODE_EANX, G::Linear, F::Plain, V::Text, C::ZintText, R::EAN13, "EANX|EANX_CHK|EAN-13+2|EAN-13+5|EAN-13 add-on"},  // Ean
    {"UPC-A+", "UPC-A with add-on", false, true, 9, "", BARCODE_UPCA, G::Linear, F::Plain, V::Text, C::ZintText, R::UPCA, "UPCA_CHK|UPC-A add-on"},  // UpcA
    {"UPC-E+", "UPC-E with add-on", false, true, 9, "", BARCODE_UPCE, G::Linear, F::Plain, V::Text, C::ZintText, R::UPCE, "UPCE|UPCE_CHK|UPC-E|UPC-E add-on"},  // UpcE
    {"ISBN", "ISBN (Bookland EAN-13)", false, true, 11, "", BARCODE_ISBNX, G::Linear, F::Plain, V::Text, C::ZintText, R::EAN13, "ISBNX|ISBN-13|ISBN-10|Bookland"},  // Isbn
    {"ISSN", "ISSN (EAN-13 977)", false, true, 11, "", BARCODE_EANX, G::Linear, F::Plain, V::Issn, C::ZintText, R::EAN13, ""},  // Issn
    {"ISMN", "ISMN (EAN-13 979-0)", false, true, 11, "", BARCODE_EANX, G::Linear, F::Plain, V::Ismn, C::ZintText, R::EAN13, ""},  // Ismn
    {"Telepen", "Telepen Alpha", false, true, 10, "", BARCODE_TELEPEN, G::Linear, F::Plain, V::Text, C::Value, R::None, "Telepen Alpha"},  // Telepen
    {"Telepen-Numeric", "Telepen Numeric", false, true, 10, "", BARCODE_TELEPEN_NUM, G::Linear, F::Plain, V::Text, C::Value, R::None, "TELEPEN_NUM"},  // TelepenNumeric
    {"UK-Plessey", "UK Plessey", false, true, 10, "", BARCODE_PLESSEY, G::Linear, F::Plain, V::Capitals, C::Value, R::None, "PLESSEY"},  // UkPlessey
    {"LOGMARS", "LOGMARS", false, true, 10, "", BARCODE_LOGMARS, G::Linear, F::Plain, V::Capitals, C::Value, R::Code39, ""},  // Logmars
    {"Code32", "Code 32 (Italian Pharmacode)", false, true, 10, "", BARCODE_CODE32, G::Linear, F::Plain, V::Text, C::Value, R::None, "Italian Pharmacode|IMH"},  // Code32
    {"PZN", "Pharmazentralnummer (PZN)", false, true, 10, "", BARCODE_PZN, G::Linear, F::Plain, V::Text, C::ZintText, R::Code39, "Pharmazentralnummer|PZN8"},  // Pzn
    {"Pharmacode", "Pharmacode One-Track", false, true, 6, "", BARCODE_PHARMA, G::Linear, F::Plain, V::Text, C::Value, R::None, "PHARMA|Laetus Pharmacode"},  // Pharmacode
    {"Pharmacode-TwoTrack", "Pharmacode Two-Track", false, false, 6, "", BARCODE_PHARMA_TWO, G::Linear, F::Plain, V::Text, C::Value, R::None, "PHARMA_TWO"},  // PharmacodeTwoTrack
    {"ChannelCode", "Channel Code", false, true, 1, "", BARCODE_CHANNEL, G::Linear, F::Plain, V::Text, C::Value, R::None, "CHANNEL"},  // ChannelCode
    {"BC412", "BC412 (SEMI T1-95)", false, true, 10, "", BARCODE_BC412, G::Linear, F::Plain, V::Capitals, C::ZintText, R::None, ""},  // Bc412
    {"VIN", "Vehicle Identification Number", false, true, 10, "", BARCODE_VIN, G::Linear, F::Plain, V::Capitals, C::Value, R::Code39, ""},  // Vin
    {"DPD", "DPD Parcel Code", false, true, 10, "", BARCODE_DPD, G::Postal, F::Plain, V::Capitals, C::Value, R::Code128, ""},  // Dpd
    {"HIBC-128", "HIBC Code 128", false, true, 10, "", BARCODE_HIBC_128, G::Linear, F::Plain, V::Capitals, C::Hibc, R::Code128, "HIBC_128"},  // Hibc128
    {"HIBC-39", "HIBC Code 39", false, true, 10, "", BARCODE_HIBC_39, G::Linear, F::Plain, V::Capitals, C::Hibc, R::Code39, "HIBC_39"},  // Hibc39
    {"KoreaPost", "Korea Post", false, true, 10, "", BARCODE_KOREAPOST, G::Postal, F::Plain, V::Text, C::ZintText, R::None, "KOREAPOST"},  // KoreaPost
    {"Flattermarken", "Flattermarken", false, true, 0, "", BARCODE_FLAT, G::Linear, F::Plain, V::Text, C::Value, R::None, "FLAT"},  // Flattermarken
    {"DataBar", "GS1 DataBar Omnidirectional", true, true, 1, "]e0", BARCODE_DBAR_OMN, G::Gs1, F::Plain, V::Gs1Key, C::Gs1, R::DataBar, "DBAR_OMN|RSS-14|RSS14|GS1 DataBar|DataBar Omnidirectional"},  // DataBar
    {"DataBar-Limited", "GS1 DataBar Limited", true, true, 1, "]e0", BARCODE_DBAR_LTD, G::Gs1, F::Plain, V::Gs1Key, C::Gs1, R::None, "DBAR_LTD|RSS Limited"},  // DataBarLimited
    {"DataBar-Expanded", "GS1 DataBar Expanded", true, true, 1, "]e0", BARCODE_DBAR_EXP, G::Gs1, F::Plain, V::Gs1, C::Gs1, R::DataBarExpanded, "DBAR_EXP|RSS Expanded"},  // DataBarExpanded
    {"EAN-14", "EAN-14", true, true, 10, "]C1", BARCODE_EAN14, G::Gs1, F::Plain, V::Gs1Key, C::Gs1, R::Code128, "EAN14"},  // Ean14
    {"SSCC-18", "SSCC-18 (NVE-18)", true, true, 10, "]C1", BARCODE_NVE18, G::Gs1, F::Plain, V::Gs1Key, C::Gs1, R::Code128, "NVE18|NVE-18|SSCC"},  // Nve18
    {"EAN-Composite", "EAN Composite", true, false, 11, "", BARCODE_EANX_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "EANX_CC|Composite EAN"},  // EanComposite
    {"GS1-128-Composite", "GS1-128 Composite", true, false, 10, "", BARCODE_GS1_128_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "GS1_128_CC"},  // Gs1_128Composite
    {"DataBar-Composite", "GS1 DataBar Omnidirectional Composite", true, false, 1, "", BARCODE_DBAR_OMN_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "DBAR_OMN_CC"},  // DataBarComposite
    {"DataBar-Limited-Composite", "GS1 DataBar Limited Composite", true, false, 1, "", BARCODE_DBAR_LTD_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "DBAR_LTD_CC"},  // DataBarLimitedComposite
    {"DataBar-Expanded-Composite", "GS1 DataBar Expanded Composite", true, false, 1, "", BARCODE_DBAR_EXP_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "DBAR_EXP_CC"},  // DataBarExpandedComposite
    {"UPC-A-Composite", "UPC-A Composite", true, false, 9, "", BARCODE_UPCA_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "UPCA_CC"},  // UpcAComposite
    {"UPC-E-Composite", "UPC-E Composite", true, false, 9, "", BARCODE_UPCE_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "UPCE_CC"},  // UpcEComposite
    {"DataBar-Stacked-Composite", "GS1 DataBar Stacked Composite", true, false, 1, "", BARCODE_DBAR_STK_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "DBAR_STK_CC"},  // DataBarStackedComposite
    {"DataBar-Stacked-Omni-Composite", "GS1 DataBar Stacked Omnidirectional Composite", true, false, 1, "", BARCODE_DBAR_OMNSTK_CC, G::Gs1, F::Plain, V::Composite, C::Gs1, R::None, "DBAR_OMNSTK_CC"},  // DataBarStackedOmniComposite
    {"DataBar-Expanded-Stacked-Composite", "GS1 DataBar Expanded Stacked Composite", true, false, 1, "", BARCODE_DBAR_EXPSTK_CC, G::Gs1, F::DataBarExpandedStacked, V::Composite, C::Gs1, R::None, "DBAR_EXPSTK_CC"},  // DataBarExpandedStackedComposite
    {"GS1-DigitalLink-QR", "GS1 Digital Link QR Code", false, false, 4, "", BARCODE_QRCODE, G::Gs1, F::QR, V::DigitalLink, C::DigitalLink, R::QRCode, "Digital Link QR"},  // Gs1DigitalLinkQR
    {"GS1-DigitalLink-DataMatrix", "GS1 Digital Link Data Matrix", false, false, 1, "", BARCODE_DATAMATRIX, G::Gs1, F::DataMatrix, V::DigitalLink, C::DigitalLink, R::DataMatrix, "Digital Link Data Matrix"},  // Gs1DigitalLinkDataMatrix
    {"DataBar-Stacked", "GS1 DataBar Stacked", true, false, 1, "]e0", BARCODE_DBAR_STK, G::Stacked, F::Plain, V::Gs1Key, C::Gs1, R::None, "DBAR_STK|RSS-14 Stacked"},  // DataBarStacked
    {"DataBar-Stacked-Omni", "GS1 DataBar Stacked Omnidirectional", true, false, 1, "]e0", BARCODE_DBAR_OMNSTK, G::Stacked, F::Plain, V::Gs1Key, C::Gs1, R::None, "DBAR_OMNSTK|RSS-14 Stacked Omnidirectional"},  // DataBarStackedOmni
    {"DataBar-Expanded-Stacked", "GS1 DataBar Expanded Stacked", true, false, 1, "]e0", BARCODE_DBAR_EXPSTK, G::Stacked, F::DataBarExpandedStacked, V::Gs1, C::Gs1, R::None, "DBAR_EXPSTK|RSS Expanded Stacked"},  // DataBarExpandedStacked
    {"Code16K", "Code 16K", false, false, 10, "", BARCODE_CODE16K, G::Stacked, F::Code16K, V::Text, C::Value, R::None, "CODE16K"},  // Code16K
    {"Code49", "Code 49", false, false, 10, "", BARCODE_CODE49, G::Stacked, F::Code49, V::Text, C::Value, R::None, "CODE49"},  // Code49
    {"Codablock-F", "Codablock-F", false, false, 10, "", BARCODE_CODABLOCKF, G::Stacked, F::CodablockF, V::Text, C::Value, R::None, "CODABLOCKF"},  // CodablockF
    {"Compact-PDF417", "Compact PDF417", false, false, 2, "", BARCODE_PDF417COMP, G::Stacked, F::PDF417, V::Text, C::Value, R::PDF417, "PDF417COMP|Truncated PDF417|PDF417TRUNC"},  // CompactPdf417
    {"MicroPDF417", "MicroPDF417", false, false, 1, "", BARCODE_MICROPDF417, G::Stacked, F::MicroPDF417, V::Text, C::Value, R::None, "Micro PDF417"},  // MicroPdf417
    {"HIBC-Codablock-F", "HIBC Codablock-F", false, false, 10, "", BARCODE_HIBC_BLOCKF, G::Stacked, F::CodablockF, V::Capitals, C::Hibc, R::None, "HIBC_BLOCKF"},  // HibcCodablockF
    {"HIBC-MicroPDF417", "HIBC MicroPDF417", false, false, 1, "", BARCODE_HIBC_MICPDF, G::Stacked, F::MicroPDF417, V::Capitals, C::Hibc, R::None, "HIBC_MICPDF"},  // HibcMicroPdf417
    {"HIBC-PDF417", "HIBC PDF417", false, false, 2, "", BARCODE_HIBC_PDF, G::Stacked, F::PDF417, V::Capitals, C::Hibc, R::PDF417, "HIBC_PDF"},  // HibcPdf417
    {"MicroQR", "Micro QR Code", false, false, 2, "", BARCODE_MICROQR, G::TwoD, F::MicroQR, V::Text, C::Value, R::MicroQRCode, "Micro QR"},  // MicroQR
    {"rMQR", "Rectangular Micro QR Code (rMQR)", false, false, 2, "", BARCODE_RMQR, G::TwoD, F::RMQR, V::Text, C::Value, R::None, "RMQR|Rectangular Micro QR"},  // RMQR
    {"MaxiCode", "MaxiCode", false, false, 1, "", BARCODE_MAXICODE, G::TwoD, F::MaxiCode, V::Text, C::Value, R::MaxiCode, "UPS Code"},  // MaxiCode
    {"DotCode", "DotCode", false, false, 3, "", BARCODE_DOTCODE, G::TwoD, F::DotCode, V::Text, C::Value, R::None, ""},  // DotCode
    {"HanXin", "Han Xin Code", false, false, 3, "", BARCODE_HANXIN, G::TwoD, F::HanXin, V::Text, C::Value, R::None, "Chinese Sensible Code"},  // HanXin
    {"GridMatrix", "Grid Matrix", false, false, 6, "", BARCODE_GRIDMATRIX, G::TwoD, F::GridMatrix, V::Text, C::Value, R::None, ""},  // GridMatrix
    {"CodeOne", "Code One", false, false, 1, "", BARCODE_CODEONE, G::TwoD, F::CodeOne, V::Text, C::Value, R::None, ""},  // CodeOne
    {"UPNQR", "UPN QR Code", false, false, 2, "", BARCODE_UPNQR, G::TwoD, F::Plain, V::Text, C::Value, R::QRCode, "UPN QR"},  // UpnQR
    {"Ultracode", "Ultracode", false, false, 1, "", BARCODE_ULTRA, G::TwoD, F::Ultracode, V::Text, C::Value, R::None, "ULTRA"},  // Ultracode
    {"AztecRunes", "Aztec Runes", false, false, 0, "", BARCODE_AZRUNE, G::TwoD, F::Plain, V::Text, C::Value, R::None, "AZRUNE|Aztec Rune"},  // AztecRunes
    {"HIBC-DataMatrix", "HIBC Data Matrix", false, false, 1, "", BARCODE_HIBC_DM, G::TwoD, F::DataMatrix, V::Capitals, C::Hibc, R::DataMatrix, "HIBC_DM"},  // HibcDataMatrix
    {"HIBC-QR", "HIBC QR Code", false, false, 4, "", BARCODE_HIBC_QR, G::TwoD, F::QR, V::Capitals, C::Hibc, R::QRCode, "HIBC_QR"},  // HibcQR
    {"HIBC-Aztec", "HIBC Aztec Code", false, false, 0, "", BARCODE_HIBC_AZTEC, G::TwoD, F::Aztec, V::Capitals, C::Hibc, R::Aztec, "HIBC_AZTEC"},  // HibcAztec
    {"IntelligentMail", "USPS Intelligent Mail", false, false, 6, "", BARCODE_USPS_IMAIL, G::Postal, F::Plain, V::Text, C::Value, R::None, "USPS_IMAIL|IMb|OneCode|USPS OneCode"},  // IntelligentMail
    {"PLANET", "USPS PLANET", false, false, 6, "", BARCODE_PLANET, G::Postal, F::Plain, V::Text, C::ZintText, R::None, ""},  // Planet
    {"CEPNet", "Brazilian CEPNet", false, false, 6, "", BARCODE_CEPNET, G::Postal, F::Plain, V::Text, C::ZintText, R::None, ""},  // CepNet
    {"RoyalMail", "Royal Mail 4-State Customer Code", false, false, 6, "", BARCODE_RM4SCC, G::Postal, F::Plain, V::Capitals, C::Value, R::None, "RM4SCC|CBC|Royal Mail 4-State"},  // RoyalMail
    {"Mailmark", "Royal Mail Mailmark", false, false, 6, "", BARCODE_MAILMARK, G::Postal, F::Plain, V::Capitals, C::Value, R::None, "Royal Mail Mailmark"},  // Mailmark
    {"KIX", "Dutch Post KIX Code", false, false, 6, "", BARCODE_KIX, G::Postal, F::Plain, V::Capitals, C::Value, R::None, "KIX Code|TNT KIX"},  // Kix
    {"AusPost", "Australia Post Standard Customer", false, false, 6, "", BARCODE_AUSPOST, G::Postal, F::Plain, V::Text, C::Value, R::None, "Australia Post"},  // AusPost
    {"AusPost-ReplyPaid", "Australia Post Reply Paid", false, false, 6, "", BARCODE_AUSREPLY, G::Postal, F::Plain, V::Text, C::Value, R::None, "AUSREPLY"},  // AusReplyPaid
    {"AusPost-Routing", "Australia Post Routing", false, false, 6, "", BARCODE_AUSROUTE, G::Postal, F::Plain, V::Text, C::Value, R::None, "AUSROUTE"},  // AusRouting
    {"AusPost-Redirection", "Australia Post Redirection", false, false, 6, "", BARCODE_AUSREDIRECT, G::Postal, F::Plain, V::Text, C::Value, R::None, "AUSREDIRECT"},  // AusRedirect
    {"JapanPost", "Japan Post", false, false, 6, "", BARCODE_JAPANPOST, G::Postal, F::Plain, V::Capitals, C::Value, R::None, "Japanese Postal Code"},  // JapanPost
    {"DAFT", "DAFT Code", false, false, 6, "", BARCODE_DAFT, G::Postal, F::Plain, V::Capitals, C::Value, R::None, ""},  // Daft
    {"FIM", "USPS Facing Identification Mark", false, true, 6, "", BARCODE_FIM, G::Postal, F::Plain, V::Capitals, C::Value, R::None, "Facing Identification Mark"},  // Fim
}};
// clang-format on

}  // namespace halvex
