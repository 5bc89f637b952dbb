#pragma once
// The label controls of the print preview window: the layout (the single
// picture as the print command places it, or a label sheet or roll), the
// Labels dialog (copies, a series, labels to skip, the X-dimension) and the
// printer calibration dialog.  A strip of its own in the free room of the
// window's top bar, with its own section in the language file, so that the
// window's own controls and captions stay as they are.
//
// With a template chosen the bar fills the preview document with one page a
// sheet (or a roll's label): each label's picture composed at the chosen
// printer's resolution (its calibration's, or else the one the page is
// painted at), its module whole dots, its corner on a dot edge and the
// printer's calibration applied; the pages then ask for the template's
// paper and carry no footer, which would print across the labels.  Back on
// the single picture the document is the one the print command made.

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "Composition.h"
#include "DesignPages.h"
#include "GmDocument.h"
#include "LabelTemplate.h"
#include "TLForm.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace halvex {

class Desktop;
class TGmPreview;

// User templates are read from this file in the current folder, beside the
// settings file, when the window opens.
inline constexpr const char* kUserTemplatesFileName = "HalvexTemplates.ini";

// What goes on the labels.
struct LabelContents {
    bool series = false;  // else copies of the picture's value
    int copies = 1;
    std::string seriesFirst;  // empty: from the picture's value
    int seriesCount = 10;
    int seriesStep = 1;
    int skip = 0;                      // labels of the first sheet left out
    std::optional<double> xDimension;  // mm; none: the picture's own module
};

class TLabelLayoutBar : public TLForm {
    Q_OBJECT

public:
    // `preview` is the document the bar fills; `printerName` names the
    // printer the window would print on now.
    TLabelLayoutBar(Desktop& desktop, TGmPreview& preview, std::function<QString()> printerName,
                    QWidget* parent);

    // The picture of the print command; the label controls are disabled
    // until one is given.
    void setPicture(const PictureInputs& inputs);

    // Fills the document for the chosen layout, contents and printer; on a
    // refusal (a label too small for the picture, a series that runs out of
    // digits, ...) says why and goes back to the single picture.
    void applyLayout();

    // Handlers, named after their control and event.
    void layoutChange();
    void labelsButtonClick();
    void calibrationButtonClick();
    // The label design window; the design it accepts goes on the labels of
    // its template until the single picture is chosen again.
    void designButtonClick();
    // The template finder; the template it accepts is chosen in the layout
    // box as if picked there.
    void findButtonClick();

    const LabelContents& contents() const { return m_contents; }
    void setContents(const LabelContents& contents) { m_contents = contents; }
    // The template chosen, or nullptr for the single picture.
    const LabelTemplate* chosenTemplate() const;
    // The values of the labels for the current contents; throws SheetError.
    std::vector<std::string> labelValues() const;

    QLabel* layoutLabel = nullptr;
    QComboBox* layout = nullptr;
    QPushButton* labelsButton = nullptr;
    QPushButton* calibrationButton = nullptr;
    // The bar's, but placed by the window in the free room of its second
    // row, so that the top bar is no wider than before.
    QPushButton* designButton = nullptr;
    // Placed by the window beside the design button, for the same reason.
    QPushButton* findButton = nullptr;

    // A strip of the preview window, not a dialog of its own: Escape (which
    // a dialog takes for "reject") must not hide it.  An open list still
    // closes on Escape, as the list takes that key first.
    void reject() override {}

signals:
    // The document's pages were replaced.
    void pagesChanged();

private:
    void fillLabels(const LabelTemplate& labelTemplate);
    void restoreSinglePicture();
    // The layout box's entry of the catalogue's template of that name
    // (the box lists the whole catalogue after the single picture), or -1.
    int layoutIndexOf(const std::string& name) const;

    Desktop& m_desktop;
    TGmPreview& m_preview;
    std::function<QString()> m_printerName;
    TemplateCatalogue m_catalogue;
    std::optional<PictureInputs> m_picture;
    LabelContents m_contents;
    std::optional<DesignedLabels> m_design;      // on the labels in place of the picture
    std::optional<TGmDocument> m_singlePicture;  // the print command's page, while labels show
};

}  // namespace halvex
