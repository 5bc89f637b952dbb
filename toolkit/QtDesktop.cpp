/*
 * Carries out the engine's desktop requests with Qt widgets: message boxes, the font dialog, save
 * and open file dialogs, the clipboard and opening documents. Each dialog is parented to the
 * active window and runs modally through exec. Text crosses between the engine's byte strings and
 * QString through fromBytes and toBytes. The file dialogs take the engine's pipe-separated filter
 * string, which filtersOf splits into Qt filter descriptions and the extension each pattern
 * implies.
 */
#include "QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "FontDialog.h"
#include "FontMapping.h"
#include "QtText.h"

namespace halvex {

namespace {

// "JPeg Image (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp" -> its choices: the
// descriptions, which name their patterns as Qt's filters do, and the
// extension of each pattern ("jpg").
struct Filters {
    QStringList descriptions;
    QStringList extensions;
};

Filters filtersOf(const std::string& filter) {
    const QStringList parts = fromBytes(filter).split(QLatin1Char('|'));
    Filters filters;
    // Parts are taken in pairs; for example "A (*.jpg)|*.jpg|B (*.bmp)|*.bmp" gives four parts,
    // read at i = 0 and 2. An odd trailing part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters.descriptions << parts[i];
        const QString pattern = parts[i + 1];
        const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
        // Taking the last dot means "*.jpg;*.jpeg" yields "jpeg". A pattern without a dot yields
        // an empty extension.
        filters.extensions << (dot < 0 ? QString() : pattern.mid(dot + 1));
    }
    return filters;
}

}  // namespace

QtDesktop::QtDesktop(std::string messageTitle) : m_messageTitle(std::move(messageTitle)) {}

QString QtDesktop::messageTitle() const {
    return fromBytes(m_messageTitle);
}

void QtDesktop::showMessage(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), messageTitle(), fromBytes(text));
}

void QtDesktop::showError(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), messageTitle(), fromBytes(text));
}

bool QtDesktop::askYesNo(const std::string& question) {
    // No is the default button, so pressing Enter or closing the box answers false.
    return QMessageBox::warning(QApplication::activeWindow(), messageTitle(), fromBytes(question),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<TFont> QtDesktop::chooseFont(const TFont& initial, const FontApply& apply) {
    TFontDialog dialog(initial, QApplication::activeWindow());
    dialog.OnApply = apply;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only an accepted dialog yields a font; Cancel gives nullopt.
    return dialog.selectedFont();
}

std::optional<Desktop::SaveFileChoice> QtDesktop::chooseSaveFile(const SaveFileRequest& request) {
    const Filters filters = filtersOf(request.filter);
    QFileDialog dialog(QApplication::activeWindow(), fromBytes(request.title), QDir::currentPath(),
                       filters.descriptions.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString suffix = fromBytes(request.defaultExtension);
    // A request extension such as ".jpg" becomes "jpg".
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // A name typed without an extension gets the selected filter's, so
    // that the overwrite question asks about the file that is written.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &filters](const QString& chosen) {
                         // The match is on the exact description text, which was built from the
                         // same list.
                         const qsizetype at = filters.descriptions.indexOf(chosen);
                         if (at >= 0)
                             dialog.setDefaultSuffix(filters.extensions[at]);
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // An unmatched filter (index -1) is reported as choice 0, the first filter.
    const qsizetype selected = filters.descriptions.indexOf(dialog.selectedNameFilter());
    return SaveFileChoice{toBytes(dialog.selectedFiles().first()),
                          std::size_t(std::max<qsizetype>(selected, 0))};
}

std::optional<std::string> QtDesktop::chooseOpenFile(const OpenFileRequest& request) {
    const Filters filters = filtersOf(request.filter);
    QFileDialog dialog(QApplication::activeWindow(), fromBytes(request.title), QDir::currentPath(),
                       filters.descriptions.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancel, or an accepted dialog with no file, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return toBytes(dialog.selectedFiles().first());
}

int QtDesktop::execModal(QDialog& window) {
    return window.exec();
}

bool QtDesktop::copyImageToClipboard(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard nothing is copied, and false lets the caller report it.
    if (!clipboard)
        return false;
    clipboard->setImage(picture);
    return true;
}

void QtDesktop::openDocument(const std::string& target) {
    const QString text = fromBytes(target);
    // Text containing "://" is taken as a URL. Anything else is a local path, made absolute
    // against the current directory, so "out/label.png" opens the file there.
    const QUrl url = text.contains(QStringLiteral("://"))
                         ? QUrl(text)
                         : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    QDesktopServices::openUrl(url);
}

}  // namespace halvex
