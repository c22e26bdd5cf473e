// The categories list on real widgets under the offscreen platform: its page with the colours
// of missing translations, its popup menu and its form, each kept as a picture.
#include "app/CodeLists.h"
#include "app/ProcedureServices.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "list_popup.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtWindow.h"
#include "runtime/window/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Pumps events until the runtime reports idle twice, with another round of events between the
// checks, since those events can wake it again. Gives up silently after 2000 rounds.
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

// Writes one category with its Czech, English and German names. A failed ASSERT returns from this
// helper only, so the test goes on.
void addCategory(long long code, const QString& cz, const QString& en, const QString& de)
{
    FileManager& fm = fileManager(dict::FileId::KAT_DAT);
    ASSERT_EQ(fm.Open(), LevelOk);
    ASSERT_EQ(fm.EnsureUsable(2), LevelOk);
    fm.File().clearRecord();
    dict::Record r(fm.Decl(), fm.Buffer());
    ASSERT_EQ(r["KOD"].setInt(code), dict::FieldStatus::Ok);
    ASSERT_EQ(r["KATEGORIE"].setText(cz), dict::FieldStatus::Ok);
    ASSERT_EQ(r["KAT_ENG"].setText(en), dict::FieldStatus::Ok);
    ASSERT_EQ(r["KAT_GER"].setText(de), dict::FieldStatus::Ok);
    ASSERT_EQ(fm.File().add(), 0);
    fm.Close();
}

// The picture's path in the screenshot folder.
QString shot(const char* name)
{
    return QStringLiteral(TVX_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
}

TEST(CodeListPictures, CategoriesListPopupAndForm)
{
    // QApplication keeps argc and argv, so both live as long as it does; 13 chars hold the 12
    // letters and the terminating zero.
    int argc = 1;
    char name[13] = "app_qt_tests";
    char* argv[2] = {name, nullptr};
    QApplication qapp(argc, argv);
    // The data files are made in the temporary folder, now the current one.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    app::prepareProcedureServices();
    // Some translations are empty; the fifth row ("Elektronky") lacks both, which the colour check
    // below relies on.
    const struct {
        const char16_t *cz, *en, *de;
    } rows[] = {
        {u"Antény", u"Aerials", u"Antennen"},
        {u"Baterie", u"Batteries", u"Batterien"},
        {u"Cívky", u"Coils", u""},
        {u"Diody", u"Diodes", u"Dioden"},
        {u"Elektronky", u"", u""},
        {u"Filtry", u"Filters", u"Filter"},
        {u"Kondenzátory", u"Capacitors", u"Kondensatoren"},
        {u"Rezistory", u"Resistors", u"Widerstände"},
        {u"Šroubky", u"Screws", u"Schrauben"},
        {u"Žárovky", u"Bulbs", u""},
    };
    // Codes run 1 to 10 in row order.
    long long code = 1;
    for (const auto& r : rows)
        addCategory(code++, QString::fromUtf16(r.cz), QString::fromUtf16(r.en),
                    QString::fromUtf16(r.de));
    // The rows are written and this thread's files closed before the list's procedure opens them.
    dict::closeThreadFiles();

    win::QtBackend gui;
    {
        win::Runtime rt(gui);
        const int thread = rt.start(QStringLiteral("KATEGORIE"), [] { app::KATEGORIE(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return rt.topWindow(thread) != 0; }, 10000));
        settle(rt);
        const int window = rt.topWindow(thread);
        ASSERT_NE(window, 0);
        QWidget* top = gui.widget(window);
        ASSERT_TRUE(top);
        auto* list = top->findChild<QTreeWidget*>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() > 0; }, 10000));
        EXPECT_EQ(list->topLevelItemCount(), 10);
        // The window's height must hold at least twenty lines of the list's font.
        EXPECT_GE(top->height(), 20 * list->fontMetrics().height())
            << "the window opens with room for about twenty rows";
        // Column 1 of the fifth row carries the colour of a missing translation.
        EXPECT_EQ(list->topLevelItem(4)->background(1).color(), QColor(QStringLiteral("#ffd8d8")));
        // The window shows the program's icon, compared by cache key.
        EXPECT_EQ(top->windowIcon().cacheKey(), win::QtWindow::programIcon().cacheKey());
        EXPECT_TRUE(gui.screenshot().save(shot("list_categories.png")));

        // The right mouse button over the fifth row: highlighted, then the popup.
        const QRect r = list->visualItemRect(list->topLevelItem(4));
        // The settle callback lets the runtime highlight the row before the popup is looked for.
        QMenu* menu = tvx::testing::openPopup(list, r.center(), [&] { settle(rt); });
        ASSERT_TRUE(menu);
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items.append(a->text());
        // Separators are left out, so these are the first four named items.
        EXPECT_EQ(items.mid(0, 4),
                  (QStringList{QStringLiteral("&Nová"), QStringLiteral("&Edituj"),
                               QStringLiteral("&Smaž"), QStringLiteral("&Zobraz")}));
        EXPECT_TRUE(gui.screenshot().save(shot("list_categories_popup.png")));
        // Index 1 of the unfiltered actions, separators included; the title check below expects it
        // to have opened the change form of the highlighted row.
        menu->actions().at(1)->trigger();
        menu->close();
        // The form counts as open only when the top window has changed and has a widget.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return rt.topWindow(thread) != window && gui.widget(rt.topWindow(thread)); },
            10000));
        settle(rt);
        EXPECT_TRUE(gui.screenshot().save(shot("form_category.png")));
        EXPECT_EQ(gui.widget(rt.topWindow(thread))->windowTitle(),
                  QStringLiteral("Změna kategorie"));
    } // the runtime ends the list and its form
    dict::closeThreadFiles();
}

} // namespace
