// halvex-barcode makes every symbology in every output format; where
// zxing-cpp reads the symbology, the PNG, the SVG and the PDF read back as
// what the symbol carries (pdftoppm rasters the PDF, Qt's SVG renderer the
// SVG).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "CliSupport.h"
#include "FilePictures.h"
#include "MatrixOracle.h"
#include "ScanOracle.h"
#include "Symbology.h"
#include "SymbologySamples.h"

using namespace halvex;
using namespace clitest;

TEST(EverySymbologyCli, EveryFormatAndReadBack) {
    TempFolder dir;
    for (const samples::Sample& sample : samples::kSamples) {
        const MatrixSymbologyInfo& info = matrixInfo(sample.symbology);
        SCOPED_TRACE(std::string(info.name) + " " + sample.value);
        const std::string carried = encodeMatrix(sample.symbology, sample.value).carried;
        for (const char* extension : {".png", ".bmp", ".jpg", ".svg", ".pdf"}) {
            const std::string file =
                dir / (std::string("s") + std::to_string(static_cast<int>(sample.symbology)) + extension);
            const Outcome run = cli(
                {"render", "-t", info.name, "-v", sample.value, "--modul", "4", "--quiet-zone", "-o", file});
            ASSERT_EQ(run.exitCode, 0) << extension << ": " << run.err;
            ASSERT_GT(std::filesystem::file_size(file), 0u) << extension;
            const bool readBack = std::string(extension) == ".png" || std::string(extension) == ".svg" ||
                                  std::string(extension) == ".pdf";
            if (!readBack || info.reader == ReaderFormat::None)
                continue;
            const QImage picture = pictureOf(file);
            ASSERT_FALSE(picture.isNull()) << extension;
            if (info.gs1 || sample.symbology == MatrixSymbology::MaxiCode) {
                // GS1 data as its bytes, the AIs in digits (zxing-cpp's text
                // shows DataBar Expanded's in parentheses); MaxiCode read as
                // the pure symbol it is.
                oracle::ZxingOptions options;
                options.pure = sample.symbology == MatrixSymbology::MaxiCode;
                const auto read = oracle::decodeZxingWith(toGray(picture, 20, 1),
                                                          oracle::zxingFormat(sample.symbology), options);
                ASSERT_TRUE(read) << extension << ": zxing-cpp reads nothing";
                // zxing-cpp 1.4 gives DataBar's GTIN without its AI, and DataBar
                // Expanded's data as the element string.
                const std::string expected = info.reader == ReaderFormat::DataBar ? carried.substr(2)
                                             : info.reader == ReaderFormat::DataBarExpanded ? sample.value
                                                                                            : carried;
                EXPECT_EQ(read->text, expected) << extension;
                continue;
            }
            const auto read =
                oracle::readMatrix(toGray(picture, 20, 1), oracle::zxingFormat(sample.symbology));
            ASSERT_TRUE(read) << extension << ": zxing-cpp reads nothing";
            // The reader here takes no add-on: the main number comes before it.
            const bool addOn = sample.value.find('+') != std::string::npos;
            EXPECT_EQ(read->text, addOn ? carried.substr(0, carried.find(' ')) : carried) << extension;
        }
        // --verify reads the picture back in memory as every reader of ours does.
        const Outcome verified = cli(
            {"render", "-t", info.name, "-v", sample.value, "--modul", "4", "--verify", "-o", dir / "v.png"});
        EXPECT_EQ(verified.exitCode, info.reader == ReaderFormat::None ? 3 : 0) << verified.err;
    }
}

// What a scanner reads of the symbologies that add to the value: their
// check digits, HIBC's '+' and check character, the GTIN's AI.
TEST(EverySymbologyCli, WhatAScannerReads) {
    const struct {
        const char* type;
        const char* value;
        const char* carried;
    } cases[] = {
        {"ISBN", "0-201-37962-7", "9780201379624"},
        {"ITF-14", "1540014128876", "15400141288763"},
        {"HIBC-128", "A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"ISSN", "0317-8471", "9770317847001"},
        {"EAN", "9780201379624+51000", "9780201379624 51000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto symbology = symbologyByName(c.type);
        ASSERT_TRUE(symbology && symbology->matrix());
        EXPECT_EQ(encodeMatrix(*symbology->matrix(), c.value).carried, c.carried);
    }
}

// Every symbology the zint tool lists is one `types` lists: its libzint
// name and its description lead to it.
TEST(EverySymbologyCli, EveryTypeTheZintToolLists) {
    const Outcome zint = shell("zint -t");
    ASSERT_EQ(zint.exitCode, 0) << zint.err;
    const Outcome types = cli({"types"});
    ASSERT_EQ(types.exitCode, 0);
    std::istringstream lines(zint.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Two columns a line: " 1 CODE11      Code 11                  74 CODABLOCKF     Codablock-F".
        for (const std::size_t column : {std::size_t(0), std::size_t(41)}) {
            if (line.size() <= column)
                continue;
            std::istringstream fields(line.substr(column, 41));
            int number = 0;
            std::string name;
            if (!(fields >> number >> name))
                continue;
            ++count;
            const auto symbology = symbologyByName(name);
            ASSERT_TRUE(symbology) << name;
            EXPECT_NE(types.out.find(std::string("  ") + symbology->name()), std::string::npos) << name;
        }
    }
    EXPECT_GE(count, 90) << "the zint tool's list as read";
}
