#include "app/Startup.h"

#include "app/MutexName.h"
#include "app/RuntimeVersion.h"
#include "app/SingleInstance.h"
#include "app/Translator.h"
#include "runtime/settings/Globals.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/settings/Negxy.h"

#include <cstdio>
#include <unistd.h>

namespace tvx::app {

namespace {

// Step 2. Returns false when another copy holds the directory (the user has been told).
// A lock that cannot be set up does not stop the program: the record files guard their
// own sharing, so a second copy is a nuisance, never a danger to the data.
bool claimDataDirectory(SingleInstance& instance, const StartOptions& options,
                        const StartupHooks& hooks)
{
    const QString dir = currentDirectoryPath();
    switch (instance.acquire(mutexName(dir), mutexSource(dir), options.lockDir)) {
    case SingleInstance::Result::Acquired:
        return true;
    case SingleInstance::Result::AlreadyRunning:
        hooks.message(QString::fromUtf16(AlreadyRunningCaption),
                      QString::fromUtf16(AlreadyRunningText), MessageIcon::Information);
        return false;
    case SingleInstance::Result::Unavailable:
        std::fprintf(stderr, "tarvenix: running without the single-copy check: %s\n",
                     qPrintable(instance.error()));
        return true;
    }
    return true;
}

// Step 4.
void openSettings(const StartOptions& options)
{
    IniMgr& store = IniMgr::instance();
    store.open(options.settingsFile);
    glo().restore(store);
}

// Step 9.
void saveGlobals()
{
    if (!glo().save(IniMgr::instance()))
        std::fprintf(stderr, "tarvenix: the settings could not be saved to %s\n",
                     qPrintable(IniMgr::instance().location()));
}

// The stand-in main frame of --wait-stdin: keeps the process alive until its standard
// input closes, so that a test can hold a running copy.
void waitForStdinToClose()
{
    std::fputs("running\n", stdout);
    std::fflush(stdout);
    char buffer[256];
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
}

} // namespace

StartupHooks defaultHooks(const StartOptions& options)
{
    StartupHooks h;
    h.message = [](const QString& caption, const QString& text, MessageIcon) {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    };
    h.setProgramIcon = [](const QString&) {};
    h.inicialize = []() -> std::optional<int> {
        glo().Pocet_spusteni_programu.increment();
        return std::nullopt;
    };
    h.disableFullWindowDrag = [] { return false; }; // no such system setting here
    h.restoreFullWindowDrag = [] {};
    const bool wait = options.waitStdin;
    h.runMainFrame = [wait]() -> std::optional<int> {
        if (wait)
            waitForStdinToClose();
        return std::nullopt;
    };
    return h;
}

int runStartup(const StartOptions& options, const StartupHooks& hooks)
{
    if (!runtimeVersionOk()) // 1
        return 0;
    setNegxyAllowed(options.negxy);

    SingleInstance instance; // 2
    if (!options.forceRun && !claimDataDirectory(instance, options, hooks))
        return ExitAlreadyRunning;

    Translator translator; // 3
    translator.init();

    openSettings(options); // 4

    hooks.setProgramIcon(QString::fromUtf16(ProgramIcon)); // 5

    std::optional<int> halt = hooks.inicialize(); // 6

    const bool dragSwitched = !halt && hooks.disableFullWindowDrag(); // 7

    if (!halt) // 8
        halt = hooks.runMainFrame();

    if (!halt) // 9: only an orderly end saves
        saveGlobals();

    instance.release(); // 10

    if (dragSwitched) // 11
        hooks.restoreFullWindowDrag();

    IniMgr::instance().close(); // 12
    translator.close();
    return halt.value_or(0);
}

} // namespace tvx::app
