// The query window, the toolbox and letters typed into a list, on real widgets under the
// offscreen platform (the categories list): each kept as a picture.
#include "app/CodeLists.h"
#include "app/ProcedureServices.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "list_popup.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Runtime.h"
#include "screens.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tvx;

namespace {

class BrowseActionsPictures : public ::testing::Test, protected tvx::testing::ScreenApp {
protected:
    // The visible top-level window with this title, once it is there.
    static QWidget* waitForWindow(win::Runtime& rt, const QString& title)
    {
        QWidget* found = nullptr;
        (void)QTest::qWaitFor(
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
    static void choosePopup(win::Runtime& rt, QTreeWidget* list, const QString& item)
    {
        QMenu* menu = tvx::testing::openPopup(list, list->rect().center(), [&] { settle(rt); });
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                a->trigger();
                break;
            }
        menu->close();
        settle(rt);
    }
    static QString highlighted(QTreeWidget* list)
    {
        return list->currentItem() ? list->currentItem()->text(0).trimmed() : QString();
    }
};

TEST_F(BrowseActionsPictures, TypingQueryAndToolbox)
{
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
        const int window = open(rt, QStringLiteral("KATEGORIE"), [] { app::KATEGORIE(); });
        QWidget* top = gui.widget(window);
        ASSERT_TRUE(top);
        auto* list = top->findChild<QTreeWidget*>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() > 0; }, 10000));

        // Letters typed into the list go to the first name that begins with them.
        QKeyEvent czech(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("č"));
        QCoreApplication::sendEvent(list, &czech); // a key without an ASCII code
        QTest::keyClicks(list, QStringLiteral("i"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle(rt);
                return highlighted(list) == QStringLiteral("Čidla");
            },
            10000))
            << highlighted(list).toStdString();
        save(gui.frame(), "list_typed_letters.png");

        // The query window: a part of the name, taken by Enter in the entry.
        choosePopup(rt, list, QStringLiteral("&Query"));
        // The window deletes itself once the query is taken, so it is watched, not held.
        QPointer<QWidget> query = waitForWindow(rt, QStringLiteral("Dotaz"));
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
        save(query, "query_window.png");
        QTest::keyClick(entries.first(), Qt::Key_Return);
        settle(rt);
        if (query && query->isVisible())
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
        save(tool, "toolbox.png");
        EXPECT_TRUE(
            gui.screenshot().save(QStringLiteral(TVX_SCREENSHOT_DIR "/toolbox_beside_list.png")));
    } // the runtime ends the list and its toolbox
    dict::closeThreadFiles();
}

} // namespace
