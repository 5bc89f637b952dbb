#pragma once
// TLabelDesignForm: the label design window.  The label is drawn at a zoom
// by the core (DesignPainter, the very picture that prints) with its
// outline and the boxes of its objects; an object is chosen with the
// mouse, moved by dragging it and resized by its corner handle, or with
// the arrow keys (Shift: resized), in steps of kDesignStep mm, and its
// fields are edited in the panel beside the label.  Every change goes on
// the undo stack.  Designs are read and saved as label design files, and
// the few opened last are offered again.
//
// With merged data the label shows the record chosen by number, and the
// line under it says for that record whether each barcode scans as its
// value, or why the record cannot be printed.  Print closes the window
// with the design accepted: the print preview then lays out its labels.

#include <QImage>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesignPages.h"
#include "LabelDesign.h"
#include "LabelTemplate.h"
#include "TLForm.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QUndoStack;

namespace halvex {

class Desktop;
class DesignPainter;
class TDesignCanvas;

// Positions and sizes snap to this many millimetres; an arrow key moves
// by it.
inline constexpr double kDesignStep = 0.5;
// The designs opened or saved last, one path a line, newest first, in
// this file in the current folder beside the settings file.
inline constexpr const char* kRecentDesignsFileName = "HalvexDesigns.txt";
inline constexpr std::size_t kMaxRecentDesigns = 8;

// The recent designs' paths, newest first; none when the file is missing
// or cannot be read.
std::vector<std::string> readRecentDesigns(const std::filesystem::path& file);
// `path` put first in the list of `file` (once), the list cut to
// kMaxRecentDesigns; throws FileWriteError when the file cannot be written.
void rememberRecentDesign(const std::filesystem::path& file, const std::string& path);

class TLabelDesignForm : public TLForm {
    Q_OBJECT

public:
    // The kinds of object the toolbar adds.
    enum class NewObject { Barcode, Text, Image, Box, Line, Ellipse };

    // `newLabel` is the label a new design is made for.
    TLabelDesignForm(Desktop& desktop, const LabelTemplate& newLabel, QWidget* owner = nullptr);
    ~TLabelDesignForm() override;

    // Handlers, named after their control and event.
    void newButtonClick();
    void openButtonClick();
    void saveButtonClick();
    void saveAsButtonClick();
    void addObjectClick(NewObject kind);
    void deleteButtonClick();
    void mergeButtonClick();
    void imageBrowseClick();
    void recordChange();
    void printButtonClick();

    // Reads the design file at `path` in place of the design shown; a file
    // that cannot be read is reported and the design shown stays.  True
    // when it was read.
    bool openDesign(const std::filesystem::path& path);
    // Reads merged data for the design (its quantity column); reported and
    // left as it was on a failure.  True when it was read.
    bool openData(const std::filesystem::path& path);

    const LabelDesign& design() const { return m_design; }
    // The design file's path; empty for a design never saved.
    const std::filesystem::path& designPath() const { return m_path; }
    std::optional<std::size_t> selectedObject() const { return m_selected; }
    void selectObject(std::optional<std::size_t> index);
    QUndoStack& undoStack() { return *m_undo; }
    // The design with its folder and data, as printing takes it.
    DesignedLabels designedLabels() const;
    // The label as the window shows it now, and the line under it.
    const QImage& shownLabel() const { return m_shown; }
    QString scanLineText() const;
    // Screen pixels a millimetre of the label as shown.
    double pixelsPerMm() const;

