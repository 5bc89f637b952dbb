// The main window's long symbology list: every symbology libzint draws is an
// item after the first seventeen, grouped under headers; each makes a
// picture from a value a user would type, and zxing-cpp reads back those it
// reads; the filter box narrows the list by any name users know a
// symbology by; the options window shows only the chosen symbology's
// options and they reach the symbol; the settings keep a new row; the nine
// described items are as they were.

#include <gtest/gtest.h>

#include <QListView>
#include <QStandardItemModel>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BarCodeForm.h"
#include "BarcodeTypes.h"
#include "FakeDesktop.h"
#include "FormControls.h"
#include "FormTestSupport.h"
#include "MatrixOracle.h"
#include "QtTestApplication.h"
#include "SymbolOptionsForm.h"

using namespace halvex;

using formtest::control;

namespace {

using M = MatrixSymbology;

constexpr const char* SettingsFile = "HalvexBarcode.cfg";

// A value each symbology takes, as a user would type it.
const std::map<MatrixSymbology, std::string> SampleValues = {
    {M::Code11, "123-45"},
    {M::Iata2of5, "1234567"},
    {M::DataLogic2of5, "1234567"},
    {M::Itf14, "1540014128876"},
    {M::DpLeitcode, "2104532301120"},
    {M::DpIdentcode, "56310243031"},
    {M::Ean, "9780201379624+51000"},
    {M::UpcA, "72527273070+12"},
    {M::UpcE, "0123456+12"},
    {M::Isbn, "978-0-201-37962-4"},
    {M::Issn, "0317-8471"},
    {M::Ismn, "979-0-2306-7118-7"},
    {M::Telepen, "Halvex 1"},
    {M::TelepenNumeric, "466X33"},
    {M::UkPlessey, "12AB"},
    {M::Logmars, "ABC123"},
    {M::Code32, "12345678"},
    {M::Pzn, "1234562"},
    {M::Pharmacode, "1234"},
    {M::PharmacodeTwoTrack, "1234"},
    {M::ChannelCode, "123"},
    {M::Bc412, "AQ45670"},
    {M::Vin, "1M8GDM9AXKP042788"},
    {M::Dpd, "%000393206219912345678101040"},
    {M::Hibc128, "A123BJC5D6E71"},
    {M::Hibc39, "A123BJC5D6E71"},
    {M::KoreaPost, "123456"},
    {M::Flattermarken, "1234"},
    {M::DataBar, "(01)09501101530003"},
    {M::DataBarLimited, "(01)09501101530003"},
    {M::DataBarExpanded, "(01)09501101530003(3103)001750"},
    {M::Ean14, "1234567890123"},
    {M::Nve18, "(00)106141411234567897"},
    {M::EanComposite, "331234567890|(99)1234-abcd"},
    {M::Gs1_128Composite, "(01)09501101530003|(10)ABC123"},
    {M::DataBarComposite, "0950110153000|(11)991231"},
    {M::DataBarLimitedComposite, "0950110153000|(11)991231"},
    {M::DataBarExpandedComposite, "(01)09501101530003|(10)ABC"},
    {M::UpcAComposite, "12345678901|(99)1234-abcd"},
    {M::UpcEComposite, "0123456|(99)1234-abcd"},
    {M::DataBarStackedComposite, "0950110153000|(11)991231"},
    {M::DataBarStackedOmniComposite, "0950110153000|(11)991231"},
    {M::DataBarExpandedStackedComposite, "(01)09501101530003|(10)ABC"},
    {M::Gs1DigitalLinkQR, "(01)09501101530003(10)ABC123(17)270101"},
    {M::Gs1DigitalLinkDataMatrix, "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426"},
    {M::DataBarStacked, "0950110153000"},
    {M::DataBarStackedOmni, "0950110153000"},
    {M::DataBarExpandedStacked, "(01)09501101530003(3103)001750(10)ABC123"},
    {M::Code16K, "Halvex Code 16K"},
    {M::Code49, "HALVEX49"},
    {M::CodablockF, "Halvex Codablock-F"},
    {M::CompactPdf417, "Halvex compact PDF417"},
    {M::MicroPdf417, "Halvex"},
    {M::HibcCodablockF, "A123BJC5D6E71"},
    {M::HibcMicroPdf417, "A123BJC5D6E71"},
    {M::HibcPdf417, "A123BJC5D6E71"},
    {M::MicroQR, "01234567"},
    {M::RMQR, "Halvex rMQR"},
    {M::MaxiCode, "Halvex MaxiCode"},
    {M::DotCode, "Halvex DotCode"},
    {M::HanXin, "Halvex 汉信码"},
    {M::GridMatrix, "Halvex Grid"},
    {M::CodeOne, "Halvex Code One"},
    {M::UpnQR, "UPNQR čšž"},
    {M::Ultracode, "Halvex"},
    {M::AztecRunes, "25"},
    {M::HibcDataMatrix, "A123BJC5D6E71"},
    {M::HibcQR, "A123BJC5D6E71"},
    {M::HibcAztec, "A123BJC5D6E71"},
    {M::IntelligentMail, "01234567094987654321"},
    {M::Planet, "01234567890"},
    {M::CepNet, "12345678"},
    {M::RoyalMail, "SN34RD1A"},
    {M::Mailmark, "11210012341234567AB19XY1A"},
    {M::Kix, "2500GG30250"},
    {M::AusPost, "12345678"},
    {M::AusReplyPaid, "12345678"},
    {M::AusRouting, "12345678"},
    {M::AusRedirect, "12345678"},
    {M::JapanPost, "15400233-16-4-205"},
    {M::Daft, "DAFTFDATFDATFDAT"},
    {M::Fim, "A"},
};

// Symbols a scanner reads only from modules of more than a pixel or two:
// the height, in millimetres, a user gives them.
const std::map<MatrixSymbology, int> TallerSymbols = {
    {M::Gs1DigitalLinkDataMatrix, 40},  // a web address of 60 characters
    {M::MaxiCode, 50},                  // hexagons of 4 pixels
};

int rowOf(Symbology symbology) {
    for (std::size_t row = 0; row < BarcodeTypeOfIndex.size(); ++row)
        if (BarcodeTypeOfIndex[row].Type == symbology)
            return int(row);
    return -1;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SymbologyListTest : public formtest::WindowTest {
protected:
    static QComboBox* typeList(TBarCodeForm& form) { return control<QComboBox>(form, "type"); }

    // As a user does it: picks the item (which runs typeChange), types the
    // value and presses Preview.
    static void pickAndPreview(TBarCodeForm& form, int row, const std::string& value) {
        const int position = listPositionOfRow(row);
        typeList(form)->setCurrentIndex(position);
        emit typeList(form)->activated(position);
        form.setValueText(value);
        form.previewButtonClick();
    }

    // The items the list's drop-down shows, in order.
    static std::vector<std::string> shownItems(TBarCodeForm& form) {
        auto* view = qobject_cast<QListView*>(typeList(form)->view());
        std::vector<std::string> shown;
        for (int at = 0; at < typeList(form)->count(); ++at)
            if (!view->isRowHidden(at))
                shown.push_back(typeList(form)->itemText(at).toStdString());
        return shown;
    }

    static TSymbolOptionsForm& optionsWindow(TBarCodeForm& form) {
        return *control<TSymbolOptionsForm>(form, "SymbolOptionsForm");
    }
    // Whether the options window, opened, shows the named control.
    static bool optionShown(TBarCodeForm& form, const char* name) {
        return control<QWidget>(form, name)->isVisibleTo(&optionsWindow(form));
    }
};

}  // namespace

// Every symbology beyond the first seventeen rows is a row, once; each
// makes a picture from its sample value with no message; a symbology
// zxing-cpp reads is said to scan, any other to be beyond the check.
TEST_F(SymbologyListTest, EveryNewSymbologyMakesAPictureAndScansWhereAReaderReadsIt) {
    std::set<MatrixSymbology> listed;
    for (std::size_t row = 0; row < BarcodeTypeOfIndex.size(); ++row) {
        if (const auto matrix = BarcodeTypeOfIndex[row].Type.matrix()) {
            EXPECT_TRUE(listed.insert(*matrix).second) << matrixInfo(*matrix).name << " listed twice";
        }
    }
    EXPECT_EQ(listed.size(), std::size_t(MatrixSymbologyCount)) << "every libzint symbology has a row";

    TBarCodeForm form(desktop);
    for (int row = FirstRowsCount; row < int(BarcodeTypeOfIndex.size()); ++row) {
        const MatrixSymbology symbology = *BarcodeTypeOfIndex[std::size_t(row)].Type.matrix();
        const MatrixSymbologyInfo& info = matrixInfo(symbology);
        SCOPED_TRACE(info.name);
        const auto sample = SampleValues.find(symbology);
        ASSERT_NE(sample, SampleValues.end()) << "no sample value";
        const QImage before = form.Picture();
        const auto taller = TallerSymbols.find(symbology);
        form.setHeightText(std::to_string(taller == TallerSymbols.end() ? 20 : taller->second));
        pickAndPreview(form, row, sample->second);
        ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
        ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
        EXPECT_EQ(typeList(form)->currentText().toStdString(), info.displayName);
        ASSERT_TRUE(form.PictureInputsUsed());
        EXPECT_EQ(form.PictureInputsUsed()->symbology, Symbology(symbology));
        EXPECT_EQ(form.PictureInputsUsed()->value, sample->second) << "the value as typed";
        EXPECT_NE(form.Picture(), before);
        const std::string line = control<QLabel>(form, "scanResult")->text().toStdString();
        const ScanOutcome expected =
            info.reader != ReaderFormat::None ? ScanOutcome::Scans : ScanOutcome::CannotBeChecked;
        EXPECT_EQ(form.ScanCheck().outcome, expected) << line;
    }
}

// The first seventeen items are where they were, each at its own row; the
// others follow under a header for each group, headers that cannot be
// chosen; the settings' index is the row, wherever the item stands.
TEST_F(SymbologyListTest, NewItemsFollowUnderGroupHeadersThatCannotBeChosen) {
    TBarCodeForm form(desktop);
    QComboBox* list = typeList(form);
    ASSERT_EQ(list->count(), int(typeListEntries().size()));
    for (int at = 0; at < FirstRowsCount; ++at) {
        EXPECT_EQ(rowOfListPosition(at), at);
        EXPECT_EQ(list->itemText(at).toStdString(), BarcodeTypeOfIndex[std::size_t(at)].ItemText);
    }
    EXPECT_EQ(list->itemText(FirstRowsCount), "Linear");
    const auto* model = qobject_cast<QStandardItemModel*>(list->model());
    std::vector<std::string> headers;
    for (int at = FirstRowsCount; at < list->count(); ++at) {
        const int row = rowOfListPosition(at);
        if (row < 0) {
            headers.push_back(list->itemText(at).toStdString());
            EXPECT_FALSE(model->item(at)->isEnabled()) << headers.back();
            EXPECT_FALSE(model->item(at)->isSelectable()) << headers.back();
            continue;
        }
        EXPECT_EQ(listPositionOfRow(row), at);
        const MatrixSymbology symbology = *BarcodeTypeOfIndex[std::size_t(row)].Type.matrix();
        EXPECT_EQ(list->itemText(at).toStdString(), matrixInfo(symbology).displayName);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"Linear", "2D", "GS1", "Postal", "Stacked"}));

    // Royal Mail stands under Postal: the settings see its row.
    const int royalMail = rowOf(MatrixSymbology::RoyalMail);
    form.setTypeIndex(royalMail);
    EXPECT_EQ(list->currentText(), "Royal Mail 4-State Customer Code");
    EXPECT_EQ(form.typeIndex(), royalMail);
    EXPECT_NE(list->currentIndex(), royalMail) << "the place in the list is not the row";
    // A header chosen by a program is no symbology, as no selection is not.
    list->setCurrentIndex(FirstRowsCount);
    EXPECT_EQ(form.typeIndex(), -1);
    form.setTypeIndex(int(BarcodeTypeOfIndex.size()));
    EXPECT_EQ(list->currentIndex(), -1) << "one past the table";
}

