#pragma once
// TBarCodeForm: the main window.  Its controls hold the user's inputs; it
// owns the program's barcode component, keeps the settings record, composes
// the preview picture and runs the output commands.  Every dialog and
// message goes through the Desktop it is given.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QStyle>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Barcode.h"
#include "Composition.h"
#include "Desktop.h"
#include "RasterView.h"
#include "ScanCheck.h"
#include "Settings.h"
#include "SymbolOptionsForm.h"
#include "TLForm.h"
#include "Widgets.h"

namespace halvex {

class TBarCodeForm : public TLForm, public SettingsControls {
    Q_OBJECT

public:
    // Builds the window, applies the language file and the settings file
    // (or the defaults), and composes the first picture.
    explicit TBarCodeForm(Desktop& desktop, QWidget* owner = nullptr);
    ~TBarCodeForm() override;

    // Commands, each also reachable from its button.
    void previewButtonClick();
    void typeChange();
    void fontButtonClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void printButtonClick();
    void copyButtonClick();
    void saveButtonClick();
    void helpButtonClick();
    void aboutButtonClick();
    void exitButtonClick();
    // Opens the window of the chosen symbology's options.
    void optionsButtonClick();
    // Shows in the symbology list only the items `filter` finds (see
    // rowMatchesFilter), and the headers of their groups.
    void filterTypes(const QString& filter);
    // Enter in the filter box: picks the first item found, as a click on it
    // in the list does.
    void pickFirstFound();

    // False (after the message, with the value emptied and focused) when
    // the value holds anything but the digits 0 to 9.
    bool CheckNumericValue();

    // The last picture composed by a successful preview; null before one.
    // The picture shown, as a QImage over its pixels (null before the
    // first), and the pixels themselves, which the window keeps.
    QImage Picture() const { return imageView(m_picture); }
    const RasterImage* PicturePixels() const { return m_picture.get(); }
    // The inputs that composed it, for printing it as shapes; none before.
    const std::optional<PictureInputs>& PictureInputsUsed() const { return m_pictureInputs; }
    // The same picture as its drawing (empty before one).
    const DisplayList& Drawing() const { return m_drawing; }
    TKelBarcode& Barcode() { return barcode; }
    // Whether the last successful preview's symbol scans, as the line under
    // the picture tells it.
    const ScanResult& ScanCheck() const { return m_scanCheck; }
    const TBarcodeSettings& Settings() const { return m_settings.record(); }

    // SettingsControls
    int typeIndex() const override;
    void setTypeIndex(int index) override;
    std::string heightText() const override;
    void setHeightText(const std::string& text) override;
    void setHeightPosition(std::int16_t position) override;
    std::string valueText() const override;
    void setValueText(const std::string& text) override;
    bool displayChecked() const override;
    void setDisplayChecked(bool checked) override;
    std::string line1Text() const override;
    void setLine1Text(const std::string& text) override;
    std::string line2Text() const override;
    void setLine2Text(const std::string& text) override;
    TFont font(SettingsFont which) const override;
    void setFont(SettingsFont which, const TFont& font) override;
    void setShowTextFont(const TFont& font) override;

signals:
    // The window has closed for good: settings saved, About window shown.
    void formClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window like its close box.
    void reject() override;
    // Enter presses the focused button and nothing else.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Controls, in design order; each is named by its key in the language
    // file, which is how anything outside the window finds it.
    QLabel* Label28;
    QComboBox* type;
    QLabel* Label9;
    QLineEdit* height;
    TUpDown* heightUpDown;
    QLabel* Label14;
    QCheckBox* display;
    QLabel* Label7;
    QLineEdit* value;
    QPushButton* fontButton;
    QLabel* Label1;
    QLineEdit* line1;
    QPushButton* BitBtn1;
    QLabel* Label2;
    QLineEdit* line2;
    QPushButton* BitBtn2;
    QFrame* Panel1;
    TPictureView* image;
    QPushButton* previewButton;
    QPushButton* printButton;
    QPushButton* copyButton;
    QPushButton* saveButton;
    QPushButton* helpButton;
    QPushButton* aboutButton;
    QPushButton* exitButton;
    // The scan check's line under the picture.  Not a component: its text
    // changes with every preview, so it has no caption in the language
    // file; the wording of its parts has keys of its own (ScanTexts).
    QLabel* scanResult;
    // Beyond the design, in its free room: the box that narrows the long
    // symbology list, and the button of the options window.
    QLabel* filterLabel;
    QLineEdit* typeFilter;
    QPushButton* optionsButton;
    TSymbolOptionsForm* symbolOptions = nullptr;

    // What the save command asks the file dialog for.
    const Desktop::SaveFileRequest SaveDialog1;

    void buildControls();
    void buildInputs();
    void buildPictureArea();
    void buildButtons();
    void buildTypeTools();
    // The group headers' and the filter box's texts, from the language file.
    void applyTypeListTexts();
    // The options window and its button follow the chosen symbology.
    void symbologyChosen();
    void wireControls();
    QLabel* addLabel(const char* name, const char* text, int left, int top, int width, int height,
                     const QFont& font, Qt::Alignment alignment);
    // A button's icon: the desktop theme's by name, else the style's.
    struct ButtonIcon {
        const char* themeName;
        QStyle::StandardPixmap fallback;
    };
    QPushButton* addButton(const char* name, const char* text, int left, int top, int width, int height,
                           const QFont& font, ButtonIcon icon);
    // The buttons' icons, once the window is on screen (see addButton).
    void loadButtonIcons();
    QLineEdit* addEdit(const char* name, const char* text, int left, int top, int width, int height,
                       const QFont& font);
    void FormShow();
    void FormClose();
    bool settingsSavedOrGivenUp();
    // The font dialog for one of the three fonts; true when confirmed.
    bool changeFont(SettingsFont which);
    QLineEdit* fontTarget(SettingsFont which) const;
    std::optional<PictureInputs> gatherPicture();
    void showPicture(const PictureInputs& inputs, const ComposedPicture& composed);
    // The output commands' translatable texts, added before the language
    // file is read.
    void addOutputTexts();

    Desktop& m_desktop;
    TKelBarcode barcode;
    SettingsStore m_settings;
    TFont m_fonts[3];
    bool m_closed = false;
    ScanResult m_scanCheck;
    std::optional<PictureInputs> m_pictureInputs;
    // The symbology of the last preview: the component's, or a 2D or GS1
    // one that the component does not draw.
    Symbology m_symbology = bcCodeEAN13;
    // The last successful preview's drawing, which printing replays as shapes.
    DisplayList m_drawing;
    std::shared_ptr<const RasterImage> m_picture;
    // Buttons whose icons are still to be loaded.
    std::vector<std::pair<QPushButton*, ButtonIcon>> m_pendingIcons;
    bool m_iconsRequested = false;
};

}  // namespace halvex
