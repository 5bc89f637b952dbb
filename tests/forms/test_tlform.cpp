// Caption localization: a window takes its captions from the language file
// when built and writes them back when destroyed.  The test window has the
// controls of the print preview window, created in its design order.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/AsNobody.h"
#include "../support/PlainIni.h"
#include "../support/QtTestApplication.h"
#include "../support/TempDir.h"
#include "TLForm.h"

using namespace halvex;

namespace fs = std::filesystem;

// Readable failures for texts; found by argument-dependent lookup.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The print preview window's controls, created in the order of its design:
// the top bar, its labels and edits, the zoom and navigation buttons, the
// right-hand block with Close and Print, the status bar and the preview.
class PrintPreviewTestForm : public TLForm {
public:
    explicit PrintPreviewTestForm(QWidget* owner = nullptr) : TLForm(owner, "PrintPreviewForm") {
        setWindowTitle("Print Form");
        auto panel3 = addComponent<QFrame>("Panel3", this);
        Label11 = addComponent<QLabel>("Label11", "Printer:", panel3);
        printer = addComponent<QComboBox>("printer", panel3);
        printer->addItem("Default Printer");
        Label1 = addComponent<QLabel>("Label1", "Print Page From:", panel3);
        fromPage = addComponent<QLineEdit>("fromPage", "1", panel3);
        Label2 = addComponent<QLabel>("Label2", "To", panel3);
        toPage = addComponent<QLineEdit>("toPage", "1", panel3);
        zoomOut = addComponent<QPushButton>("zoomOut", "Zoon out", panel3);
        zoomIn = addComponent<QPushButton>("zoomIn", "Zoon In", panel3);
        uFirst = addComponent<QToolButton>("uFirst", panel3);
        uFirst->setText("&First");
        uPrevious = addComponent<QToolButton>("uPrevious", panel3);
        uPrevious->setText("Pre&v");
        uNext = addComponent<QToolButton>("uNext", panel3);
        uNext->setText("&Next");
        uLast = addComponent<QToolButton>("uLast", panel3);
        uLast->setText("&Last");
        auto panel1 = addComponent<QFrame>("Panel1", panel3);
        Button1 = addComponent<QPushButton>("Button1", "&Close", panel1);
        printButton = addComponent<QPushButton>("printButton", "&Print", panel1);
        StatusBar1 = addComponent<QStatusBar>("StatusBar1", this);
        // Panels of the status bar belong to it, not to the window.
        statusPanel = new QLabel("Total 30 Page", StatusBar1);
        statusPanel->setObjectName("Panel0");
        StatusBar1->addWidget(statusPanel);
        addComponent<QWidget>("GmPreview1", this);
        LoadCaptions();
    }

    QLabel *Label11, *Label1, *Label2, *statusPanel;
    QComboBox* printer;
    QLineEdit *fromPage, *toPage;
    QPushButton *zoomOut, *zoomIn, *Button1, *printButton;
    QToolButton *uFirst, *uPrevious, *uNext, *uLast;
    QStatusBar* StatusBar1;
};

using Keys = IniKeys;
using Section = IniSection;

// The keys a first run writes for the print preview window, in walk order,
// with the designed captions.
const Keys DesignedKeys = {
    {"Caption", "Print Form"}, {"Label11", "Printer:"}, {"Label1", "Print Page From:"},
    {"Label2", "To"},          {"zoomOut", "Zoon out"}, {"zoomIn", "Zoon In"},
    {"uFirst", "&First"},      {"uPrevious", "Pre&v"},  {"uNext", "&Next"},
    {"uLast", "&Last"},        {"Button1", "&Close"},   {"printButton", "&Print"},
};

class CaptionTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path languageFile = dir / "HalvexBarcode.INI";

    void SetUp() override { TLForm::setLanguageFilePath(languageFile); }
    void TearDown() override { TLForm::setLanguageFilePath({}); }
};

}  // namespace

