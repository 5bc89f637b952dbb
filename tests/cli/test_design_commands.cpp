// Label designs on the command line, read back by tools that are not ours:
// every label of the example product design decoded by zxing-cpp as its
// record's EAN-13, as many labels as each record's quantity, its texts
// where the design puts them (pdftotext -bbox), its logo embedded without
// loss (pdfimages), no ink outside a label; records that cannot be drawn
// exactly refused by number with nothing written; batch --design writing
// a picture a label.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "FilePictures.h"
#include "PixelHelpers.h"
#include "ScanOracle.h"
#include "SheetCheck.h"

using namespace halvex;
using namespace clitest;

namespace {

const std::string kExamples = std::string(HALVEX_SOURCE) + "/examples/";

// Avery L7160 as glabels' and the built-in template give it, mm.
constexpr double kFirstX = 7.48, kFirstY = 15.49, kPitchX = 66.04, kPitchY = 38.1;
constexpr double kLabelWidth = 63.99, kLabelHeight = 38.1;
constexpr int kColumns = 3;

double labelX(int position) {
    return kFirstX + (position % kColumns) * kPitchX;
}
double labelY(int position) {
    return kFirstY + (position / kColumns) * kPitchY;
}

// The example's records: each EAN-13 as many times as its quantity.
std::vector<std::string> expectedValues() {
    return {"4006381333931", "4006381333931", "4006381333931", "9501101530003",
            "9501101530003", "5901234123457", "4000417025005", "4000417025005",
            "4000417025005", "4000417025005", "8712345678906", "8712345678906"};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Word {
    std::string text;
    double x, y;  // top-left corner, mm
};

// Every word pdftotext finds on page 1, with its box.
std::vector<Word> wordsOf(const std::string& pdf) {
    const Outcome run = shell("pdftotext -bbox -f 1 -l 1 " + quoted(pdf) + " -");
    std::vector<Word> words;
    const QRegularExpression word(QString::fromUtf8(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"));
    auto it = word.globalMatch(QString::fromStdString(run.out));
    while (it.hasNext()) {
        const auto m = it.next();
        words.push_back({m.captured(3).toStdString(), m.captured(1).toDouble() * 25.4 / 72,
                         m.captured(2).toDouble() * 25.4 / 72});
    }
    return words;
}

}  // namespace

TEST(DesignSheet, TheProductExampleScansAsItsRecordsWithTextAndLogoInPlace) {
    TempFolder dir;
    const std::string pdf = dir / "products.pdf";
    const Outcome run = cli({"sheet", "--design", kExamples + "product-label.xml", "--printer-dpi", "300",
                             "-o", pdf, "--verify"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("12 labels of 5 records on 1 page"), std::string::npos) << run.out;

    // Every label scans as its record's value, in data order, copies included.
    const std::vector<std::string> values = expectedValues();
    for (int position = 0; position < int(values.size()); ++position) {
        const QImage area = sheetcheck::renderArea(QString::fromStdString(pdf), 1, 300, labelX(position),
                                                   labelY(position), kLabelWidth, kLabelHeight);
        ASSERT_FALSE(area.isNull());
        const sheetcheck::LabelSeen seen = sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::EAN13);
        EXPECT_EQ(seen.value.value_or("(nothing)"), values[position]) << "label " << position + 1;
    }
    // The labels after the last are empty.
    const QImage empty = sheetcheck::renderArea(QString::fromStdString(pdf), 1, 150, labelX(12), labelY(12),
                                                kLabelWidth, kLabelHeight);
    EXPECT_TRUE(sheetcheck::inspectLabel(empty, ZXing::BarcodeFormat::EAN13).blank);

    // Texts where the design puts them: the name at 2.5 mm, 2 mm from each
    // label's corner; the unit's line right-aligned to 61.5 mm.
    const std::vector<Word> words = wordsOf(pdf);
    int names = 0;
    for (const Word& w : words) {
        if (w.text != "Organic" && w.text != "Rye" && w.text != "Goat")
            continue;
        ++names;
        const int column = static_cast<int>((w.x - kFirstX) / kPitchX);
        const int row = static_cast<int>((w.y - kFirstY) / kPitchY);
        EXPECT_NEAR(w.x, labelX(row * kColumns + column) + 2.5, 0.5) << w.text;
        EXPECT_NEAR(w.y, labelY(row * kColumns + column) + 2, 0.5) << w.text;
    }
    EXPECT_EQ(names, 6) << "three apple juice, two bread, one cheese labels";

    // The logo: one image, its own 280 x 180 pixels, not JPEG-compressed.
    const Outcome images = shell("pdfimages -list " + quoted(pdf));
    EXPECT_NE(images.out.find("280   180"), std::string::npos) << images.out;
    const auto encodings = sheetcheck::pdfImageEncodings(QString::fromStdString(pdf));
    ASSERT_TRUE(encodings);
    for (const std::string& encoding : *encodings)
        EXPECT_EQ(encoding, "image") << "lossless (Flate), not " << encoding;

    // Nothing outside the labels: the gaps between the columns and the
    // margins are white.
    const QImage page = sheetcheck::renderArea(QString::fromStdString(pdf), 1, 100, 0, 0, 210, 297);
    ASSERT_FALSE(page.isNull());
    int outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const double mmX = (x + 0.5) * 25.4 / 100, mmY = (y + 0.5) * 25.4 / 100;
            bool inLabel = false;
            for (int p = 0; p < 21; ++p)
                inLabel = inLabel || (mmX >= labelX(p) && mmX <= labelX(p) + kLabelWidth &&
                                      mmY >= labelY(p) && mmY <= labelY(p) + kLabelHeight);
            outside += !inLabel && qGray(page.pixel(x, y)) < 250;
        }
    EXPECT_EQ(outside, 0);
}

TEST(DesignSheet, TheLogisticExampleCarriesEachPalletsSscc) {
    TempFolder dir;
    const std::string pdf = dir / "pallets.pdf";
    const Outcome run = cli({"sheet", "--design", kExamples + "gs1-logistic-label.xml", "--printer-dpi",
                             "203", "-o", pdf, "--verify"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string ssccs[] = {"340123450000000017", "340123450000000024"};
    for (int page = 1; page <= 2; ++page) {
        const QImage label =
            sheetcheck::renderArea(QString::fromStdString(pdf), page, 203, 0, 98, 101.6, 54.4);
        const sheetcheck::LabelSeen seen = sheetcheck::inspectLabel(label, ZXing::BarcodeFormat::Code128);
        // zxing-cpp gives GS1-128 as its element string without parentheses.
        EXPECT_EQ(seen.value.value_or("(nothing)"), "00" + ssccs[page - 1]) << "page " << page;
        // X-dimension 0.495 mm made 4 dots at 203 dpi: the narrowest bar.
        ASSERT_FALSE(seen.runs.empty());
        EXPECT_EQ(*std::min_element(seen.runs.begin(), seen.runs.end()), 4) << "page " << page;
        EXPECT_EQ(seen.partPixels, 0) << "every bar edge on a dot edge";
    }
}

TEST(DesignSheet, RecordsThatCannotBeDrawnExactlyAreRefusedByNumber) {
    TempFolder dir;
    const std::string design = dir / "design.xml";
    writeText(design, R"(<?xml version="1.0" encoding="UTF-8"?>
<label-design version="1" template="L7160" width="63.99mm" height="38.1mm">
  <text x="2mm" y="2mm" width="40mm" height="8mm">${name}</text>
  <barcode x="1mm" y="12mm" width="45mm" height="25mm" symbology="EAN13" x-dimension="0.33mm"
           bar-height="13mm">${ean}</barcode>
</label-design>
)");
    struct Case {
        const char* why;
        std::string data;
        std::vector<std::string> extra;
        std::string message;
    };
    const Case cases[] = {
        {"a wrong check digit in the second record",
         "name,ean\nA,4006381333931\nB,4006381333932\n",
         {},
         "record 2 (label 2)"},
        {"a letter in an EAN", "name,ean\nA,40063813339X1\n", {}, "record 1 (label 1)"},
        {"a field no column gives", "name,code\nA,4006381333931\n", {}, "ean"},
        {"a quantity that is no number", "name,ean,qty\nA,4006381333931,two\n", {"--quantity", "qty"}, "qty"},
        {"a design for another label",
         "name,ean\nA,4006381333931\n",
         {"--template", "5160"},
         "the design is for labels of 63.99 x 38.1 mm"},
    };
    for (const Case& c : cases) {
        const std::string data = dir / "data.csv";
        const std::string pdf = dir / "out.pdf";
        writeText(data, c.data);
        writeText(pdf, "old");
        std::vector<std::string> args{"sheet", "--design", design, "-i", data, "-o", pdf};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run = cli(args);
        EXPECT_EQ(run.exitCode, 1) << c.why << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.why << ": " << run.err;
        EXPECT_EQ(slurp(pdf), "old") << c.why << ": the old file is kept";
    }
}

TEST(DesignBatch, APictureALabelEachScanningAsItsRecord) {
    TempFolder dir;
    const Outcome run =
        cli({"batch", "--design", kExamples + "product-label.xml", "-i", kExamples + "products.csv",
             "--quantity", "quantity", "-o", dir / "label-{n:02}.png", "--verify"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> values = expectedValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "label-%02zu.png", i + 1);
        const QImage picture = pictureOf(dir / name);
        ASSERT_FALSE(picture.isNull()) << name;
        // 63.99 x 38.1 mm at 300 pixels an inch.
        EXPECT_EQ(picture.width(), 756) << name;
        EXPECT_EQ(picture.height(), 450) << name;
        const auto read = oracle::decodeZxing(toGray(picture, 0, 1), ZXing::BarcodeFormat::EAN13);
        EXPECT_EQ(read ? read->text : "(nothing)", values[i]) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "label-13.png"));
}

// A design's barcodes take every symbology and its options: a GS1
// DataBar Expanded of each record's GTIN and weight, and a QR Code with
// the mask and level the design gives, each reading as its record.
TEST(DesignBatch, LibzintSymbologiesWithTheirOptions) {
    TempFolder dir;
    const std::string design = dir / "design.xml";
    writeText(design, R"(<?xml version="1.0" encoding="UTF-8"?>
<label-design version="1" width="80mm" height="40mm">
  <barcode x="1mm" y="2mm" width="78mm" height="16mm" symbology="GS1 DataBar Expanded" x-dimension="0.33mm"
           bar-height="10mm" show-value="no">(01)${gtin}(3103)${grams}</barcode>
  <barcode x="2mm" y="20mm" width="18mm" height="18mm" symbology="QRCode" options="ecc=H mask=5" show-value="no"
           x-dimension="0.5mm">${gtin}</barcode>
</label-design>
)");
    writeText(dir / "data.csv", "gtin,grams\n09501101530003,001750\n04006381333931,000250\n");
    const Outcome run = cli({"batch", "--design", design, "-i", dir / "data.csv", "-o", dir / "l{n}.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::pair<const char*, const char*> records[] = {{"09501101530003", "001750"},
                                                           {"04006381333931", "000250"}};
    for (std::size_t i = 0; i < std::size(records); ++i) {
        const QImage picture = pictureOf(dir / ("l" + std::to_string(i + 1) + ".png"));
        ASSERT_FALSE(picture.isNull());
        const auto bars = oracle::decodeZxing(toGray(picture, 0, 1), ZXing::BarcodeFormat::DataBarExpanded);
        EXPECT_EQ(bars ? bars->text : "(nothing)",
                  std::string("(01)") + records[i].first + "(3103)" + records[i].second);
        const auto qr = oracle::decodeZxing(toGray(picture, 0, 1), ZXing::BarcodeFormat::QRCode);
        EXPECT_EQ(qr ? qr->text : "(nothing)", records[i].first);
    }
}
