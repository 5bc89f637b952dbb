// The print preview window's labels, headless with a scripted desktop: a
// template chosen in its label bar fills the preview with label pages that
// Print sends to the printer (here "Print to PDF", read back with poppler
// and zxing-cpp); refusals go back to the single picture; the Labels and
// calibration dialogs; the template finder; the bar's own section in the
// language file.

#include "CalibrationForm.h"
#include "LabelLayoutBar.h"
#include "LabelsForm.h"
#include "OwnFolderTest.h"
#include "PrintPreviewForm.h"
#include "PrintTestSupport.h"
#include "TemplateFinderForm.h"

#include "../support/FakeDesktop.h"
#include "../support/SheetCheck.h"
#include "../support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace halvex;

namespace {

namespace fs = std::filesystem;

// Each test opens its preview windows with the temporary folder current, so the language,
// calibration and template files are read and written there.
class LabelLayoutTest : public OwnFolderTest {
protected:
    // heightMM defaults to 20 mm. The refusal test passes 60 so that the symbol outgrows a 21.2 mm
    // label.
    static PictureInputs picture(TBarcodeType symbology, const std::string& value, int heightMM = 20) {
        PictureInputs inputs;
        inputs.symbology = symbology;
        inputs.value = value;
        inputs.heightMM = heightMM;
        inputs.valueFont.Name = "Liberation Sans";
        return inputs;
    }

    // A window as the print command opens it: the picture 100 mm from the
    // corner, the label bar told of it, "Print to PDF" chosen.
    std::unique_ptr<TPrintPreviewForm> openWindow(const PictureInputs& inputs) {
        auto window = std::make_unique<TPrintPreviewForm>(desktop);
        window->GmPreview1->GetCanvas()->DrawComposed(100, 100, inputs);
        window->setLabelPicture(inputs);
        window->show();
        // The printer box is set by exact name, so layouts use the PDF printer unless a
        // calibration file says otherwise.
        window->printer->setCurrentIndex(
            window->printer->findText(TGmPrinter::PdfPrinterName(), Qt::MatchExactly));
        return window;
    }

    static void chooseLayout(TPrintPreviewForm& window, const QString& name) {
        QComboBox* layout = window.labelLayout->layout;
        const int entry = layout->findText(name, Qt::MatchExactly);
        // Index 0 is the single picture entry, so a template must be found past it. A failing
        // ASSERT in this void helper returns from the helper only; the test itself goes on.
        ASSERT_GT(entry, 0) << name.toStdString();
        layout->setCurrentIndex(entry);
    }

