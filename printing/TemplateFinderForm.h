#pragma once
// TTemplateFinderForm: finds a label template among the catalogue's many
// (glabels' database lists well over a thousand) by the words of its maker,
// part or description, or by its label's size ("63.5 x 38.1", mm unless it
// says in).  The matches are listed; the one selected shows its figures and
// a drawing of its sheet, the paper with every label's outline where it
// lies.  OK hands its name to the label bar, which chooses it in its layout
// box; Cancel changes nothing.  Shown modally from the label bar.

#include <QColor>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <optional>
#include <string>

#include "LabelTemplate.h"
#include "OkCancelForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;

namespace halvex {

class Desktop;

// The colours of a sheet drawing: a test tells the labels from the paper
// and from their outlines by them.
inline const QColor kSheetBackground{96, 96, 96};
inline const QColor kSheetPaper{224, 224, 224};
inline const QColor kSheetLabel{255, 255, 255};
inline const QColor kSheetOutline{0, 64, 160};

// Where the template's paper, in mm from its top-left corner, lands when it
// is drawn as large as fits in `area`, centred.
QTransform sheetTransform(const LabelTemplate& labelTemplate, const QRectF& area);

// The paper and each label of one page at its place, drawn through
// `mmToDevice`: rectangles with their corner radius, circles, ellipses and
// CDs with their hole, each label filled and outlined.
void drawSheet(QPainter& painter, const LabelTemplate& labelTemplate, const QTransform& mmToDevice);

// The drawing of the template selected in the finder.
class TSheetDrawing : public QWidget {
    Q_OBJECT

public:
    explicit TSheetDrawing(QWidget* parent = nullptr);

    // nullptr leaves the drawing empty.
    void setTemplate(const LabelTemplate* labelTemplate);
    // Where the paper lies in the widget.
    QTransform pageTransform() const;

    QSize sizeHint() const override { return {220, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<LabelTemplate> m_template;
};

class TTemplateFinderForm : public TOkCancelForm {
    Q_OBJECT

public:
    // `current` names the template the layout box shows ("" for none): it
    // is selected when the dialog opens.
    TTemplateFinderForm(Desktop& desktop, const TemplateCatalogue& catalogue, const std::string& current,
                        QWidget* owner = nullptr);

    // The name of the template selected; "" for none.
    std::string chosenName() const;
    // A match's entry shows the template's name and description; it holds
    // the name alone in this role.
    static constexpr int kNameRole = Qt::UserRole + 1;

    // Handlers, named after their control and event.
    void wordsChange();
    void matchesChange();

    QLabel* wordsLabel = nullptr;
    QLineEdit* words = nullptr;
    QLabel* matchesLabel = nullptr;
    QListWidget* matches = nullptr;
    // The selected template's figures, and its sheet: not captions, so the
    // language file never holds them.
    QLabel* figures = nullptr;
    TSheetDrawing* sheet = nullptr;

private:
    void apply() override;

    const TemplateCatalogue& m_catalogue;
    // The template last selected, selected again when a new search lists it.
    std::string m_kept;
};

}  // namespace halvex
