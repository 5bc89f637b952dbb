// The yardstick for the window's start in bench/vs_zint.sh: the least a Qt
// program with a window does, one empty widget of the main window's size
// shown, with nothing in it.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("A minimal Qt window"));
    window.resize(784, 352);
    window.show();
    return app.exec();
}