TEST_F(CaptionTest, FirstRunKeepsTheDesignAndWritesEveryCaption) {
    {
        PrintPreviewTestForm form;
        EXPECT_EQ(form.windowTitle(), "Print Form");
        EXPECT_EQ(form.uFirst->text(), "&First");
    }
    std::vector<Section> written = plainIniSections(readFile(languageFile));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (Section{"PrintPreviewForm", DesignedKeys}));
}

TEST_F(CaptionTest, TheFileReplacesCaptionsOnlyWhereItHasAKeyOfTheWindowsSection) {
    // Laid out by hand: an escape ends its literal so that the next letter
    // is not read as one more hex digit.
    // clang-format off
    writeFile(languageFile,
              "; notes for translators\n"
              "[Glossary]\n"
              "First=Erste\n"
              "\n"
              "[PrintPreviewForm]\n"
              "uLast=Letzte\n"
              "fromPage=XYZ\n"
              "StatusBar1=Status\n"
              "Panel0=Gesamt\n"
              "uFirst=\n"
              "Caption=Druckvorschau\n"
              "zoomIn=Vergr\xF6\xDF" "ern\n"
              "\n"
              "[BarCodeForm]\n"
              "uNext=Other\n");
    {
        PrintPreviewTestForm form;
        EXPECT_EQ(form.windowTitle(), "Druckvorschau");
        EXPECT_EQ(form.uLast->text(), "Letzte");
        EXPECT_EQ(form.uFirst->text(), "");                       // present but empty: blanked
        EXPECT_EQ(form.zoomIn->text(), QString::fromUtf8("Vergrößern"));   // Latin-1 bytes
        EXPECT_EQ(form.uNext->text(), "&Next");                   // key of another window
        EXPECT_EQ(form.fromPage->text(), "1");                    // an edit has no caption
        EXPECT_EQ(form.statusPanel->text(), "Total 30 Page");     // owned by the status bar
        form.Button1->setText(QString::fromLatin1("Schlie&\xDF" "en"));   // changed while open: written as changed
    }
    std::vector<Section> written = plainIniSections(readFile(languageFile));
    const std::vector<Section> expected = {
        {"Glossary", {{"First", "Erste"}}},
        {"PrintPreviewForm",
         {{"uLast", "Letzte"},
          {"fromPage", "XYZ"},
          {"StatusBar1", "Status"},
          {"Panel0", "Gesamt"},
          {"uFirst", ""},
          {"Caption", "Druckvorschau"},
          {"zoomIn", "Vergr\xF6\xDF" "ern"},
          // New keys follow in the order of the walk.
          {"Label11", "Printer:"},
          {"Label1", "Print Page From:"},
          {"Label2", "To"},
          {"zoomOut", "Zoon out"},
          {"uPrevious", "Pre&v"},
          {"uNext", "&Next"},
          {"Button1", "Schlie&\xDF" "en"},
          {"printButton", "&Print"}}},
        {"BarCodeForm", {{"uNext", "Other"}}},
    };
    EXPECT_EQ(written, expected);
    EXPECT_NE(readFile(languageFile).find("; notes for translators"), std::string::npos);

    // And the blanked caption is still blank the next time.
    PrintPreviewTestForm again;
    EXPECT_EQ(again.uFirst->text(), "");
    EXPECT_EQ(again.Button1->text(), QString::fromLatin1("Schlie&\xDF" "en"));
    // clang-format on
}

TEST_F(CaptionTest, CaptionsWithLineBreaksAndEdgeBlanksComeBackWhole) {
    const QString multiLine = "Print Page\nFrom:";
    const QString blanks = "  To ";
    {
        PrintPreviewTestForm form;
        form.Label1->setText(multiLine);
        form.Label2->setText(blanks);
    }
    PrintPreviewTestForm again;
    EXPECT_EQ(again.Label1->text(), multiLine);
    EXPECT_EQ(again.Label2->text(), blanks);
    EXPECT_EQ(again.Label11->text(), "Printer:");  // the next key is not swallowed
}

