// The query window, the toolbox and letters typed into a list, on real widgets under the
// offscreen platform (the categories list): each kept as a picture.
#include "app/CodeLists.h"
#include "app/ProcedureServices.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Runtime.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tvx;

namespace {

void settle(win::Runtime& rt)
{
    for (int i = 0; i < 2000; ++i) {
        QCoreApplication::processEvents();
        if (rt.isIdle()) {
            QCoreApplication::processEvents();
            if (rt.isIdle())
                return;
        }
    }
}

QString shot(const char* name)
{
    return QStringLiteral(TVX_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
}

// The visible top-level window with this title, once it is there.
QWidget* waitForWindow(win::Runtime& rt, const QString& title)
{
    QWidget* found = nullptr;
    QTest::qWaitFor(
        [&] {
            settle(rt);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title)
                    found = w;
            return found != nullptr;
        },
        10000);
    return found;
}

// Opens the list's popup menu and triggers `item`.
void choosePopup(win::Runtime& rt, QTreeWidget* list, const QString& item)
{
    Q_EMIT list->customContextMenuRequested(list->rect().center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            settle(rt);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                    menu = m;
            return menu != nullptr;
        },
        10000));
    for (QAction* a : menu->actions())
        if (a->text() == item) {
            a->trigger();
            break;
        }
    menu->close();
    settle(rt);
}

QString highlighted(QTreeWidget* list)
{
    return list->currentItem() ? list->currentItem()->text(0).trimmed() : QString();
}

TEST(BrowseActionsPictures, TypingQueryAndToolbox)
{
    int argc = 1;
    char name[13] = "app_qt_tests";
    char* argv[2] = {name, nullptr};
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    app::prepareProcedureServices();
    {
        FileManager& fm = fileManager(dict::FileId::KAT_DAT);
        ASSERT_EQ(fm.Open(), LevelOk);
        ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
        long long code = 1;
        for (const char16_t* n : {u"Antény", u"Baterie", u"Cívky", u"Čerpadla", u"Čidla", u"Diody",
                                  u"Elektronky", u"Kabely", u"Konektory", u"Šroubky"}) {
            fm.File().clearRecord();
            dict::Record r(fm.Decl(), fm.Buffer());
            ASSERT_EQ(r["KOD"].setInt(code++), dict::FieldStatus::Ok);
            ASSERT_EQ(r["KATEGORIE"].setText(QString::fromUtf16(n)), dict::FieldStatus::Ok);
            ASSERT_EQ(fm.File().add(), 0);
        }
        fm.Close();
    }
    dict::closeThreadFiles();

    win::QtBackend gui;
    {
        win::Runtime rt(gui);
        const int thread = rt.start(QStringLiteral("KATEGORIE"), [] { app::KATEGORIE(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return rt.topWindow(thread) != 0; }, 10000));
        settle(rt);
        QWidget* top = gui.widget(rt.topWindow(thread));
        ASSERT_TRUE(top);
        auto* list = top->findChild<QTreeWidget*>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() > 0; }, 10000));

        // Letters typed into the list go to the first name that begins with them.
        QTest::keyClicks(list, QStringLiteral("či"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle(rt);
                return highlighted(list) == QStringLiteral("Čidla");
            },
            10000))
            << highlighted(list).toStdString();
        EXPECT_TRUE(gui.screenshot().save(shot("list_typed_letters.png")));

        // The query window: a value for the name, taken by OK.
        choosePopup(rt, list, QStringLiteral("&Query"));
        QWidget* query = waitForWindow(rt, QStringLiteral("Dotaz"));
        ASSERT_TRUE(query);
        const auto combos = query->findChildren<QComboBox*>();
        const auto entries = query->findChildren<QLineEdit*>();
        ASSERT_FALSE(combos.isEmpty());
        ASSERT_FALSE(entries.isEmpty());
        combos.first()->setCurrentText(QStringLiteral("obsahuje"));
        Q_EMIT combos.first()->activated(combos.first()->currentIndex());
        entries.first()->setFocus();
        QTest::keyClicks(entries.first(), QStringLiteral("on"));
        settle(rt);
        EXPECT_TRUE(query->grab().save(shot("query_window.png")));
        EXPECT_TRUE(gui.screenshot().save(shot("query_window_over_list.png")));
        QTest::keyClick(entries.first(), Qt::Key_Return); // the entry's text is taken
        settle(rt);
        if (query->isVisible())
            for (QPushButton* b : query->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("OK"))
                    b->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle(rt);
                return list->topLevelItemCount() == 2;
            },
            10000))
            << list->topLevelItemCount();

        // The toolbox beside the list.
        choosePopup(rt, list, QStringLiteral("&Toolbox"));
        QWidget* tool = waitForWindow(rt, QStringLiteral("Browse Actions"));
        ASSERT_TRUE(tool);
        settle(rt);
        EXPECT_TRUE(tool->grab().save(shot("toolbox.png")));
        EXPECT_TRUE(gui.screenshot().save(shot("toolbox_beside_list.png")));
    } // the runtime ends the list and its toolbox
    dict::closeThreadFiles();
}

} // namespace
