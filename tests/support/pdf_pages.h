#pragma once
// Reading what a report printed as a user would: the report's preview saved as PDF through
// "&Uložit jako...", the command-line tools (pdftotext, pdftoppm, sqlite3) run on the result,
// and the first page kept beside the tests as a picture for people to look at.

#include "run_tool.h"
#include "runtime/headless/Headless.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tvx::testing {

// The text of a PDF file laid out as on the page.
inline QString pdfText(const QString& pdf)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Saves the open preview as PDF file `pdf` (in the current directory unless a full path) and
// closes the preview. True when every step was taken.
inline bool savePreviewAsPdf(win::Headless& gui, const QString& pdf)
{
    gui.waitIdle();
    const int preview = gui.findWindow(QStringLiteral("Náhled před tiskem"));
    if (preview == 0)
        return false;
    const bool saved = gui.press(preview, QStringLiteral("&Uložit jako...")).isEmpty() &&
                       (gui.waitIdle(), gui.answer(QDir::current().filePath(pdf)).isEmpty());
    gui.waitIdle();
    return gui.close(preview).isEmpty() && saved;
}

// Keeps `pdf` as `shot`.pdf and its first page as `shot`_page1.png.
inline void keepFirstPage(const QString& pdf, const QString& shot)
{
    QFile::remove(shot + QStringLiteral(".pdf"));
    QFile::copy(pdf, shot + QStringLiteral(".pdf"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, shot + QStringLiteral("_page1")});
    EXPECT_TRUE(QFile::exists(shot + QStringLiteral("_page1.png")));
}

} // namespace tvx::testing
