/*
 * Finds label templates and draws their sheets. sheetTransform scales a template's paper, in mm,
 * to fit an area while keeping its proportions and centres it there; drawSheet paints the paper
 * and each label through that transform, using SheetLayout for each label's place. TSheetDrawing
 * keeps its own copy of the selected template and draws it inside a small margin. The dialog
 * reruns the catalogue search on every change of the words and rebuilds the list. It keeps the
 * last selected name in m_kept so that a new search selects that template again, and matchesChange
 * then updates the drawing, the figures and OK.
 */
#include "TemplateFinderForm.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>

#include "QtText.h"
#include "SheetLayout.h"

namespace halvex {

namespace {

// The dialog's own texts, all in one place.
namespace text {
const QString caption = QStringLiteral("Find a label template");
const QString words = QStringLiteral("&Find (maker, part, words, or a size such as 63.5 x 38.1):");
const QString matches = QStringLiteral("&Templates:");
// Registered with addText and read back through FormText, so the no-match text goes through the
// form's text table.
const char* const noMatchKey = "noMatch";
const char* const noMatch = "No template matches.";
}  // namespace text

// A match's entry holds the template's index in the catalogue's templates()
// in this role.
constexpr int kIndexRole = Qt::UserRole;

// The room around the paper in a drawing, in pixels.
constexpr double kDrawingMargin = 6;

// A disc of `diameter` centred in `box`.
QRectF centredDisc(const QRectF& box, double diameter) {
    // For example, a box centred at (50, 30) with diameter 20 gives (40, 20, 20, 20).
    return {box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter};
}

}  // namespace

// Example: 210 x 297 mm paper in a 200 x 200 area gives scale min(0.952, 0.673) = 0.673, a drawn
// width of 141.4, a left offset of (200 - 141.4) / 2 = 29.3 and a top offset of 0.
QTransform sheetTransform(const LabelTemplate& labelTemplate, const QRectF& area) {
    if (labelTemplate.paperWidth <= 0 || labelTemplate.paperHeight <= 0 || area.isEmpty())
        return {};
    const double scale =
        std::min(area.width() / labelTemplate.paperWidth, area.height() / labelTemplate.paperHeight);
    const double left = area.left() + (area.width() - labelTemplate.paperWidth * scale) / 2;
    const double top = area.top() + (area.height() - labelTemplate.paperHeight * scale) / 2;
    return QTransform(scale, 0, 0, scale, left, top);
}

void drawSheet(QPainter& painter, const LabelTemplate& labelTemplate, const QTransform& mmToDevice) {
    // The caller's painter state comes back unchanged after restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(mmToDevice);
    // One device pixel wide at any scale.
    QPen outline(kSheetOutline, 0);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(kSheetPaper);
    painter.drawRect(QRectF(0, 0, labelTemplate.paperWidth, labelTemplate.paperHeight));

    painter.setBrush(kSheetLabel);
    try {
        // SheetLayout may throw for a template it cannot lay out; the catch below then leaves only
        // the paper drawn.
        const SheetLayout layout(labelTemplate);
        for (int position = 0; position < labelTemplate.labelsPerPage(); ++position) {
            const PageRectangle place = layout.labelRectangle(position);
            const QRectF box(place.x, place.y, place.width, place.height);
            switch (labelTemplate.shape) {
            case LabelShape::Rectangle:
                // The radius is in mm, like the box, because the painter draws through the mm
                // transform.
                painter.drawRoundedRect(box, labelTemplate.cornerRadius, labelTemplate.cornerRadius);
                break;
            // A round label uses its width as its diameter, centred in its box.
            case LabelShape::Round: painter.drawEllipse(centredDisc(box, labelTemplate.labelWidth)); break;
            case LabelShape::Ellipse: painter.drawEllipse(box); break;
            case LabelShape::Cd: {
                // The disc, cut where its box clips it, less its hole.
                QPainterPath disc;
                disc.addEllipse(centredDisc(box, labelTemplate.labelWidth));
                QPainterPath clip;
                clip.addRect(box);
                QPainterPath hole;
                hole.addEllipse(centredDisc(box, labelTemplate.holeDiameter));
                // The disc is first cut to its box, then its centred hole is taken out.
                painter.drawPath(disc.intersected(clip).subtracted(hole));
                break;
            }
            }
        }
    } catch (const std::exception&) {
        // A sheet the layout refuses is never listed; should one come, its
        // paper alone is drawn.
    }
    painter.restore();
}

TSheetDrawing::TSheetDrawing(QWidget* parent) : QWidget(parent) {
    // The minimum size equals the 220 x 260 size hint.
    setMinimumSize(sizeHint());
}

void TSheetDrawing::setTemplate(const LabelTemplate* labelTemplate) {
    // The template is copied into the optional, so the caller's object need not outlive the
    // drawing.
    if (labelTemplate)
        m_template = *labelTemplate;
    else
        m_template.reset();
    update();
}

QTransform TSheetDrawing::pageTransform() const {
    if (!m_template)
        return {};
    // Leaves kDrawingMargin pixels of background on each side of the paper.
    return sheetTransform(*m_template, QRectF(rect()).adjusted(kDrawingMargin, kDrawingMargin,
                                                               -kDrawingMargin, -kDrawingMargin));
}

void TSheetDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled even with no template, so an empty drawing still shows as a grey
    // box.
    painter.fillRect(rect(), kSheetBackground);
    if (m_template)
        drawSheet(painter, *m_template, pageTransform());
}

