#pragma once
// Desktop over Qt: message boxes, dialogs, clipboard and QDesktopServices.

#include <QString>

#include <string>

#include "Desktop.h"

namespace halvex {

class QtDesktop : public Desktop {
public:
    // messageTitle heads the message boxes and the error display.
    explicit QtDesktop(std::string messageTitle);

    void showMessage(const std::string& text) override;
    void showError(const std::string& text) override;
    bool askYesNo(const std::string& question) override;
    std::optional<TFont> chooseFont(const TFont& initial, const FontApply& apply) override;
    std::optional<SaveFileChoice> chooseSaveFile(const SaveFileRequest& request) override;
    std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) override;
    int execModal(QDialog& window) override;
    bool copyImageToClipboard(const QImage& picture) override;
    void openDocument(const std::string& target) override;

private:
    QString messageTitle() const;

    std::string m_messageTitle;
};

}  // namespace halvex