// The filter box narrows the list by the item's text, the command line's
// name and the other names, in any case, as the command line's forgiving
// names do; Enter picks the first item found.
TEST_F(SymbologyListTest, TheFilterFindsBySomePartOfAnyName) {
    struct Case {
        const char* typed;
        std::vector<std::string> shownInclude;
        std::vector<std::string> shownExclude;
        const char* picked;  // by Enter
        const char* why;
    } cases[] = {
        {"itf",
         {"Code 25", "ITF-14", "Linear"},
         {"QR Code", "Postal", "Code 128B"},
         "ITF-14",
         "ITF-14 by its name, Code 25 by its other name ITF; Enter takes the item that begins so"},
        {"royal",
         {"Royal Mail 4-State Customer Code", "Royal Mail Mailmark", "Postal"},
         {"Linear", "2D", "ITF-14"},
         "Royal Mail 4-State Customer Code",
         "both Royal Mail items, under their header only"},
        {"ROYAL MAIL",
         {"Royal Mail 4-State Customer Code"},
         {},
         "Royal Mail 4-State Customer Code",
         "case and spaces do not count"},
        {"rm4scc",
         {"Royal Mail 4-State Customer Code"},
         {"Royal Mail Mailmark"},
         "Royal Mail 4-State Customer Code",
         "an alias"},
        {"gs1datamatrix",
         {"GS1 Data Matrix"},
         {"Data Matrix", "GS1 Digital Link Data Matrix"},
         "GS1 Data Matrix",
         "a command-line name with its '-' left out"},
        {"Interleaved", {"Code 25"}, {"ITF-14"}, "Code 25", "an engine symbology's standard name"},
        {"",
         {"Code 128B", "Linear", "USPS Facing Identification Mark"},
         {},
         "Code 128B",
         "empty: everything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDesktop local;
        TBarCodeForm form(local);
        control<QLineEdit>(form, "typeFilter")->setText(QString::fromUtf8(c.typed));
        const std::vector<std::string> shown = shownItems(form);
        auto has = [&shown](const std::string& item) {
            return std::find(shown.begin(), shown.end(), item) != shown.end();
        };
        for (const std::string& item : c.shownInclude)
            EXPECT_TRUE(has(item)) << item;
        for (const std::string& item : c.shownExclude)
            EXPECT_FALSE(has(item)) << item;
        emit control<QLineEdit>(form, "typeFilter")->returnPressed();
        EXPECT_EQ(typeList(form)->currentText().toStdString(), c.picked);
        EXPECT_TRUE(local.messages.empty());
    }

    // What the filter hides is out of the keys' reach too; cleared, all is back.
    TBarCodeForm form(desktop);
    control<QLineEdit>(form, "typeFilter")->setText("royal");
    const auto* model = qobject_cast<QStandardItemModel*>(typeList(form)->model());
    EXPECT_FALSE(model->item(0)->isEnabled());
    control<QLineEdit>(form, "typeFilter")->clear();
    EXPECT_TRUE(model->item(0)->isEnabled());
    EXPECT_EQ(int(shownItems(form).size()), typeList(form)->count());
    emit control<QLineEdit>(form, "typeFilter")->returnPressed();
    control<QLineEdit>(form, "typeFilter")->setText("no such symbology");
    EXPECT_TRUE(shownItems(form).empty());
    const int before = typeList(form)->currentIndex();
    emit control<QLineEdit>(form, "typeFilter")->returnPressed();
    EXPECT_EQ(typeList(form)->currentIndex(), before) << "nothing found, nothing picked";
}

// The options window shows what the chosen symbology has and nothing
// else; the button is there only when there is something to choose.
TEST_F(SymbologyListTest, TheOptionsShownAreTheSymbologysOwn) {
    struct Case {
        Symbology symbology;
        std::vector<const char*> shown;
        bool button;
        const char* why;
    } cases[] = {
        {MatrixSymbology::QRCode,
         {"eccList", "sizeList", "maskList", "eciList"},
         true,
         "QR Code: level, version, mask, ECI"},
        {MatrixSymbology::Itf14, {"bearerList"}, true, "ITF-14: its bearer bars only"},
        {MatrixSymbology::MaxiCode, {"modeList", "eciList"}, true, "MaxiCode: its mode and ECI"},
        {MatrixSymbology::Logmars, {"checkDigit"}, true, "LOGMARS: its optional check digit"},
        {MatrixSymbology::Gs1DigitalLinkQR,
         {"eccList", "sizeList", "maskList", "domain"},
         true,
         "a Digital Link: the web address it starts with"},
        {MatrixSymbology::DataMatrix, {"sizeList", "eciList"}, true, "Data Matrix: its size sets its level"},
        {MatrixSymbology::Code128, {"noOptionsLabel"}, false, "libzint's Code 128: nothing to choose"},
        {bcCode128B, {"noOptionsLabel"}, false, "the engine's Code 128B: nothing to choose"},
    };
    const char* const all[] = {"eccList",    "sizeList",   "maskList", "eciList",       "modeList",
                               "bearerList", "checkDigit", "domain",   "noOptionsLabel"};
    TBarCodeForm form(desktop);
    control<QPushButton>(form, "optionsButton")->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        form.setTypeIndex(rowOf(c.symbology));
        EXPECT_EQ(control<QPushButton>(form, "optionsButton")->isEnabled(), c.button);
        for (const char* name : all) {
            const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [name](const char* s) {
                                      return std::string(s) == name;
                                  }) != c.shown.end();
            EXPECT_EQ(optionShown(form, name), expected) << name;
        }
    }
}