TTemplateFinderForm::TTemplateFinderForm(Desktop& desktop, const TemplateCatalogue& catalogue,
                                         const std::string& current, QWidget* owner)
    : TOkCancelForm(desktop, owner, QStringLiteral("TemplateFinderForm")), m_catalogue(catalogue) {
    setWindowTitle(text::caption);
    wordsLabel = addComponent<QLabel>("wordsLabel", text::words, this);
    words = addComponent<QLineEdit>("words", this);
    matchesLabel = addComponent<QLabel>("matchesLabel", text::matches, this);
    matches = addComponent<QListWidget>("matches", this);
    figures = new QLabel(this);
    figures->setObjectName(QStringLiteral("figures"));
    sheet = new TSheetDrawing(this);
    sheet->setObjectName(QStringLiteral("sheet"));
    // The no-match text is added through addText, unlike the two captions above, which are added
    // with their components.
    addText(text::noMatchKey, text::noMatch);

    wordsLabel->setBuddy(words);
    matchesLabel->setBuddy(matches);
    figures->setWordWrap(true);
    figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines of figures, so the window does not jump.
    figures->setMinimumHeight(2 * figures->fontMetrics().lineSpacing());
    figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    matches->setMinimumWidth(300);

    // Row 3 holds the list and the drawing and takes the spare height; the list's column takes the
    // spare width.
    auto* entries = new QGridLayout;
    entries->addWidget(wordsLabel, 0, 0, 1, 2);
    entries->addWidget(words, 1, 0, 1, 2);
    entries->addWidget(matchesLabel, 2, 0, 1, 2);
    entries->addWidget(matches, 3, 0);
    entries->addWidget(sheet, 3, 1);
    entries->addWidget(figures, 4, 0, 1, 2);
    entries->setColumnStretch(0, 1);
    entries->setRowStretch(3, 1);
    addButtons(entries);
    LoadCaptions();

    connect(words, &QLineEdit::textChanged, this, &TTemplateFinderForm::wordsChange);
    connect(matches, &QListWidget::currentRowChanged, this, &TTemplateFinderForm::matchesChange);
    // m_kept is set before the first search, so the layout box's template is preselected;
    // wordsChange replaces it only while a row is current, and the list is still empty here.
    m_kept = current;
    wordsChange();
    words->setFocus();
}

void TTemplateFinderForm::wordsChange() {
    // Remembers the current selection before the list is cleared, so a narrower search still
    // selects it.
    if (matches->currentItem())
        m_kept = chosenName();
    // Blocking the list's signals stops clear and setCurrentItem from running matchesChange for
    // each change; it runs once at the end.
    const QSignalBlocker quiet(matches);
    matches->clear();
    const auto& all = m_catalogue.templates();
    for (const LabelTemplate* found : m_catalogue.search(toBytes(words->text()))) {
        // The description beside the name tells the many parts of one
        // maker apart.
        std::string line = found->name;
        if (!found->description.empty())
            line += " - " + found->description;
        auto* item = new QListWidgetItem(fromBytes(line), matches);
        // Stores the template's offset in templates(); matchesChange checks that offset against
        // the size before using it.
        item->setData(kIndexRole, qlonglong(found - all.data()));
        item->setData(kNameRole, fromBytes(found->name));
        // If several listed entries share the kept name, the last one becomes current.
        if (found->name == m_kept)
            matches->setCurrentItem(item);
    }
    // One match, or the one selected before that still matches.
    if (!matches->currentItem() && matches->count() == 1)
        matches->setCurrentRow(0);
    // This call is needed because the blocker kept currentRowChanged from firing.
    matchesChange();
}

void TTemplateFinderForm::matchesChange() {
    const QListWidgetItem* item = matches->currentItem();
    const LabelTemplate* chosen = nullptr;
    if (item) {
        const auto index = std::size_t(item->data(kIndexRole).toLongLong());
        const auto& all = m_catalogue.templates();
        // An offset past the end leaves nothing chosen rather than reading outside the list.
        if (index < all.size())
            chosen = &all[index];
    }
    sheet->setTemplate(chosen);
    if (chosen) {
        std::string line = describeTemplate(*chosen);
        if (!chosen->description.empty())
            line = chosen->description + "\n" + line;
        figures->setText(fromBytes(line));
    } else {
        // The no-match text shows only when the list is empty; matches with none selected leave
        // the figures blank.
        figures->setText(matches->count() == 0 ? fromBytes(FormText(text::noMatchKey)) : QString());
    }
    // OK works only with a template selected, which is why apply has nothing to check.
    okButton->setEnabled(chosen != nullptr);
}

std::string TTemplateFinderForm::chosenName() const {
    const QListWidgetItem* item = matches->currentItem();
    // Reads the name role, not the entry's text, since the text may have the description appended.
    return item ? toBytes(item->data(kNameRole).toString()) : std::string();
}

void TTemplateFinderForm::apply() {
    // OK is enabled only with a template selected: nothing to check.
}

}  // namespace halvex
