// tarvenix: the program. Its working directory is the data directory.

#include "app/Procedures.h"
#include "app/Shell.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "runtime/qt/QtBackend.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    using namespace tvx::app;

    // The options decide which application object the program needs, so they are read first.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    StartOptions options = parseCommandLine(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr,
                     "tarvenix: %s\nusage: tarvenix [--data DIR] [/ForceRun] [/NEGXY] "
                     "[--script FILE] [--screenshot FILE.png]\n",
                     qPrintable(options.error));
        return 2;
    }
    // Files named on the command line are meant from where the program was started.
    for (QString* file : {&options.scriptFile, &options.screenshotFile})
        if (!file->isEmpty())
            *file = QFileInfo(*file).absoluteFilePath();

    // "-platform NAME" is the window system's own option and names a display to use.
    const FrontEnd fe =
        frontEnd(options, displayAvailable() || arguments.contains(QStringLiteral("-platform")));
    std::unique_ptr<QCoreApplication> application;
    if (fe == FrontEnd::Windows) {
        application = std::make_unique<QApplication>(argc, argv);
        // Only the main frame ends the program, never the last message box closing.
        QApplication::setQuitOnLastWindowClosed(false);
    } else {
        // A scripted run draws no window but prints and saves pages, and text on a page needs
        // the fonts of a GUI application: one on the offscreen platform unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }

    // Qt's own dialogs, buttons and context menus speak Czech like the rest of the program.
    tvx::win::QtBackend::installCzechQtTexts();

    if (!options.dataDir.isEmpty() && !QDir::setCurrent(options.dataDir)) {
        std::fprintf(stderr, "tarvenix: cannot use the data directory %s\n",
                     qPrintable(options.dataDir));
        return 2;
    }
    registerProcedures(Procedures::program());
    return runStartup(options, shellHooks(options, fe));
}
