/*
 * Runs an undoable label designer window. Every edit, whether from the canvas, the property panel,
 * the add and delete buttons or merge data, copies the whole LabelDesign, changes the copy and
 * passes it to change(). change() pushes a DesignChange, and QUndoStack::push runs its redo(), so
 * applyDesign is the one path by which any design reaches the screen. applyDesign rebuilds the
 * DesignPainter only when the design differs, then redraw renders the preview for the chosen merge
 * record and checks each barcode's scan at printer resolution. showProperties fills the panel back
 * from the design. File handling covers opening, saving, the merge data and a plain-text list of
 * recent designs.
 */
#include "LabelDesignForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUndoStack>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <sstream>

#include "AtomicFile.h"
#include "DesignError.h"
#include "DesignPicture.h"
#include "Desktop.h"
#include "LabelDesignFile.h"
#include "Length.h"
#include "MergeData.h"
#include "QtText.h"
#include "RasterView.h"
#include "Rendering.h"
#include "ScanCheck.h"
#include "SectionFile.h"
#include "Symbology.h"

namespace halvex {

namespace {

namespace fs = std::filesystem;

// The window's own texts, all in one place: captions, then the texts of
// the lines and messages it composes (language-file keys of their own).
namespace text {
// Built-in captions for the controls, each passed to addComponent together with the control's
// name.
const QString caption = QStringLiteral("Label Design");
const QString newDesign = QStringLiteral("&New");
const QString open = QStringLiteral("&Open...");
const QString recent = QStringLiteral("&Recent");
const QString save = QStringLiteral("&Save");
const QString saveAs = QStringLiteral("Save &as...");
const QString barcode = QStringLiteral("Bar&code");
const QString textObject = QStringLiteral("&Text");
const QString image = QStringLiteral("&Image");
const QString box = QStringLiteral("Bo&x");
const QString line = QStringLiteral("&Line");
const QString ellipse = QStringLiteral("&Ellipse");
const QString remove = QStringLiteral("&Delete");
const QString undo = QStringLiteral("&Undo");
const QString redo = QStringLiteral("Re&do");
const QString zoomIn = QStringLiteral("Zoom in");
const QString zoomOut = QStringLiteral("Zoom out");
const QString merge = QStringLiteral("Merge &data...");
const QString record = QStringLiteral("Record:");
const QString left = QStringLiteral("Left (mm):");
const QString top = QStringLiteral("Top (mm):");
const QString width = QStringLiteral("Width (mm):");
const QString height = QStringLiteral("Height (mm):");
const QString turn = QStringLiteral("Turn:");
const QString symbology = QStringLiteral("Symbology:");
const QString value = QStringLiteral("Value:");
const QString xDimension = QStringLiteral("X-dimension (mm):");
const QString barHeight = QStringLiteral("Bar height (mm):");
const QString showValue = QStringLiteral("Show the value");
const QString checkDigit = QStringLiteral("Check digit");
const QString quietZone = QStringLiteral("Quiet zone");
const QString colour = QStringLiteral("Colour (#RRGGBB):");
const QString textField = QStringLiteral("Text:");
const QString family = QStringLiteral("Font:");
const QString points = QStringLiteral("Points:");
const QString bold = QStringLiteral("Bold");
const QString italic = QStringLiteral("Italic");
const QString align = QStringLiteral("Align:");
const QString verticalAlign = QStringLiteral("Vertical align:");
const QString fit = QStringLiteral("Too long:");
const QString imagePath = QStringLiteral("Image file:");
const QString browse = QStringLiteral("&Browse...");
const QString shapeKind = QStringLiteral("Shape:");
const QString lineWidth = QStringLiteral("Line width (mm):");
const QString lineColour = QStringLiteral("Line colour:");
const QString fillColour = QStringLiteral("Fill (empty: none):");
const QString print = QStringLiteral("&Print...");
const QString close = QStringLiteral("&Close");

// Keys and built-in wording of the composed texts.
struct Text {
    // Key that formText looks up; text is the built-in wording, registered under that key by the
    // constructor.
    const char* key;
    const char* text;
};
constexpr Text untitled{"untitled", "Untitled"};
constexpr Text leaveChanges{"leaveChanges", "The design has changes that are not saved. Leave them?"};
constexpr Text openTitle{"openTitle", "Open a label design"};
constexpr Text saveTitle{"saveTitle", "Save the label design"};
constexpr Text designFilter{"designFilter", "Label design (*.xml)|*.xml"};
constexpr Text dataTitle{"dataTitle", "Merged data"};
constexpr Text dataFilter{"dataFilter", "Data (*.csv *.txt)|*.csv|All files (*)|*"};
constexpr Text imageTitle{"imageTitle", "An image for the label"};
constexpr Text imageFilter{"imageFilter", "Images (*.png *.jpg *.jpeg *.svg)|*.png|All files (*)|*"};
constexpr Text noData{"noData", "No merged data: the label shows its fields as they are."};
// Its {count} and {file} placeholders, like those of the lines below, are filled in by replaced().
constexpr Text dataLine{"dataLine", "{count} records from {file}"};
constexpr Text cannotDraw{"cannotDraw", "The design cannot be drawn: {why}"};
constexpr Text refused{"refused", "{label} cannot be printed: {why}"};
constexpr Text barcodeLine{"barcodeLine", "Barcode {object}: {scan}"};
constexpr Text noBarcode{"noBarcode", "The label has no barcode."};
constexpr Text badColour{"badColour", "A colour is written #RRGGBB, for example #000000 for black."};
constexpr Text changeAdd{"changeAdd", "Add"};
constexpr Text changeMove{"changeMove", "Move"};
constexpr Text changeEdit{"changeEdit", "Edit"};
constexpr Text changeDelete{"changeDelete", "Delete"};
constexpr Text changeData{"changeData", "Merged data"};
// The constructor registers only the entries listed here, so a new composed text must also be
// added to this array.
constexpr Text composedTexts[] = {untitled,   leaveChanges, openTitle,   saveTitle, designFilter, dataTitle,
                                  dataFilter, imageTitle,   imageFilter, noData,    dataLine,     cannotDraw,
                                  refused,    barcodeLine,  noBarcode,   badColour, changeAdd,    changeMove,
                                  changeEdit, changeDelete, changeData};
}  // namespace text

// The barcodes' scan check is made at a printer's resolution, as printed.
constexpr int kCheckDpi = 600;
// Both sizes are in screen pixels and do not change with zoom, so the margin and the handle stay
// the same size on screen at every zoom.
constexpr int kCanvasMargin = 12;  // screen pixels around the label
constexpr int kHandle = 8;         // the resize handle's side, screen pixels
// Bounds for the zoom factor that pixelsPerMm multiplies the screen dpi by; the zoom buttons step
// by a factor of 1.25 and stop at these bounds.
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 12.0;

// Replaces every "{name}" in text with by. The search resumes after the inserted text, so a
// replacement that itself contains the field is not replaced again and cannot loop;
// replaced("{count} records", "count", "3") gives "3 records".
std::string replaced(std::string text, std::string_view name, std::string_view by) {
    const std::string field = "{" + std::string(name) + "}";
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + by.size()))
        text.replace(at, field.size(), by);
    return text;
}

// Rounds a length to the nearest multiple of kDesignStep, so a value of 2.6 steps becomes 3 steps
// and 2.4 steps becomes 2.
double snapped(double mm) {
    return std::nearbyint(mm / kDesignStep) * kDesignStep;
}

// Writes a colour as '#' and six upper-case, zero-padded hex digits; 0xFF becomes "#0000FF".
QString colourText(DesignColour colour) {
    return QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
}

