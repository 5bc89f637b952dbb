#include "FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>

#include "FontMapping.h"

namespace halvex {

namespace {

struct NamedColour {
    const char* name;
    TColor colour;
};

// The sixteen colours of the Windows font dialog's colour list.
constexpr std::array<NamedColour, 16> Colours = {{
    {"Black", 0x000000},
    {"Maroon", 0x800000},
    {"Green", 0x008000},
    {"Olive", 0x808000},
    {"Navy", 0x000080},
    {"Purple", 0x800080},
    {"Teal", 0x008080},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0xFF0000},
    {"Lime", 0x00FF00},
    {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0x00FFFF},
    {"White", 0xFFFFFF},
}};

QIcon swatch(TColor colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(toQRgb(colour)));
    return QIcon(pixmap);
}

// Qt's chooser has two group boxes: the effects (with the check boxes) and
// the sample.
QGroupBox* effectsBox(QFontDialog& faces) {
    for (QGroupBox* box : faces.findChildren<QGroupBox*>())
        if (box->findChild<QCheckBox*>())
            return box;
    return nullptr;
}

QLineEdit* sampleText(QFontDialog& faces) {
    for (QGroupBox* box : faces.findChildren<QGroupBox*>())
        if (!box->findChild<QCheckBox*>())
            if (auto sample = box->findChild<QLineEdit*>())
                return sample;
    return nullptr;
}

// The chooser lists a family that two foundries provide as "Family
// [foundry]"; opened on the bare name it would find none and show another.
// It also looks for a style by its generic name ("Bold") and takes the
// family's first style when there is none such (URW Gothic has "Book" and
// "Demi"), so the family's own style nearest to the font is named for it.
QFont chooserFont(const TFont& initial) {
    QFont font = toQFont(initial);
    const QString family = QFontInfo(font).family();
    font.setFamily(family);
    const int weight = initial.Bold ? QFont::Bold : QFont::Normal;
    QString nearest;
    int distance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The database calls an "Oblique" style upright.
        const bool slanted = QFontDatabase::italic(family, style) ||
                             style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
                             style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        if (slanted != initial.Italic)
            continue;
        // Of equal weights the plainest name: "Bold" before "Condensed Bold".
        const int d = std::abs(QFontDatabase::weight(family, style) - weight);
        if (nearest.isEmpty() || d < distance || (d == distance && style.size() < nearest.size())) {
            nearest = style;
            distance = d;
        }
    }
    if (!nearest.isEmpty())
        font.setStyleName(nearest);
    return font;
}

}  // namespace

TFontDialog::TFontDialog(const TFont& initial, QWidget* parent)
    : QDialog(parent),
      m_initial(initial),
      m_faces(new QFontDialog(chooserFont(initial), this)),
      m_colours(new QComboBox(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setWindowTitle(tr("Font"));
    // The chooser is a part of this dialog, not a window of its own.
    m_faces->setWindowFlags(Qt::Widget);
    m_faces->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);

    for (const NamedColour& c : Colours)
        m_colours->addItem(swatch(c.colour), tr(c.name), QVariant::fromValue(c.colour));
    const TColor colour = initial.Color & 0xFFFFFFu;
    int at = m_colours->findData(QVariant::fromValue(colour));
    if (at < 0) {
        // A colour of no name is kept as it is.
        m_colours->addItem(swatch(colour), tr("Custom"), QVariant::fromValue(colour));
        at = m_colours->count() - 1;
    }
    m_colours->setCurrentIndex(at);

    auto* colourLabel = new QLabel(tr("&Color:"), this);
    colourLabel->setBuddy(m_colours);
    if (QGroupBox* effects = effectsBox(*m_faces); effects && effects->layout()) {
        effects->layout()->addWidget(colourLabel);
        effects->layout()->addWidget(m_colours);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(colourLabel);
        row->addWidget(m_colours, 1);
        m_faces->layout()->addItem(row);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_faces);
    layout->addWidget(m_buttons);

    // The chooser is a dialog itself: Escape would close it alone, and
    // Enter would find no button of its own.
    m_faces->installEventFilter(this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
        if (OnApply)
            OnApply(selectedFont());
    });
    connect(m_colours, &QComboBox::currentIndexChanged, this, [this] { showColourInSample(); });
    showColourInSample();
}

bool TFontDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_faces && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFont TFontDialog::selectedFont() const {
    const TColor colour = m_colours->currentData().value<TColor>();
    return chosenFont(m_faces->currentFont(), m_initial, colour);
}

void TFontDialog::showColourInSample() {
    if (QLineEdit* sample = sampleText(*m_faces)) {
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Text, QColor::fromRgb(toQRgb(m_colours->currentData().value<TColor>())));
        sample->setPalette(palette);
    }
}

}  // namespace halvex