    FakeDesktop desktop;
};

// Contents that count a series of `count` labels from the default first value.
LabelContents seriesOf(int count) {
    LabelContents contents;
    contents.series = true;
    contents.seriesCount = count;
    return contents;
}

// Contents that leave the first `labels` positions of the sheet blank.
LabelContents skipping(int labels) {
    LabelContents contents;
    contents.skip = labels;
    return contents;
}

// L7160 as published: 3 x 7 labels of 63.99 x 38.1 mm, the first at
// 7.48 x 15.49 mm, 66.04 x 38.1 mm apart.
QRectF l7160Label(int position) {
    // Position 20, for example, is column 2 and row 6, at 7.48 + 2 × 66.04 = 139.56 mm and 15.49 +
    // 6 × 38.1 = 244.09 mm.
    return {7.48 + (position % 3) * 66.04, 15.49 + (position / 3) * 38.1, 63.99, 38.1};
}

TEST_F(LabelLayoutTest, ATemplatePrintsItsLabelsOnThePrinter) {
    auto window = openWindow(picture(bcCode128B, "W-1"));
    LabelContents contents;
    contents.series = true;
    contents.seriesFirst = "W-098";
    contents.seriesCount = 5;
    contents.skip = 20;  // the last label of a sheet, then a new sheet
    // Five labels counted from W-098 start at position 20. W-098 fills the sheet's last label, and
    // W-099 to W-102 take positions 0 to 3 of page 2.
    window->labelLayout->setContents(contents);
    chooseLayout(*window, QStringLiteral("L7160"));
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();

    // The preview shows what will print: two sheets, no footer, A4 paper
    // asked of the printer, and the window's counters follow.
    const TGmDocument& document = window->GmPreview1->Document();
    EXPECT_EQ(document.PageCount(), 2);
    EXPECT_EQ(document.Page(1).items.size(), 1u);
    EXPECT_EQ(document.Page(2).items.size(), 4u);
    EXPECT_FALSE(document.Footer().Visible);
    ASSERT_TRUE(document.PrintPaperMm().has_value());
    EXPECT_EQ(*document.PrintPaperMm(), QSizeF(210, 297));
    // The Total Page panel, the last-page box and the Next button follow the two pages.
    EXPECT_EQ(window->statusPanelText(0), QStringLiteral("Total Page: 2"));
    EXPECT_EQ(window->toPage->text(), QStringLiteral("2"));
    EXPECT_TRUE(window->uNext->isEnabled());

    const std::string pdf = (folder / "labels.pdf").string();
    desktop.saveAnswers = {pdf};
    window->printButton->click();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    const QString file = QString::fromStdString(pdf);
    // The printed file is read back by pdfinfo, an independent reader, and must have two pages.
    ASSERT_EQ(printtest::pdfPageCount(file), 2);
    EXPECT_FALSE(printtest::pdfPageText(file, 1).contains(QStringLiteral("Page")))
        << "no footer across the labels";

    // "Print to PDF" prints at 1200 dots an inch; read at two pixels a dot.
    constexpr int dpi = 2400;
    const struct {
        int page, position;
        const char* value;
    } labels[] = {{1, 20, "W-098"}, {2, 0, "W-099"}, {2, 1, "W-100"}, {2, 2, "W-101"}, {2, 3, "W-102"}};
    for (const auto& label : labels) {
        SCOPED_TRACE(label.value);
        const QRectF place = l7160Label(label.position);
        QPoint origin;
        const QImage area = sheetcheck::renderArea(file, label.page, dpi, place.x(), place.y(), place.width(),
                                                   place.height(), &origin);
        const sheetcheck::LabelSeen seen = sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::Code128);
        EXPECT_EQ(seen.value, std::optional<std::string>(label.value));
        // The bars' centre in millimetres is the area's x origin plus the middle of the bars, in
        // 2400 dpi pixels, converted. It must lie within 0.5 mm of the label's centre.
        const double centre =
            sheetcheck::millimetresOf(origin.x() + seen.bars.left() + seen.bars.width() / 2.0, dpi);
        EXPECT_NEAR(centre, place.center().x(), 0.5);
        // At 2400 dpi a printer dot is two pixels wide, so an even pixel column is the left edge
        // of a dot.
        EXPECT_EQ((origin.x() + seen.bars.left()) % 2, 0) << "the first bar begins inside a dot";
        EXPECT_EQ(seen.partPixels, 0);
    }
    // 300 dpi is read here. The area spans the full sheet width from the top down to 244.09 mm,
    // the top edge of the row where position 20 sits.
    const QImage empty = sheetcheck::renderArea(file, 1, 300, 0, 0, 210, 15.49 + 6 * 38.1);
    EXPECT_TRUE(sheetcheck::inspectLabel(empty, ZXing::BarcodeFormat::Code128).blank)
        << "the 20 skipped labels stay blank";
    const auto encodings = sheetcheck::pdfImageEncodings(file);
    ASSERT_TRUE(encodings.has_value());
    EXPECT_TRUE(encodings->empty());

