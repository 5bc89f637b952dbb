#pragma once
// One value a libzint symbology, beyond the first eight (whose own tests
// cover them), for the tests that make every one: the standards' or the
// makers' examples where they give one.

#include <string>

#include "MatrixSymbol.h"

namespace halvex::samples {

using S = MatrixSymbology;

struct Sample {
    S symbology;
    std::string value;
    const char* why;
};

inline const Sample kSamples[] = {
    {S::Code11, "123-45", "digits and the dash"},
    {S::Iata2of5, "1234567", "digits"},
    {S::DataLogic2of5, "1234567", "digits"},
    {S::Itf14, "1540014128876", "GS1's own ITF-14 example, check digit added"},
    {S::DpLeitcode, "2104532301120", "Leitcode: 13 digits"},
    {S::DpIdentcode, "56310243031", "Identcode: 11 digits"},
    {S::Ean, "9780201379624+51000", "a book's EAN-13 with its 5-digit price add-on"},
    {S::UpcA, "72527273070+12", "UPC-A with a 2-digit add-on"},
    {S::UpcE, "0123456+12", "UPC-E with a 2-digit add-on"},
    {S::Isbn, "978-0-201-37962-4", "ISBN as printed, hyphens and all"},
    {S::Issn, "0317-8471", "ISO 3297's example ISSN"},
    {S::Ismn, "979-0-2306-7118-7", "ISO 10957's example ISMN"},
    {S::Telepen, "Halvex 1", "full ASCII"},
    {S::TelepenNumeric, "466X33", "digits with an X"},
    {S::UkPlessey, "12AB", "hexadecimal digits"},
    {S::Logmars, "ABC123", "Code 39 characters"},
    {S::Code32, "12345678", "eight digits, check digit added"},
    {S::Pzn, "1234562", "PZN-8 without its check digit"},
    {S::Pharmacode, "1234", "3 to 131070"},
    {S::PharmacodeTwoTrack, "1234", "4 to 64570080"},
    {S::ChannelCode, "123", "digits"},
    {S::Bc412, "AQ45670", "SEMI T1-95's example"},
    {S::Vin, "1M8GDM9AXKP042788", "a VIN with its check character at position 9"},
    {S::Dpd, "%000393206219912345678101040", "DPD's example parcel number"},
    {S::Hibc128, "A123BJC5D6E71", "HIBC's example, '+' and check character added"},
    {S::Hibc39, "A123BJC5D6E71", "HIBC's example"},
    {S::KoreaPost, "123456", "a postcode of six digits"},
    {S::Flattermarken, "1234", "digits"},
    {S::DataBar, "(01)09501101530003", "GS1's example GTIN"},
    {S::DataBarLimited, "(01)09501101530003", "a GTIN beginning 0 or 1"},
    {S::DataBarExpanded, "(01)09501101530003(3103)001750", "GTIN and net weight"},
    {S::Ean14, "1234567890123", "13 digits, check digit added"},
    {S::Nve18, "(00)106141411234567897", "an SSCC with its AI"},
    {S::EanComposite, "331234567890|(99)1234-abcd", "ISO/IEC 24723's example"},
    {S::Gs1_128Composite, "(01)09501101530003|(10)ABC123", "batch in the component"},
    {S::DataBarComposite, "0950110153000|(11)991231", "production date in the component"},
    {S::DataBarLimitedComposite, "0950110153000|(11)991231", ""},
    {S::DataBarExpandedComposite, "(01)09501101530003|(10)ABC", ""},
    {S::UpcAComposite, "12345678901|(99)1234-abcd", ""},
    {S::UpcEComposite, "0123456|(99)1234-abcd", ""},
    {S::DataBarStackedComposite, "0950110153000|(11)991231", ""},
    {S::DataBarStackedOmniComposite, "0950110153000|(11)991231", ""},
    {S::DataBarExpandedStackedComposite, "(01)09501101530003|(10)ABC", ""},
    {S::Gs1DigitalLinkQR, "(01)09501101530003(10)ABC123(17)270101", "an element string made a link"},
    {S::Gs1DigitalLinkDataMatrix, "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426",
     "the GS1 Digital Link standard's example, as given"},
    {S::DataBarStacked, "0950110153000", "a GTIN without its check digit"},
    {S::DataBarStackedOmni, "0950110153000", ""},
    {S::DataBarExpandedStacked, "(01)09501101530003(3103)001750(10)ABC123", "three rows of segments"},
    {S::Code16K, "Halvex Code 16K", "ASCII"},
    {S::Code49, "HALVEX49", "ASCII"},
    {S::CodablockF, "Halvex Codablock-F", "ASCII"},
    {S::CompactPdf417, "Halvex compact PDF417", "ASCII"},
    {S::MicroPdf417, "Halvex", "ASCII"},
    {S::HibcCodablockF, "A123BJC5D6E71", ""},
    {S::HibcMicroPdf417, "A123BJC5D6E71", ""},
    {S::HibcPdf417, "A123BJC5D6E71", ""},
    {S::MicroQR, "01234567", "ISO/IEC 18004's Micro QR example"},
    {S::RMQR, "Halvex rMQR", "ASCII"},
    {S::MaxiCode, "Halvex MaxiCode", "mode 4, standard symbol"},
    {S::DotCode, "Halvex DotCode", "ASCII"},
    {S::HanXin, "Halvex 汉信码", "Chinese characters under the UTF-8 ECI"},
    {S::GridMatrix, "Halvex Grid", "ASCII"},
    {S::CodeOne, "Halvex Code One", "ASCII"},
    {S::UpnQR, "UPNQR čšž", "Slovenian: ISO 8859-2, as the payment order's standard says"},
    {S::Ultracode, "Halvex", "colours"},
    {S::AztecRunes, "25", "0 to 255"},
    {S::HibcDataMatrix, "A123BJC5D6E71", ""},
    {S::HibcQR, "A123BJC5D6E71", ""},
    {S::HibcAztec, "A123BJC5D6E71", ""},
    {S::IntelligentMail, "01234567094987654321", "USPS-B-3200's example tracking code"},
    {S::Planet, "01234567890", "11 digits"},
    {S::CepNet, "12345678", "a CEP of 8 digits"},
    {S::RoyalMail, "SN34RD1A", "a postcode and delivery point"},
    {S::Mailmark, "11210012341234567AB19XY1A", "a Mailmark of barcode C"},
    {S::Kix, "2500GG30250", "PostNL's example"},
    {S::AusPost, "12345678", "a DPID"},
    {S::AusReplyPaid, "12345678", ""},
    {S::AusRouting, "12345678", ""},
    {S::AusRedirect, "12345678", ""},
    {S::JapanPost, "15400233-16-4-205", "Japan Post's example"},
    {S::Daft, "DAFTFDATFDATFDAT", "the four bar kinds"},
    {S::Fim, "A", "FIM A"},
};

}  // namespace halvex::samples
