#include "app/Shell.h"

#include "app/MainFrame.h"
#include "app/ProcedureServices.h"
#include "app/Procedures.h"
#include "app/ProgramEnd.h"
#include "maint/LayoutUpgrade.h"
#include "maint/Recovery.h"
#include "print/PdfFilePrinter.h"
#include "runtime/headless/ScriptRunner.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtWindow.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <cstdio>

namespace tvx::app {

using tvx::win::Runtime;

namespace {

QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("inform.ico");
    case MessageIcon::Stop:
        return QStringLiteral("STOP.ICO");
    case MessageIcon::Warning:
        return QStringLiteral("WARNING2.ICO");
    case MessageIcon::Question:
        return QStringLiteral("QUESTION.ICO");
    }
    return {};
}

// The help pages are built into a folder "help" beside the program.
void configure(Runtime& rt)
{
    rt.setHelpDirectory(QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
}

// "print to FILE.pdf": every print job after the line goes to that PDF file instead of a
// printer, so that a journey can read what a document prints without going through the
// preview, which would mean changing the user's saved print options.
// "print nowhere": the machine has no printer from the line on.
QString printTo(const QStringList& words)
{
    if (words.size() == 1 && words[0] == u"nowhere") {
        print::setPrinter(std::make_shared<print::NoPrinter>());
        return {};
    }
    if (words.size() != 2 || words[0] != u"to" || words[1].trimmed().isEmpty())
        return QStringLiteral("usage: print to \"FILE.pdf\" | print nowhere");
    print::setPrinter(
        std::make_shared<print::PdfFilePrinter>(QFileInfo(words[1]).absoluteFilePath()));
    return {};
}

// "start PROCEDURE": starts a procedure of the menu by its name, not through the menu, as a
// shortcut or another caller would; the procedure itself checks the user's right.
QString startProcedure(const QStringList& words)
{
    if (words.size() != 1)
        return QStringLiteral("usage: start \"PROCEDURE\"");
    return Procedures::program().start(words[0]) ? QString()
                                                 : QStringLiteral("no procedure ") + words[0];
}

std::optional<int> runScript(const StartOptions& options)
{
    tvx::win::ScriptRunner::addCommand(QStringLiteral("print"), printTo);
    tvx::win::ScriptRunner::addCommand(QStringLiteral("start"), startProcedure);
    const int rc = tvx::win::runScriptedProgram(
        options.scriptFile, QString::fromUtf16(MainFrameName), [] { runProgram(Pace::AtOnce); },
        configure);
    return rc == 0 ? programEndRequested() : std::optional<int>(ExitScriptFailed);
}

// The real frame. With --screenshot, once the frame stands and waits for the user, its
// picture is saved and the frame is asked to close as if the user had closed it.
std::optional<int> runWindows(const StartOptions& options)
{
    std::optional<int> result;
    tvx::win::QtBackend gui(&IniMgr::instance());
    Runtime rt(gui);
    configure(rt);
    QObject::connect(&gui, &tvx::win::QtBackend::frameClosed, qApp, &QCoreApplication::quit);
    const int frameThread =
        rt.start(QString::fromUtf16(MainFrameName), [] { runProgram(Pace::Readable); });
    // The initialisation or the login may end the program before the frame ever shows.
    QTimer ended;
    QObject::connect(&ended, &QTimer::timeout, [&] {
        if (rt.threadCount() == 0)
            QCoreApplication::quit();
    });
    ended.start(100);

    QTimer poll;
    int idleTicks = 0;
    if (!options.screenshotFile.isEmpty()) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!rt.isIdle() || rt.topWindow(frameThread) == 0) {
                idleTicks = 0;
                return;
            }
            // The frame's calls to the back end queued before it went idle are shown by the
            // next turn of the event loop; one more tick makes sure they have been.
            if (++idleTicks < 2)
                return;
            poll.stop();
            if (!gui.screenshot().save(options.screenshotFile, "PNG")) {
                std::fprintf(stderr, "tarvenix: the picture could not be saved to %s\n",
                             qPrintable(options.screenshotFile));
                result = ExitScreenshotFailed;
            }
            rt.postToThread(frameThread, tvx::win::EvCloseWindow);
        });
        poll.start(50);
    }
    QApplication::exec();
    if (const auto end = programEndRequested())
        return end;
    return result;
}

// Procedure threads take their managers from the shared services at first use, so the
// services stand before the first procedure thread runs. The initialisation itself is that
// thread's first procedure (runProgram), ahead of the main frame. A restore or year transfer
// that died half-way is put back before anything reads the data.
void prepareProceduresFirst(StartupHooks& h)
{
    h.inicialize = []() -> std::optional<int> {
        if (const QString problem = maint::recoverInterruptedWork(QDir::currentPath());
            !problem.isEmpty())
            win::message(maint::recoveryFailedText(problem), QStringLiteral("Chyba!"),
                         QStringLiteral("STOP.ICO"));
        else if (const QString failed = maint::upgradeRecordFiles(QDir::currentPath());
                 !failed.isEmpty())
            win::message(QStringLiteral(" Datový soubor nelze převést do tvaru této verze "
                                        "programu:| ") +
                             failed +
                             QStringLiteral("|| Ukončete program na ostatních stanicích a "
                                            "spusťte jej znovu."),
                         QStringLiteral("Chyba!"), QStringLiteral("STOP.ICO"));
        prepareProcedureServices();
        return std::nullopt;
    };
}

} // namespace

FrontEnd frontEnd(const StartOptions& options, bool displayReachable)
{
    if (!options.scriptFile.isEmpty())
        return FrontEnd::Script;
    if (options.waitStdin)
        return FrontEnd::StandIn;
    return displayReachable ? FrontEnd::Windows : FrontEnd::NoDisplay;
}

bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(var))
            return true;
    return false;
#else
    return true;
#endif
}

StartupHooks shellHooks(const StartOptions& options, FrontEnd fe)
{
    StartupHooks h = defaultHooks(options);
    switch (fe) {
    case FrontEnd::StandIn:
        break;
    case FrontEnd::Script:
        prepareProceduresFirst(h);
        h.runMainFrame = [options] { return runScript(options); };
        break;
    case FrontEnd::NoDisplay:
        h.runMainFrame = []() -> std::optional<int> {
            std::fputs("tarvenix: no display to show the program's windows on\n", stderr);
            return ExitNoDisplay;
        };
        break;
    case FrontEnd::Windows:
        h.message = [](const QString& caption, const QString& text, MessageIcon icon) {
            tvx::win::QtBackend::messageNow(text, caption, iconName(icon));
        };
        h.setProgramIcon = [](const QString& name) {
            QApplication::setWindowIcon(tvx::win::QtWindow::icon(name));
        };
        prepareProceduresFirst(h);
        h.runMainFrame = [options] { return runWindows(options); };
        break;
    }
    return h;
}

} // namespace tvx::app
