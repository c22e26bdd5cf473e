// The code lists and their forms: each has a "Nápověda" button showing its own page of the
// program's help folder.
#include "app/CodeLists.h"
#include "app/ProcedureServices.h"
#include "dict/ThreadFiles.h"
#include "runtime/headless/Headless.h"
#include "runtime/window/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tvx;

namespace {

// For each code list the test presses "Nápověda" in the list, opens an empty form with "&Nová",
// presses "Nápověda" there too, and expects exactly those two pages in that order, each an
// existing file.
TEST(CodeListHelp, EveryListAndItsFormShowTheirOwnPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    app::prepareProcedureServices();
    ASSERT_EQ(dict::installFile(dict::FileId::USER_DAT), 0); // made by the installation
    const QString help = QStringLiteral(TVX_HELP_DIR);
    const struct {
        const char* name;
        int (*run)();
        const char* listPage;
        const char* formPage;
    } cases[] = {
        {"KATEGORIE", app::KATEGORIE, "KATEGORIE.htm", "UpdateKAT.htm"},
        {"DRUHY", app::DRUHY, "DRUHY.htm", "UpdatePOU.htm"},
        {"JEDNOTKY", app::JEDNOTKY, "JEDNOTKY.htm", "UpdateMJ.htm"},
        {"TEXTY", app::TEXTY, "TEXTY.htm", "UpdateTXT.htm"},
        {"UZIVATELE", app::UZIVATELE, "UZIVATELE.htm", "UpdateUSER.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend and runtime per case, so helpShown() holds only this case's two pages.
        win::Headless gui;
        win::Runtime rt(gui);
        rt.setHelpDirectory(help);
        const int thread = rt.start(QString::fromLatin1(c.name), [run = c.run] { run(); });
        gui.waitIdle();
        // The thread's top window is the list now; after "&Nová" it is the form, which must differ
        // from the list.
        const int list = rt.topWindow(thread);
        ASSERT_NE(list, 0);
        // An empty text back from press or close is what counts as the action being taken.
        EXPECT_EQ(gui.press(list, QStringLiteral("Nápověda")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.press(list, QStringLiteral("&Nová")), QString());
        gui.waitIdle();
        const int form = rt.topWindow(thread);
        ASSERT_NE(form, list);
        EXPECT_EQ(gui.press(form, QStringLiteral("Nápověda")), QString());
        gui.waitIdle();
        // List page first, then form page, each joined to the help folder with "/", as the two
        // presses came.
        const QStringList expected = {help + u'/' + QString::fromLatin1(c.listPage),
                                      help + u'/' + QString::fromLatin1(c.formPage)};
        EXPECT_EQ(gui.helpShown(), expected);
        for (const QString& page : expected)
            EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
        // The form is cancelled before the list is closed, so the procedure can end and
        // waitAllEnded returns before the runtime goes out of scope.
        EXPECT_EQ(gui.press(form, QStringLiteral("Storno")), QString());
        gui.waitIdle();
        EXPECT_EQ(gui.close(list), QString());
        rt.waitAllEnded();
    }
    dict::closeThreadFiles();
}

} // namespace
