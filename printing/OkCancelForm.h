#pragma once
// TOkCancelForm: the printing dialogs' common frame, entries above an OK
// and a Cancel button.  OK runs the dialog's apply and closes only when it
// throws nothing, keeping the dialog open with the error's message
// otherwise; Cancel closes.

#include "TLForm.h"

class QLayout;
class QPushButton;

namespace halvex {

class Desktop;

class TOkCancelForm : public TLForm {
    Q_OBJECT

public:
    void okButtonClick();

    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    TOkCancelForm(Desktop& desktop, QWidget* owner, const QString& name);

    // Creates the buttons, last in design order, and lays the window out:
    // `entries` above, the buttons at the right below.
    void addButtons(QLayout* entries);

    // What OK does before the dialog closes; throws to keep it open.
    virtual void apply() = 0;

private:
    Desktop& m_desktop;
};

}  // namespace halvex
