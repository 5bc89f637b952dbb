// The main window with the 2D and GS1 items, headless with a scripted
// desktop: a user picks QR Code, types a web address, previews, saves,
// copies and prints, and each result is read back by readers that are not
// ours (zxing-cpp, zbar, poppler's pdftoppm); faults are message boxes;
// the list's rules for the new items; a replaced check digit is told.

#include <gtest/gtest.h>

#include <QPointer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../printing/PrintTestSupport.h"
#include "BarCodeForm.h"
#include "BarcodeTypes.h"
#include "FakeDesktop.h"
#include "FormControls.h"
#include "FormTestSupport.h"
#include "GmPrinter.h"
#include "MatrixOracle.h"
#include "PrintPreviewForm.h"
#include "QtTestApplication.h"

using namespace halvex;

using formtest::control;

namespace fs = std::filesystem;

namespace {

constexpr int QrCodeRow = 9;
constexpr int Gs1_128Row = 13;
constexpr const char* SettingsFile = "HalvexBarcode.cfg";
const std::string WebAddress = "https://example.com/Halvex?Item=42&lang=DE";

class MatrixFormTest : public formtest::WindowTest {
protected:
    // As a user does it: picks the item from the list (which runs
    // typeChange), types the value and presses Preview.
    static void pickTypeAndPreview(TBarCodeForm& form, int row, const std::string& value) {
        control<QComboBox>(form, "type")->setCurrentIndex(row);
        emit control<QComboBox>(form, "type")->activated(row);
        form.setValueText(value);
        form.previewButtonClick();
    }
};

std::optional<std::string> qrReads(const QImage& picture) {
    const auto read = oracle::readMatrix(toGray(picture, 20, 2), ZXing::BarcodeFormat::QRCode);
    if (!read)
        return std::nullopt;
    return read->text;
}

}  // namespace

