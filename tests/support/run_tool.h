#pragma once
// Command-line tools (pdftotext, pdftoppm, sqlite3) run by tests on what the program wrote.

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace tvx::testing {

// Runs a command-line tool and returns its standard output; a tool that fails fails the test.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace tvx::testing