    // Controls, created in design order (the language file's key order).
    QPushButton* newButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* recentButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* saveAsButton = nullptr;
    QPushButton* addBarcode = nullptr;
    QPushButton* addTextObject = nullptr;
    QPushButton* addImage = nullptr;
    QPushButton* addBox = nullptr;
    QPushButton* addLine = nullptr;
    QPushButton* addEllipse = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* redoButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QScrollArea* canvasArea = nullptr;
    TDesignCanvas* canvas = nullptr;
    QPushButton* mergeButton = nullptr;
    QLabel* recordLabel = nullptr;
    QSpinBox* record = nullptr;
    QFrame* properties = nullptr;
    QLabel* boxLeftLabel = nullptr;
    QDoubleSpinBox* boxLeft = nullptr;
    QLabel* boxTopLabel = nullptr;
    QDoubleSpinBox* boxTop = nullptr;
    QLabel* boxWidthLabel = nullptr;
    QDoubleSpinBox* boxWidth = nullptr;
    QLabel* boxHeightLabel = nullptr;
    QDoubleSpinBox* boxHeight = nullptr;
    QLabel* turnLabel = nullptr;
    QComboBox* turn = nullptr;
    QFrame* barcodeFields = nullptr;
    QLabel* symbologyLabel = nullptr;
    QComboBox* symbology = nullptr;
    QLabel* valueLabel = nullptr;
    QLineEdit* value = nullptr;
    QLabel* xDimensionLabel = nullptr;
    QDoubleSpinBox* xDimension = nullptr;
    QLabel* barHeightLabel = nullptr;
    QDoubleSpinBox* barHeight = nullptr;
    QCheckBox* showValue = nullptr;
    QCheckBox* checkDigit = nullptr;
    QCheckBox* quietZone = nullptr;
    QLabel* barcodeColourLabel = nullptr;
    QLineEdit* barcodeColour = nullptr;
    QFrame* textFields = nullptr;
    QLabel* textLabel = nullptr;
    QPlainTextEdit* text = nullptr;
    QLabel* familyLabel = nullptr;
    QComboBox* family = nullptr;
    QLabel* pointsLabel = nullptr;
    QDoubleSpinBox* points = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;
    QLabel* textColourLabel = nullptr;
    QLineEdit* textColour = nullptr;
    QLabel* alignLabel = nullptr;
    QComboBox* align = nullptr;
    QLabel* verticalAlignLabel = nullptr;
    QComboBox* verticalAlign = nullptr;
    QLabel* fitLabel = nullptr;
    QComboBox* fit = nullptr;
    QFrame* imageFields = nullptr;
    QLabel* imagePathLabel = nullptr;
    QLineEdit* imagePath = nullptr;
    QPushButton* imageBrowse = nullptr;
    QFrame* shapeFields = nullptr;
    QLabel* shapeKindLabel = nullptr;
    QComboBox* shapeKind = nullptr;
    QLabel* lineWidthLabel = nullptr;
    QDoubleSpinBox* lineWidth = nullptr;
    QLabel* lineColourLabel = nullptr;
    QLineEdit* lineColour = nullptr;
    QLabel* fillColourLabel = nullptr;
    QLineEdit* fillColour = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* closeButton = nullptr;

public slots:
    // Close and the close box ask before changes are left.
    void reject() override;

private:
    friend class TDesignCanvas;
    friend class DesignChange;

    void createControls();
    void arrangeControls();
    void connectHandlers();

    // Puts a changed design on the undo stack (and so shows it); edits of
    // one field of one object with the same `merge` key join into one step.
    void change(const LabelDesign& after, std::optional<std::size_t> selection, const QString& what,
                int merge = -1);
    // Shows `design` (an undo step's); rebuilds the picture and the panel.
    void applyDesign(const LabelDesign& design, std::optional<std::size_t> selection);
    // Starts afresh with `design` from `path`'s folder: no undo steps.
    void replaceDesign(LabelDesign design, std::filesystem::path path);
    void redraw();
    void showProperties();
    void propertyChanged(int merge);
    void moveSelected(double dx, double dy, bool resize);
    bool saveTo(const std::filesystem::path& path);
    bool mayLeaveDesign();
    void showTitle();
    void fillRecentMenu();
    void remember(const std::filesystem::path& path);
    DesignLabelSlot previewSlot() const;
    std::string formText(std::string_view key) const { return FormText(key); }

    Desktop& m_desktop;
    LabelTemplate m_newLabel;
    LabelDesign m_design;
    std::filesystem::path m_path;
    std::filesystem::path m_folder;  // images and data are relative to it
    std::optional<std::size_t> m_selected;
    std::shared_ptr<const MergeData> m_data;
    QUndoStack* m_undo = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::unique_ptr<DesignPainter> m_painter;
    std::string m_painterProblem;  // why the design cannot be drawn at all
    QImage m_shown;
    QString m_caption;  // the window's own, without the file's name
    double m_zoom = 3.0;
    QLabel* m_dataLine = nullptr;
    QLabel* m_scanLine = nullptr;
    bool m_showing = false;  // the panel is being filled: its signals are no edits
};

}  // namespace halvex
