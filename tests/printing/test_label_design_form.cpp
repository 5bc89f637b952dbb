// The label design window, headless with a scripted desktop: objects
// added, moved with the keys, undone and redone; designs saved and opened
// again; broken files refused with the design kept; each record of merged
// data previewed, its barcode read back by zxing-cpp; and the design's
// labels printed from the print preview against the core's own sheet PDF.

#include "DesignSheet.h"
#include "LabelDesignFile.h"
#include "LabelDesignForm.h"
#include "LabelLayoutBar.h"
#include "OwnFolderTest.h"
#include "PrintPreviewForm.h"
#include "PrintTestSupport.h"

#include "../support/FakeDesktop.h"
#include "../support/FormControls.h"
#include "../support/SheetCheck.h"
#include "../support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace halvex;
using formtest::control;

namespace {

namespace fs = std::filesystem;

// Each test runs with the temporary folder made current by OwnFolderTest. The recent designs file,
// saved designs and merge data are named there by relative path. The FakeDesktop answers file
// dialogs and questions from lists that a test fills beforehand, and it collects the errors shown.
class LabelDesignFormTest : public OwnFolderTest {
protected:
    // Opens a design window on a template found by name in the catalogue, 62x29 unless another is
    // given. The window is shown because setFocus, used by type(), takes effect only on a visible
    // widget.
    std::unique_ptr<TLabelDesignForm> openWindow(const char* templateName = "62x29") {
        auto window = std::make_unique<TLabelDesignForm>(desktop, TemplateCatalogue().find(templateName));
        window->show();
        return window;
    }

    // sendEvent returns only after the widget has handled each event, so the design can be checked
    // on the very next line. A non-empty text makes the press carry a typed character.
    static void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&widget, &up);
    }

    // Typed as a user types, so that the field reports an edit.
    static void type(QLineEdit& field, const QString& text) {
        // Focus, select all and Backspace empty the field first, so the typed value replaces the
        // old one instead of adding to it. Each character then goes as a Key_unknown press whose
        // text is that character.
        field.setFocus();
        field.selectAll();
        press(field, Qt::Key_Backspace);
        for (const QChar character : text)
            press(field, Qt::Key_unknown, Qt::NoModifier, QString(character));
    }

    static void click(TLabelDesignForm& window, const char* button) {
        control<QPushButton>(window, button)->click();
    }

    FakeDesktop desktop;
};

// The design window's scan line as a std::string, so that find can search it and gtest can print
// it.
std::string scanLine(const TLabelDesignForm& window) {
    return window.scanLineText().toStdString();
}

// The barcode of the label shown, as zxing-cpp reads it.
std::optional<std::string> shownValue(const TLabelDesignForm& window) {
    // The shown label is turned to 8-bit grey before inspectLabel reads it. Any lets zxing-cpp
    // report whichever symbology it finds, and value stays nullopt when nothing decodes.
    const QImage grey = window.shownLabel().convertToFormat(QImage::Format_Grayscale8);
    return sheetcheck::inspectLabel(grey, ZXing::BarcodeFormat::Any).value;
}