// Accepts only '#' followed by six characters, after trimming, that parse as base-16. "#00ff00"
// gives 0x00FF00, while "#0f0" or "#12345G" give nothing, which callers treat as "keep the old
// colour".
std::optional<DesignColour> colourOf(const QString& written) {
    const QString text = written.trimmed();
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    bool ok = false;
    const uint colour = text.mid(1).toUInt(&ok, 16);
    return ok ? std::optional<DesignColour>(colour) : std::nullopt;
}

// The box kept on the label: moved back inside, and no larger than it.
DesignBox keptOnLabel(DesignBox box, const LabelDesign& design) {
    // Size is clamped first so that the position range [0, label - size] below is never inverted,
    // which std::clamp requires. On a 50 mm wide label, a box at x=45 and 10 wide stays 10 wide
    // and moves to x=40, and a box 60 wide becomes 50 wide at x=0.
    box.width = std::clamp(box.width, 0.0, design.labelWidth);
    box.height = std::clamp(box.height, 0.0, design.labelHeight);
    box.x = std::clamp(box.x, 0.0, design.labelWidth - box.width);
    box.y = std::clamp(box.y, 0.0, design.labelHeight - box.height);
    return box;
}

// Builds a default object of the chosen kind at (1, 1) mm, then keeps it on the label. On a 40 x
// 20 mm label the 50 x 26 barcode box becomes 40 x 20 at x=0, y=0.
DesignObject newObject(TLabelDesignForm::NewObject kind, const LabelDesign& design) {
    DesignObject object;
    using Kind = TLabelDesignForm::NewObject;
    switch (kind) {
    case Kind::Barcode: {
        BarcodeObject barcode;
        barcode.value = "4006381333931";
        // Room for the bars, the value under them and the quiet zones of
        // most linear symbols at the usual X-dimension.
        barcode.barHeight = 12;
        object.what = barcode;
        object.box = {1, 1, 50, 26};
        break;
    }
    case Kind::Text: {
        TextObject words;
        words.text = "Text";
        object.what = words;
        object.box = {1, 1, 30, 6};
        break;
    }
    case Kind::Image:
        object.box = {1, 1, 15, 15};
        object.what = ImageObject{};
        break;
    case Kind::Box:
    case Kind::Line:
    case Kind::Ellipse: {
        ShapeObject shape;
        shape.kind = kind == Kind::Box    ? ShapeKind::Box
                     : kind == Kind::Line ? ShapeKind::Line
                                          : ShapeKind::Ellipse;
        object.what = shape;
        // A line runs along the top edge of a box without height.
        object.box = {1, 1, 20, shape.kind == ShapeKind::Line ? 0.0 : 10.0};
        break;
    }
    }
    // Applied to every kind, so each default box fits labels smaller than its default size.
    object.box = keptOnLabel(object.box, design);
    return object;
}

// A fresh design with no objects, sized and named by the template. New designs and the
// constructor's starting design both come from here.
LabelDesign designFor(const LabelTemplate& label) {
    LabelDesign design;
    design.templateName = label.name;
    design.labelWidth = label.labelWidth;
    design.labelHeight = label.labelHeight;
    return design;
}

}  // namespace

// One step of the undo stack: the whole design before and after, which
// makes every kind of change undoable the same way.
class DesignChange : public QUndoCommand {
public:
    // The "before" state is copied from the form when the command is built, so the command must be
    // constructed before the form's design changes. change() does this, and push then calls redo()
    // to apply "after".
    DesignChange(TLabelDesignForm& form, LabelDesign after, std::optional<std::size_t> selectionAfter,
                 const QString& what, int merge)
        : QUndoCommand(what),
          m_form(form),
          m_before(form.m_design),
          m_after(std::move(after)),
          m_selectionBefore(form.m_selected),
          m_selectionAfter(selectionAfter),
          m_merge(merge) {}

    // Both directions replace the whole design and selection through applyDesign, which rebuilds
    // the painter only if the design really differs.
    void undo() override { m_form.applyDesign(m_before, m_selectionBefore); }
    void redo() override { m_form.applyDesign(m_after, m_selectionAfter); }
    // QUndoStack merges consecutive commands only when their ids match and are not -1.
    // propertyChanged passes -1 for one-click fields and a key per field and object for typed
    // ones.
    int id() const override { return m_merge; }
    // Folding keeps this command's "before" and takes the next one's "after", so a burst of typing
    // undoes in one step. Commands with a different selection afterwards are not folded, so undo
    // still restores the right selection.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const DesignChange*>(other);
        if (next->m_merge != m_merge || next->m_selectionAfter != m_selectionAfter)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    // A reference to the form: the destructor deletes the stack, and with it every command, before
    // the form goes.
    TLabelDesignForm& m_form;
    LabelDesign m_before;
    LabelDesign m_after;
    std::optional<std::size_t> m_selectionBefore;
    std::optional<std::size_t> m_selectionAfter;
    int m_merge;
};

// The label as drawn by the core, with its outline and its objects' boxes;
// the mouse chooses, drags and resizes, the keyboard moves.
class TDesignCanvas : public QWidget {
public:
    // Strong focus lets the arrow and Delete keys reach keyPressEvent. Moves without a drag return
    // at once in mouseMoveEvent.
    explicit TDesignCanvas(TLabelDesignForm& form) : m_form(form) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }

    // Fixed size equals the label in pixels, rounded up, plus the margin on each side. With
    // pixelsPerMm at 4, a 100 x 50 mm label gives 424 x 224. Called from each redraw, so zoom
    // changes resize the canvas and the scroll area.
    void updateSize() {
        const LabelDesign& design = m_form.m_design;
        const double scale = m_form.pixelsPerMm();
        setFixedSize(int(std::ceil(design.labelWidth * scale)) + 2 * kCanvasMargin,
                     int(std::ceil(design.labelHeight * scale)) + 2 * kCanvasMargin);
        update();
    }

