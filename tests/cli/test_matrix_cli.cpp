// halvex-barcode with the 2D and GS1 symbologies and the honest check
// digits: every output format read back by zxing-cpp (pdftoppm rasters the
// PDFs, Qt's SVG renderer the SVGs), GS1-128 compared with what the zint
// tool makes of the same data, options and their faults, and EAN/UPC
// values with a wrong check digit refused.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "FilePictures.h"
#include "MatrixOracle.h"

using namespace halvex;

using namespace clitest;

namespace {

std::optional<oracle::MatrixRead> readBack(const std::string& path, ZXing::BarcodeFormats formats) {
    const QImage picture = pictureOf(path);
    if (picture.isNull())
        return std::nullopt;
    return oracle::readMatrix(toGray(picture, 20, 1), formats);
}

std::string visible(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\x1d' ? std::string("<GS>") : std::string(1, c);
    return out;
}

}  // namespace

// Each 2D symbology in each format reads back as the data it was given (a
// GS1 one as the element string a scanner sends, with its identifier).
TEST(MatrixCli, EveryFormatReadsBack) {
    struct Case {
        const char* type;
        const char* value;
        const char* file;
        ZXing::BarcodeFormat format;
        const char* read;  // <GS> is the separator 0x1D
        const char* identifier;
    } cases[] = {
        {"QRCode", "https://example.com/Halvex?q=1", "q.png", ZXing::BarcodeFormat::QRCode,
         "https://example.com/Halvex?q=1", "]Q1"},
        {"QRCode", "https://example.com/Halvex?q=1", "q.bmp", ZXing::BarcodeFormat::QRCode,
         "https://example.com/Halvex?q=1", "]Q1"},
        {"QRCode", "https://example.com/Halvex?q=1", "q.jpg", ZXing::BarcodeFormat::QRCode,
         "https://example.com/Halvex?q=1", "]Q1"},
        {"QRCode", "https://example.com/Halvex?q=1", "q.svg", ZXing::BarcodeFormat::QRCode,
         "https://example.com/Halvex?q=1", "]Q1"},
        {"QRCode", "https://example.com/Halvex?q=1", "q.pdf", ZXing::BarcodeFormat::QRCode,
         "https://example.com/Halvex?q=1", "]Q1"},
        {"DataMatrix", "Halvex 1.0", "d.png", ZXing::BarcodeFormat::DataMatrix, "Halvex 1.0", "]d1"},
        {"DataMatrix", "Halvex 1.0", "d.pdf", ZXing::BarcodeFormat::DataMatrix, "Halvex 1.0", "]d1"},
        {"PDF417", "Halvex 1.0", "p.svg", ZXing::BarcodeFormat::PDF417, "Halvex 1.0", "]L2"},
        {"Aztec", "Halvex 1.0", "a.bmp", ZXing::BarcodeFormat::Aztec, "Halvex 1.0", "]z0"},
        {"GS1-DataMatrix", "(01)09501101530003(10)AB-12", "gd.jpg", ZXing::BarcodeFormat::DataMatrix,
         "010950110153000310AB-12", "]d2"},
        {"GS1-QRCode", "(01)09501101530003(10)AB-12(17)250101", "gq.pdf", ZXing::BarcodeFormat::QRCode,
         "010950110153000310AB-12<GS>17250101", "]Q3"},
        {"GS1-128", "(01)09501101530003(17)250101", "g.svg", ZXing::BarcodeFormat::Code128,
         "010950110153000317250101", "]C1"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " as " + c.file);
        const Outcome run =
            cli({"render", "-t", c.type, "-v", c.value, "--modul", "3", "--quiet-zone", "-o", dir / c.file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const auto read = readBack(dir / c.file, c.format);
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        EXPECT_EQ(visible(read->text), c.read);
        EXPECT_EQ(read->symbology, c.identifier);
    }
}

// The example: our GS1-128 scans as the very element string that
// the zint tool's symbol of the same data scans as; a wrong GTIN check
// digit is refused and nothing is written.
TEST(MatrixCli, Gs1_128ScansAsTheZintToolsSymbolDoes) {
    TempFolder dir;
    const Outcome ours =
        cli({"render", "-t", "GS1-128", "-v", "(01)09501101530003(17)250101(10)ABC123", "-o", dir / "g.png"});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    const Outcome zint =
        shell("zint -b 16 --gs1 -d '[01]09501101530003[17]250101[10]ABC123' -o " + quoted(dir / "z.png"));
    ASSERT_EQ(zint.exitCode, 0) << zint.err;
    const auto ourRead = readBack(dir / "g.png", ZXing::BarcodeFormat::Code128);
    const auto zintRead = readBack(dir / "z.png", ZXing::BarcodeFormat::Code128);
    ASSERT_TRUE(ourRead && zintRead);
    EXPECT_EQ(ourRead->text, zintRead->text);
    EXPECT_EQ(ourRead->symbology, zintRead->symbology);
    EXPECT_EQ(ourRead->text, "01095011015300031725010110ABC123");
    EXPECT_EQ(ourRead->symbology, "]C1");

    const Outcome wrong =
        cli({"render", "-t", "GS1-128", "-v", "(01)09501101530004(17)250101(10)ABC123", "-o", dir / "w.png"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "halvex-barcode render: AI (01): check digit should be 3\n");
    EXPECT_FALSE(fs::exists(dir / "w.png"));
}

// A value whose last digit is not its check digit makes a symbol that no
// scanner takes: refused, naming the right digit (GS1 modulo 10), nothing
// written.  --checksum computes the digit instead, as it is computed for a
// value one digit short.
TEST(MatrixCli, WrongCheckDigitsAreRefusedAndChecksumComputesThem) {
    struct Case {
        const char* type;
        const char* value;
        const char* message;
        const char* why;
    } cases[] = {
        {"EAN8", "96385075", "the check digit of 96385075 should be 4", "the GS1 EAN-8 example ends in 4"},
        {"EAN13", "4006381333932", "the check digit of 4006381333932 should be 1",
         "the GS1 EAN-13 example ends in 1"},
        {"UPC_A", "036000291453", "the check digit of 036000291453 should be 2", "the GS1 UPC-A example"},
        {"UPC_E0", "1234567", "the check digit of 01234567 should be 5",
         "UPC-E 0123456 expands to 01234500006, whose check digit is 5"},
        {"UPC_E1", "4252612", "the check digit of 14252612 should be 1", "number system 1"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = cli({"render", "-t", c.type, "-v", c.value, "-o", dir / "refused.png"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("halvex-barcode render: ") + c.message + "\n");
        EXPECT_FALSE(fs::exists(dir / "refused.png"));
    }
    struct Computed {
        const char* type;
        const char* value;
        ZXing::BarcodeFormat format;
        const char* read;
    } computed[] = {
        {"EAN13", "400638133393", ZXing::BarcodeFormat::EAN13, "4006381333931"},
        {"EAN8", "9638507", ZXing::BarcodeFormat::EAN8, "96385074"},
        {"UPC_A", "03600029145", ZXing::BarcodeFormat::UPCA, "036000291452"},
    };
    for (const Computed& c : computed) {
        SCOPED_TRACE(c.type);
        const Outcome run =
            cli({"render", "-t", c.type, "-v", c.value, "--checksum", "--verify", "-o", dir / "ok.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto read =
            oracle::decodeZxing(toGray(QImage(QString::fromStdString(dir / "ok.png"))), c.format);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, c.read);
    }
}

// The 2D options: module size (given, or fitted to the height), quiet
// zone, the value only on request, error correction and size by name; and
// their faults, each with its message and exit status.
TEST(MatrixCli, OptionsAndTheirFaults) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        int width;  // of the picture; 0 when not checked
        int height;
        const char* error;  // a part of standard error
        const char* why;
    } cases[] = {
        {{"-t", "QRCode", "-v", "HALVEX"},
         0,
         42,
         42,
         "",
         "version 1 (21 modules) fitted to 20 mm: 56 / 21 = 2"},
        {{"-t", "QRCode", "-v", "HALVEX", "--height-mm", "30"}, 0, 84, 84, "", "84 / 21 = 4 pixels a module"},
        {{"-t", "QRCode", "-v", "HALVEX", "--modul", "3", "--quiet-zone"},
         0,
         (21 + 8) * 3,
         (21 + 8) * 3,
         "",
         "4 modules of quiet zone each side (ISO/IEC 18004)"},
        {{"-t", "QRCode", "-v", "HALVEX", "--x-dim", "0.5", "--dpi", "254"},
         0,
         105,
         105,
         "",
         "0.5 mm at 254 dpi is 5 pixels"},
        {{"-t", "QRCode", "-v", "HALVEX", "--size", "10", "--modul", "1"},
         0,
         57,
         57,
         "",
         "version 10 is 17 + 4 x 10 = 57 modules"},
        {{"-t", "QRCode", "-v", "HALVEX", "--modul", "2", "--text"},
         0,
         0,
         42 + 24,
         "",
         "--text: the value under the symbol, 2 x 12 rows"},
        {{"-t", "GS1-128", "-v", "(99)A1", "--modul", "1"},
         0,
         0,
         56 + 24,
         "",
         "bars show their value by default"},
        {{"-t", "QRCode", "-v", "HALVEX", "--ecc", "X"},
         2,
         0,
         0,
         "QR Code has no error correction level \"X\"; choose L, M, Q or H",
         "an unknown level"},
        {{"-t", "DataMatrix", "-v", "HALVEX", "--size", "11x11"},
         2,
         0,
         0,
         "Data Matrix has no size \"11x11\"; choose 10x10 to 144x144 or 8x18 to 16x48",
         "no such size"},
        {{"-t", "Code128B", "-v", "HALVEX", "--ecc", "L"},
         2,
         0,
         0,
         "--ecc is for the 2D symbols",
         "the engine's bars have no levels"},
        {{"-t", "QRCode", "-v", "HALVEX", "--checksum"},
         2,
         0,
         0,
         "--checksum is for the engine's bars",
         "2D symbols carry their own check words"},
        {{"-t", "QRCode", "-v", "HALVEX", "--text", "--no-text"}, 2, 0, 0, "excludes", "one or the other"},
        {{"-t", "QRCode", "-v", std::string(7090, '7')},
         1,
         0,
         0,
         "The value is too long for QR Code: 7090 bytes; no QR Code symbol holds more than 7089 digits",
         "past the largest symbol's capacity (ISO/IEC 18004 table 7)"},
        {{"-t", "QRCode", "-v", "HALVEX 2D SYMBOLS IN VERSION 1", "--size", "1", "--ecc", "H"},
         1,
         0,
         0,
         "The value is too long for QR Code version 1 at error correction level H: 30 bytes do not fit",
         "too much for the size asked for"},
        {{"-t", "MicroQR", "-v", "12345", "--size", "M2", "--mask", "3", "--modul", "2"},
         0,
         13 * 2,
         13 * 2,
         "",
         "Micro QR Code M2 is 13 modules a side, with the mask asked for"},
        {{"-t", "EAN13", "-v", "4006381333931", "--mask", "1"},
         2,
         0,
         0,
         "--mask is not for EAN13",
         "the engine's bars have no masks"},
        {{"-t", "Code 128", "-v", "HALVEX", "--mask", "1"},
         2,
         0,
         0,
         "Code 128 has no mask pattern to choose",
         "nor libzint's rows of bars"},
        {{"-t", "QRCode", "-v", "HALVEX", "--mask", "9"},
         2,
         0,
         0,
         "QR Code has no mask pattern \"9\"; choose 0 to 7",
         "QR Code has eight masks"},
        {{"-t", "ITF-14", "-v", "1540014128876", "--bearer", "box"},
         2,
         0,
         0,
         "--bearer: The bearer bars are none, bars or frame, not \"box\"",
         "a bearer kind in other words"},
        {{"-t", "MaxiCode", "-v", "HALVEX", "--mode", "9"},
         2,
         0,
         0,
         "MaxiCode has no mode 9",
         "modes 2 to 6"},
        {{"-t", "LOGMARS", "-v", "HALVEX", "--eci", "4"},
         2,
         0,
         0,
         "LOGMARS carries no ECI",
         "bars carry no ECI"},
        {{"-t", "Code128", "-v", "HALVEX", "--dl-domain", "https://example.com"},
         2,
         0,
         0,
         "Code 128 takes no web address",
         "only GS1 Digital Link symbols"},
        {{"-t", "QR-Cod", "-v", "HALVEX"},
         2,
         0,
         0,
         "unknown barcode type 'QR-Cod'; did you mean QRCode?",
         "a close name is suggested"},
        {{"-t", "GS1-QRCode", "-v", "(17)251301"},
         1,
         0,
         0,
         "AI (17): 251301 is not a valid date",
         "month 13"},
    };
    TempFolder dir;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        const std::string file = dir / ("o" + std::to_string(i) + ".png");
        std::vector<std::string> args = {"render", "-o", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        const QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull());
        if (c.width) {
            EXPECT_EQ(picture.width(), c.width);
        }
        EXPECT_EQ(picture.height(), c.height);
    }
    // The level asked for is the level the symbol has, as zxing-cpp reads it.
    ASSERT_EQ(
        cli({"render", "-t", "QRCode", "-v", "HALVEX", "--ecc", "H", "--modul", "3", "-o", dir / "h.png"})
            .exitCode,
        0);
    const auto read = readBack(dir / "h.png", ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->errorLevel, "H");
}

// batch makes 2D symbols as render does, verifies them, and reports a row
// too long for its symbol by number.
TEST(MatrixCli, BatchWritesAndVerifiesEveryRow) {
    TempFolder dir;
    {
        std::ofstream list(dir / "urls.txt");
        list << "https://example.com/1\nhttps://example.com/Two\n"
             << std::string(3000, 'x') << "\nhttps://example.com/4\n";
    }
    const Outcome run = cli({"batch", "-t", "QRCode", "-i", dir / "urls.txt", "-o", dir / "out/{n}.png",
                             "--modul", "2", "--verify", "-j", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("3 written, 1 failed, 3 verified, 0 not verified"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("row 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("The value is too long for QR Code"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "out/3.png"));
    const auto read = readBack(dir / "out/2.png", ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "https://example.com/Two");
}