TEST_F(MatrixFormTest, QrCodeWithAWebAddressPreviewsSavesCopiesAndPrints) {
    TBarCodeForm form(desktop);
    pickTypeAndPreview(form, QrCodeRow, WebAddress);
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();

    // The symbol takes the 20 mm (56 pixels) of the height box in whole
    // pixels a module, the value under it in the 10-point font of the item.
    const QImage picture = form.Picture();
    EXPECT_EQ(form.font(SettingsFont::Value).Size(), 10);
    const int side = picture.height() - 2 * 10;
    EXPECT_EQ(qrReads(picture), WebAddress);
    const auto zbar = oracle::decodeZbar(toGray(picture, 20, 2));
    ASSERT_TRUE(zbar);
    EXPECT_EQ(zbar->text, WebAddress);
    EXPECT_EQ(control<QLabel>(form, "scanResult")->text().toStdString(),
              "Scans: a scanner reads " + WebAddress + ".");
    const QRect symbol = printtest::darkBox(picture, QRect(0, 0, picture.width(), side));
    EXPECT_EQ(symbol.height(), side) << "finder patterns in the corners";
    EXPECT_EQ(symbol.width(), side);
    EXPECT_LE(side, 56);
    // Had one more pixel a module fitted, the symbol would be taller than
    // half the height: n (p + 1) > 56 with p = side / n gives side > 28.
    EXPECT_GT(side, 28) << "the largest whole module that fits";

    // Save as bitmap and as JPEG: both read back.
    for (const char* name : {"web.bmp", "web.jpg"}) {
        SCOPED_TRACE(name);
        desktop.saveAnswers = {(dir / name).string()};
        control<QPushButton>(form, "saveButton")->click();
        const QImage saved(QString::fromStdString((dir / name).string()));
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(qrReads(saved), WebAddress);
    }

    // Copy composes anew and puts the picture on the clipboard.
    control<QPushButton>(form, "copyButton")->click();
    ASSERT_EQ(desktop.clipboardImages.size(), 1u);
    EXPECT_EQ(qrReads(desktop.clipboardImages.back()), WebAddress);

    // Print to PDF: the page holds the symbol as shapes, 100 mm from the
    // corner, and it reads back from the page.
    const fs::path pdf = dir / "web.pdf";
    desktop.saveAnswers = {pdf.string()};
    desktop.whileModal = [&](QDialog& window) {
        auto& preview = dynamic_cast<TPrintPreviewForm&>(window);
        window.show();
        preview.printer->setCurrentIndex(preview.printer->findText(TGmPrinter::PdfPrinterName()));
        preview.printButton->click();
    };
    control<QPushButton>(form, "printButton")->click();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    const QImage page = printtest::pdfPageImage(QString::fromStdString(pdf.string()), 1, 300);
    ASSERT_FALSE(page.isNull());
    const QRect printed = printtest::darkBox(page, QRect(0, 0, page.width(), page.height() * 8 / 10));
    const QRect ink = printtest::darkBox(picture, picture.rect());
    EXPECT_NEAR(printed.left(), (100 / 25.4 + ink.left() / 96.0) * 300, 2);
    EXPECT_NEAR(printed.top(), (100 / 25.4 + ink.top() / 96.0) * 300, 2);
    EXPECT_NEAR(printed.width(), ink.width() * 300 / 96.0, 3) << "the picture's natural size";
    const QImage area = page.copy(printed.adjusted(-40, -40, 40, 40));
    EXPECT_EQ(qrReads(area), WebAddress);
    // Shapes, not an image for the PDF writer to resample or pack as JPEG:
    // pdfimages lists no image (its two header lines only).
    const auto images = printtest::run(QStringLiteral("pdfimages"),
                                       {QStringLiteral("-list"), QString::fromStdString(pdf.string())});
    ASSERT_TRUE(images.has_value());
    EXPECT_EQ(images->trimmed().count(QLatin1Char('\n')), 1) << images->toStdString();

    // The choice and the value, as typed, outlive the window.
    desktop.whileModal = nullptr;
    form.close();
    const std::string file = [&] {
        std::ifstream in(dir / SettingsFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_EQ(file.size(), 540u);
    EXPECT_EQ(file.substr(0, 2), std::string("\x09\x00", 2)) << "item index 9";
    EXPECT_EQ(file.substr(8, WebAddress.size()), WebAddress) << "the case kept";
    TBarCodeForm again(desktop);
    EXPECT_EQ(control<QComboBox>(again, "type")->currentText(), "QR Code");
    EXPECT_EQ(qrReads(again.Picture()), WebAddress);
}

// The new items come after "Code 128C", so that a settings file's index
// keeps its meaning; they keep the value's case and take no digit check.
TEST_F(MatrixFormTest, TheNewItemsFollowTheFirstNineAndTakeAnyValue) {
    TBarCodeForm form(desktop);
    const std::vector<std::string> items = {
        "Code 128B", "EAN128",  "Code 39",         "Code 93",     "Code 25",     "EAN13",
        "EAN8",      "UPC_A",   "Code 128C",       "QR Code",     "Data Matrix", "PDF417",
        "Aztec",     "GS1-128", "GS1 Data Matrix", "GS1 QR Code", "Code128"};
    // (Every other symbology follows them: see test_symbology_list.cpp.)
    ASSERT_GT(control<QComboBox>(form, "type")->count(), int(items.size()));
    for (int i = 0; i < int(items.size()); ++i)
        EXPECT_EQ(control<QComboBox>(form, "type")->itemText(i).toStdString(), items[std::size_t(i)]);

    struct Case {
        int row;
        const char* value;
        ZXing::BarcodeFormat format;
        int points;
    } cases[] = {
        {9, "Mixed Case 12a", ZXing::BarcodeFormat::QRCode, 10},
        {10, "Mixed Case 12a", ZXing::BarcodeFormat::DataMatrix, 10},
        {11, "Mixed Case 12a", ZXing::BarcodeFormat::PDF417, 10},
        {12, "Mixed Case 12a", ZXing::BarcodeFormat::Aztec, 10},
        {13, "(01)09501101530003(10)Lot-a1", ZXing::BarcodeFormat::Code128, 8},
        {14, "(01)09501101530003(10)Lot-a1", ZXing::BarcodeFormat::DataMatrix, 8},
        {15, "(01)09501101530003(10)Lot-a1", ZXing::BarcodeFormat::QRCode, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(items[std::size_t(c.row)]);
        pickTypeAndPreview(form, c.row, c.value);
        EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front();
        EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.front();
        EXPECT_EQ(control<QLineEdit>(form, "value")->text().toStdString(), c.value);
        EXPECT_EQ(form.font(SettingsFont::Value).Size(), c.points);
        EXPECT_EQ(settingsText(form.Settings().ValueText), c.value) << "gathered as typed";
        const auto read = oracle::readMatrix(toGray(form.Picture(), 20, 2), c.format);
        ASSERT_TRUE(read) << "zxing-cpp reads nothing";
        const bool gs1 = c.row >= Gs1_128Row;
        EXPECT_EQ(read->text, gs1 ? "010950110153000310Lot-a1" : c.value);
        EXPECT_EQ(form.ScanCheck().outcome, ScanOutcome::Scans)
            << control<QLabel>(form, "scanResult")->text().toStdString();
    }
}

// A GS1 fault or a value too long for the symbol is the user's to mend: a
// message box with the encoder's words; the value stays and so does the
// last picture.
TEST_F(MatrixFormTest, FaultsAreMessageBoxesAndKeepThePicture) {
    struct Case {
        int row;
        std::string value;
        const char* message;
    } cases[] = {
        {Gs1_128Row, "(01)09501101530004(17)250101", "AI (01): check digit should be 3"},
        {15, "(17)250230", "AI (17): 250230 is not a valid date"},
        {Gs1_128Row, "(01)09501101530003(21)12345678901234567890(10)ABCDEFGHIJ",
         "The value is too long for GS1-128: 50 characters of data, at most 48"},
        {QrCodeRow, std::string(7090, '1'),
         "The value is too long for QR Code: 7090 bytes; no QR Code symbol holds more than 7089 digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FakeDesktop local;
        TBarCodeForm form(local);
        const QImage before = form.Picture();
        pickTypeAndPreview(form, c.row, c.value);
        EXPECT_EQ(local.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(local.errors.empty());
        EXPECT_EQ(control<QLineEdit>(form, "value")->text().toStdString(), c.value);
        EXPECT_EQ(form.Picture(), before);
    }
}

// Text in any language, typed into the boxes: the symbol carries it (Latin-1
// text without an ECI, other text under the UTF-8 ECI) and reads back as
// typed, the lines are drawn as typed, the scan line says so, and the
// settings file gives it all back after a restart.
TEST_F(MatrixFormTest, TextInAnyLanguageIsCarriedDrawnAndKeptAsTyped) {
    const struct {
        int row;
        std::string value;
        ZXing::BarcodeFormat format;
        bool eci;
        const char* why;
    } cases[] = {
        {QrCodeRow, "Склад №4 — 120 €", ZXing::BarcodeFormat::QRCode, true, "Cyrillic, № and €"},
        {10, "点茗", ZXing::BarcodeFormat::DataMatrix, true, "CJK"},
        {11, "Γειά σου", ZXing::BarcodeFormat::PDF417, true, "Greek"},
        {12, "Grüße", ZXing::BarcodeFormat::Aztec, false, "Latin-1 text: its bytes, no ECI"},
    };
    const std::string line1 = "Café crème", line2 = "€ 1.29 — 点茗";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        {
            FakeDesktop local;
            TBarCodeForm form(local);
            form.setLine1Text(line1);
            form.setLine2Text(line2);
            pickTypeAndPreview(form, c.row, c.value);
            ASSERT_TRUE(local.messages.empty()) << local.messages.front();
            ASSERT_TRUE(local.errors.empty()) << local.errors.front();
            std::vector<DisplayText> drawn;
            for (const DisplayItem& item : form.Drawing().items)
                if (const auto* text = std::get_if<DisplayText>(&item))
                    drawn.push_back(*text);
            ASSERT_EQ(drawn.size(), 3u);
            EXPECT_EQ(drawn[0].text, c.value);
            EXPECT_EQ(drawn[1].text, line1);
            EXPECT_EQ(drawn[2].text, line2);
            // The symbol alone, above the texts: readers take a Data Matrix
            // with three lines of text close under it for something else.
            const QImage symbol = form.Picture().copy(0, 0, form.Picture().width(), drawn[0].y);
            const auto read = oracle::readMatrix(toGray(symbol, 20, 2), c.format);
            ASSERT_TRUE(read) << "zxing-cpp reads nothing";
            EXPECT_EQ(read->text, c.value);
            EXPECT_EQ(read->eci, c.eci);
            // (Then, for a narrow symbol, that the lines are cut off.)
            if (c.format != ZXing::BarcodeFormat::DataMatrix) {
                EXPECT_TRUE(
                    control<QLabel>(form, "scanResult")
                        ->text()
                        .startsWith(QString::fromStdString("Scans: a scanner reads " + c.value + ".")))
                    << control<QLabel>(form, "scanResult")->text().toStdString();
            }
            form.close();
        }
        FakeDesktop again;
        TBarCodeForm restarted(again);
        EXPECT_EQ(control<QLineEdit>(restarted, "value")->text(), QString::fromStdString(c.value));
        EXPECT_EQ(control<QLineEdit>(restarted, "line1")->text(), QString::fromStdString(line1));
        EXPECT_EQ(control<QLineEdit>(restarted, "line2")->text(), QString::fromStdString(line2));
        fs::remove(SettingsFile);
    }
}

// A row of bars carries Latin-1 only: a character beyond it is refused
// with its name and place, and the last picture stays.
TEST_F(MatrixFormTest, ACharacterARowOfBarsCannotCarryIsRefused) {
    FakeDesktop local;
    TBarCodeForm form(local);
    const QImage before = form.Picture();
    pickTypeAndPreview(form, 0, "Caf€");
    EXPECT_EQ(local.errors,
              std::vector<std::string>{
                  "Code128B cannot encode '€' (character 4): only characters of Latin-1 go "
                  "into a linear symbol; QR Code, Data Matrix, Aztec and PDF417 take any text"});
    EXPECT_EQ(form.Picture(), before);
    // é is a Latin-1 character: the value under the bars shows it as typed.
    pickTypeAndPreview(form, 0, "Café");
    ASSERT_EQ(local.errors.size(), 1u);
    const auto* value = std::get_if<DisplayText>(&form.Drawing().items.back());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "Café");
    EXPECT_EQ(control<QLabel>(form, "scanResult")->text().toStdString(),
              "Scans as Caf , not as Café: é is not in the code set and is drawn as a space.");
}

// Where the completion replaces a check digit the user typed, the line
// under the picture says so.
TEST_F(MatrixFormTest, AReplacedCheckDigitIsToldOnTheScanLine) {
    TBarCodeForm form(desktop);
    pickTypeAndPreview(form, 5, "4006381333932");
    EXPECT_EQ(form.Barcode().Text(), "4006381333931");
    EXPECT_EQ(control<QLabel>(form, "scanResult")->text().toStdString(),
              "Scans: a scanner reads 4006381333931 (the check digit 2 you typed was replaced by 1).");
}