protected:
    // Draws a grey background, the white label, the rendered preview m_shown scaled into the
    // label, then an outline for every object. Others are dotted grey; the selected one is solid
    // blue with its resize handle. During a drag the selected box comes from the drag, because the
    // design only changes on release.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        const LabelDesign& design = m_form.m_design;
        const QRectF label = labelRect();
        painter.fillRect(label, Qt::white);
        if (!m_form.m_shown.isNull())
            painter.drawImage(label, m_form.m_shown);
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.drawRect(label);
        for (std::size_t i = 0; i < design.objects.size(); ++i) {
            const bool chosen = m_form.m_selected == i;
            const QRectF box = boxRect(m_drag && chosen ? m_drag->box : design.objects[i].box);
            painter.setPen(QPen(chosen ? QColor(0, 90, 220) : QColor(150, 150, 150), 1,
                                chosen ? Qt::SolidLine : Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            if (chosen)
                painter.fillRect(handleRect(box), QColor(0, 90, 220));
        }
    }

    // Any button takes the focus, but only the left button chooses or drags.
    void mousePressEvent(QMouseEvent* event) override {
        setFocus();
        if (event->button() != Qt::LeftButton)
            return;
        const LabelDesign& design = m_form.m_design;
        const QPointF at = event->position();
        // The chosen object's handle first, then the topmost box under the mouse.
        if (m_form.m_selected) {
            const DesignBox& box = design.objects[*m_form.m_selected].box;
            if (handleRect(boxRect(box)).contains(at)) {
                m_drag = Drag{true, at, box, box};
                return;
            }
        }
        std::optional<std::size_t> hit;
        // Walks from the last object to the first, so the last in the list wins where boxes
        // overlap. The 3-pixel slack lets a line, whose box has zero height, still be hit.
        for (std::size_t i = design.objects.size(); i-- > 0;)
            if (boxRect(design.objects[i].box).adjusted(-3, -3, 3, 3).contains(at)) {
                hit = i;
                break;
            }
        // A press on empty label area passes nothing and clears the selection.
        m_form.selectObject(hit);
        if (hit)
            m_drag = Drag{false, at, design.objects[*hit].box, design.objects[*hit].box};
    }

    // The offset is always measured from the press point and added to the box as it was at the
    // press, not step by step, so snapping errors do not pile up. At 4 pixels per mm, a 10-pixel
    // move is 2.5 mm before snapping.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_drag)
            return;
        const double scale = m_form.pixelsPerMm();
        const double dx = (event->position().x() - m_drag->from.x()) / scale;
        const double dy = (event->position().y() - m_drag->from.y()) / scale;
        DesignBox box = m_drag->start;
        // A resize changes only width and height, keeping the top-left corner; a move changes only
        // x and y.
        if (m_drag->resize) {
            box.width = std::max(snapped(box.width + dx), 0.0);
            box.height = std::max(snapped(box.height + dy), 0.0);
        } else {
            box.x = snapped(box.x + dx);
            box.y = snapped(box.y + dy);
        }
        m_drag->box = keptOnLabel(box, m_form.m_design);
        update();
    }

    // The whole drag becomes one "Move" undo step, and resizes use the same label. A click that
    // did not change the box pushes nothing and only repaints, to drop the drag outline.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!m_drag || !m_form.m_selected)
            return;
        const Drag drag = *m_drag;
        m_drag.reset();
        if (drag.box == drag.start) {
            update();
            return;
        }
        LabelDesign after = m_form.m_design;
        after.objects[*m_form.m_selected].box = drag.box;
        m_form.change(after, m_form.m_selected, fromBytes(m_form.formText(text::changeMove.key)));
    }

    // Each arrow key moves the selected object by one design step; with Shift it grows or shrinks
    // the box instead. Delete removes the object. Other keys go to QWidget, and only keys handled
    // here are accepted.
    void keyPressEvent(QKeyEvent* event) override {
        const bool resize = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
        case Qt::Key_Left: m_form.moveSelected(-kDesignStep, 0, resize); break;
        case Qt::Key_Right: m_form.moveSelected(kDesignStep, 0, resize); break;
        case Qt::Key_Up: m_form.moveSelected(0, -kDesignStep, resize); break;
        case Qt::Key_Down: m_form.moveSelected(0, kDesignStep, resize); break;
        case Qt::Key_Delete: m_form.deleteButtonClick(); break;
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
    }

private:
    // resize is true when the drag began on the handle. from is the press point in canvas pixels,
    // start is the box at the press, and box is the snapped box kept on the label that is drawn
    // while dragging.
    struct Drag {
        bool resize;
        QPointF from;
        DesignBox start;
        DesignBox box;
    };

    // The label's place on the canvas: inset by the margin and scaled by pixelsPerMm. boxRect maps
    // design millimetres the same way.
    QRectF labelRect() const {
        const double scale = m_form.pixelsPerMm();
        return {double(kCanvasMargin), double(kCanvasMargin), m_form.m_design.labelWidth * scale,
                m_form.m_design.labelHeight * scale};
    }
    QRectF boxRect(const DesignBox& box) const {
        const double scale = m_form.pixelsPerMm();
        return {kCanvasMargin + box.x * scale, kCanvasMargin + box.y * scale, box.width * scale,
                box.height * scale};
    }
    // A kHandle-sized square centred on the box's bottom-right corner.
    static QRectF handleRect(const QRectF& box) {
        return {box.right() - kHandle / 2.0, box.bottom() - kHandle / 2.0, double(kHandle), double(kHandle)};
    }

    TLabelDesignForm& m_form;
    std::optional<Drag> m_drag;
};

// Reads at most 64 KiB of the recent-designs list. A trailing '\r' is dropped so lines written
// with CRLF compare equal, empty and repeated lines are skipped, and reading stops at
// kMaxRecentDesigns entries.
std::vector<std::string> readRecentDesigns(const fs::path& file) {
    std::vector<std::string> paths;
    try {
        const std::optional<std::string> bytes = readSmallFileIfAny(file, 64 * 1024);
        if (!bytes)
            return paths;
        std::istringstream lines(*bytes);
        for (std::string line; std::getline(lines, line) && paths.size() < kMaxRecentDesigns;) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && std::find(paths.begin(), paths.end(), line) == paths.end())
                paths.push_back(line);
        }
    } catch (const std::exception&) {
        // A list that cannot be read is an empty one: it only offers files.
    }
    return paths;
}

// Moves path to the front of the list, dropping its older entry, trims the list to
// kMaxRecentDesigns and rewrites the whole file. Remembering b in [a, b, c] gives [b, a, c].
void rememberRecentDesign(const fs::path& file, const std::string& path) {
    std::vector<std::string> paths = readRecentDesigns(file);
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kMaxRecentDesigns)
        paths.resize(kMaxRecentDesigns);
    std::string bytes;
    for (const std::string& each : paths)
        bytes += each + "\n";
    replaceFile(file.string(), bytes);
}

// The order matters. The undo stack exists before connectHandlers wires its signals. The composed
// and scan texts are registered before LoadCaptions. m_caption is read after LoadCaptions so it
// holds the loaded caption. applyDesign then builds the first painter: m_painter is still empty,
// so "drawn" is false even though the design is the same.
TLabelDesignForm::TLabelDesignForm(Desktop& desktop, const LabelTemplate& newLabel, QWidget* owner)
    : TLForm(owner, QStringLiteral("LabelDesignForm")),
      m_desktop(desktop),
      m_newLabel(newLabel),
      m_design(designFor(newLabel)) {
    m_undo = new QUndoStack(this);
    createControls();
    // Registers every composed text and every scan-check text under its key with its built-in
    // wording, so formText can find them.
    for (const text::Text& each : text::composedTexts)
        addText(each.key, each.text);
    for (const ScanText& each : ScanTexts)
        addText(each.key, each.text);
    LoadCaptions();
    m_caption = windowTitle();
    arrangeControls();
    connectHandlers();
    fillRecentMenu();
    applyDesign(m_design, std::nullopt);
    showTitle();
}

TLabelDesignForm::~TLabelDesignForm() {
    // The undo stack goes first, unheard: emptied as it is deleted it says
    // it is clean, which would set the title of a window half gone.
    disconnect(m_undo, nullptr, this, nullptr);
    delete m_undo;
    m_undo = nullptr;
    // The language file keeps the window's caption, not the file shown.
    setWindowTitle(m_caption);
}

