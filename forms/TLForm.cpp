#include "TLForm.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include "LanguageFile.h"
#include "QtText.h"

namespace halvex {

namespace {

std::filesystem::path& languagePathOverride() {
    static std::filesystem::path path;
    return path;
}

// A value of the file as text, and text as a value, in the file's encoding.
QString decoded(const LanguageFile& file, const std::string& value) {
    if (file.encoding() == LanguageFile::Encoding::Utf8)
        return fromBytes(value);
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

std::string encoded(const LanguageFile& file, const QString& text) {
    return file.encoding() == LanguageFile::Encoding::Utf8 ? toBytes(text) : text.toLatin1().toStdString();
}

QString captionText(const QObject* component) {
    if (auto label = qobject_cast<const QLabel*>(component))
        return label->text();
    if (auto button = qobject_cast<const QAbstractButton*>(component))
        return button->text();
    return {};
}

void setCaptionText(QObject* component, const QString& text) {
    if (auto label = qobject_cast<QLabel*>(component))
        label->setText(text);
    else if (auto button = qobject_cast<QAbstractButton*>(component))
        button->setText(text);
}

}  // namespace

TLForm::TLForm(QWidget* owner, const QString& name) : QDialog(owner) {
    setObjectName(name);
}

TLForm::~TLForm() {
    // The derived window is gone but its controls, being children, are not
    // deleted before QWidget's destructor; they still show their captions.
    SaveCaptions();
}

void TLForm::registerComponent(QObject* component) {
    if (!component)
        return;
    // The window owns its components: one without a parent (a non-visual
    // component) dies with the window.
    if (!component->parent()) {
        if (auto widget = qobject_cast<QWidget*>(component))
            widget->setParent(this);
        else
            component->setParent(this);
    }
    m_components.append(component);
}

bool TLForm::hasCaption(const QObject* component) {
    return qobject_cast<const QLabel*>(component) || qobject_cast<const QAbstractButton*>(component);
}

std::optional<std::string> TLForm::caption(const QObject* component) {
    if (!hasCaption(component))
        return std::nullopt;
    return toBytes(captionText(component));
}

void TLForm::setCaption(QObject* component, const std::string& text) {
    setCaptionText(component, fromBytes(text));
}

void TLForm::addText(std::string key, std::string text) {
    m_texts.emplace_back(std::move(key), fromBytes(text));
}

std::string TLForm::FormText(std::string_view key) const {
    for (const auto& [name, text] : m_texts)
        if (name == key)
            return toBytes(text);
    return {};
}

std::filesystem::path TLForm::languageFilePath() {
    if (!languagePathOverride().empty())
        return languagePathOverride();
    std::filesystem::path program = QCoreApplication::applicationFilePath().toStdString();
    return program.replace_extension(".INI");
}

void TLForm::setLanguageFilePath(std::filesystem::path path) {
    languagePathOverride() = std::move(path);
}

std::string TLForm::sectionName() const {
    return toBytes(objectName());
}

void TLForm::LoadCaptions() {
    LanguageFile file;
    if (file.load(languageFilePath()) != LanguageFile::LoadStatus::Loaded)
        return;
    const std::string section = sectionName();
    if (auto title = file.value(section, "Caption"))
        setWindowTitle(decoded(file, *title));
    // The count is read at every step: a caption change may add or remove
    // components.
    for (qsizetype i = 0; i < ComponentCount(); ++i) {
        QObject* component = Components(i);
        if (!component || !hasCaption(component) || component->objectName().isEmpty())
            continue;
        if (auto text = file.value(section, toBytes(component->objectName())))
            setCaptionText(component, decoded(file, *text));
    }
    for (auto& [key, text] : m_texts)
        if (auto value = file.value(section, key))
            text = decoded(file, *value);
}

bool TLForm::SaveCaptions() {
    LanguageFile file;
    const std::filesystem::path path = languageFilePath();
    // Writing over a file that could not be read would lose it.
    if (file.load(path) == LanguageFile::LoadStatus::Unreadable)
        return false;
    const std::string section = sectionName();
    // In the file's own encoding: a translator's UTF-8 file stays UTF-8.
    file.setValue(section, "Caption", encoded(file, windowTitle()));
    for (qsizetype i = 0; i < ComponentCount(); ++i) {
        QObject* component = Components(i);
        if (!component || component->objectName().isEmpty() || !hasCaption(component))
            continue;
        file.setValue(section, toBytes(component->objectName()), encoded(file, captionText(component)));
    }
    for (const auto& [key, text] : m_texts)
        file.setValue(section, key, encoded(file, text));
    return file.save(path);
}

}  // namespace halvex