// Choices made in the options window reach the symbol: a QR Code mask and
// version, ITF-14 without bearer bars, a Digital Link's own web address; a
// symbology's choices stay with it; a choice the value does not fit is a
// message and the picture stays.
TEST_F(SymbologyListTest, ChosenOptionsReachTheSymbol) {
    TBarCodeForm form(desktop);
    const int qr = rowOf(MatrixSymbology::QRCode);
    pickAndPreview(form, qr, "Halvex");
    const QImage automatic = form.Picture();
    control<QComboBox>(form, "maskList")->setCurrentText("3");
    control<QComboBox>(form, "sizeList")->setCurrentText("5");
    control<QComboBox>(form, "eccList")->setCurrentText("H");
    form.previewButtonClick();
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    MatrixOptions expected;
    expected.mask = 3;
    expected.size = 4;  // version 5, the fifth size
    expected.errorCorrection = 3;
    EXPECT_EQ(form.PictureInputsUsed()->matrixOptions, expected);
    EXPECT_NE(form.Picture(), automatic);
    EXPECT_EQ(form.ScanCheck().outcome, ScanOutcome::Scans);
    // Version 5 is 37 modules a side: the symbol is a whole multiple of it.
    const QImage picture = form.Picture();
    const auto read = oracle::readMatrix(toGray(picture, 20, 2), ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "Halvex");

    // Away to Data Matrix and back: QR Code's choices are kept.
    pickAndPreview(form, rowOf(MatrixSymbology::DataMatrix), "Halvex");
    EXPECT_EQ(form.PictureInputsUsed()->matrixOptions, MatrixOptions{});
    pickAndPreview(form, qr, "Halvex");
    EXPECT_EQ(form.PictureInputsUsed()->matrixOptions, expected);

    // Version 1 at level H holds 7 bytes: a longer value is refused.
    control<QComboBox>(form, "sizeList")->setCurrentText("1");
    const QImage kept = form.Picture();
    form.setValueText("Halvex Rarovuv");
    form.previewButtonClick();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.messages.front().find("too long"), std::string::npos) << desktop.messages.front();
    EXPECT_EQ(form.Picture(), kept);
    desktop.messages.clear();

    // ITF-14 without its frame: a different picture that still scans.
    pickAndPreview(form, rowOf(MatrixSymbology::Itf14), "1540014128876");
    const QImage framed = form.Picture();
    control<QComboBox>(form, "bearerList")->setCurrentIndex(2);
    form.previewButtonClick();
    EXPECT_EQ(form.PictureInputsUsed()->matrixOptions.bearer, Bearer::None);
    EXPECT_NE(form.Picture(), framed);
    EXPECT_EQ(form.ScanCheck().outcome, ScanOutcome::Scans);

    // A Digital Link made from an element string starts with the address given.
    control<QComboBox>(form, "bearerList")->setCurrentIndex(0);
    pickAndPreview(form, rowOf(MatrixSymbology::Gs1DigitalLinkQR), "(01)09501101530003(10)ABC123");
    control<QLineEdit>(form, "domain")->setText("https://example.com");
    form.previewButtonClick();
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    const auto link = oracle::readMatrix(toGray(form.Picture(), 20, 2), ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text, "https://example.com/01/09501101530003/10/ABC123");
    EXPECT_EQ(form.ScanCheck().outcome, ScanOutcome::Scans);
}