    // Back to the single picture: the print command's page as it was.
    window->labelLayout->layout->setCurrentIndex(0);
    EXPECT_EQ(window->GmPreview1->Document().PageCount(), 1);
    ASSERT_EQ(window->GmPreview1->Document().Page(1).items.size(), 1u);
    const auto& item = std::get<TGmDrawingItem>(window->GmPreview1->Document().Page(1).items.front());
    EXPECT_EQ(item.xMm, 100);
    EXPECT_EQ(item.yMm, 100);
    EXPECT_TRUE(window->GmPreview1->Document().Footer().Visible);
    EXPECT_FALSE(window->GmPreview1->Document().PrintPaperMm().has_value());
    EXPECT_EQ(window->statusPanelText(0), QStringLiteral("Total Page: 1"));
}

// A series over an EAN-13 value counts the digits before its check digit,
// and every label gets its own: zxing-cpp reads only a right check digit.
TEST_F(LabelLayoutTest, AnEanSeriesGetsACheckDigitOnEveryLabel) {
    // An EAN-13 picture whose value already has a right check digit, the 1 at its end.
    auto window = openWindow(picture(bcCodeEAN13, "4006381333931"));
    LabelContents contents;
    contents.series = true;
    contents.seriesCount = 3;
    window->labelLayout->setContents(contents);
    chooseLayout(*window, QStringLiteral("62x29"));
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    const TGmDocument& document = window->GmPreview1->Document();
    ASSERT_EQ(document.PageCount(), 3);
    // The series counts the digits before the check digit, 400638133393, up by one per page. Each
    // label takes its own check digit: 400638133394 gets 8 and 400638133395 gets 5.
    const char* expected[] = {"4006381333931", "4006381333948", "4006381333955"};
    for (int page = 1; page <= 3; ++page) {
        // The roll label as the preview paints it, 12 pixels a millimetre.
        QImage image(62 * 12, 29 * 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.RenderPage(painter, page, 12.0, QSizeF(62, 29));
        painter.end();
        const auto decoded = oracle::decodeZxing(toGray(image, 20, 1), ZXing::BarcodeFormat::EAN13);
        ASSERT_TRUE(decoded.has_value()) << "page " << page;
        EXPECT_EQ(decoded->text, expected[page - 1]);
    }
}

TEST_F(LabelLayoutTest, RefusedLabelsSayWhyAndTheSinglePictureStays) {
    // The window replaced a wrong check digit typed and says so on its
    // scan line; labels print only what was typed.
    PictureInputs replaced = picture(bcCodeEAN13, "4006381333931");
    // The note says a typed check digit 2 was replaced by 1. The picture's value carries the 1,
    // but a label must not print that replacement.
    replaced.valueNotes = {{TEncodingNote::CheckDigitReplaced, "2", "1"}};
    // Each case must end with one message naming the cause, the layout box back at the single
    // picture, and the page with its one item at x 100 mm. The causes are a 60 mm symbol on
    // L7651's 21.2 mm labels, a series from 998 that needs a fourth digit by 1002, start position
    // 21 on a 21-label sheet, a lowercase letter Code128A cannot carry, and the replaced check
    // digit.
    const struct {
        PictureInputs inputs;
        LabelContents contents;
        const char* layout;
        std::string message;
        const char* why;
    } cases[] = {
        {picture(bcCode128B, "TALL", 60),
         {},
         "L7651",
         "label 1 (TALL): the symbol is",
         "bars 60 mm high on paper; the label is 21.2 mm high"},
        {picture(bcCode128B, "998"), seriesOf(5), "L7160", "runs out of digits",
         "998 counting 5 would reach 1000"},
        {picture(bcCode128B, "1"), skipping(21), "L7160", "the start position must be from 0 to 20",
         "a sheet of 21 labels"},
        {picture(bcCode128A, "ab"),
         {},
         "L7160",
         "label 1 (ab): Code128A cannot encode 'a' (character 1)",
         "the window draws a character outside set A as a space; a label would carry it"},
        {replaced,
         {},
         "L7160",
         "label 1 (4006381333931): the check digit typed, 2, should be 1",
         "the window's own completion of the value is a change a label does not make"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Messages are cleared and a fresh window opened for every case, so each case counts
        // exactly its own message.
        desktop.messages.clear();
        auto window = openWindow(c.inputs);
        window->labelLayout->setContents(c.contents);
        chooseLayout(*window, QString::fromLatin1(c.layout));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_NE(desktop.messages[0].find(c.message), std::string::npos) << desktop.messages[0];
        EXPECT_EQ(window->labelLayout->layout->currentIndex(), 0);
        const TGmDocument& document = window->GmPreview1->Document();
        ASSERT_EQ(document.PageCount(), 1);
        ASSERT_EQ(document.Page(1).items.size(), 1u);
        EXPECT_EQ(std::get<TGmDrawingItem>(document.Page(1).items.front()).xMm, 100);
    }
}

TEST_F(LabelLayoutTest, TheLabelsDialogChecksItsEntriesBeforeTakingThem) {
    auto window = openWindow(picture(bcCode128B, "A1"));
    chooseLayout(*window, QStringLiteral("L7160"));
    std::vector<std::string> messagesSeen;
    // The dialog is driven while modal. OK with 998 counting 5 needs 1002 and is refused, so the
    // dialog stays open. Then 0998 counting 2 with a comma in the X-dimension is refused as not a
    // length, and 0.5 is taken.
    desktop.whileModal = [&](QDialog& dialog) {
        auto& labels = dynamic_cast<TLabelsForm&>(dialog);
        labels.seriesChoice->setChecked(true);
        labels.seriesFirst->setText(QStringLiteral("998"));
        labels.seriesCount->setValue(5);
        labels.okButton->click();  // 998 to 1002 needs a fourth digit
        // Copied right after the first refusal, to show that the digit message came from the first
        // OK and not a later one.
        messagesSeen = desktop.messages;
        EXPECT_NE(labels.result(), QDialog::Accepted);
        labels.seriesFirst->setText(QStringLiteral("0998"));
        labels.xDimension->setText(QStringLiteral("0,3"));
        labels.seriesCount->setValue(2);
        labels.okButton->click();  // not a length
        labels.xDimension->setText(QStringLiteral("0.5"));
        labels.okButton->click();
    };
    window->labelLayout->labelsButton->click();
    EXPECT_EQ(desktop.modalWindows.back(), QStringLiteral("LabelsForm"));
    // Two refusals, so two messages. The one quoting '0,3' comes second.
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_NE(messagesSeen.at(0).find("runs out of digits"), std::string::npos) << messagesSeen.at(0);
    EXPECT_NE(desktop.messages[1].find("'0,3'"), std::string::npos) << desktop.messages[1];

    // The taken contents are laid out at once: 0998 and 0999 on page 1, the second checked here.
    const LabelContents& taken = window->labelLayout->contents();
    EXPECT_TRUE(taken.series);
    EXPECT_EQ(taken.seriesFirst, "0998");
    EXPECT_EQ(taken.seriesCount, 2);
    EXPECT_EQ(taken.xDimension, std::optional<double>(0.5));
    const TGmDocument& document = window->GmPreview1->Document();
    ASSERT_EQ(document.Page(1).items.size(), 2u) << "the new contents are laid out at once";
    EXPECT_EQ(std::get<TGmDrawingItem>(document.Page(1).items[1]).inputs->value, "0999");
    // 0.5 mm at 1200 dots an inch: 23.6, so 24 dots.
    EXPECT_EQ(std::get<TGmDrawingItem>(document.Page(1).items[1]).inputs->modul, 24);
}

TEST_F(LabelLayoutTest, CalibrationIsKeptPerPrinterInItsOwnFileAndMovesTheLabels) {
    auto window = openWindow(picture(bcCode128B, "C1"));
    chooseLayout(*window, QStringLiteral("62x29"));
    const auto firstLabel = [&window] {
        return std::get<TGmDrawingItem>(window->GmPreview1->Document().Page(1).items[0]);
    };
    // The first label's x before calibration, against which the 2.5 mm offset is measured.
    const double plainX = firstLabel().xMm;
    // Print to PDF paints at 1200 dots an inch: a module of 1/96 inch is 12.5 dots, so 12.
    EXPECT_EQ(firstLabel().inputs->modul, 12);

    desktop.whileModal = [&](QDialog& dialog) {
        auto& calibration = dynamic_cast<TCalibrationForm&>(dialog);
        EXPECT_EQ(calibration.printerName->text(), TGmPrinter::PdfPrinterName());
        calibration.scale->setText(QStringLiteral("1.5"));
        calibration.okButton->click();  // beyond 2 %
        // The refused scale writes nothing, so no calibration file exists yet.
        EXPECT_FALSE(fs::exists("HalvexPrinters.ini"));
        calibration.scale->setText(QStringLiteral("1"));
        calibration.offsetX->setText(QStringLiteral("2.5"));
        calibration.offsetY->setText(QStringLiteral("-1"));
        calibration.resolution->setText(QStringLiteral("300"));
        calibration.okButton->click();
    };
    window->labelLayout->calibrationButton->click();
    EXPECT_EQ(desktop.modalWindows.back(), QStringLiteral("CalibrationForm"));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_NE(desktop.messages[0].find("scale"), std::string::npos) << desktop.messages[0];
    const std::string calibrations = readFile(folder / "HalvexPrinters.ini");
    // The file holds one section per printer name. The section must hold offset, scale and
    // resolution in exactly this order and form.
    EXPECT_NE(calibrations.find("[Print to PDF]\noffset = 2.5 x -1 mm\nscale = 1\nresolution = 300 dpi\n"),
              std::string::npos)
        << calibrations;
    EXPECT_FALSE(fs::exists(folder / "HalvexBarcode.cfg")) << "the settings file is not touched";

    // Laid out anew for the printer's own 300 dots an inch: 2.5 mm further
    // right, on its grid, the module 3.125 dots, so 3.
    const TGmDrawingItem moved = firstLabel();
    // Snapping to the 300 dpi grid can move the corner by up to one dot, 25.4 / 300 ≈ 0.085 mm,
    // away from the plain 2.5 mm offset.
    EXPECT_NEAR(moved.xMm - plainX, 2.5, 25.4 / 300);
    // xMm × 300 / 25.4 must be a whole number of dots. The added 1e-6 turns a value a hair below a
    // whole number, such as 41.9999999, into one just above, so fmod gives near 0 rather than near
    // 1.
    EXPECT_NEAR(std::fmod(moved.xMm * 300 / 25.4 + 1e-6, 1.0), 0.0, 1e-5) << "the corner on a dot edge";
    EXPECT_EQ(moved.inputs->modul, 3);
    EXPECT_DOUBLE_EQ(moved.mmPerPixel, 25.4 / 300);

    // The next window reads it back.
    desktop.whileModal = [&](QDialog& dialog) {
        auto& calibration = dynamic_cast<TCalibrationForm&>(dialog);
        EXPECT_EQ(calibration.offsetX->text(), QStringLiteral("2.5"));
        EXPECT_EQ(calibration.offsetY->text(), QStringLiteral("-1"));
        EXPECT_EQ(calibration.resolution->text(), QStringLiteral("300"));
    };
    // The first window is destroyed before the second opens, so the fields checked in whileModal
    // can come only from the file.
    window.reset();
    auto again = openWindow(picture(bcCode128B, "C1"));
    again->labelLayout->calibrationButton->click();
}

TEST_F(LabelLayoutTest, TheLabelBarHasItsOwnSectionInTheLanguageFile) {
    // The window is opened and destroyed at once. Only then is the language file read, and it must
    // hold the bar's section with its default texts.
    openWindow(picture(bcCode128B, "1")).reset();
    const std::string written = readFile(folder / "HalvexBarcode.INI");
    const std::size_t bar = written.find("[LabelLayoutBar]");
    ASSERT_NE(bar, std::string::npos) << written;
    for (const char* line :
         {"Caption=Labels", "layoutLabel=La&yout:", "labelsButton=La&bels...",
          "calibrationButton=Cali&brate...", "findButton=&Find...", "singlePicture=Single picture"})
        EXPECT_NE(written.find(line, bar), std::string::npos) << line << "\n" << written;

    // A second LabelLayoutBar section with two keys changed is appended. The next window must show
    // those two texts.
    writeFile(folder / "HalvexBarcode.INI",
              written + "\n[LabelLayoutBar]\nsinglePicture=Ein Bild\nlabelsButton=&Etiketten...\n");
    auto window = openWindow(picture(bcCode128B, "1"));
    EXPECT_EQ(window->labelLayout->layout->itemText(0), QStringLiteral("Ein Bild"));
    EXPECT_EQ(window->labelLayout->labelsButton->text(), QStringLiteral("&Etiketten..."));
}

TEST_F(LabelLayoutTest, ABadTemplateFileIsNamedAndTheBuiltInOnesStay) {
    writeFile(folder / "HalvexTemplates.ini",
              "[Mine]\npaper = A4\nlabel = 70 x 40 mm\ncolumns = 3\nrows = x\n");
    auto window = openWindow(picture(bcCode128B, "1"));
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("HalvexTemplates.ini, line 5"), std::string::npos) << desktop.errors[0];
    EXPECT_GT(window->labelLayout->layout->findText(QStringLiteral("L7160")), 0);
    EXPECT_LT(window->labelLayout->layout->findText(QStringLiteral("Mine")), 0);

    // With a valid roll template, no error comes, Mine is listed, and its 50 × 30 mm label becomes
    // the paper size asked of the printer.
    writeFile(folder / "HalvexTemplates.ini", "[Mine]\npaper = roll\nlabel = 50 x 30 mm\n");
    desktop.errors.clear();
    auto fixed = openWindow(picture(bcCode128B, "1"));
    EXPECT_TRUE(desktop.errors.empty());
    chooseLayout(*fixed, QStringLiteral("Mine"));
    ASSERT_TRUE(fixed->GmPreview1->Document().PrintPaperMm().has_value());
    EXPECT_EQ(*fixed->GmPreview1->Document().PrintPaperMm(), QSizeF(50, 30));
}

}  // namespace

