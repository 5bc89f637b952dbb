#pragma once
// A scripted Desktop for window tests: records every message, error,
// dialog, modal window, clipboard picture and shell request, and answers
// the dialogs from queues the test fills.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QImage>

#include "Desktop.h"

namespace halvex {

class FakeDesktop : public Desktop {
public:
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<std::string> openedDocuments;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<OpenFileRequest> openRequests;
    std::vector<TFont> fontRequests;    // the initial font of each font dialog
    std::vector<QString> modalWindows;  // objectName of each window shown modally
    std::vector<QImage> clipboardImages;

    std::deque<std::optional<TFont>> fontAnswers;        // empty: Cancel
    std::vector<TFont> fontApplies;                      // Apply pressed with these, in the next font dialog
    std::deque<std::optional<std::string>> saveAnswers;  // empty: Cancel
    std::deque<std::optional<std::string>> openAnswers;  // empty: Cancel
    std::size_t saveFilter = 0;                          // the filter selected when a name is answered
    std::deque<bool> yesNoAnswers;                       // empty: No
    bool clipboardAvailable = true;
    // Runs while a window is shown modally (for example to press its
    // buttons); the window is closed afterwards if it is still open.
    std::function<void(QDialog&)> whileModal;
    int modalResult = QDialog::Rejected;

    void showMessage(const std::string& text) override { messages.push_back(text); }
    void showError(const std::string& text) override { errors.push_back(text); }
    bool askYesNo(const std::string& question) override {
        questions.push_back(question);
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }

    std::optional<TFont> chooseFont(const TFont& initial, const FontApply& apply) override {
        fontRequests.push_back(initial);
        for (const TFont& font : std::exchange(fontApplies, {}))
            apply(font);
        if (fontAnswers.empty())
            return std::nullopt;
        auto answer = fontAnswers.front();
        fontAnswers.pop_front();
        return answer;
    }

    std::optional<SaveFileChoice> chooseSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        if (saveAnswers.empty())
            return std::nullopt;
        const std::optional<std::string> answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (!answer)
            return std::nullopt;
        return SaveFileChoice{*answer, saveFilter};
    }

    std::optional<std::string> chooseOpenFile(const OpenFileRequest& request) override {
        openRequests.push_back(request);
        if (openAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    int execModal(QDialog& window) override {
        modalWindows.push_back(window.objectName());
        if (whileModal)
            whileModal(window);
        return modalResult;
    }

    bool copyImageToClipboard(const QImage& picture) override {
        if (!clipboardAvailable)
            return false;
        clipboardImages.push_back(picture);
        return true;
    }

    void openDocument(const std::string& target) override { openedDocuments.push_back(target); }
};

}  // namespace halvex
