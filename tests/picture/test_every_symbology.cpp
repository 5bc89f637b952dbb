// Every symbology of libzint's, drawn through the picture path: read back
// by zxing-cpp where it reads the symbology, else its rows held against
// the zint tool's own; the values users get wrong refused with what is
// wrong; GS1 Digital Link and ITF-14's bearer bars.  Values are the
// standards' or the makers' examples where they give one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Composition.h"
#include "MatrixOracle.h"
#include "PixelHelpers.h"
#include "Rendering.h"
#include "ScanCheck.h"
#include "Symbology.h"
#include "SymbologySamples.h"

using namespace halvex;

namespace {

using S = MatrixSymbology;
using oracle::shown;
using samples::kSamples;
using samples::Sample;

PictureInputs inputsOf(S symbology, const std::string& value, int modul) {
    PictureInputs inputs;
    inputs.symbology = symbology;
    inputs.value = value;
    inputs.modul = modul;
    inputs.display = false;
    return inputs;
}

// libzint's number of the symbology, for the zint tool's -b.
std::string zintNumber(S symbology) {
    return std::to_string(matrixInfo(symbology).zint);
}

}  // namespace

TEST(EverySymbology, EachOneHasASample) {
    for (int i = 8; i < MatrixSymbologyCount; ++i) {
        const S symbology = static_cast<S>(i);
        EXPECT_TRUE(std::any_of(std::begin(kSamples), std::end(kSamples), [&](const Sample& s) {
            return s.symbology == symbology;
        })) << matrixInfo(symbology).name;
    }
}