// Each control is created through addComponent with its object name, under the frame it belongs
// to. The canvas and the two composed lines are created directly; only the canvas is registered.
void TLabelDesignForm::createControls() {
    setWindowTitle(text::caption);
    setSizeGripEnabled(true);
    newButton = addComponent<QPushButton>("newButton", text::newDesign, this);
    openButton = addComponent<QPushButton>("openButton", text::open, this);
    recentButton = addComponent<QPushButton>("recentButton", text::recent, this);
    saveButton = addComponent<QPushButton>("saveButton", text::save, this);
    saveAsButton = addComponent<QPushButton>("saveAsButton", text::saveAs, this);
    addBarcode = addComponent<QPushButton>("addBarcode", text::barcode, this);
    addTextObject = addComponent<QPushButton>("addTextObject", text::textObject, this);
    addImage = addComponent<QPushButton>("addImage", text::image, this);
    addBox = addComponent<QPushButton>("addBox", text::box, this);
    addLine = addComponent<QPushButton>("addLine", text::line, this);
    addEllipse = addComponent<QPushButton>("addEllipse", text::ellipse, this);
    deleteButton = addComponent<QPushButton>("deleteButton", text::remove, this);
    undoButton = addComponent<QPushButton>("undoButton", text::undo, this);
    redoButton = addComponent<QPushButton>("redoButton", text::redo, this);
    zoomInButton = addComponent<QPushButton>("zoomInButton", text::zoomIn, this);
    zoomOutButton = addComponent<QPushButton>("zoomOutButton", text::zoomOut, this);
    canvasArea = addComponent<QScrollArea>("canvasArea", this);
    canvas = new TDesignCanvas(*this);
    canvas->setObjectName(QStringLiteral("canvas"));
    registerComponent(canvas);
    mergeButton = addComponent<QPushButton>("mergeButton", text::merge, this);
    recordLabel = addComponent<QLabel>("recordLabel", text::record, this);
    record = addComponent<QSpinBox>("record", this);

    properties = addComponent<QFrame>("properties", this);
    boxLeftLabel = addComponent<QLabel>("boxLeftLabel", text::left, properties);
    boxLeft = addComponent<QDoubleSpinBox>("boxLeft", properties);
    boxTopLabel = addComponent<QLabel>("boxTopLabel", text::top, properties);
    boxTop = addComponent<QDoubleSpinBox>("boxTop", properties);
    boxWidthLabel = addComponent<QLabel>("boxWidthLabel", text::width, properties);
    boxWidth = addComponent<QDoubleSpinBox>("boxWidth", properties);
    boxHeightLabel = addComponent<QLabel>("boxHeightLabel", text::height, properties);
    boxHeight = addComponent<QDoubleSpinBox>("boxHeight", properties);
    turnLabel = addComponent<QLabel>("turnLabel", text::turn, properties);
    turn = addComponent<QComboBox>("turn", properties);

    barcodeFields = addComponent<QFrame>("barcodeFields", properties);
    symbologyLabel = addComponent<QLabel>("symbologyLabel", text::symbology, barcodeFields);
    symbology = addComponent<QComboBox>("symbology", barcodeFields);
    valueLabel = addComponent<QLabel>("valueLabel", text::value, barcodeFields);
    value = addComponent<QLineEdit>("value", barcodeFields);
    xDimensionLabel = addComponent<QLabel>("xDimensionLabel", text::xDimension, barcodeFields);
    xDimension = addComponent<QDoubleSpinBox>("xDimension", barcodeFields);
    barHeightLabel = addComponent<QLabel>("barHeightLabel", text::barHeight, barcodeFields);
    barHeight = addComponent<QDoubleSpinBox>("barHeight", barcodeFields);
    showValue = addComponent<QCheckBox>("showValue", text::showValue, barcodeFields);
    checkDigit = addComponent<QCheckBox>("checkDigit", text::checkDigit, barcodeFields);
    quietZone = addComponent<QCheckBox>("quietZone", text::quietZone, barcodeFields);
    barcodeColourLabel = addComponent<QLabel>("barcodeColourLabel", text::colour, barcodeFields);
    barcodeColour = addComponent<QLineEdit>("barcodeColour", barcodeFields);

    textFields = addComponent<QFrame>("textFields", properties);
    textLabel = addComponent<QLabel>("textLabel", text::textField, textFields);
    text = addComponent<QPlainTextEdit>("text", textFields);
    familyLabel = addComponent<QLabel>("familyLabel", text::family, textFields);
    family = addComponent<QComboBox>("family", textFields);
    pointsLabel = addComponent<QLabel>("pointsLabel", text::points, textFields);
    points = addComponent<QDoubleSpinBox>("points", textFields);
    bold = addComponent<QCheckBox>("bold", text::bold, textFields);
    italic = addComponent<QCheckBox>("italic", text::italic, textFields);
    textColourLabel = addComponent<QLabel>("textColourLabel", text::colour, textFields);
    textColour = addComponent<QLineEdit>("textColour", textFields);
    alignLabel = addComponent<QLabel>("alignLabel", text::align, textFields);
    align = addComponent<QComboBox>("align", textFields);
    verticalAlignLabel = addComponent<QLabel>("verticalAlignLabel", text::verticalAlign, textFields);
    verticalAlign = addComponent<QComboBox>("verticalAlign", textFields);
    fitLabel = addComponent<QLabel>("fitLabel", text::fit, textFields);
    fit = addComponent<QComboBox>("fit", textFields);

    imageFields = addComponent<QFrame>("imageFields", properties);
    imagePathLabel = addComponent<QLabel>("imagePathLabel", text::imagePath, imageFields);
    imagePath = addComponent<QLineEdit>("imagePath", imageFields);
    imageBrowse = addComponent<QPushButton>("imageBrowse", text::browse, imageFields);

    shapeFields = addComponent<QFrame>("shapeFields", properties);
    shapeKindLabel = addComponent<QLabel>("shapeKindLabel", text::shapeKind, shapeFields);
    shapeKind = addComponent<QComboBox>("shapeKind", shapeFields);
    lineWidthLabel = addComponent<QLabel>("lineWidthLabel", text::lineWidth, shapeFields);
    lineWidth = addComponent<QDoubleSpinBox>("lineWidth", shapeFields);
    lineColourLabel = addComponent<QLabel>("lineColourLabel", text::lineColour, shapeFields);
    lineColour = addComponent<QLineEdit>("lineColour", shapeFields);
    fillColourLabel = addComponent<QLabel>("fillColourLabel", text::fillColour, shapeFields);
    fillColour = addComponent<QLineEdit>("fillColour", shapeFields);

    printButton = addComponent<QPushButton>("printButton", text::print, this);
    closeButton = addComponent<QPushButton>("closeButton", text::close, this);

    // Lines whose text the window composes: not captions, so not in the
    // language file as such.
    m_dataLine = new QLabel(this);
    m_dataLine->setObjectName(QStringLiteral("dataLine"));
    m_scanLine = new QLabel(this);
    m_scanLine->setObjectName(QStringLiteral("scanLine"));
    m_scanLine->setWordWrap(true);
    m_scanLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TLabelDesignForm::arrangeControls() {
    // No button is a default, so pressing Enter in a field does not press Print, which would
    // accept the dialog.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_recentMenu = new QMenu(recentButton);
    recentButton->setMenu(m_recentMenu);

    // All four box fields share these limits and step by one design step per arrow click.
    for (QDoubleSpinBox* length : {boxLeft, boxTop, boxWidth, boxHeight}) {
        length->setDecimals(2);
        length->setRange(0, 2000);
        length->setSingleStep(kDesignStep);
    }
    xDimension->setDecimals(3);
    xDimension->setRange(0.01, 100);
    xDimension->setSingleStep(0.01);
    barHeight->setDecimals(2);
    barHeight->setRange(0.1, 2000);
    barHeight->setSingleStep(kDesignStep);
    points->setDecimals(1);
    points->setRange(1, 500);
    lineWidth->setDecimals(2);
    lineWidth->setRange(0, 100);
    lineWidth->setSingleStep(0.1);
    // Index i stands for i x 90 degrees: showProperties sets turn/90 and propertyChanged stores
    // index x 90.
    for (const char* degrees : {"0", "90", "180", "270"})
        turn->addItem(QString::fromLatin1(degrees));
    // Listed in symbologyOfIndex order by name; showProperties finds the entry by name, not by
    // index.
    for (int i = 0; i < SymbologyCount; ++i)
        symbology->addItem(QString::fromLatin1(symbologyOfIndex(i).name()));
    family->setEditable(true);
    family->addItems(QFontDatabase::families());
    // The orders of these lists must follow the HorizontalAlign, VerticalAlign, TextFit and
    // ShapeKind values, because showProperties and propertyChanged cast between the index and the
    // enum directly.
    for (const char* way : {"left", "centre", "right"})
        align->addItem(QString::fromLatin1(way));
    for (const char* way : {"top", "middle", "bottom"})
        verticalAlign->addItem(QString::fromLatin1(way));
    for (const char* way : {"wrap", "shrink"})
        fit->addItem(QString::fromLatin1(way));
    for (const char* kind : {"box", "line", "ellipse"})
        shapeKind->addItem(QString::fromLatin1(kind));
    text->setFixedHeight(70);
    // The record spinner stays at 0 and disabled until openData loads records.
    record->setRange(0, 0);
    record->setEnabled(false);

    auto* tools = new QHBoxLayout;
    for (QPushButton* button : {newButton, openButton, recentButton, saveButton, saveAsButton})
        tools->addWidget(button);
    tools->addSpacing(12);
    for (QPushButton* button :
         {addBarcode, addTextObject, addImage, addBox, addLine, addEllipse, deleteButton})
        tools->addWidget(button);
    tools->addSpacing(12);
    for (QPushButton* button : {undoButton, redoButton, zoomInButton, zoomOutButton})
        tools->addWidget(button);
    tools->addStretch(1);

    // Lays out rows with the label in column 0 and the field in column 1. A row with no label,
    // such as a check box, puts the field across both columns.
    const auto grid = [](QFrame* frame, std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
        auto* layout = new QGridLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        int row = 0;
        for (const auto& [label, field] : rows) {
            if (label)
                layout->addWidget(label, row, 0);
            layout->addWidget(field, row, label ? 1 : 0, 1, label ? 1 : 2);
            ++row;
        }
    };
    auto* common = new QFrame(properties);
    grid(common, {{boxLeftLabel, boxLeft},
                  {boxTopLabel, boxTop},
                  {boxWidthLabel, boxWidth},
                  {boxHeightLabel, boxHeight},
                  {turnLabel, turn}});
    grid(barcodeFields, {{symbologyLabel, symbology},
                         {valueLabel, value},
                         {xDimensionLabel, xDimension},
                         {barHeightLabel, barHeight},
                         {nullptr, showValue},
                         {nullptr, checkDigit},
                         {nullptr, quietZone},
                         {barcodeColourLabel, barcodeColour}});
    grid(textFields, {{textLabel, text},
                      {familyLabel, family},
                      {pointsLabel, points},
                      {nullptr, bold},
                      {nullptr, italic},
                      {textColourLabel, textColour},
                      {alignLabel, align},
                      {verticalAlignLabel, verticalAlign},
                      {fitLabel, fit}});
    grid(imageFields, {{imagePathLabel, imagePath}, {nullptr, imageBrowse}});
    grid(shapeFields, {{shapeKindLabel, shapeKind},
                       {lineWidthLabel, lineWidth},
                       {lineColourLabel, lineColour},
                       {fillColourLabel, fillColour}});
    auto* panel = new QVBoxLayout(properties);
    panel->setContentsMargins(6, 0, 0, 0);
    // Every kind's frame is stacked under the common box fields; showProperties shows only the one
    // matching the selected object.
    for (QWidget* part : {static_cast<QWidget*>(common), static_cast<QWidget*>(barcodeFields),
                          static_cast<QWidget*>(textFields), static_cast<QWidget*>(imageFields),
                          static_cast<QWidget*>(shapeFields)})
        panel->addWidget(part);
    panel->addStretch(1);
    properties->setFixedWidth(300);

    canvasArea->setWidget(canvas);
    canvasArea->setAlignment(Qt::AlignCenter);
    canvasArea->setMinimumSize(420, 260);

    auto* middle = new QHBoxLayout;
    middle->addWidget(canvasArea, 1);
    middle->addWidget(properties);

    auto* data = new QHBoxLayout;
    data->addWidget(mergeButton);
    data->addWidget(m_dataLine, 1);
    data->addWidget(recordLabel);
    data->addWidget(record);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);

    auto* window = new QVBoxLayout(this);
    window->addLayout(tools);
    window->addLayout(middle, 1);
    window->addWidget(m_scanLine);
    window->addLayout(data);
    window->addLayout(buttons);
    recordLabel->setBuddy(record);
    resize(1000, 640);
}

