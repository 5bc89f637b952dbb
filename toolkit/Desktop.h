#pragma once
// The user-facing services that block or leave the program: message boxes,
// the standard error display, the font and save dialogs, modal windows, the
// clipboard and the desktop shell.  Windows take a Desktop so that tests can
// pass a fake that records what would have been shown and answers dialogs.
// Texts are bytes in the program's single-byte code page.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Font.h"

class QDialog;
class QImage;

namespace halvex {

class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal message box with an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // The application's standard error display for a failed command.
    virtual void showError(const std::string& text) = 0;
    // A modal warning that asks a question with Yes and No buttons (No
    // the default); true for Yes.
    virtual bool askYesNo(const std::string& question) = 0;

    // The font dialog with its effects section (underline, strike-out,
    // colour) and an Apply button, which hands the font as it stands to
    // `apply` and leaves the dialog open; the confirmed font, or nullopt on
    // Cancel (what Apply did stays done).
    using FontApply = std::function<void(const TFont&)>;
    virtual std::optional<TFont> chooseFont(const TFont& initial, const FontApply& apply) = 0;

    struct SaveFileRequest {
        std::string title;
        // Choices as "Name (*.ext)|*.ext|Name (*.ext)|*.ext".
        std::string filter;
        // The extension of the filter selected when the dialog opens, e.g.
        // ".jpg"; the dialog adds the selected filter's extension to a name
        // typed without one.
        std::string defaultExtension;
    };
    struct SaveFileChoice {
        std::string path;  // as bytes
        // The filter selected when the user confirmed, counted from 0 in
        // the request's list.
        std::size_t filterIndex = 0;
    };
    // The save-file dialog; nullopt on Cancel.
    virtual std::optional<SaveFileChoice> chooseSaveFile(const SaveFileRequest& request) = 0;

    struct OpenFileRequest {
        std::string title;
        std::string filter;  // as SaveFileRequest's
    };
    // The open-file dialog for an existing file: its path as bytes, or
    // nullopt on Cancel.
    virtual std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) = 0;

    // Shows a window modally and returns its result code once it closes.
    virtual int execModal(QDialog& window) = 0;

    // Replaces the clipboard's contents with a picture; false when the
    // clipboard cannot be opened.
    virtual bool copyImageToClipboard(const QImage& picture) = 0;

    // The shell's "open" of a document (a path, relative to the current
    // folder) or a web address.  The outcome is not examined.
    virtual void openDocument(const std::string& target) = 0;
};

}  // namespace halvex
