#include "SymbolOptionsForm.h"

#include <string>
#include <vector>

#include "QtText.h"
#include "Widgets.h"

namespace halvex {

namespace {

constexpr const char* FormCaption = "Symbol Options";
// The first item of every list: libzint chooses.
constexpr const char* AutomaticKey = "AutomaticChoice";
constexpr const char* AutomaticText = "Automatic";
struct BearerText {
    const char* key;
    const char* text;
    std::optional<Bearer> bearer;
};
// The first is the standard's, and so what nothing chosen gives.
constexpr BearerText BearerTexts[] = {
    {"BearerFrame", "Frame all round", std::nullopt},
    {"BearerBars", "Bars above and below", Bearer::Bars},
    {"BearerNone", "None", Bearer::None},
};
// The ECIs libzint converts text to, with the character set each stands for.
struct EciName {
    int eci;
    const char* name;
};
constexpr EciName Ecis[] = {
    {3, "ISO/IEC 8859-1 (Latin-1)"},
    {4, "ISO/IEC 8859-2 (Latin-2)"},
    {5, "ISO/IEC 8859-3 (Latin-3)"},
    {6, "ISO/IEC 8859-4 (Latin-4)"},
    {7, "ISO/IEC 8859-5 (Cyrillic)"},
    {8, "ISO/IEC 8859-6 (Arabic)"},
    {9, "ISO/IEC 8859-7 (Greek)"},
    {10, "ISO/IEC 8859-8 (Hebrew)"},
    {11, "ISO/IEC 8859-9 (Latin-5)"},
    {12, "ISO/IEC 8859-10 (Latin-6)"},
    {13, "ISO/IEC 8859-11 (Thai)"},
    {15, "ISO/IEC 8859-13 (Latin-7)"},
    {16, "ISO/IEC 8859-14 (Latin-8)"},
    {17, "ISO/IEC 8859-15 (Latin-9)"},
    {18, "ISO/IEC 8859-16 (Latin-10)"},
    {20, "Shift JIS"},
    {21, "Windows-1250"},
    {22, "Windows-1251"},
    {23, "Windows-1252"},
    {24, "Windows-1256"},
    {25, "UTF-16BE"},
    {26, "UTF-8"},
    {27, "ASCII"},
    {28, "Big5"},
    {29, "GB 2312"},
    {30, "EUC-KR"},
    {31, "GBK"},
    {32, "GB 18030"},
    {33, "UTF-16LE"},
    {34, "UTF-32BE"},
    {35, "UTF-32LE"},
    {170, "ISO/IEC 646 invariant"},
    {899, "8-bit binary"},
};
constexpr int FirstMode = 2, LastMode = 6;

// Rows of the window: label and control side by side, one under the other.
constexpr int RowTop = 12, RowStep = 34, RowHeight = 28, LabelLeft = 8, LabelWidth = 170, FieldLeft = 184,
              FieldWidth = 200, FormWidth = 396;

// The index chosen in a list whose item 0 is "Automatic": nullopt for that.
std::optional<int> chosenIndex(const QComboBox* list) {
    const int at = list->currentIndex();
    return at > 0 ? std::optional<int>(at - 1) : std::nullopt;
}

void fillChoices(QComboBox* list, const QString& automatic, const std::vector<std::string>& names) {
    list->clear();
    list->addItem(automatic);
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
}

}  // namespace

TSymbolOptionsForm::TSymbolOptionsForm(QWidget* owner) : TLForm(owner, QStringLiteral("SymbolOptionsForm")) {
    setWindowTitle(QString::fromLatin1(FormCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QWidget::setFont(designFont("MS Sans Serif", 11));
    const QFont gothic = designFont("Century Gothic", 16);
    const QFont sans = designFont("MS Sans Serif", 16);

    auto label = [&](const char* name, const char* text) {
        QLabel* l = addComponent<QLabel>(name, QString::fromLatin1(text), this);
        l->setFont(gothic);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto list = [&](const char* name) {
        QComboBox* c = addComponent<QComboBox>(name, this);
        c->setFont(gothic);
        return c;
    };
    noOptionsLabel = label("noOptionsLabel", "This symbology has no options to choose.");
    noOptionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    eccLabel = label("eccLabel", "Error Correction:");
    eccList = list("eccList");
    sizeLabel = label("sizeLabel", "Symbol Size:");
    sizeList = list("sizeList");
    maskLabel = label("maskLabel", "Mask Pattern:");
    maskList = list("maskList");
    eciLabel = label("eciLabel", "Character Set (ECI):");
    eciList = list("eciList");
    modeLabel = label("modeLabel", "MaxiCode Mode:");
    modeList = list("modeList");
    bearerLabel = label("bearerLabel", "Bearer Bars:");
    bearerList = list("bearerList");
    checkDigit = addComponent<QCheckBox>("checkDigit", QStringLiteral("Add a Check Digit"), this);
    checkDigit->setFont(gothic);
    domainLabel = label("domainLabel", "Web Address:");
    domain = addComponent<QLineEdit>("domain", this);
    domain->setFont(sans);
    domain->setPlaceholderText(QStringLiteral("https://id.gs1.org"));
    closeButton = addComponent<QPushButton>("closeButton", QStringLiteral("&Close"), this);
    closeButton->setFont(designFont("Times New Roman", 16));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);

    addText(AutomaticKey, AutomaticText);
    for (const BearerText& text : BearerTexts)
        addText(text.key, text.text);
    LoadCaptions();

    // The lists that do not change with the symbology.
    const QString automatic = fromBytes(FormText(AutomaticKey));
    eciList->addItem(automatic);
    for (const EciName& eci : Ecis)
        eciList->addItem(QString::number(eci.eci) + QStringLiteral(": ") + QString::fromLatin1(eci.name));
    modeList->addItem(automatic);
    for (int mode = FirstMode; mode <= LastMode; ++mode)
        modeList->addItem(QString::number(mode));
    for (const BearerText& text : BearerTexts)
        bearerList->addItem(fromBytes(FormText(text.key)));
    layOut();
}

bool TSymbolOptionsForm::hasOptions(MatrixSymbology symbology) {
    return !errorCorrectionLevels(symbology).empty() || !symbolSizes(symbology).empty() ||
           !maskPatterns(symbology).empty() || hasEci(symbology) || symbology == MatrixSymbology::MaxiCode ||
           symbology == MatrixSymbology::Itf14 || hasOptionalCheckDigit(symbology) ||
           matrixInfo(symbology).value == MatrixValue::DigitalLink;
}

void TSymbolOptionsForm::setSymbology(std::optional<MatrixSymbology> symbology) {
    if (symbology == m_symbology)
        return;
    if (m_symbology)
        m_kept[*m_symbology] = shownOptions();
    m_symbology = symbology;
    const QString automatic = fromBytes(FormText(AutomaticKey));
    fillChoices(eccList, automatic,
                symbology ? errorCorrectionLevels(*symbology) : std::vector<std::string>{});
    fillChoices(sizeList, automatic, symbology ? symbolSizes(*symbology) : std::vector<std::string>{});
    fillChoices(maskList, automatic, symbology ? maskPatterns(*symbology) : std::vector<std::string>{});
    showOptions(symbology ? m_kept[*symbology] : MatrixOptions{});
    layOut();
}

MatrixOptions TSymbolOptionsForm::options(MatrixSymbology symbology) const {
    if (symbology == m_symbology)
        return shownOptions();
    const auto kept = m_kept.find(symbology);
    return kept == m_kept.end() ? MatrixOptions{} : kept->second;
}

// Only what the shown symbology has: a hidden control's choice would be an
// option it refuses.
MatrixOptions TSymbolOptionsForm::shownOptions() const {
    MatrixOptions options;
    if (!m_symbology)
        return options;
    const MatrixSymbology s = *m_symbology;
    if (!errorCorrectionLevels(s).empty())
        options.errorCorrection = chosenIndex(eccList);
    if (!symbolSizes(s).empty())
        options.size = chosenIndex(sizeList);
    if (!maskPatterns(s).empty())
        options.mask = chosenIndex(maskList);
    if (hasEci(s))
        if (const auto at = chosenIndex(eciList))
            options.eci = Ecis[*at].eci;
    if (s == MatrixSymbology::MaxiCode)
        if (const auto at = chosenIndex(modeList))
            options.mode = FirstMode + *at;
    if (s == MatrixSymbology::Itf14 && bearerList->currentIndex() >= 0)
        options.bearer = BearerTexts[bearerList->currentIndex()].bearer;
    if (hasOptionalCheckDigit(s))
        options.checkDigit = checkDigit->isChecked();
    if (matrixInfo(s).value == MatrixValue::DigitalLink)
        options.domain = toBytes(domain->text().trimmed());
    return options;
}

void TSymbolOptionsForm::showOptions(const MatrixOptions& options) {
    eccList->setCurrentIndex(options.errorCorrection ? *options.errorCorrection + 1 : 0);
    sizeList->setCurrentIndex(options.size ? *options.size + 1 : 0);
    maskList->setCurrentIndex(options.mask ? *options.mask + 1 : 0);
    eciList->setCurrentIndex(0);
    for (std::size_t i = 0; i < std::size(Ecis); ++i)
        if (options.eci == Ecis[i].eci)
            eciList->setCurrentIndex(int(i) + 1);
    modeList->setCurrentIndex(options.mode ? *options.mode - FirstMode + 1 : 0);
    bearerList->setCurrentIndex(0);
    for (std::size_t i = 0; i < std::size(BearerTexts); ++i)
        if (options.bearer && options.bearer == BearerTexts[i].bearer)
            bearerList->setCurrentIndex(int(i));
    checkDigit->setChecked(options.checkDigit);
    domain->setText(fromBytes(options.domain));
}

void TSymbolOptionsForm::layOut() {
    const std::optional<MatrixSymbology> s = m_symbology;
    struct Row {
        QWidget* label;  // nullptr: the control spans the row
        QWidget* field;
        bool shown;
    } rows[] = {
        {eccLabel, eccList, s && !errorCorrectionLevels(*s).empty()},
        {sizeLabel, sizeList, s && !symbolSizes(*s).empty()},
        {maskLabel, maskList, s && !maskPatterns(*s).empty()},
        {eciLabel, eciList, s && hasEci(*s)},
        {modeLabel, modeList, s == MatrixSymbology::MaxiCode},
        {bearerLabel, bearerList, s == MatrixSymbology::Itf14},
        {nullptr, checkDigit, s && hasOptionalCheckDigit(*s)},
        {domainLabel, domain, s && matrixInfo(*s).value == MatrixValue::DigitalLink},
        {nullptr, noOptionsLabel, !s || !hasOptions(*s)},
    };
    int top = RowTop;
    for (const Row& row : rows) {
        if (row.label)
            row.label->setVisible(row.shown);
        row.field->setVisible(row.shown);
        if (!row.shown)
            continue;
        if (row.label) {
            row.label->setGeometry(LabelLeft, top, LabelWidth, RowHeight);
            row.field->setGeometry(FieldLeft, top, FieldWidth, RowHeight);
        } else {
            row.field->setGeometry(row.field == checkDigit ? FieldLeft : LabelLeft + 8, top,
                                   row.field == checkDigit ? FieldWidth : FormWidth - 2 * LabelLeft - 8,
                                   RowHeight);
        }
        top += RowStep;
    }
    closeButton->setGeometry(FormWidth - 8 - 100, top + 6, 100, 31);
    setFixedSize(FormWidth, top + 6 + 31 + 10);
}

}  // namespace halvex