void TLabelDesignForm::connectHandlers() {
    connect(newButton, &QPushButton::clicked, this, &TLabelDesignForm::newButtonClick);
    connect(openButton, &QPushButton::clicked, this, &TLabelDesignForm::openButtonClick);
    connect(saveButton, &QPushButton::clicked, this, &TLabelDesignForm::saveButtonClick);
    connect(saveAsButton, &QPushButton::clicked, this, &TLabelDesignForm::saveAsButtonClick);
    const std::pair<QPushButton*, NewObject> adders[] = {
        {addBarcode, NewObject::Barcode}, {addTextObject, NewObject::Text}, {addImage, NewObject::Image},
        {addBox, NewObject::Box},         {addLine, NewObject::Line},       {addEllipse, NewObject::Ellipse}};
    for (const auto& [button, kind] : adders)
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { addObjectClick(kind); });
    connect(deleteButton, &QPushButton::clicked, this, &TLabelDesignForm::deleteButtonClick);
    // The undo and redo buttons follow the stack's signals. Those fire only on changes, so both
    // buttons start disabled to match the empty stack.
    connect(undoButton, &QPushButton::clicked, m_undo, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redoButton, &QPushButton::setEnabled);
    // Every change of the clean state updates the " *" in the title.
    connect(m_undo, &QUndoStack::cleanChanged, this, &TLabelDesignForm::showTitle);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    // Each click scales the zoom by 1.25 within the bounds. redraw then renders at the new
    // resolution and resizes the canvas.
    connect(zoomInButton, &QPushButton::clicked, this, [this] {
        m_zoom = std::min(m_zoom * 1.25, kMaxZoom);
        redraw();
    });
    connect(zoomOutButton, &QPushButton::clicked, this, [this] {
        m_zoom = std::max(m_zoom / 1.25, kMinZoom);
        redraw();
    });
    connect(mergeButton, &QPushButton::clicked, this, &TLabelDesignForm::mergeButtonClick);
    connect(imageBrowse, &QPushButton::clicked, this, &TLabelDesignForm::imageBrowseClick);
    // A different record only changes the fields that are filled in, so it redraws without any
    // undo step.
    connect(record, &QSpinBox::valueChanged, this, &TLabelDesignForm::recordChange);
    connect(printButton, &QPushButton::clicked, this, &TLabelDesignForm::printButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TLabelDesignForm::reject);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TLabelDesignForm::fillRecentMenu);

    // Each field of the panel is one kind of edit: typing in one field
    // joins into one undo step.
    int key = 1;
    // Each typed field gets its own merge key: the eight spin boxes get 1 to 8, the font 9, the
    // six line edits 10 to 15 and the text box 16. Combo boxes and check boxes use -1, so each
    // click is its own undo step.
    for (QDoubleSpinBox* field :
         {boxLeft, boxTop, boxWidth, boxHeight, xDimension, barHeight, points, lineWidth}) {
        const int merge = key++;
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, merge] { propertyChanged(merge); });
    }
    for (QComboBox* field : {turn, symbology, align, verticalAlign, fit, shapeKind})
        connect(field, &QComboBox::currentIndexChanged, this, [this] { propertyChanged(-1); });
    connect(family, &QComboBox::currentTextChanged, this, [this, merge = key++] { propertyChanged(merge); });
    for (QCheckBox* field : {showValue, checkDigit, quietZone, bold, italic})
        connect(field, &QCheckBox::toggled, this, [this] { propertyChanged(-1); });
    for (QLineEdit* field : {value, imagePath, barcodeColour, textColour, lineColour, fillColour}) {
        const int merge = key++;
        connect(field, &QLineEdit::textEdited, this, [this, merge] { propertyChanged(merge); });
    }
    connect(text, &QPlainTextEdit::textChanged, this, [this, merge = key++] { propertyChanged(merge); });
}

