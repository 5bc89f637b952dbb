// The main window's output commands: print, copy to the clipboard, save to
// a file, open the help page.  Save and Print take the picture of the last successful preview;
// Copy composes it anew first.  A start whose first preview was refused has
// no picture at all, and the commands say so rather than hand on nothing.

#include "BarCodeForm.h"

#include <QCoreApplication>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "HelpPage.h"
#include "PictureOutput.h"
#include "PrintPreviewForm.h"

namespace halvex {

namespace {

// The output commands' own texts.
constexpr const char* CannotOpenClipboard = "Cannot open clipboard";
constexpr const char* NoPictureToSave = "There is no picture to save yet. Press Preview first.";
constexpr const char* NoPictureToCopy = "There is no picture to copy yet. Correct the value and try again.";
constexpr const char* NoPictureToPrint = "There is no picture to print yet. Press Preview first.";
// Translatable under their keys in the window's section; %s is the name
// of the file or folder.
constexpr const char* HelpMissingKey = "HelpMissingMessage";
constexpr const char* HelpMissingMessage =
    "The help page HalvexRarovuvUvizo.htm is neither in the current folder nor in %s.";
constexpr const char* SaveEndingKey = "SaveEndingMessage";
constexpr const char* SaveEndingMessage = "Nothing was saved to %s: Save writes a file whose name ends in "
                                          ".bmp (a bitmap) or .jpg (a JPEG picture).";
// A save that could not replace the file whole, or that left its other
// names (hard links) with the old picture.
constexpr const char* SavedInPlaceKey = "SavedInPlaceMessage";
constexpr const char* SavedInPlaceMessage =
    "%s was saved over the old file where it is, as its folder takes no new file or its owner had to be "
    "kept: a save stopped midway there would have left it damaged.";
constexpr const char* OtherNamesKeptKey = "OtherNamesKeptMessage";
constexpr const char* OtherNamesKeptMessage =
    "%s had other names (hard links): they keep the old picture; only %s has the new one.";

// Where the picture's top-left corner goes on the printed page.
constexpr double PrintLeftMM = 100.0;
constexpr double PrintTopMM = 100.0;

// The format is decided by the last four characters of the name alone,
// in any case, whichever filter the dialog had selected: a Windows bitmap
// (24 bits a pixel, as the window has always saved it) or a JPEG.
std::optional<OutputFormat> savedFormatOf(const std::string& name) {
    if (endsWithIgnoringAsciiCase(name, ".BMP"))
        return OutputFormat::Bmp;
    if (endsWithIgnoringAsciiCase(name, ".JPG"))
        return OutputFormat::Jpeg;
    return std::nullopt;
}

// The extension of the filter at `index` in "Name (*.ext)|*.ext|...",
// with its dot; "" when there is none.
std::string filterExtension(const std::string& filter, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t part = 0; part < 2 * index + 1; ++part) {
        at = filter.find('|', at);
        if (at == std::string::npos)
            return {};
        ++at;
    }
    const std::string pattern = filter.substr(at, filter.find('|', at) - at);
    const std::size_t dot = pattern.rfind('.');
    return dot == std::string::npos ? std::string() : pattern.substr(dot);
}

// A name without an extension gets the selected filter's, as the desktop's
// own save dialogs do.
std::string completedName(const std::string& path, const std::string& filter, std::size_t filterIndex) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name.find('.') != std::string_view::npos)
        return path;
    return path + filterExtension(filter, filterIndex);
}

std::string withName(std::string text, const std::string& name) {
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

}  // namespace

void TBarCodeForm::addOutputTexts() {
    addText(SaveEndingKey, SaveEndingMessage);
    addText(HelpMissingKey, HelpMissingMessage);
    addText(SavedInPlaceKey, SavedInPlaceMessage);
    addText(OtherNamesKeptKey, OtherNamesKeptMessage);
}

void TBarCodeForm::helpButtonClick() {
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    if (const auto page = findHelpPage(folder))
        m_desktop.openDocument(page->string());
    else
        m_desktop.showMessage(withName(FormText(HelpMissingKey), installedHelpFolder(folder).string()));
}

void TBarCodeForm::printButtonClick() {
    if (Picture().isNull() || !m_pictureInputs) {
        m_desktop.showMessage(NoPictureToPrint);
        return;
    }
    TPrintPreviewForm preview(m_desktop, this);
    // The last preview's drawing, so that the paper gets its bars and
    // modules as shapes at the printer's resolution; its inputs make the
    // labels when a sheet is chosen.
    preview.GmPreview1->GetCanvas()->Draw(PrintLeftMM, PrintTopMM, Drawing(), 1.0, gmMillimeters);
    preview.setLabelPicture(*m_pictureInputs);
    m_desktop.execModal(preview);
}

void TBarCodeForm::copyButtonClick() {
    // The clipboard gets the last good picture even when this preview is
    // refused.
    previewButtonClick();
    if (Picture().isNull()) {
        m_desktop.showMessage(NoPictureToCopy);
        return;
    }
    if (!m_desktop.copyImageToClipboard(Picture()))
        m_desktop.showError(CannotOpenClipboard);
}

void TBarCodeForm::saveButtonClick() {
    // Asking for a name first would only lead to an empty or broken file.
    if (Picture().isNull()) {
        m_desktop.showMessage(NoPictureToSave);
        return;
    }
    const std::optional<Desktop::SaveFileChoice> chosen = m_desktop.chooseSaveFile(SaveDialog1);
    if (!chosen)
        return;
    const std::string name = completedName(chosen->path, SaveDialog1.filter, chosen->filterIndex);
    try {
        WriteNotice notice;
        if (const std::optional<OutputFormat> format = savedFormatOf(name)) {
            OutputOptions options;
            options.bmpDepth = BmpDepth::TrueColour;
            notice = replaceFile(name, encodeRaster(*m_picture, *format, options));
        } else {
            // Writing nothing silently would pass for a saved label.
            m_desktop.showMessage(withName(FormText(SaveEndingKey), name));
        }
        switch (notice.kind) {
        case WriteNotice::Kind::None: break;
        case WriteNotice::Kind::OtherNamesKeepOldBytes:
            m_desktop.showMessage(withName(FormText(OtherNamesKeptKey), name));
            break;
        case WriteNotice::Kind::WrittenInPlace:
        case WriteNotice::Kind::WrittenInPlaceToKeepOwner:
            m_desktop.showMessage(withName(FormText(SavedInPlaceKey), name));
            break;
        }
    } catch (const std::exception& error) {
        // FileWriteError reads "Cannot create file NAME"; the old file, if
        // any, is left as it was.
        m_desktop.showError(error.what());
    }
}

}  // namespace halvex
