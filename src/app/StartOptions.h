#pragma once
// What the command line asks of the program.

#include <QString>
#include <QStringList>

namespace tvx::app {

struct StartOptions {
    bool forceRun = false;  // /ForceRun, --force-run: no single-instance check
    bool negxy = false;     // /NEGXY, --negxy: windows may sit at negative coordinates
    bool waitStdin = false; // --wait-stdin: the stand-in main frame runs until stdin closes
    QString dataDir;        // --data DIR: the data directory, made current before anything else
    QString scriptFile;     // --script FILE: the main frame runs under a script, without a display
    QString screenshotFile; // --screenshot FILE: once the frame stands, save its picture and end

    // Not on the command line: empty = the user's settings store / runtime directory.
    // Tests point them into a temporary directory.
    QString settingsFile;
    QString lockDir;

    QString error; // non-empty when the command line could not be understood
};

// Reads the arguments (the first one, the program's name, is skipped). Switches count
// anywhere on the line; the slash forms ignore case. Unknown arguments are ignored so that
// the window system's own options pass through. `error` is set for "--data", "--script" or
// "--screenshot" without a value (each also takes the "--name=value" form).
StartOptions parseCommandLine(const QStringList& arguments);

} // namespace tvx::app
