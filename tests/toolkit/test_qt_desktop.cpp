// The Qt desktop's own dialogs, driven from inside their event loop as a
// user would drive them: pick a filter, type a name, confirm.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "QtDesktop.h"
#include "TempDir.h"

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