TEST_F(LabelDesignFormTest, AnObjectAddedMovedUndoneSavedAndOpenedAgain) {
    auto window = openWindow();
    EXPECT_EQ(window->design().labelWidth, 62);
    EXPECT_EQ(window->design().templateName, "62x29");
    click(*window, "addBarcode");
    ASSERT_EQ(window->design().objects.size(), 1u);
    ASSERT_EQ(window->selectedObject(), std::optional<std::size_t>(0));
    const DesignBox added = window->design().objects[0].box;
    // A new barcode lands at 1, 1 mm, 50 × 26 mm, and is selected. With no value typed it still
    // draws one, which scans as 4006381333931.
    EXPECT_EQ(added, (DesignBox{1, 1, 50, 26}));
    EXPECT_EQ(shownValue(*window), std::optional<std::string>("4006381333931"));

    QWidget& canvas = *control<QWidget>(*window, "canvas");
    // Each step is one key on the canvas and the box it must leave. Plain arrows move x or y by
    // 0.5 mm; Shift with an arrow changes the width or height. Three Up steps take y from 1 to 0,
    // and a fourth at y 0 changes nothing.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        DesignBox box;
        const char* why;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {1.5, 1, 50, 26}, "a step is half a millimetre"},
        {Qt::Key_Down, Qt::NoModifier, {1.5, 1.5, 50, 26}, "down moves y"},
        {Qt::Key_Right, Qt::ShiftModifier, {1.5, 1.5, 50.5, 26}, "Shift resizes"},
        {Qt::Key_Up, Qt::ShiftModifier, {1.5, 1.5, 50.5, 25.5}, "Shift+Up makes it lower"},
        {Qt::Key_Up, Qt::NoModifier, {1.5, 1, 50.5, 25.5}, "up moves back"},
        {Qt::Key_Up, Qt::NoModifier, {1.5, 0.5, 50.5, 25.5}, "towards the top edge"},
        {Qt::Key_Up, Qt::NoModifier, {1.5, 0, 50.5, 25.5}, "at the top edge"},
        {Qt::Key_Up, Qt::NoModifier, {1.5, 0, 50.5, 25.5}, "never off the label: no step"},
    };
    // Only steps that changed the box are counted, since a move must leave one undo entry and a
    // key that moves nothing must leave none. Here seven of the eight steps count.
    int stepsTaken = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.why);
        const DesignBox before = window->design().objects[0].box;
        press(canvas, step.key, step.modifiers);
        EXPECT_EQ(window->design().objects[0].box, step.box);
        if (!(before == step.box))
            ++stepsTaken;
    }
    // With seven steps taken, the stack holds 1 + 7 = 8 entries, the add first.
    EXPECT_EQ(window->undoStack().count(), 1 + stepsTaken) << "the add, then one step a move";

    // Typing a value is one step, however many keys it takes.
    type(*control<QLineEdit>(*window, "value"), QStringLiteral("5901234123457"));
    const LabelDesign typed = window->design();
    EXPECT_EQ(std::get<BarcodeObject>(typed.objects[0].what).value, "5901234123457");
    // The 13-character value is cleared and typed key by key, yet it must add a single entry: 2 +
    // 7 = 9.
    EXPECT_EQ(window->undoStack().count(), 2 + stepsTaken);

    // Undo all the way back to the empty label, then redo all of it.
    for (int i = 0; i < 2 + stepsTaken; ++i)
        click(*window, "undoButton");
    // Nine undos take away every move, the value and the add, leaving the undo button disabled.
    // Nine redos must then give back the typed design exactly.
    EXPECT_TRUE(window->design().objects.empty());
    EXPECT_FALSE(control<QPushButton>(*window, "undoButton")->isEnabled());
    for (int i = 0; i < 2 + stepsTaken; ++i)
        click(*window, "redoButton");
    EXPECT_EQ(window->design(), typed);
    EXPECT_EQ(shownValue(*window), std::optional<std::string>("5901234123457"));

    // A text too, then saved and opened in a window of its own.
    click(*window, "addTextObject");
    ASSERT_EQ(window->design().objects.size(), 2u);
    // The save dialog is answered with shelf.xml in the test folder. After saving, the window
    // keeps the absolute path, marks its undo stack clean and drops the asterisk from its title.
    const fs::path file = folder / "shelf.xml";
    desktop.saveAnswers = {file.string()};
    click(*window, "saveButton");
    // gtest evaluates errors.front() only when the assertion fails, which is when the list is not
    // empty.
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(window->designPath(), fs::absolute(file));
    EXPECT_TRUE(window->undoStack().isClean());
    EXPECT_FALSE(window->windowTitle().endsWith(QLatin1Char('*')));

    // A second window on the same template opens the file. It must hold an equal design with an
    // empty undo stack, and the recent designs file in the current folder must list that one
    // absolute path.
    auto again = openWindow();
    desktop.openAnswers = {file.string()};
    click(*again, "openButton");
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    EXPECT_EQ(again->design(), window->design());
    EXPECT_EQ(again->undoStack().count(), 0);
    EXPECT_EQ(readRecentDesigns(kRecentDesignsFileName),
              std::vector<std::string>{fs::absolute(file).string()});
}

