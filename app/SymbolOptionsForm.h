#pragma once
// TSymbolOptionsForm: the options of the symbology chosen in the main
// window, in a small window of its own beside it (the main window has no
// room for them).  It shows only the options the symbology has: error
// correction, symbol size, mask pattern, ECI, MaxiCode's mode, ITF-14's
// bearer bars, the optional check digit and a GS1 Digital Link's web
// address.  Each symbology keeps its own choices while the program runs;
// they are not saved.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <optional>

#include "MatrixSymbol.h"
#include "TLForm.h"

namespace halvex {

class TSymbolOptionsForm : public TLForm {
    Q_OBJECT

public:
    explicit TSymbolOptionsForm(QWidget* owner);

    // Whether a symbology has any option this window shows.
    static bool hasOptions(MatrixSymbology symbology);

    // Shows the options of `symbology` (none for the engine's own, nullopt),
    // with the choices last made for it; the choices shown before are kept
    // for their symbology.
    void setSymbology(std::optional<MatrixSymbology> symbology);
    std::optional<MatrixSymbology> symbology() const { return m_symbology; }

    // The options chosen for `symbology`: the controls' for the one shown,
    // else those kept for it (none chosen: libzint's defaults).
    MatrixOptions options(MatrixSymbology symbology) const;

private:
    // Controls, in design order, each named by its key in the language file.
    QLabel* noOptionsLabel;
    QLabel* eccLabel;
    QComboBox* eccList;
    QLabel* sizeLabel;
    QComboBox* sizeList;
    QLabel* maskLabel;
    QComboBox* maskList;
    QLabel* eciLabel;
    QComboBox* eciList;
    QLabel* modeLabel;
    QComboBox* modeList;
    QLabel* bearerLabel;
    QComboBox* bearerList;
    QCheckBox* checkDigit;
    QLabel* domainLabel;
    QLineEdit* domain;
    QPushButton* closeButton;

    MatrixOptions shownOptions() const;
    void showOptions(const MatrixOptions& options);
    // Puts the rows the shown symbology has one under the other, and
    // sizes the window to them.
    void layOut();

    std::optional<MatrixSymbology> m_symbology;
    std::map<MatrixSymbology, MatrixOptions> m_kept;
};

}  // namespace halvex