namespace {

// The printer's own 203 dots an inch, from its calibration: an X-dimension
// of 0.1 mm is 0.8 dots there, drawn as 1 dot, and the window says so.
TEST_F(LabelLayoutTest, AModuleFarFromItsDotsIsLaidOutWithAWarning) {
    // 0.1 mm at 203 dpi is 0.1 / 25.4 × 203 ≈ 0.8 dots, rounded to 1 dot of 25.4 / 203 ≈ 0.1251
    // mm, which is 25.1 % wider than asked. That warning must be the only message, and the label
    // is still laid out with a module of 1.
    writeFile(folder / "HalvexPrinters.ini", "[Print to PDF]\nresolution = 203 dpi\n");
    auto window = openWindow(picture(bcCode128B, "W"));
    LabelContents contents;
    contents.xDimension = 0.1;
    window->labelLayout->setContents(contents);
    chooseLayout(*window, QStringLiteral("L7160"));
    EXPECT_EQ(
        desktop.messages,
        std::vector<std::string>{"the X-dimension 0.1 mm becomes 1 dot at 203 dpi, 0.1251 mm: 25.1 % wider"});
    ASSERT_EQ(window->GmPreview1->Document().Page(1).items.size(), 1u) << "laid out all the same";
    EXPECT_EQ(std::get<TGmDrawingItem>(window->GmPreview1->Document().Page(1).items[0]).inputs->modul, 1);
}

}  // namespace