// The screen dpi (96 if none is reported), times the zoom and rounded to a whole dpi, then divided
// by the millimetres per inch. Because of the rounding, redraw recovers the same whole dpi for
// rendering. At 96 dpi, zoom 1.25 gives 120 and 1.25 cubed gives 187.5, which rounds to 188.
double TLabelDesignForm::pixelsPerMm() const {
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return std::nearbyint(screenDpi * m_zoom) / kMillimetresPerInch;
}

// Caption, " - ", then the file name, or the untitled text when there is no path, with " *" while
// the undo stack is not clean.
void TLabelDesignForm::showTitle() {
    const std::string name = m_path.empty() ? formText(text::untitled.key) : m_path.filename().string();
    setWindowTitle(m_caption + QStringLiteral(" - ") + fromBytes(name) +
                   (m_undo->isClean() ? QString() : QStringLiteral(" *")));
}

// Pushes nothing when neither the design nor the selection would change, so no empty undo steps
// appear. Otherwise the push runs the command's redo, which applies "after".
void TLabelDesignForm::change(const LabelDesign& after, std::optional<std::size_t> selection,
                              const QString& what, int merge) {
    if (after == m_design && selection == m_selected)
        return;
    m_undo->push(new DesignChange(*this, after, selection, what, merge));
}

void TLabelDesignForm::applyDesign(const LabelDesign& design, std::optional<std::size_t> selection) {
    // Compared before m_design is replaced: a selection-only change keeps the current painter
    // instead of rebuilding it.
    const bool drawn = m_painter && design == m_design;
    m_design = design;
    // A selection past the end becomes none, as when undoing an add leaves the old index pointing
    // beyond the list.
    m_selected = selection && *selection < m_design.objects.size() ? selection : std::nullopt;
    if (!drawn) {
        m_painter.reset();
        m_painterProblem.clear();
        try {
            // The painter resolves relative paths from m_folder. A failure to build it is kept as
            // text for redraw to show, and m_painter stays empty.
            m_painter = std::make_unique<DesignPainter>(m_design, DesignDrawing{std::nullopt, m_folder});
        } catch (const std::exception& error) {
            m_painterProblem = error.what();
        }
    }
    redraw();
    showProperties();
}

// The folder is set before applyDesign so that the new painter resolves paths from it. The painter
// is reset so it is rebuilt even when the new design equals the old one. Merge data is dropped,
// and the history is cleared before the load and marked clean after it, so the loaded state is the
// saved one.
void TLabelDesignForm::replaceDesign(LabelDesign design, fs::path path) {
    m_path = std::move(path);
    m_folder = m_path.empty() ? fs::path() : m_path.parent_path();
    m_painter.reset();
    m_data.reset();
    m_undo->clear();
    applyDesign(design, std::nullopt);
    m_undo->setClean();
    showTitle();
}

// The record spinner is 1-based; with no data, no records or a value of 0, the default slot is
// returned. Otherwise the index is clamped to the last record, and labelIndex counts the copies of
// all earlier records. With copies [2, 3, 1], record 3 gives index 2 and labelIndex 5.
DesignLabelSlot TLabelDesignForm::previewSlot() const {
    DesignLabelSlot slot;
    if (!m_data || m_data->records.empty() || record->value() < 1)
        return slot;
    const std::size_t index =
        std::min<std::size_t>(std::size_t(record->value()) - 1, m_data->records.size() - 1);
    slot.record = index;
    for (std::size_t i = 0; i < index; ++i)
        slot.labelIndex += m_data->records[i].copies;
    return slot;
}

DesignedLabels TLabelDesignForm::designedLabels() const {
    return DesignedLabels{m_design, m_folder, m_data};
}

// Renders the preview for the current slot at the screen resolution, then renders again at
// kCheckDpi. The callback runs once per barcode object, checks its scan on the rendered drawing
// and adds one line, numbered from 1. Any exception replaces the whole message with a refusal
// naming the label, whose first letter is capitalised. On failure m_shown stays null, so the
// canvas shows a blank label.
void TLabelDesignForm::redraw() {
    m_shown = QImage();
    std::string said;
    const DesignedLabels labels = designedLabels();
    const DesignLabelSlot slot = previewSlot();
    if (!m_painter) {
        said = replaced(formText(text::cannotDraw.key), "why", m_painterProblem);
    } else {
        const FieldFill fill = designFields(labels, slot);
        try {
            const int dpi = int(std::nearbyint(pixelsPerMm() * kMillimetresPerInch));
            m_shown = imageView(std::make_shared<const RasterImage>(m_painter->picture(dpi, fill)));
            // Each barcode checked as a printer would print it.
            std::vector<std::string> lines;
            m_painter->picture(
                kCheckDpi, fill,
                [&](std::size_t object, const PictureInputs& inputs, const ComposedPicture& composed) {
                    const ScanResult result =
                        checkScan(renderImage(composed.drawing), scanSubjectOf(inputs, composed));
                    const std::string scan =
                        describeScan(result, [this](std::string_view key) { return formText(key); });
                    lines.push_back(replaced(
                        replaced(formText(text::barcodeLine.key), "object", std::to_string(object + 1)),
                        "scan", scan));
                });
            for (const std::string& line : lines)
                said += (said.empty() ? "" : "\n") + line;
            // Without any barcode callback, the line says the label has none rather than staying
            // empty.
            if (lines.empty())
                said = formText(text::noBarcode.key);
        } catch (const std::exception& error) {
            std::string label = designLabelName(labels, slot);
            label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
            said = replaced(replaced(formText(text::refused.key), "label", label), "why", error.what());
        }
    }
    m_scanLine->setText(fromBytes(said));
    // Always runs, so the canvas resizes and repaints even when drawing failed.
    canvas->updateSize();
}

QString TLabelDesignForm::scanLineText() const {
    return m_scanLine->text();
}

// Selecting only moves the highlight and refills the panel; it is not a design change and pushes
// no undo step. An index out of range clears the selection.
void TLabelDesignForm::selectObject(std::optional<std::size_t> index) {
    m_selected = index && *index < m_design.objects.size() ? index : std::nullopt;
    showProperties();
    canvas->update();
}

