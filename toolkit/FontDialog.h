#pragma once
// TFontDialog: the font dialog of the three font buttons.  Qt's font
// chooser (face, style, size, and the effects underline and strike-out)
// with a colour list in its effects section, and OK, Cancel and Apply.
// Apply hands the font as it stands to OnApply and leaves the dialog open.

#include <QDialog>

#include <functional>

#include "Font.h"

class QComboBox;
class QDialogButtonBox;
class QFontDialog;

namespace halvex {

class TFontDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFontDialog(const TFont& initial, QWidget* parent = nullptr);

    // The font as the dialog shows it; see chosenFont for the face name.
    TFont selectedFont() const;

    std::function<void(const TFont&)> OnApply;

    // The parts a test drives as a user would.
    QFontDialog* faces() const { return m_faces; }
    QComboBox* colours() const { return m_colours; }
    QDialogButtonBox* buttons() const { return m_buttons; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColourInSample();

    TFont m_initial;
    QFontDialog* m_faces;
    QComboBox* m_colours;
    QDialogButtonBox* m_buttons;
};

}  // namespace halvex
