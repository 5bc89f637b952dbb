// HalvexBarcode: the barcode maker's desktop program.

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "BarCodeForm.h"
#include "QtDesktop.h"

namespace halvex {

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Until the window system is reached, Qt's own traces would be all a user
// sees of a failed start; they are kept instead, and a failed start names
// its cause in one plain sentence.
bool starting = true;

QStringList& startupTraces() {
    static QStringList traces;
    return traces;
}

// The text between the first pair of double quotes: a plugin's name.
QString quoted(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : line.mid(open + 1, close - open - 1);
}

QString startFailure(const QString& fatal) {
    const QStringList& traces = startupTraces();
    for (const QString& trace : traces)
        if (trace.startsWith(QLatin1String("could not connect to display")))
            return QStringLiteral("the graphical display could not be reached (%1)")
                .arg(isSet("DISPLAY") ? QStringLiteral("DISPLAY is set but does not answer")
                                      : QStringLiteral("no display is set"));

    const QString availableLead = QStringLiteral("Available platform plugins are:");
    QString available = fatal.mid(fatal.indexOf(availableLead) + availableLead.size()).trimmed();
    if (!fatal.contains(availableLead))
        available.clear();
    if (available.endsWith(QLatin1Char('.')))
        available.chop(1);
    for (const QString& trace : traces)
        if (trace.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
            QString cause = QStringLiteral("there is no window system plugin \"%1\" (QT_QPA_PLATFORM)")
                                .arg(quoted(trace));
            if (!available.isEmpty())
                cause += QStringLiteral("; the plugins at hand are ") + available;
            return cause;
        }
    for (const QString& trace : traces)
        if (trace.startsWith(QLatin1String("Could not load the Qt platform plugin"))) {
            QString cause =
                QStringLiteral("the window system plugin \"%1\" was found but could not be started")
                    .arg(quoted(trace));
            for (const QString& reason : traces)
                if (reason != trace)
                    return cause + QStringLiteral(": ") + reason;
            return cause;
        }
    QString cause =
        QStringLiteral("the window system did not start: ") + fatal.section(QLatin1Char('\n'), 0, 0);
    if (!traces.isEmpty())
        cause += QStringLiteral(" (") + traces.first() + QStringLiteral(")");
    return cause;
}

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (starting && type == QtFatalMsg) {
        std::fprintf(stderr, "HalvexBarcode cannot open its window: %s.\n",
                     qPrintable(startFailure(message)));
        std::_Exit(1);
    }
    if (starting && context.category && QByteArray(context.category).startsWith("qt.qpa")) {
        startupTraces().append(message.trimmed());
        return;
    }
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
}

}  // namespace

}  // namespace halvex

using namespace halvex;

int main(int argc, char** argv) {
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fputs("HalvexBarcode needs a graphical display, and none is set (DISPLAY is empty).\n"
                   "Start it from a desktop session, or under xvfb-run.\n",
                   stderr);
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    // No application display name: Qt would append it to every window's
    // title, and each title is the window's caption as the language file
    // gives it.
    // The program ends when its window has closed (after the About window),
    // not when the last visible window goes.
    application.setQuitOnLastWindowClosed(false);

    QtDesktop desktop("Halvex Rarovuv Uvizo");
    try {
        std::unique_ptr<TBarCodeForm> window = std::make_unique<TBarCodeForm>(desktop);
        QObject::connect(window.get(), &TBarCodeForm::formClosed, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        window->show();
        // The window system took the window: from here on Qt's messages
        // are the program's own business.
        starting = false;
        application.exec();
    } catch (const std::exception& error) {
        desktop.showError(error.what());
    } catch (...) {
        desktop.showError("An unexpected error ended the program.");
    }
    return 0;
}