void TLabelDesignForm::showProperties() {
    // While the panel is being filled, the setValue and setChecked calls emit change signals;
    // m_showing makes propertyChanged ignore them. The scope guard clears the flag on every
    // return, including the early one below.
    m_showing = true;
    const auto done = qScopeGuard([this] { m_showing = false; });
    const DesignObject* object = m_selected ? &m_design.objects[*m_selected] : nullptr;
    properties->setEnabled(object != nullptr);
    deleteButton->setEnabled(object != nullptr);
    barcodeFields->setVisible(object && std::holds_alternative<BarcodeObject>(object->what));
    textFields->setVisible(object && std::holds_alternative<TextObject>(object->what));
    imageFields->setVisible(object && std::holds_alternative<ImageObject>(object->what));
    shapeFields->setVisible(object && std::holds_alternative<ShapeObject>(object->what));
    if (!object)
        return;
    boxLeft->setValue(object->box.x);
    boxTop->setValue(object->box.y);
    boxWidth->setValue(object->box.width);
    boxHeight->setValue(object->box.height);
    turn->setCurrentIndex(int(object->turn) / 90);
    if (const auto* barcode = std::get_if<BarcodeObject>(&object->what)) {
        const std::optional<Symbology> known = symbologyByName(barcode->symbology);
        // An unknown symbology name leaves no entry selected (-1); propertyChanged then keeps the
        // stored name.
        symbology->setCurrentIndex(known ? symbology->findText(QString::fromLatin1(known->name())) : -1);
        // Text fields are set only when their content differs. While the user types, each
        // keystroke comes back here through change and applyDesign, and setting the same text
        // again would move the caret.
        if (value->text() != fromBytes(barcode->value))
            value->setText(fromBytes(barcode->value));
        xDimension->setValue(barcode->xDimension);
        barHeight->setValue(barcode->barHeight);
        showValue->setChecked(barcode->showValue);
        checkDigit->setChecked(barcode->checksum);
        quietZone->setChecked(barcode->quietZone);
        // Colours are compared parsed. A colour typed as "#00ff00" keeps its lower case, and an
        // incomplete one that parses to nothing is replaced by the stored colour once the panel is
        // refilled.
        if (colourOf(barcodeColour->text()) != barcode->colour)
            barcodeColour->setText(colourText(barcode->colour));
    } else if (const auto* words = std::get_if<TextObject>(&object->what)) {
        if (text->toPlainText() != fromBytes(words->text))
            text->setPlainText(fromBytes(words->text));
        family->setCurrentText(fromBytes(words->family));
        points->setValue(words->points);
        bold->setChecked(words->bold);
        italic->setChecked(words->italic);
        if (colourOf(textColour->text()) != words->colour)
            textColour->setText(colourText(words->colour));
        align->setCurrentIndex(int(words->align));
        verticalAlign->setCurrentIndex(int(words->verticalAlign));
        fit->setCurrentIndex(int(words->fit));
    } else if (const auto* image = std::get_if<ImageObject>(&object->what)) {
        if (imagePath->text() != fromBytes(image->path))
            imagePath->setText(fromBytes(image->path));
    } else if (const auto* shape = std::get_if<ShapeObject>(&object->what)) {
        shapeKind->setCurrentIndex(int(shape->kind));
        lineWidth->setValue(shape->lineWidth);
        if (colourOf(lineColour->text()) != shape->lineColour)
            lineColour->setText(colourText(shape->lineColour));
        // A shape without fill shows an empty field.
        if (colourOf(fillColour->text()) != shape->fill)
            fillColour->setText(shape->fill ? colourText(*shape->fill) : QString());
    }
}

// Reads the whole panel back into a copy of the selected object, not only the changed field, and
// does nothing while the panel is being filled or when nothing is selected. Left and top are
// snapped to the design step, while width and height are taken as typed; then the box is kept on
// the label.
void TLabelDesignForm::propertyChanged(int merge) {
    if (m_showing || !m_selected)
        return;
    LabelDesign after = m_design;
    DesignObject& object = after.objects[*m_selected];
    object.box = keptOnLabel(
        {snapped(boxLeft->value()), snapped(boxTop->value()), boxWidth->value(), boxHeight->value()}, after);
    // An empty combo box gives index -1, which is treated as 0 here and for the other combo boxes.
    object.turn = static_cast<QuarterTurn>(std::max(turn->currentIndex(), 0) * 90);
    // A colour being typed changes nothing until it is whole.
    const auto colour = [](QLineEdit* field, DesignColour was) {
        return colourOf(field->text()).value_or(was);
    };
    // Only the fields of the object's own kind are read; the hidden frames of other kinds are
    // ignored.
    if (auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
        if (symbology->currentIndex() >= 0)
            barcode->symbology = toBytes(symbology->currentText());
        barcode->value = toBytes(value->text());
        barcode->xDimension = xDimension->value();
        barcode->barHeight = barHeight->value();
        barcode->showValue = showValue->isChecked();
        barcode->checksum = checkDigit->isChecked();
        barcode->quietZone = quietZone->isChecked();
        barcode->colour = colour(barcodeColour, barcode->colour);
    } else if (auto* words = std::get_if<TextObject>(&object.what)) {
        words->text = toBytes(text->toPlainText());
        words->family = toBytes(family->currentText());
        words->points = points->value();
        words->bold = bold->isChecked();
        words->italic = italic->isChecked();
        words->colour = colour(textColour, words->colour);
        words->align = static_cast<HorizontalAlign>(std::max(align->currentIndex(), 0));
        words->verticalAlign = static_cast<VerticalAlign>(std::max(verticalAlign->currentIndex(), 0));
        words->fit = static_cast<TextFit>(std::max(fit->currentIndex(), 0));
    } else if (auto* image = std::get_if<ImageObject>(&object.what)) {
        image->path = toBytes(imagePath->text());
    } else if (auto* shape = std::get_if<ShapeObject>(&object.what)) {
        shape->kind = static_cast<ShapeKind>(std::max(shapeKind->currentIndex(), 0));
        shape->lineWidth = lineWidth->value();
        shape->lineColour = colour(lineColour, shape->lineColour);
        // An empty fill field removes the fill; a colour that does not parse yet leaves the fill
        // unchanged.
        if (fillColour->text().trimmed().isEmpty())
            shape->fill.reset();
        else if (const auto fill = colourOf(fillColour->text()))
            shape->fill = *fill;
    }
    // The merge id combines field and object: the width field (key 3) on object 2 gives 30002.
    // Typing into a different field or object therefore starts a new undo step, and -1 stays -1,
    // which never merges.
    change(after, m_selected, fromBytes(formText(text::changeEdit.key)),
           merge < 0 ? -1 : merge * 10000 + int(*m_selected));
}

// One undo step per key press: Shift resizes from the top-left corner, which stays fixed,
// otherwise the box moves. Both are snapped and kept on the label.
void TLabelDesignForm::moveSelected(double dx, double dy, bool resize) {
    if (!m_selected)
        return;
    LabelDesign after = m_design;
    DesignBox& box = after.objects[*m_selected].box;
    if (resize) {
        box.width = std::max(snapped(box.width + dx), 0.0);
        box.height = std::max(snapped(box.height + dy), 0.0);
    } else {
        box.x = snapped(box.x + dx);
        box.y = snapped(box.y + dy);
    }
    box = keptOnLabel(box, after);
    change(after, m_selected, fromBytes(formText(text::changeMove.key)));
}

// Does nothing once the design holds kMaxDesignObjects. The new object goes to the end of the
// list, so it is hit first on the canvas, and it is selected. An image opens the file chooser at
// once as a second undo step. Focus returns to the canvas so the arrow keys work.
void TLabelDesignForm::addObjectClick(NewObject kind) {
    if (m_design.objects.size() >= kMaxDesignObjects)
        return;
    LabelDesign after = m_design;
    after.objects.push_back(newObject(kind, after));
    change(after, after.objects.size() - 1, fromBytes(formText(text::changeAdd.key)));
    if (kind == NewObject::Image)
        imageBrowseClick();
    canvas->setFocus();
}

