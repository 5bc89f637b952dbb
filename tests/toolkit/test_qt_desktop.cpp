// The Qt desktop's own dialogs, driven as a user would drive them: the
// save dialog from inside its event loop (pick a filter, type a name,
// confirm), the font dialog through its controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FontDialog.h"
#include "QtDesktop.h"
#include "TempDir.h"

using namespace halvex;

namespace {

// Runs `act` on the first visible dialog of type Dialog once the event
// loop of a modal call has shown it.
template <typename Dialog>
void whenShown(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(window);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}

class QtDesktopTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    QtDesktop desktop{"Halvex Rarovuv Uvizo"};

    void SetUp() override { std::filesystem::current_path(dir.path()); }
    void TearDown() override { std::filesystem::current_path(previous); }
};

TEST_F(QtDesktopTest, ABareNameInTheSaveDialogTakesTheSelectedFiltersExtension) {
    const Desktop::SaveFileRequest request{"", "JPeg Image (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp", ".jpg"};
    const struct {
        const char* keys;  // typed into the list of filters: v down, ^ up
        const char* typed;
        const char* returned;
        std::size_t filterIndex;
        const char* why;
    } cases[] = {
        {"v", "filt", "filt.bmp", 1, "Bitmap chosen: not the default .jpg"},
        {"", "filt", "filt.jpg", 0, "the first filter, as the dialog opens"},
        {"v^", "label", "label.jpg", 0, "JPeg chosen again"},
        {"v", "label.png", "label.png", 1, "a typed extension stays; the window decides what it writes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        whenShown<QFileDialog>([&c](QFileDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(types);
            for (const char* key = c.keys; *key; ++key) {
                QKeyEvent press(QEvent::KeyPress, *key == 'v' ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
                QApplication::sendEvent(types, &press);
            }
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(QString::fromLatin1(c.typed));
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Save));
            buttons->button(QDialogButtonBox::Save)->click();
        });
        const auto chosen = desktop.chooseSaveFile(request);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->path, (dir / c.returned).string());
        EXPECT_EQ(chosen->filterIndex, c.filterIndex);
    }

    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(desktop.chooseSaveFile(request)) << "Cancel";
}

}  // namespace

// --- The font dialog -----------------------------------------------------------

namespace {

TFont storedFont(const char* name, int height) {
    TFont font;
    font.Name = name;
    font.Height = height;
    return font;
}

QCheckBox* effect(TFontDialog& dialog, const char* text) {
    for (QCheckBox* box : dialog.faces()->findChildren<QCheckBox*>())
        if (box->text().remove(QLatin1Char('&')) == QLatin1String(text))
            return box;
    return nullptr;
}

}  // namespace

TEST_F(QtDesktopTest, TheFontDialogShowsTheEffectsWithAColourAndAnApplyThatApplies) {
    TFontDialog dialog(storedFont("MS Sans Serif", -16));
    dialog.show();
    QCheckBox* underline = effect(dialog, "Underline");
    QCheckBox* strikeOut = effect(dialog, "Strikeout");
    ASSERT_TRUE(underline && strikeOut);
    ASSERT_TRUE(dialog.colours()->isVisible());
    EXPECT_EQ(dialog.colours()->parentWidget(), underline->parentWidget()) << "in the effects section";
    for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Apply})
        ASSERT_TRUE(dialog.buttons()->button(which) && dialog.buttons()->button(which)->isVisible());

    std::vector<TFont> applied;
    dialog.OnApply = [&applied](const TFont& font) { applied.push_back(font); };
    underline->click();
    dialog.colours()->setCurrentIndex(dialog.colours()->findText(QStringLiteral("Red")));
    dialog.buttons()->button(QDialogButtonBox::Apply)->click();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].Underline);
    EXPECT_FALSE(applied[0].StrikeOut);
    EXPECT_EQ(applied[0].Color, 0xFF0000u);
    EXPECT_TRUE(dialog.isVisible()) << "Apply leaves the dialog open";
    EXPECT_EQ(dialog.selectedFont(), applied[0]);
}

// Confirmed as it opened, the dialog gives back the font it was opened on:
// a face that is shown through a substitute keeps its own name, and the
// height value stays as stored.
TEST_F(QtDesktopTest, TheFontDialogKeepsWhatTheUserLeftAlone) {
    const struct {
        TFont initial;
        bool bold, italic;
        const char* why;
    } cases[] = {
        {storedFont("MS Sans Serif", -16), false, false, "shown as Liberation Sans"},
        {storedFont("MS Sans Serif", -16), true, true, "bold italic"},
        {storedFont("Century Gothic", -21), true, false, "URW Gothic, whose bold is its Demi style"},
        {storedFont("Century Gothic", -21), false, true, "URW Gothic, whose italic is its Book Oblique"},
        {storedFont("Arial", -13), true, false, "shown as Liberation Sans as well"},
        {storedFont("Times New Roman", 19), false, false, "a cell height"},
        {storedFont("DejaVu Sans", -16), true, true, "an installed face with Oblique styles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TFont initial = c.initial;
        initial.Bold = c.bold;
        initial.Italic = c.italic;
        initial.Color = 0x123456;  // no named colour: kept as it is
        initial.Charset = 0;
        TFontDialog dialog(initial);
        EXPECT_EQ(dialog.selectedFont(), initial);
    }

    // Another face picked, or the same face at another size, is taken.
    TFontDialog dialog(storedFont("MS Sans Serif", -16));
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSize(20);
    dialog.faces()->setCurrentFont(other);
    const TFont picked = dialog.selectedFont();
    EXPECT_EQ(picked.Name, "DejaVu Serif");
    EXPECT_EQ(picked.Height, -27) << "20 pt at 96 pixels per inch";

    TFontDialog bigger(storedFont("MS Sans Serif", -16));
    QFont larger = bigger.faces()->currentFont();
    larger.setPointSize(18);
    bigger.faces()->setCurrentFont(larger);
    EXPECT_EQ(bigger.selectedFont().Name, "MS Sans Serif");
    EXPECT_EQ(bigger.selectedFont().Height, -24);
}

// The keyboard closes the whole dialog, wherever the focus is: Escape as
// Cancel, Enter as OK.  The chooser inside is a dialog of its own and must
// not close alone, leaving an empty frame.
TEST_F(QtDesktopTest, EscapeAndEnterInTheFontChooserCloseTheWholeDialog) {
    const struct {
        int key;
        int result;
        const char* why;
    } cases[] = {
        {Qt::Key_Escape, QDialog::Rejected, "Escape cancels"},
        {Qt::Key_Return, QDialog::Accepted, "Enter confirms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TFontDialog dialog(storedFont("MS Sans Serif", -16));
        QTimer::singleShot(0, &dialog, [&dialog, &c] {
            QWidget* inside = dialog.faces()->findChild<QLineEdit*>();
            ASSERT_TRUE(inside);
            inside->setFocus();
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(inside, &press);
            // Still open after the key: close it so that the test ends.
            QTimer::singleShot(200, &dialog, [&dialog] {
                if (dialog.isVisible())
                    dialog.done(-1);
            });
        });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}