TEST_F(LabelDesignFormTest, ABrokenDesignFileIsRefusedAndTheDesignShownStays) {
    // Each file must be refused with an error naming broken.xml. The three are bytes that are not
    // XML, a design of version 99, and a version 1 design whose box starts at x 50 mm and is 20 mm
    // wide, so it reaches 70 mm on a 62 mm label.
    const struct {
        const char* bytes;
        const char* inMessage;
        const char* why;
    } files[] = {
        {"this is not a design", "broken.xml", "not XML at all"},
        {"<?xml version=\"1.0\"?>\n<label-design version=\"99\" template=\"62x29\" width=\"62mm\" "
         "height=\"29mm\"/>\n",
         "broken.xml", "a newer format"},
        {"<?xml version=\"1.0\"?>\n<label-design version=\"1\" template=\"62x29\" width=\"62mm\" "
         "height=\"29mm\">\n<box x=\"50mm\" y=\"1mm\" width=\"20mm\" height=\"5mm\"/>\n</label-design>\n",
         "broken.xml", "a box off the label"},
    };
    auto window = openWindow();
    // The added box leaves the design unsaved, so every open first asks whether to leave it. The
    // yes answer lets the open go on and read the file.
    click(*window, "addBox");
    const LabelDesign shown = window->design();
    for (const auto& broken : files) {
        SCOPED_TRACE(broken.why);
        // The file is rewritten for each case and the desktop's records are cleared, so each case
        // counts exactly one question and one error of its own.
        writeFile(folder / "broken.xml", broken.bytes);
        desktop.errors.clear();
        desktop.questions.clear();
        desktop.yesNoAnswers = {true};  // the added box may be left
        desktop.openAnswers = {(folder / "broken.xml").string()};
        click(*window, "openButton");
        EXPECT_EQ(desktop.questions.size(), 1u) << "asked before the changes are left";
        ASSERT_EQ(desktop.errors.size(), 1u);
        EXPECT_NE(desktop.errors.front().find(broken.inMessage), std::string::npos) << desktop.errors.front();
        // After the refusal, the design, its empty path and its single undo entry are as they were
        // before the open, even though the user agreed to leave them.
        EXPECT_EQ(window->design(), shown);
        EXPECT_TRUE(window->designPath().empty());
        EXPECT_EQ(window->undoStack().count(), 1) << "the add still undoable";
    }
}

TEST_F(LabelDesignFormTest, EachRecordIsPreviewedWithItsScanCheckOrWhyItCannotBePrinted) {
    // Three records follow the header row, so the record spin box runs from 1 to 3. The third sku
    // starts with a character that Code 128 B has no code for.
    writeFile(folder / "items.csv", "sku,name\nAB-12,Bolts\nXY-345,Nuts\n\xE2\x82\xAC-1,Euro\n");
    auto window = openWindow();
    click(*window, "addBarcode");
    QComboBox* symbology = control<QComboBox>(*window, "symbology");
    // Code128B is chosen by its shown name, and the value ${sku} takes each record's sku column,
    // as the readings below expect.
    symbology->setCurrentIndex(symbology->findText(QStringLiteral("Code128B")));
    type(*control<QLineEdit>(*window, "value"), QStringLiteral("${sku}"));
    desktop.openAnswers = {(folder / "items.csv").string()};
    click(*window, "mergeButton");
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();
    // The merge dialog is answered with the CSV file, and the design keeps its absolute path.
    EXPECT_EQ(window->design().merge.dataPath, fs::absolute(folder / "items.csv").string());

    QSpinBox* record = control<QSpinBox>(*window, "record");
    EXPECT_EQ(record->maximum(), 3);
    // Each entry gives a record, the value zxing-cpp must read from the shown label (or none), and
    // a piece of the scan line. Record 3 leaves nothing to read and the scan line says why; going
    // back to record 1 must show it again.
    const struct {
        int record;
        std::optional<std::string> read;  // by zxing-cpp from the label shown
        const char* inLine;
        const char* why;
    } records[] = {
        {1, "AB-12", "Barcode 1: Scans: a scanner reads AB-12.", "the first record"},
        {2, "XY-345", "Barcode 1: Scans: a scanner reads XY-345.", "the second"},
        {3, std::nullopt, "Record 3 cannot be printed: ", "a character Code 128 B has no code for"},
        {1, "AB-12", "Barcode 1: Scans: a scanner reads AB-12.", "back to the first"},
    };
    for (const auto& each : records) {
        SCOPED_TRACE(each.why);
        record->setValue(each.record);
        EXPECT_NE(scanLine(*window).find(each.inLine), std::string::npos) << scanLine(*window);
        EXPECT_EQ(shownValue(*window), each.read);
    }
}