// Removes the selected object and leaves nothing selected; undo restores both the object and the
// selection.
void TLabelDesignForm::deleteButtonClick() {
    if (!m_selected)
        return;
    LabelDesign after = m_design;
    after.objects.erase(after.objects.begin() + std::ptrdiff_t(*m_selected));
    change(after, std::nullopt, fromBytes(formText(text::changeDelete.key)));
}

// Works only when an image object is selected. Cancelling the chooser pushes no step; otherwise
// the chosen path is stored as given.
void TLabelDesignForm::imageBrowseClick() {
    if (!m_selected || !std::holds_alternative<ImageObject>(m_design.objects[*m_selected].what))
        return;
    const auto chosen =
        m_desktop.chooseOpenFile({formText(text::imageTitle.key), formText(text::imageFilter.key)});
    if (!chosen)
        return;
    LabelDesign after = m_design;
    std::get<ImageObject>(after.objects[*m_selected].what).path = *chosen;
    change(after, m_selected, fromBytes(formText(text::changeEdit.key)));
}

// True when there are no unsaved changes, or when the user agrees to leave them.
bool TLabelDesignForm::mayLeaveDesign() {
    return m_undo->isClean() || m_desktop.askYesNo(formText(text::leaveChanges.key));
}

void TLabelDesignForm::newButtonClick() {
    if (!mayLeaveDesign())
        return;
    // replaceDesign already drops the merge data. The spinner and data line are reset to match,
    // and redraw runs again after the spinner is reset.
    replaceDesign(designFor(m_newLabel), {});
    record->setRange(0, 0);
    record->setEnabled(false);
    m_dataLine->clear();
    redraw();
}

void TLabelDesignForm::openButtonClick() {
    if (!mayLeaveDesign())
        return;
    const auto chosen =
        m_desktop.chooseOpenFile({formText(text::openTitle.key), formText(text::designFilter.key)});
    if (chosen)
        openDesign(*chosen);
}

// A design that cannot be read is reported and the current one stays as it was. On success the
// design's path is made absolute and remembered, and the data line says "no data" until openData
// succeeds. A relative data path is resolved from the design's folder. A failure to load the data
// is reported but still counts as opening the design.
bool TLabelDesignForm::openDesign(const fs::path& path) {
    LabelDesign design;
    try {
        design = readDesign(path);
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
        return false;
    }
    replaceDesign(std::move(design), fs::absolute(path));
    remember(m_path);
    record->setRange(0, 0);
    record->setEnabled(false);
    m_dataLine->setText(fromBytes(formText(text::noData.key)));
    if (!m_design.merge.dataPath.empty()) {
        const fs::path data = m_design.merge.dataPath;
        openData(data.is_absolute() ? data : m_folder / data);
    }
    redraw();
    return true;
}

// The design's quantity column is passed to the reader. A read failure is reported and the
// previous data stays loaded.
bool TLabelDesignForm::openData(const fs::path& path) {
    MergeData data;
    try {
        MergeOptions options;
        options.quantityColumn = m_design.merge.quantityColumn;
        data = readMergeData(path, options);
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
        return false;
    }
    m_data = std::make_shared<const MergeData>(std::move(data));
    const int count = int(m_data->records.size());
    {
        // Signals are blocked so that setting the range and value does not call recordChange and
        // redraw midway; one redraw follows. With no records the spinner is 0..0 and disabled.
        const QSignalBlocker quiet(record);
        record->setRange(count > 0 ? 1 : 0, count);
        record->setValue(count > 0 ? 1 : 0);
        record->setEnabled(count > 0);
    }
    m_dataLine->setText(
        fromBytes(replaced(replaced(formText(text::dataLine.key), "count", std::to_string(count)), "file",
                           path.filename().string())));
    redraw();
    return true;
}

// Loads the chosen data, then records its path in the design as an undo step. The path is made
// relative when it lies inside the design's folder (its first part is not ".."); otherwise it
// stays absolute. With folder /a, /a/d/x.csv is stored as d/x.csv, but /b/x.csv stays absolute, as
// does a path on another drive, where lexically_relative returns empty.
void TLabelDesignForm::mergeButtonClick() {
    const auto chosen =
        m_desktop.chooseOpenFile({formText(text::dataTitle.key), formText(text::dataFilter.key)});
    if (!chosen || !openData(*chosen))
        return;
    // The design remembers its data, relative to its own file when it has one.
    fs::path data = fs::absolute(*chosen);
    if (!m_folder.empty()) {
        const fs::path relative = data.lexically_relative(m_folder);
        if (!relative.empty() && *relative.begin() != "..")
            data = relative;
    }
    LabelDesign after = m_design;
    after.merge.dataPath = data.string();
    change(after, m_selected, fromBytes(formText(text::changeData.key)));
}

void TLabelDesignForm::recordChange() {
    redraw();
}

bool TLabelDesignForm::saveTo(const fs::path& path) {
    const fs::path target = fs::absolute(path);
    try {
        // Saved with the current folder, from which the design's relative paths are resolved.
        saveDesign(m_design, target, m_folder);
    } catch (const std::exception& error) {
        m_desktop.showError(error.what());
        return false;
    }
    // Saving into another folder reloads the written file and replaces the design, which also
    // clears the undo history and the data. The data is then put back and the preview redrawn.
    // Saving into the same folder keeps the history and only marks it clean.
    if (target.parent_path() != m_folder) {
        // Its relative paths now start from the new folder: the design as
        // written is the one shown, and older steps would point elsewhere.
        LabelDesign written = readDesign(target);
        auto data = m_data;
        replaceDesign(std::move(written), target);
        m_data = std::move(data);
        redraw();
    } else {
        m_path = target;
        m_undo->setClean();
    }
    remember(m_path);
    showTitle();
    return true;
}

// A design that has never been saved asks for a file, as Save as does.
void TLabelDesignForm::saveButtonClick() {
    if (m_path.empty())
        saveAsButtonClick();
    else
        saveTo(m_path);
}

void TLabelDesignForm::saveAsButtonClick() {
    const auto chosen =
        m_desktop.chooseSaveFile({formText(text::saveTitle.key), formText(text::designFilter.key), ".xml"});
    if (chosen)
        saveTo(chosen->path);
}

// Failing to update the recent list is ignored: the design has already been saved or opened.
void TLabelDesignForm::remember(const fs::path& path) {
    try {
        rememberRecentDesign(kRecentDesignsFileName, path.string());
    } catch (const std::exception&) {
        // The list only offers files again; the design itself is safe.
    }
}

// Rebuilt from the file each time the menu is about to open, so entries remembered since then
// appear. The button is disabled while the list is empty. Each action holds its own copy of the
// path and asks about unsaved changes before opening it.
void TLabelDesignForm::fillRecentMenu() {
    m_recentMenu->clear();
    const std::vector<std::string> paths = readRecentDesigns(kRecentDesignsFileName);
    recentButton->setEnabled(!paths.empty());
    for (const std::string& path : paths) {
        QAction* action = m_recentMenu->addAction(fromBytes(path));
        connect(action, &QAction::triggered, this, [this, path] {
            if (mayLeaveDesign())
                openDesign(path);
        });
    }
}

void TLabelDesignForm::printButtonClick() {
    // Ends the dialog as accepted without asking about unsaved changes, unlike Close.
    accept();
}

// Close and Escape come here; the dialog closes only if there are no unsaved changes or the user
// agrees to leave them.
void TLabelDesignForm::reject() {
    if (mayLeaveDesign())
        QDialog::reject();
}

}  // namespace halvex