TEST_F(LabelLayoutTest, EscapeClosesAnOpenListAndLeavesTheStrip) {
    const auto window = openWindow(picture(bcCode128B, "ESC1"));
    TLabelLayoutBar& bar = *window->labelLayout;
    QComboBox* layout = bar.layout;
    const int chosen = layout->currentIndex();
    // After each case the bar, its controls and the window must still be shown, and the chosen
    // layout must be unchanged.
    const struct {
        const char* why;
        bool openTheList;
        int escapes;
    } cases[] = {
        {"Escape in the open list closes the list, the second reaches the strip", true, 2},
        {"Escape with the strip's list focused and closed", false, 1},
        {"Escape on the strip's button", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QWidget* focused = layout;
        // The case whose description mentions the button focuses the Labels button; the others
        // focus the layout box.
        if (std::string(c.why).find("button") != std::string::npos)
            focused = bar.labelsButton;
        focused->setFocus();
        if (c.openTheList) {
            layout->showPopup();
            ASSERT_TRUE(layout->view()->isVisible());
        }
        for (int i = 0; i < c.escapes; ++i) {
            // While a popup is open it gets the keys, else the focused widget does. So once the
            // first Escape closes the list, the second goes to the layout box.
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focused;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            if (i == 0 && c.openTheList) {
                EXPECT_FALSE(layout->view()->isVisible()) << "the first Escape closes the list";
            }
        }
        EXPECT_TRUE(bar.isVisible()) << "the strip stays";
        EXPECT_TRUE(layout->isVisible());
        EXPECT_TRUE(bar.labelsButton->isVisible());
        EXPECT_TRUE(bar.calibrationButton->isVisible());
        EXPECT_EQ(layout->currentIndex(), chosen) << "the layout chosen stays";
        EXPECT_TRUE(window->isVisible());
    }
}

namespace {

// The names a finder lists, in order.
std::vector<std::string> listedNames(const TTemplateFinderForm& finder) {
    // Reads the name each row stores under kNameRole, not the row's shown text.
    std::vector<std::string> names;
    for (int row = 0; row < finder.matches->count(); ++row)
        names.push_back(
            finder.matches->item(row)->data(TTemplateFinderForm::kNameRole).toString().toStdString());
    return names;
}

// Selects a listed template; false when it is not listed.
bool selectListed(TTemplateFinderForm& finder, const std::string& name) {
    const std::vector<std::string> names = listedNames(finder);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return false;
    // A name's index in the list is its row, since listedNames reads the rows in order.
    finder.matches->setCurrentRow(int(at - names.begin()));
    return true;
}

}  // namespace

TEST_F(LabelLayoutTest, TheFinderChoosesTheTemplateItFindsInTheLayoutBox) {
    // Each case gives the words typed into the finder, the template that must be listed and taken,
    // its paper size and its labels per sheet.
    const struct {
        const char* words;
        std::string name;
        QSizeF paper;
        int perPage;
        const char* why;
    } cases[] = {
        {"avery 5160", "Avery 5160", QSizeF(215.9, 279.4), 30, "maker and part, as on the box of labels"},
        {" AVERY   5160 ", "Avery 5160", QSizeF(215.9, 279.4), 30, "case and spaces do not matter"},
        {"63.99 x 38.1", "L7160", QSizeF(210, 297), 21, "the label's size, as measured on the sheet"},
        {"1.5 x 1.5 in", "Avery 8293", QSizeF(215.9, 279.4), 20, "a size in inches finds round labels too"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        desktop.messages.clear();
        auto window = openWindow(picture(bcCode128B, "F-1", 10));
        // One label more than a sheet holds: a second sheet with one.
        LabelContents contents;
        // perPage + 1 copies fill one sheet and put the last label on a second. For Avery 5160
        // that is 31 labels, split 30 and 1.
        contents.copies = c.perPage + 1;
        window->labelLayout->setContents(contents);
        std::vector<std::string> listed;
        std::string figures;
        desktop.whileModal = [&](QDialog& dialog) {
            auto& finder = dynamic_cast<TTemplateFinderForm&>(dialog);
            finder.words->setText(QString::fromUtf8(c.words));
            listed = listedNames(finder);
            // When the name is not listed the session ends without OK, and the assertion after the
            // click reports the words searched.
            if (!selectListed(finder, c.name))
                return;
            figures = finder.figures->text().toStdString();
            finder.okButton->click();
        };
        window->labelLayout->findButton->click();
        EXPECT_EQ(desktop.modalWindows.back(), QStringLiteral("TemplateFinderForm"));
        ASSERT_NE(std::find(listed.begin(), listed.end(), c.name), listed.end()) << c.words;
        ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
        const LabelTemplate* chosen = window->labelLayout->chosenTemplate();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->name, c.name);
        EXPECT_EQ(window->labelLayout->layout->currentText().toStdString(), c.name);
        // The finder's figures text must contain describeTemplate of the template taken.
        EXPECT_NE(figures.find(describeTemplate(*chosen)), std::string::npos) << figures;

        const TGmDocument& document = window->GmPreview1->Document();
        ASSERT_EQ(document.PageCount(), 2);
        EXPECT_EQ(int(document.Page(1).items.size()), c.perPage);
        EXPECT_EQ(document.Page(2).items.size(), 1u);
        ASSERT_TRUE(document.PrintPaperMm().has_value());
        // Compared within 0.01 mm, since the letter size comes from inches: 8.5 × 25.4 = 215.9 and
        // 11 × 25.4 = 279.4.
        EXPECT_NEAR(document.PrintPaperMm()->width(), c.paper.width(), 0.01);
        EXPECT_NEAR(document.PrintPaperMm()->height(), c.paper.height(), 0.01);
    }
}

TEST_F(LabelLayoutTest, TheFinderChangesNothingUnlessATemplateIsTaken) {
    auto window = openWindow(picture(bcCode128B, "F-2"));
    chooseLayout(*window, QStringLiteral("L7160"));
    const int before = window->labelLayout->layout->currentIndex();
    const std::size_t itemsBefore = window->GmPreview1->Document().Page(1).items.size();

    // Cancel after choosing another, and OK with nothing found.
    std::string selectedAtOpening;
    bool okWithNothing = true;
    std::string nothingFound;
    // Two finder sessions run one after the other: Cancel after selecting another template, and OK
    // with nothing found.
    const std::function<void(QDialog&)> sessions[] = {
        [&](QDialog& dialog) {
            auto& finder = dynamic_cast<TTemplateFinderForm&>(dialog);
            selectedAtOpening = finder.chosenName();
            finder.words->setText(QStringLiteral("avery 5160"));
            // A failed ASSERT here returns from the lambda alone, not from the test.
            ASSERT_TRUE(selectListed(finder, "Avery 5160"));
            finder.cancelButton->click();
        },
        [&](QDialog& dialog) {
            auto& finder = dynamic_cast<TTemplateFinderForm&>(dialog);
            finder.words->setText(QStringLiteral("no such stock anywhere"));
            // With nothing found OK is disabled, and QAbstractButton::click does nothing on a
            // disabled button.
            okWithNothing = finder.okButton->isEnabled();
            nothingFound = finder.figures->text().toStdString();
            finder.okButton->click();
        },
    };
    // After each session the layout box and the page's item count must be what they were before
    // the finder opened.
    for (const auto& session : sessions) {
        desktop.whileModal = session;
        window->labelLayout->findButton->click();
        EXPECT_EQ(window->labelLayout->layout->currentIndex(), before);
        EXPECT_EQ(window->GmPreview1->Document().Page(1).items.size(), itemsBefore);
    }
    // Read at the start of the first session, so it shows what the finder selects on opening.
    EXPECT_EQ(selectedAtOpening, "L7160") << "the finder opens on the template the box shows";
    EXPECT_FALSE(okWithNothing);
    EXPECT_EQ(nothingFound, "No template matches.");
    EXPECT_TRUE(desktop.messages.empty());
}
