// A second station for the issue tests: a separate process that issues from a stock card
// through the item form, as a user at another computer would.
//
//   issue_station <data dir> <card> <quantity>
//
// It opens the item form for a new item of issue 1 on the headless back end, enters the card
// and the quantity (the form then shows the card's quantity), prints "ready" and waits for a
// line on standard input; then it presses OK and prints "issued" when the form closed, or
// "message <caption>|<text>" for the message box it showed instead.

#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/headless/Headless.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/window/Runtime.h"
#include "stock/StockIssues.h"
#include "ui/Requests.h"
#include "ui/WindowMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <iostream>
#include <string>

using namespace tvx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: issue_station <data dir> <card> <quantity>\n");
        return 2;
    }
    const QString card = QString::fromLocal8Bit(argv[2]);
    const QString quantity = QString::fromLocal8Bit(argv[3]);
    registerDefinedFileManagers();
    ui::useWindowMessageBoxes();
    IniMgr::instance().open(
        QStringLiteral("station%1.ini").arg(QCoreApplication::applicationPid()));

    win::Headless gui;
    int result = 0;
    {
        win::Runtime rt(gui);
        rt.start(QStringLiteral("SKLAD_OUT"), [] {
            FileManager& items = fileManager(dict::FileId::POL_OUT);
            if (items.Open() != LevelOk || items.PrimeNewRecord() != LevelOk)
                return;
            (void)dict::Record(items.Decl(), items.Buffer())["KOD"].setInt(1);
            ui::GlobalRequest() = ui::InsertRecord;
            stock::UpdateSOUCASTKY3();
            items.Close();
        });
        gui.waitIdle();
        const int form = gui.findWindow(QStringLiteral("Nová položka výdejky"));
        if (form == 0 || !gui.type(form, QStringLiteral("Kód součástky:"), card).isEmpty() ||
            !gui.type(form, QStringLiteral("Množství:"), quantity).isEmpty()) {
            std::printf("no form\n");
            result = 1;
        } else {
            std::printf("ready\n");
            std::fflush(stdout);
            std::string go;
            std::getline(std::cin, go);
            gui.press(form, QStringLiteral("OK"));
            gui.waitIdle();
            if (!gui.dialogs().empty()) {
                const win::DialogRequest d = gui.dialogs().front();
                std::printf("message %s|%s\n", d.caption.toUtf8().constData(),
                            d.text.toUtf8().constData());
                gui.answer(QStringLiteral("OK"));
                gui.waitIdle();
            } else {
                std::printf("issued\n");
            }
        }
        std::fflush(stdout);
        for (int round = 0; round < 5 && !gui.windows().empty(); ++round) {
            gui.close(gui.windows().back());
            gui.waitIdle();
            if (!gui.dialogs().empty())
                gui.answer(QStringLiteral("&Ne"));
            gui.waitIdle();
        }
        rt.waitAllEnded();
    }
    dict::closeThreadFiles();
    IniMgr::instance().close();
    return result;
}