// Drawn, and read back as what it carries where zxing-cpp reads it: by
// zxing-cpp itself and by the scan check that the window and the command
// line show.  The others' grids are the zint tool's rows for the same
// data, where the picture's grid is libzint's as it made it.
TEST(EverySymbology, DrawnAndReadBackOrHeldAgainstTheZintTool) {
    for (const Sample& sample : kSamples) {
        const MatrixSymbologyInfo& info = matrixInfo(sample.symbology);
        SCOPED_TRACE(std::string(info.name) + " " + sample.value + ": " + sample.why);
        // MaxiCode's hexagons want a few pixels to be hexagons at all.
        const int modul = sample.symbology == S::MaxiCode ? 6 : 3;
        const PictureInputs inputs = inputsOf(sample.symbology, sample.value, modul);
        ComposedPicture composed;
        ASSERT_NO_THROW(composed = composePicture(inputs));
        ASSERT_TRUE(composed.matrix.has_value());
        const RasterImage raster = renderImage(composed.drawing);
        ASSERT_GT(raster.width, 0);
        if (info.reader != ReaderFormat::None) {
            ScanSubject subject = scanSubjectOf(inputs, composed);
            const ScanResult scan = checkScan(raster, subject);
            EXPECT_EQ(scan.outcome, ScanOutcome::Scans) << describeScan(scan);
            if (sample.symbology != S::MaxiCode && !info.gs1) {
                const auto read = oracle::readMatrix(toGray(toQImage(raster), 20, 1),
                                                     oracle::zxingFormat(sample.symbology));
                ASSERT_TRUE(read) << "zxing-cpp reads nothing";
                // The oracle reads no add-on: the main number is what comes before it.
                const bool addOn = sample.value.find('+') != std::string::npos;
                const std::string& carried = composed.encoding.carried;
                EXPECT_EQ(shown(read->text), shown(addOn ? carried.substr(0, carried.find(' ')) : carried));
            }
            continue;
        }
        ScanSubject subject = scanSubjectOf(inputs, composed);
        EXPECT_EQ(checkScan(raster, subject).outcome, ScanOutcome::CannotBeChecked);
        const bool plainGrid = (info.value == MatrixValue::Text || info.value == MatrixValue::Capitals) &&
                               info.family != MatrixFamily::Code16K && info.family != MatrixFamily::Code49 &&
                               info.family != MatrixFamily::CodablockF && sample.symbology != S::Ultracode &&
                               std::none_of(sample.value.begin(), sample.value.end(),
                                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (!plainGrid)
            continue;
        const auto zint = oracle::zintDump({"-b", zintNumber(sample.symbology), "-d", sample.value});
        ASSERT_TRUE(zint) << "the zint tool made nothing";
        EXPECT_TRUE(oracle::sameRows(*zint, *composed.matrix));
    }
}

// A value a symbology cannot carry as typed is refused with what is wrong,
// and nothing is drawn.
TEST(EverySymbology, ValuesAndOptionsTheyCannotTake) {
    const struct {
        S symbology;
        std::string value;
        MatrixOptions options;
        const char* message;
        const char* why;
    } cases[] = {
        {S::Logmars,
         "abc",
         {},
         "LOGMARS cannot encode 'a' (character 1): it has capital letters only",
         "libzint would make the small letters capitals unseen"},
        {S::RoyalMail, "sn34rd1a", {}, "cannot encode 's' (character 1)", "the same in a postal code"},
        {S::Hibc128, "a123", {}, "cannot encode 'a'", "HIBC data is capitals"},
        {S::Issn, "0317-8472", {}, "The check digit of ISSN 0317-8472 should be 1", "ISO 3297 modulo 11"},
        {S::Issn, "0317-847", {}, "ISSN takes 8 characters", "a digit short"},
        {S::Ismn, "979-0-2306-7118-6", {}, "should be 7", "ISMN's check digit"},
        {S::DataBar, "(01)09501101530004", {}, "The check digit of 09501101530004 should be 3", "a GTIN's"},
        {S::DataBar, "(02)09501101530003", {}, "GS1 DataBar Omnidirectional takes a GTIN", "only AI (01)"},
        {S::Nve18, "106141411234567890", {}, "should be 7", "an SSCC's check digit"},
        {S::EanComposite, "331234567890", {}, "apart by '|'", "no 2D component"},
        {S::Gs1_128Composite, "(02)09501101530003|(10)ABC", {}, "AI (02)", "AI (02) needs its pair (37)"},
        {S::UpcAComposite, "12345A78901|(99)1", {}, "linear part takes digits only", "a letter in UPC-A"},
        {S::MaxiCode, "Hello", {.mode = 2}, "apart by '|'", "mode 2 without its carrier message"},
        {S::MaxiCode, "Hello", {.mode = 7}, "MaxiCode has no mode 7; the modes are 2 to 6", "no such mode"},
        {S::Code128, "ABC", {.mask = 1}, "Code 128 has no mask pattern to choose", "bars have no masks"},
        {S::QRCode, "ABC", {.mask = 8}, "QR Code has no mask pattern 8; the choices are 0 to 7", "8 masks"},
        {S::QRCode, "ABC", {.bearer = Bearer::Bars}, "QR Code has no bearer bars; ITF-14 has", ""},
        {S::Logmars, "ABC", {.eci = 4}, "LOGMARS carries no ECI", "a row of bars has no ECI"},
        {S::QRCode, "ABC", {.eci = 14}, "ECI 14 is not one", "an unassigned ECI"},
        {S::MicroQR, "Склад", {}, "it has no ECI for characters beyond Latin-1", "Micro QR has no ECI"},
        {S::Code128, "ABC", {.checkDigit = true}, "Code 128 has no optional check digit", ""},
        {S::QRCode, "ABC", {.domain = "https://example.com"}, "QR Code takes no web address", ""},
        {S::Gs1DigitalLinkQR, "(400)ORDER1", {}, "primary key", "an order number alone names no item"},
        {S::Gs1DigitalLinkQR,
         "https://id.gs1.org/01/09501101530003/21/123/10/ABC",
         {},
         "AI (10) must come before AI (21)",
         "qualifiers out of the key's order"},
        {S::Pharmacode, "131071", {}, "Pharmacode One-Track", "beyond the largest pharmacode"},
        {S::AusPost, "1234567", {}, "Australia Post Standard Customer", "a DPID is 8 digits"},
        {S::Ean, "978020137962X", {}, "EAN with add-on", "no letters in an EAN"},
        {S::Ean,
         "9780201379624+5100",
         {},
         "an add-on has 2 or 5 digits, not 4",
         "libzint would make it 05100"},
        {S::UpcA, "72527273070+1", {}, "an add-on has 2 or 5 digits, not 1", "libzint would make it 01"},
        {S::TelepenNumeric, "12345", {}, "odd number", "libzint would put a 0 in front"},
        {S::Ean, "9780201379625", {}, "invalid check digit '5', expecting '4'", "a wrong check digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(matrixInfo(c.symbology).name) + " " + c.value + ": " + c.why);
        PictureInputs inputs = inputsOf(c.symbology, c.value, 2);
        inputs.matrixOptions = c.options;
        try {
            composePicture(inputs);
            ADD_FAILURE() << "drawn";
        } catch (const EBarcodeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// The engine's EAN and UPC rows draw no add-on; their refusal names the
// symbologies that take one in the same symbol.
TEST(EverySymbology, TheEnginesEanRowsNameTheAddOnSymbologies) {
    for (const TBarcodeType type : {bcCodeEAN13, bcCodeUPC_A, bcCodeEAN8}) {
        PictureInputs inputs = inputsOf(S::QRCode, "9780201379624+51000", 2);
        inputs.symbology = type;
        try {
            composePicture(inputs);
            ADD_FAILURE() << "drawn";
        } catch (const EBarcodeError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("an add-on goes in the same symbol with EAN, UPC-A+ or UPC-E+"),
                      std::string::npos)
                << error.what();
        }
    }
}

// A GS1 Digital Link made from an element string: the key and its
// qualifiers in the path, the other AIs in the query, under GS1's domain
// or the one given; a link given is carried exactly as typed.
TEST(EverySymbology, DigitalLinkCarriesTheLink) {
    const struct {
        S symbology;
        std::string value;
        std::string domain;
        std::string carried;
    } cases[] = {
        {S::Gs1DigitalLinkQR, "(01)09501101530003(10)ABC123(17)270101", "",
         "https://id.gs1.org/01/09501101530003/10/ABC123?17=270101"},
        {S::Gs1DigitalLinkQR, "(01)09501101530003(17)270101(10)ABC123", "https://id.example.com",
         "https://id.example.com/01/09501101530003/10/ABC123?17=270101"},
        {S::Gs1DigitalLinkDataMatrix, "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426", "",
         "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PictureInputs inputs = inputsOf(c.symbology, c.value, 3);
        inputs.matrixOptions.domain = c.domain;
        const ComposedPicture composed = composePicture(inputs);
        EXPECT_EQ(composed.encoding.carried, c.carried);
        const auto read = oracle::readMatrix(toGray(toQImage(renderImage(composed.drawing)), 20, 1),
                                             oracle::zxingFormat(c.symbology));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, c.carried);
    }
}

// MaxiCode in mode 2 carries a structured carrier message (US postcode,
// country 840, service class) before the message, and reads back so: each
// field ended by a group separator, as zxing-cpp reads it.
TEST(EverySymbology, MaxiCodeCarrierMessage) {
    PictureInputs inputs = inputsOf(S::MaxiCode, "152382802 840 001|Parcel 7", 6);
    inputs.matrixOptions.mode = 2;
    const ComposedPicture composed = composePicture(inputs);
    EXPECT_EQ(composed.encoding.carried, "152382802\x1d"
                                         "840\x1d"
                                         "001\x1dParcel 7");
    const ScanResult scan = checkScan(renderImage(composed.drawing), scanSubjectOf(inputs, composed));
    EXPECT_EQ(scan.outcome, ScanOutcome::Scans) << describeScan(scan);
}

// MaxiCode's hexagons take exactly their pixels (no corner of one reaches
// into the quiet zone), and the scan check reads the symbol with or
// without its quiet zone and with lines of text under it.
TEST(EverySymbology, MaxiCodeScansWithItsQuietZoneAndLines) {
    const struct {
        int modul;
        bool quietZone;
        const char* line;
    } cases[] = {{3, false, ""}, {4, true, ""}, {6, true, "Parcel 7 of 9"}, {5, false, "Parcel 7 of 9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.modul) + (c.quietZone ? " with" : " without") + " quiet zone " +
                     c.line);
        PictureInputs inputs = inputsOf(S::MaxiCode, "Halvex MaxiCode", c.modul);
        inputs.quietZone = c.quietZone;
        inputs.line1 = c.line;
        const ComposedPicture composed = composePicture(inputs);
        const RasterImage raster = renderImage(composed.drawing);
        const ScanResult scan = checkScan(raster, scanSubjectOf(inputs, composed));
        EXPECT_EQ(scan.outcome, ScanOutcome::Scans) << describeScan(scan);
        if (c.quietZone) {
            const QImage picture = toQImage(raster);
            const int margin = composed.layout.marginTop;
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_GT(qGray(picture.pixel(x, margin - 1)), 128)
                    << "a dark pixel in the quiet zone at " << x;
        }
    }
}

// ITF-14's bearer bars: a frame round the symbol and its quiet zone, bars
// above and below, or none; each reads as the 14 digits.
TEST(EverySymbology, Itf14BearerBars) {
    for (const Bearer bearer : {Bearer::Frame, Bearer::Bars, Bearer::None}) {
        SCOPED_TRACE(static_cast<int>(bearer));
        PictureInputs inputs = inputsOf(S::Itf14, "1540014128876", 3);
        inputs.matrixOptions.bearer = bearer;
        const ComposedPicture composed = composePicture(inputs);
        const MatrixSymbol& symbol = *composed.matrix;
        const QImage picture = toQImage(renderImage(composed.drawing));
        const bool bars = bearer != Bearer::None;
        // The top row of pixels is dark across the middle where a bar is.
        EXPECT_EQ(qGray(picture.pixel(picture.width() / 2, 0)) < 128, bars);
        // A frame: the left edge is dark halfway down; else a bar's own edge.
        EXPECT_EQ(qGray(picture.pixel(0, picture.height() / 2)) < 128,
                  bearer == Bearer::Frame || symbol.dark(0, symbol.rows / 2));
        const auto read = oracle::readMatrix(toGray(picture, 20, 1), oracle::zxingFormat(S::Itf14));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, "15400141288763");
    }
}