TEST_F(CaptionTest, OnlyLabelsAndButtonsOfTheWindowQualify) {
    class Kinds : public TLForm {
    public:
        Kinds() : TLForm(nullptr, "Kinds") {
            class LinkLabel : public QLabel {
            public:
                using QLabel::QLabel;
            };
            addComponent<QLabel>("label", "l", this);
            addComponent<LinkLabel>("link", "<a href=\"x\">x</a>", this);
            addComponent<QPushButton>("push", "p", this);
            addComponent<QToolButton>("glyph", this);
            addComponent<QCheckBox>("check", "c", this);
            addComponent<QLineEdit>("edit", "e", this);
            addComponent<QComboBox>("combo", this);
            addComponent<QSpinBox>("spin", this);
            addComponent<QFrame>("panel", this);
            addComponent<QStatusBar>("status", this);
            addComponent<QObject>("nonVisual");
            addComponent<QLabel>("", "unnamed", this);
        }
    };
    QPointer<QObject> nonVisual;
    {
        Kinds form;
        nonVisual = form.Components(10);
        ASSERT_EQ(nonVisual->objectName(), "nonVisual");
        EXPECT_EQ(nonVisual->parent(), &form);  // owned by the window
    }
    EXPECT_TRUE(nonVisual.isNull());
    std::vector<Section> written = plainIniSections(readFile(languageFile));
    ASSERT_EQ(written.size(), 1u);
    std::vector<std::string> keys;
    for (auto& [key, value] : written[0].keys)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Caption", "label", "link", "push", "glyph", "check"}));
}