// A new row goes into the settings file as its row index and comes back
// after a restart, wherever the list shows it.
TEST_F(SymbologyListTest, ANewRowOutlivesTheWindow) {
    const int royalMail = rowOf(MatrixSymbology::RoyalMail);
    ASSERT_GE(royalMail, FirstRowsCount);
    {
        TBarCodeForm form(desktop);
        pickAndPreview(form, royalMail, "SN34RD1A");
        ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
        form.close();
    }
    const std::string file = fileBytes(dir / SettingsFile);
    ASSERT_EQ(file.size(), 540u);
    EXPECT_EQ(file.substr(0, 2), std::string({char(royalMail & 0xFF), char(royalMail >> 8)}));
    EXPECT_EQ(file.substr(8, 9), std::string("SN34RD1A\0", 9));
    FakeDesktop again;
    TBarCodeForm restarted(again);
    EXPECT_EQ(typeList(restarted)->currentText(), "Royal Mail 4-State Customer Code");
    EXPECT_EQ(restarted.typeIndex(), royalMail);
    ASSERT_TRUE(restarted.PictureInputsUsed());
    EXPECT_EQ(restarted.PictureInputsUsed()->symbology, Symbology(MatrixSymbology::RoyalMail));
    EXPECT_TRUE(again.messages.empty());

    // The last row, written by hand, is read as that row.
    const int last = int(BarcodeTypeOfIndex.size()) - 1;
    writeFile(dir / SettingsFile, formtest::settingsFile(std::int16_t(last), 20, "A", true));
    FakeDesktop third;
    TBarCodeForm lastRow(third);
    EXPECT_EQ(lastRow.typeIndex(), last);
    EXPECT_EQ(typeList(lastRow)->currentText(), "USPS Facing Identification Mark");
}
