// The composed picture of a 2D or GS1 symbol: read back from its pixels by
// decoders that are not ours (zxing-cpp for all, zbar for QR Code too), its
// module size, quiet zone, value, colours and rotation, and the faults
// refused with their messages.  Capacities are the standards' tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Composition.h"
#include "MatrixOracle.h"
#include "PixelHelpers.h"
#include "Rendering.h"
#include "ScanCheck.h"

using namespace halvex;

namespace {

using S = MatrixSymbology;
using oracle::kLatin1Text;
using oracle::shown;

std::string repeated(std::size_t n, char c) {
    return std::string(n, c);
}

PictureInputs matrixInputs(Symbology symbology, const std::string& value, int modul = 2) {
    PictureInputs inputs;
    inputs.symbology = symbology;
    inputs.value = value;
    inputs.modul = modul;
    inputs.display = false;
    return inputs;
}

std::string messageOf(const PictureInputs& inputs) {
    try {
        composePicture(inputs);
    } catch (const EBarcodeError& error) {
        return error.what();
    }
    return "(no error)";
}

bool dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

}  // namespace

// Each symbology's picture reads back as its value, as typed: plain ASCII,
// text of Latin-1 (its bytes, no ECI: the symbologies' default character
// set), any other text (UTF-8 under its ECI), and values at the standards'
// capacity, which the largest symbol takes.
TEST(MatrixPicture, EverySymbologyReadsBackFromItsPicture) {
    struct Case {
        Symbology symbology;
        std::string value;
        MatrixOptions options;
        const char* why;
    } cases[] = {
        {S::QRCode, "https://example.com/halvex?item=42&Lang=DE", {}, "a web address, its case kept"},
        {S::QRCode, kLatin1Text, {}, "Latin-1 text"},
        {S::QRCode, "Grüße", {}, "Latin-1 text"},
        {S::QRCode, "Склад №4 — 120 €", {}, "Cyrillic, №, a dash and €: UTF-8"},
        {S::QRCode, "点茗", {}, "CJK: UTF-8"},
        {S::QRCode, repeated(2953, 'q'), {0, {}}, "ISO/IEC 18004 table 7: version 40-L holds 2953 bytes"},
        {S::DataMatrix, "Halvex Barcode 1.0", {}, "ASCII"},
        {S::DataMatrix, kLatin1Text, {}, "Latin-1 text"},
        {S::DataMatrix, "Склад №4 — 120 €", {}, "UTF-8"},
        {S::DataMatrix, "点茗", {}, "UTF-8"},
        {S::DataMatrix, oracle::repeated(1556, "ä"), {}, "ISO/IEC 16022 table 7: 144x144 holds 1556 bytes"},
        {S::PDF417, "Halvex Barcode 1.0", {}, "ASCII"},
        {S::PDF417, kLatin1Text, {}, "Latin-1 text"},
        {S::PDF417, "Склад №4 — 120 €", {}, "UTF-8"},
        {S::PDF417, "点茗", {}, "UTF-8"},
        {S::PDF417, oracle::repeated(1108, "µ"), {0, {}}, "ISO/IEC 15438: 1108 bytes at security level 0"},
        {S::Aztec, "Halvex Barcode 1.0", {}, "ASCII"},
        {S::Aztec, kLatin1Text, {}, "Latin-1 text"},
        {S::Aztec, "Склад №4 — 120 €", {}, "UTF-8"},
        {S::Aztec, "点茗", {}, "UTF-8"},
        {S::Aztec, repeated(1914, 'a'), {}, "ISO/IEC 24778 table 1: 32 layers at 23% hold 1914 bytes"},
        {S::GS1_128, "(01)09501101530003(17)250101(10)ABC123", {}, "the GS1 standard's example"},
        {S::GS1DataMatrix, "(01)09501101530003(10)AB-12(21)S/N-1", {}, "a separator after (10)"},
        {S::GS1QRCode,
         "[01]09501101530003[8005]123456[10]A1",
         {},
         "the bracket form; 8005 needs a separator"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        PictureInputs inputs = matrixInputs(c.symbology, c.value, 3);
        inputs.matrixOptions = c.options;
        const ComposedPicture composed = composePicture(inputs);
        ASSERT_TRUE(composed.matrix.has_value());
        const RasterImage raster = renderImage(composed.drawing);
        const QImage picture = toQImage(raster);
        const auto matrix = *c.symbology.matrix();
        const oracle::GrayImage grey = toGray(picture, 20, 1);
        const auto read = oracle::readMatrix(grey, oracle::zxingFormat(matrix));
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        // A GS1 symbol reads as the element string a scanner sends, with
        // the identifier that says it is GS1 data.
        EXPECT_EQ(shown(read->text), shown(composed.encoding.carried));
        if (!matrixInfo(matrix).gs1) {
            EXPECT_EQ(shown(read->text), shown(c.value));
        }
        if (matrixInfo(matrix).gs1) {
            EXPECT_EQ(read->symbology, matrixInfo(matrix).identifier);
        }
        if (matrix == S::QRCode) {
            const auto zbar = oracle::decodeZbar(grey, false, true);
            ASSERT_TRUE(zbar) << "zbar reads nothing";
            EXPECT_EQ(shown(zbar->text), shown(c.value));
        }
        // The window's and the command line's scan check says the same.
        ScanSubject subject;
        subject.symbology = c.symbology;
        subject.encoding = composed.encoding;
        subject.modul = composed.layout.modulePixels;
        const ScanResult scan = checkScan(raster, subject);
        EXPECT_EQ(scan.outcome, ScanOutcome::Scans) << describeScan(scan);
    }
}

// The symbol in the picture is the encoder's grid: each module a square of
// whole pixels, dark where the symbol is dark, drawn as one rectangle a run
// of dark modules in a row.
TEST(MatrixPicture, ModulesAreWholePixelSquaresOneRectangleARun) {
    for (const Symbology symbology :
         {Symbology(S::QRCode), Symbology(S::DataMatrix), Symbology(S::PDF417), Symbology(S::Aztec)}) {
        SCOPED_TRACE(symbology.name());
        const ComposedPicture composed = composePicture(matrixInputs(symbology, "Halvex 2D", 3));
        const MatrixSymbol& symbol = *composed.matrix;
        const QImage picture = toQImage(renderImage(composed.drawing));
        ASSERT_EQ(picture.width(), symbol.width * 3);
        ASSERT_EQ(picture.height(), symbol.height() * 3);
        int runs = 0;
        int top = 0;
        for (int row = 0; row < symbol.rows; ++row) {
            for (int x = 0; x < symbol.width; ++x) {
                runs += symbol.dark(x, row) && (x == 0 || !symbol.dark(x - 1, row));
                // Every pixel of the module, not only its centre.
                for (int dy = 0; dy < symbol.rowHeights[row] * 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx)
                        ASSERT_EQ(dark(picture, x * 3 + dx, top + dy), symbol.dark(x, row))
                            << "module " << x << ", row " << row;
            }
            top += symbol.rowHeights[row] * 3;
        }
        EXPECT_EQ(static_cast<int>(composed.drawing.items.size()), runs);
        for (const DisplayItem& item : composed.drawing.items)
            EXPECT_TRUE(std::holds_alternative<DisplayRectangle>(item));
    }
}

// With fitToHeight (the main window) the module is the most whole pixels
// whose symbol is at most heightMM x 2.83 (truncated) pixels high, and at
// least one.
TEST(MatrixPicture, FitToHeightTakesTheLargestModuleThatFits) {
    struct Case {
        Symbology symbology;
        const char* value;
        int heightMM;
        int module;  // 0: the rule alone (PDF417's row count is libzint's choice)
        const char* why;
    } cases[] = {
        {S::QRCode, "HALVEX", 20, 2, "version 1, 21 modules: 56 / 21 = 2"},
        {S::QRCode, "HALVEX", 30, 4, "84 / 21 = 4, exactly"},
        {S::QRCode, "HALVEX", 1, 1, "2 pixels: less than one a module, so 1"},
        {S::DataMatrix, "AB", 10, 2, "10x10: 28 / 10 = 2"},
        {S::PDF417, "AB", 20, 0, "PDF417 rows are 3 modules high"},
        {S::Aztec, "AB", 20, 3, "compact 1 layer, 15 modules: 56 / 15 = 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs = matrixInputs(c.symbology, c.value, 7);
        inputs.fitToHeight = true;
        inputs.heightMM = c.heightMM;
        const ComposedPicture composed = composePicture(inputs);
        const int symbolHeight = composed.matrix->height();
        if (c.module) {
            EXPECT_EQ(composed.layout.modulePixels, c.module);
        }
        const int hb = static_cast<int>(c.heightMM * 2.83);
        EXPECT_TRUE(composed.layout.modulePixels * symbolHeight <= hb || composed.layout.modulePixels == 1);
        EXPECT_GT((composed.layout.modulePixels + 1) * symbolHeight, hb);
        EXPECT_EQ(composed.layout.height, composed.layout.modulePixels * symbolHeight);
    }
}

// The picture's other inputs work on a 2D symbol as on bars: the standard
// quiet zone in its own modules, the value under it (the picture widened to
// the value), colours, and turning; each still reads back.
TEST(MatrixPicture, QuietZoneValueColoursAndAngle) {
    const std::string url = "https://example.com/a";
    const QImage plain = toQImage(renderImage(composePicture(matrixInputs(S::QRCode, url)).drawing));
    const int side = plain.width();
    ASSERT_EQ(side, plain.height());
    struct Case {
        const char* why;
        void (*change)(PictureInputs&);
        int width;  // 0: not checked
        int height;
    } cases[] = {
        {"quiet zone: 4 modules of 2 pixels each side (ISO/IEC 18004)",
         [](PictureInputs& in) { in.quietZone = true; }, side + 16, side + 16},
        {"value under the symbol: 2 x 12 rows, the picture as wide as the value",
         [](PictureInputs& in) { in.display = true; }, 0, side + 24},
        {"navy on pale yellow",
         [](PictureInputs& in) {
             in.foreground = 0x000080;
             in.background = 0xFFFFCC;
         },
         side, side},
        {"turned by 90 degrees", [](PictureInputs& in) { in.angle = 90; }, 0, 0},
        {"turned by 180 degrees", [](PictureInputs& in) { in.angle = 180; }, 0, 0},
        {"turned by 270 degrees", [](PictureInputs& in) { in.angle = 270; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs = matrixInputs(S::QRCode, url);
        c.change(inputs);
        const ComposedPicture composed = composePicture(inputs);
        const QImage picture = toQImage(renderImage(composed.drawing));
        if (c.width) {
            EXPECT_EQ(picture.width(), c.width);
        }
        if (c.height) {
            EXPECT_EQ(picture.height(), c.height);
        }
        if (inputs.display) {
            EXPECT_GT(picture.width(), side) << "the value is wider than the symbol";
            // The symbol sits centred over the value.
            const QRect ink =
                boxOf(picture.copy(0, 0, picture.width(), side), [](TColor v) { return v == clBlack; });
            EXPECT_LE(std::abs(ink.left() - (picture.width() - 1 - ink.right())), 1);
        }
        if (inputs.background != clWhite) {
            EXPECT_EQ(colourAt(picture, 0, 0), inputs.foreground) << "the finder's corner";
            EXPECT_EQ(colourAt(picture, 7 * 2, 0), inputs.background) << "the light column beside the finder";
        }
        const auto read = oracle::readMatrix(toGray(picture, 20, 1), ZXing::BarcodeFormat::QRCode);
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        EXPECT_EQ(read->text, url);
    }
}

// GS1-128 is a row of bars of the bar height, as the engine's are (rows 0
// to Hb), with its element string in parentheses under it.
TEST(MatrixPicture, Gs1_128IsBarsWithTheElementStringUnder) {
    PictureInputs inputs = matrixInputs(S::GS1_128, "[01]09501101530003[17]250101[10]ABC123", 1);
    inputs.display = true;
    const ComposedPicture composed = composePicture(inputs);
    EXPECT_EQ(composed.encoding.text, "(01)09501101530003(17)250101(10)ABC123");
    const QImage picture = toQImage(renderImage(composed.drawing));
    EXPECT_EQ(picture.height(), 56 + 24);
    // The start character's first bar spans the bars' rows, then white.
    const int firstBar =
        boxOf(picture.copy(0, 0, picture.width(), 10), [](TColor v) { return v == clBlack; }).left();
    EXPECT_TRUE(dark(picture, firstBar, 0));
    EXPECT_TRUE(dark(picture, firstBar, 56));
    EXPECT_FALSE(dark(picture, firstBar, 57));
    const auto read =
        oracle::readMatrix(toGray(picture.copy(0, 0, picture.width(), 57)), ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->symbology, "]C1");
    EXPECT_EQ(read->text, "01095011015300031725010110ABC123");
}

// What cannot be drawn is refused with the encoder's message, before any
// picture is made.
TEST(MatrixPicture, FaultsAreRefusedWithTheirMessage) {
    struct Case {
        Symbology symbology;
        std::string value;
        MatrixOptions options;
        const char* message;
        const char* why;
    } cases[] = {
        {S::QRCode,
         repeated(2954, 'q'),
         {0, {}},
         "The value is too long for QR Code at error correction level L: 2954 bytes do not fit in the "
         "largest "
         "symbol (version 40)",
         "one byte past version 40-L"},
        {S::QRCode,
         "HALVEX 2D SYMBOLS IN VERSION 1",
         {{}, 0},
         "The value is too long for QR Code version 1: 30 bytes do not fit",
         "a size too small for the value"},
        {S::DataMatrix,
         oracle::repeated(1557, "ä"),
         {},
         "The value is too long for Data Matrix: 1557 bytes do not fit in the largest symbol (144x144)",
         "one byte past 144x144"},
        {S::GS1_128,
         "(01)09501101530004(17)250101",
         {},
         "AI (01): check digit should be 3",
         "a wrong GTIN check digit"},
        {S::GS1QRCode, "(17)251301", {}, "AI (17): 251301 is not a valid date", "month 13"},
        {S::Aztec, "", {}, "The value is empty", "nothing to encode"},
        {bcCode128B,
         "Caf€",
         {},
         "Code128B cannot encode '€' (character 4): only characters of Latin-1 go into a linear symbol; QR "
         "Code, Data Matrix, Aztec and PDF417 take any text",
         "a row of bars carries Latin-1 only"},
        {S::QRCode,
         "caf\xe9",
         {},
         "The value is not UTF-8 text: byte 0xE9 at byte 4",
         "Latin-1 bytes are no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PictureInputs inputs = matrixInputs(c.symbology, c.value);
        inputs.matrixOptions = c.options;
        EXPECT_EQ(messageOf(inputs), c.message);
    }
}

// GS1 data is GS1 data only when the symbol says so: the same digits in a
// plain QR Code (no FNC1, so no ]Q3) do not pass the scan check for GS1 QR
// Code, and the line shows what a scanner would send.
TEST(MatrixPicture, ScanCheckTellsGs1DataFromTheSameDigitsInAPlainSymbol) {
    const ComposedPicture gs1 =
        composePicture(matrixInputs(S::GS1QRCode, "(01)09501101530003(10)ABC(17)250101", 3));
    const ComposedPicture plain = composePicture(matrixInputs(S::QRCode, gs1.encoding.carried, 3));
    ScanSubject subject;
    subject.symbology = S::GS1QRCode;
    subject.encoding = gs1.encoding;
    subject.modul = 3;
    const ScanResult right = checkScan(renderImage(gs1.drawing), subject);
    EXPECT_EQ(right.outcome, ScanOutcome::Scans);
    EXPECT_EQ(describeScan(right), "Scans: a scanner reads (01)09501101530003(10)ABC(17)250101.");
    const ScanResult wrong = checkScan(renderImage(plain.drawing), subject);
    EXPECT_EQ(wrong.outcome, ScanOutcome::ScansDifferently);
    EXPECT_EQ(describeScan(wrong),
              "Scans as ]Q1010950110153000310ABC<GS>17250101, not as (01)09501101530003(10)ABC(17)250101.");
}