TEST_F(CaptionTest, AnUnwritableFileNeverStopsTheWindowAndLosesNothing) {
    if (rerunAsNobody())
        return;
    const std::string hand = "[Mine]\nkeep=this\n";
    fs::create_directory(dir / "ro");
    const fs::path inReadOnly = dir / "ro" / "HalvexBarcode.INI";
    const fs::path writable = dir / "ro" / "Writable.INI";
    writeFile(inReadOnly, hand);
    fs::permissions(inReadOnly, fs::perms(0444));
    writeFile(writable, hand);
    fs::permissions(dir / "ro", fs::perms(0555));
    writeFile(dir / "plain", "x");

    struct Case {
        fs::path file;
        const char* note;
    };
    const Case cases[] = {
        {inReadOnly, "a read-only file in a read-only folder"},
        {dir / "ro" / "New.INI", "a new file in a read-only folder"},
        {dir / "plain" / "HalvexBarcode.INI", "no folder can be made there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TLForm::setLanguageFilePath(c.file);
        auto form = std::make_unique<PrintPreviewTestForm>();
        QPointer<QPushButton> child = form->printButton;
        EXPECT_FALSE(form->SaveCaptions());
        form.reset();
        EXPECT_TRUE(child.isNull());  // destroyed with its window
    }
    EXPECT_EQ(readFile(inReadOnly), hand);

    // A writable file in the read-only folder is written where it is.
    TLForm::setLanguageFilePath(writable);
    EXPECT_TRUE(PrintPreviewTestForm().SaveCaptions());
    const std::string saved = readFile(writable);
    EXPECT_EQ(saved.rfind(hand, 0), 0u) << saved;
    EXPECT_NE(saved.find("[PrintPreviewForm]"), std::string::npos) << saved;
}

TEST_F(CaptionTest, AFileThatCannotBeReadIsNotWrittenOver) {
    // Bigger than any language file: taken as damage, left for the user.
    std::string huge = "[PrintPreviewForm]\nuFirst=Big\n" + std::string(5 * 1024 * 1024, ';');
    writeFile(languageFile, huge);
    {
        PrintPreviewTestForm form;
        EXPECT_EQ(form.uFirst->text(), "&First");
        EXPECT_FALSE(form.SaveCaptions());
    }
    EXPECT_EQ(readFile(languageFile), huge);
}

TEST_F(CaptionTest, TheFileIsNamedAfterTheProgram) {
    TLForm::setLanguageFilePath({});
    fs::path program = QCoreApplication::applicationFilePath().toStdString();
    fs::path expected = program.parent_path() / (program.stem().string() + ".INI");
    EXPECT_EQ(TLForm::languageFilePath(), expected);
}

// The file is UTF-8, with or without a signature; files written before
// are Latin-1.  Either way the captions
// show the characters meant, and the file is written back in the encoding
// it came in: what it held stays byte for byte, and the keys added after
// it are plain ASCII captions.
TEST_F(CaptionTest, CaptionsAreReadAndWrittenInTheFilesOwnEncoding) {
    const QString cedilla = QString::fromUtf8("Aper\xC3\xA7u");          // Aperçu
    const QString hint = QString::fromUtf8("\xE6\x9C\x80\xE5\x89\x8D");  // two CJK characters
    const struct {
        std::string file;
        QString caption;
        QString first;
        std::string changed;  // Label2 set to "À" by the window, as written
        const char* why;
    } cases[] = {
        {"[PrintPreviewForm]\nCaption=Aper\xE7u\nuFirst=&Pr\xE9mi\xE8re\n", cedilla,
         QString::fromUtf8("&Pr\xC3\xA9mi\xC3\xA8re"), "Label2=\xC0\n", "Latin-1, as the program writes it"},
        {"[PrintPreviewForm]\nCaption=Aper\xC3\xA7u\nuFirst=\xE6\x9C\x80\xE5\x89\x8D\n", cedilla, hint,
         "Label2=\xC3\x80\n", "UTF-8 from an editor"},
        {"\xEF\xBB\xBF[PrintPreviewForm]\nCaption=Aper\xC3\xA7u\n", cedilla, "&First", "Label2=\xC3\x80\n",
         "UTF-8 with a signature"},
        {"\xEF\xBB\xBF[PrintPreviewForm]\nCaption=Apercu\n", "Apercu", "&First", "Label2=\xC3\x80\n",
         "a signature in front of ASCII still means UTF-8"},
        {"[PrintPreviewForm]\nCaption=Apercu\nNote=\xC3\xA9t\xC3\xA9\n", "Apercu", "&First",
         "Label2=\xC3\x80\n", "UTF-8 in a key no control has counts as well"},
        {"[PrintPreviewForm]\nCaption=Aper\xC3\xA7u \xE7\n",
         QString::fromUtf8("Aper\xC3\x83\xC2\xA7u \xC3\xA7"), "&First", "Label2=\xC0\n",
         "not valid UTF-8 throughout: Latin-1"},
        {"\xEF\xBB\xBF[PrintPreviewForm]\nCaption=\xE7\n", QString::fromUtf8("\xC3\xA7"), "&First",
         "Label2=\xC0\n", "a signature before bytes that are no UTF-8: Latin-1, signature kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeFile(languageFile, c.file);
        {
            PrintPreviewTestForm form;
            EXPECT_EQ(form.windowTitle(), c.caption);
            EXPECT_EQ(form.uFirst->text(), c.first);
            form.Label2->setText(QString::fromUtf8("\xC3\x80"));  // À
        }
        const std::string written = readFile(languageFile);
        EXPECT_EQ(written.substr(0, c.file.size()), c.file) << "what the file held, byte for byte";
        EXPECT_NE(written.find("\n" + c.changed), std::string::npos)
            << "a changed caption in the same encoding";
        EXPECT_NE(written.find("\nprintButton=&Print\n"), std::string::npos);

        PrintPreviewTestForm again;
        EXPECT_EQ(again.windowTitle(), c.caption) << "read back the same";
        EXPECT_EQ(again.Label2->text(), QString::fromUtf8("\xC3\x80"));
        fs::remove(languageFile);
    }
}