// The design's labels go through the print preview: laid out on the sheet
// from the start position, printed to PDF, and each label reads and sits
// as on the sheet the core writes for the same design.
TEST_F(LabelDesignFormTest, TheDesignPrintsFromThePreviewAsTheCoreWritesItsSheet) {
    // The picture the print command would pass, drawn 100 mm from the corner. The printed labels
    // must carry the design's EAN-13 value, not this picture's W-1.
    PictureInputs inputs;
    inputs.symbology = bcCode128B;
    inputs.value = "W-1";
    inputs.heightMM = 20;
    inputs.valueFont.Name = "Liberation Sans";
    TPrintPreviewForm preview(desktop);
    preview.GmPreview1->GetCanvas()->DrawComposed(100, 100, inputs);
    preview.setLabelPicture(inputs);
    preview.show();
    preview.printer->setCurrentIndex(
        preview.printer->findText(TGmPrinter::PdfPrinterName(), Qt::MatchExactly));
    QComboBox* layout = preview.labelLayout->layout;
    layout->setCurrentIndex(layout->findText(QStringLiteral("L7160"), Qt::MatchExactly));
    // Three copies from start position 2 on L7160 fill positions 2, 3 and 4. That is the first
    // row's third label and the second row's first two.
    LabelContents contents;
    contents.copies = 3;
    contents.skip = 2;
    preview.labelLayout->setContents(contents);

    LabelDesign design;
    // The fake desktop accepts the design window shown modally and runs whileModal inside it.
    // There a barcode is added, given an EAN-13 value and kept in design for the core run below,
    // and then the window's Print button is pressed.
    desktop.modalResult = QDialog::Accepted;
    desktop.whileModal = [&](QDialog& shown) {
        auto& window = dynamic_cast<TLabelDesignForm&>(shown);
        click(window, "addBarcode");
        type(*control<QLineEdit>(window, "value"), QStringLiteral("5901234123457"));
        design = window.design();
        click(window, "printButton");
    };
    preview.labelLayout->designButton->click();
    // Only the design window opened modally and no message came up. The preview now holds one page
    // with the three labels.
    ASSERT_EQ(desktop.modalWindows, std::vector<QString>{QStringLiteral("LabelDesignForm")});
    ASSERT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    const TGmDocument& document = preview.GmPreview1->Document();
    ASSERT_EQ(document.PageCount(), 1);
    ASSERT_EQ(document.Page(1).items.size(), 3u);
    EXPECT_EQ(preview.statusPanelText(0), QStringLiteral("Total Page: 1"));

    const fs::path printed = folder / "printed.pdf";
    desktop.saveAnswers = {printed.string()};
    preview.printButton->click();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front();

    // The same design, start and printer resolution through the core.
    const fs::path core = folder / "core.pdf";
    {
        // The core writes its own PDF of the same design, start position and 1200 dpi, with three
        // labels whose fields are filled with their text unchanged. The stream closes at the
        // block's end, before core.pdf is read.
        std::ofstream out(core, std::ios::binary);
        DesignRun run{design, folder.path(), TemplateCatalogue().find("L7160"), 2, {}, 1200};
        writeDesignSheetPdf(
            run, 3,
            [](std::size_t) { return FieldFill([](std::string_view text) { return std::string(text); }); },
            [&](std::string_view bytes) { out.write(bytes.data(), std::streamsize(bytes.size())); });
    }
    // At 1200 dpi each pixel of the rendering is one printer dot.
    constexpr int dpi = 1200;
    for (int position = 0; position < 6; ++position) {
        SCOPED_TRACE(position);
        // Position p sits at column p % 3 and row p / 3. Position 4, for example, is at 7.48 +
        // 66.04 = 73.52 mm and 15.49 + 38.1 = 53.59 mm.
        const QRectF place(7.48 + (position % 3) * 66.04, 15.49 + (position / 3) * 38.1, 63.99, 38.1);
        QPoint origin;
        // Both PDFs are cut at the same area of page 1 and read as EAN-13, so their results
        // compare directly.
        const auto seen = [&](const fs::path& pdf) {
            const QImage area =
                sheetcheck::renderArea(QString::fromStdString(pdf.string()), 1, dpi, place.x(), place.y(),
                                       place.width(), place.height(), &origin);
            return sheetcheck::inspectLabel(area, ZXing::BarcodeFormat::EAN13);
        };
        const sheetcheck::LabelSeen fromWindow = seen(printed);
        const sheetcheck::LabelSeen fromCore = seen(core);
        // Positions 2 to 4 hold the three copies. Positions 0, 1 and 5 must be blank in the
        // window's file and decode to nothing.
        const bool used = position >= 2 && position < 5;
        EXPECT_EQ(fromWindow.blank, !used);
        EXPECT_EQ(fromWindow.value, used ? std::optional<std::string>("5901234123457") : std::nullopt);
        EXPECT_EQ(fromWindow.value, fromCore.value);
        // To a PDF file the window writes the core's own file of the run:
        // every bar exactly where the core puts it.
        EXPECT_EQ(fromWindow.bars, fromCore.bars);
        EXPECT_EQ(fromWindow.runs, fromCore.runs);
        EXPECT_EQ(fromWindow.partPixels, 0) << "every bar edge on a dot edge";
    }
    // Bars and text as shapes and text, as the command line's file has them.
    const auto images = sheetcheck::pdfImageEncodings(QString::fromStdString(printed.string()));
    ASSERT_TRUE(images);
    EXPECT_TRUE(images->empty());
}

}  // namespace
