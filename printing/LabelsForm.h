#pragma once
// TLabelsForm: what goes on the labels of the print preview's label
// layout: copies of the picture's value or a numbered series, the labels to
// skip on a sheet used in part, and the X-dimension.  Shown modally from the
// label bar; OK checks the entries and keeps the dialog open with a message
// when they are wrong.

#include <functional>
#include <vector>

#include "LabelLayoutBar.h"
#include "OkCancelForm.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace halvex {

class Desktop;

class TLabelsForm : public TOkCancelForm {
    Q_OBJECT

public:
    // `check` throws SheetError for contents that make no labels.
    TLabelsForm(Desktop& desktop, const LabelContents& contents,
                std::function<void(const LabelContents&)> check, QWidget* owner = nullptr);

    // The contents as the controls hold them; throws SheetError for an
    // X-dimension that is no length.
    LabelContents contents() const;

    QRadioButton* copiesChoice = nullptr;
    QSpinBox* copies = nullptr;
    QRadioButton* seriesChoice = nullptr;
    QLineEdit* seriesFirst = nullptr;
    QLabel* countLabel = nullptr;
    QSpinBox* seriesCount = nullptr;
    QLabel* stepLabel = nullptr;
    QSpinBox* seriesStep = nullptr;
    QLabel* skipLabel = nullptr;
    QSpinBox* skip = nullptr;
    QLabel* xDimensionLabel = nullptr;
    QLineEdit* xDimension = nullptr;

private:
    void createControls(const LabelContents& contents);
    void apply() override;

    std::function<void(const LabelContents&)> m_check;
};

}  // namespace halvex
