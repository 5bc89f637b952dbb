/*
 * Supplies the printing dialogs' shared OK and Cancel row and the OK handler. Subclasses build
 * their entries and pass them to addButtons, and a click on OK runs their apply before accepting.
 */
#include "OkCancelForm.h"

#include <QBoxLayout>
#include <QPushButton>

#include <exception>

#include "Desktop.h"

namespace halvex {

namespace {

namespace text {
const QString ok = QStringLiteral("&OK");
const QString cancel = QStringLiteral("&Cancel");
}  // namespace text

}  // namespace

TOkCancelForm::TOkCancelForm(Desktop& desktop, QWidget* owner, const QString& name)
    : TLForm(owner, name), m_desktop(desktop) {}

void TOkCancelForm::addButtons(QLayout* entries) {
    okButton = addComponent<QPushButton>("okButton", text::ok, this);
    cancelButton = addComponent<QPushButton>("cancelButton", text::cancel, this);
    // As the default button, OK takes Enter pressed in the entries.
    okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    // Built on the dialog, this layout becomes the dialog's own, with the entries above the button
    // row.
    auto* window = new QVBoxLayout(this);
    window->addLayout(entries);
    window->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &TOkCancelForm::okButtonClick);
    // Cancel goes straight to reject, so apply never runs for it.
    connect(cancelButton, &QPushButton::clicked, this, &TOkCancelForm::reject);
}

void TOkCancelForm::okButtonClick() {
    // accept is reached only when apply returns. An exception derived from std::exception is shown
    // and the dialog stays open; an exception of any other kind passes on.
    try {
        apply();
        accept();
    } catch (const std::exception& error) {
        m_desktop.showMessage(error.what());
    }
}

}  // namespace halvex
