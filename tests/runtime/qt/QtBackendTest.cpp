// The Qt back end under the offscreen platform: real widgets driven by procedure threads.
#include "runtime/qt/QtBackend.h"

#include "runtime/qt/QtHelpWindow.h"
#include "runtime/qt/QtWindow.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/settings/Negxy.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <utility>

using namespace tvx;
using namespace tvx::win;

namespace {

// Each test has its own application object, gone before the program's exit handlers run.
class QtTest : public ::testing::Test {
protected:
    // argc and argv are declared before the application object because members are built in
    // declaration order and QApplication requires argc and argv to stay valid for its whole
    // lifetime.
    int argc = 1;
    // Nine bytes hold the eight characters of "qt_tests" plus the terminating zero.
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

// Lets the GUI thread apply everything the procedure threads sent until all of them wait.
void settle(Runtime& rt)
{
    // A single idle check could pass while the events a procedure queued just before waiting are
    // still pending. So settle returns only when the runtime is idle both before and after another
    // round of event processing. It has no time limit: a procedure that never waits keeps it
    // looping.
    for (;;) {
        QCoreApplication::processEvents();
        if (rt.isIdle()) {
            QCoreApplication::processEvents();
            if (rt.isIdle())
                return;
        }
    }
}

// Returns the first visible message box among the top-level widgets, or null when none is shown;
// message boxes are found this way because the test holds no pointer to them.
QMessageBox* openBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Takes and ignores every event until next() returns false, which ends the procedure once its
// window is closed.
void runUntilClosed(Window& w)
{
    while (w.next()) {
    }
}

// Control ids shared by the tests below; Price and Work are numbered on from Count.
enum { Delete = 1, List = 2, Count = 3 };

} // namespace

using qt_Frame = QtTest;

TEST_F(qt_Frame, TwoChildrenOnTwoThreadsAndAMessageBoxThatBlocksOnlyItsOwner)
{
    // The backend is created before the runtime, so the runtime, which is destroyed first, never
    // outlives the GUI it drives.
    QtBackend gui;
    // Declared before the runtime so they are destroyed after it: the runtime's destructor ends
    // the procedures, which write these variables.
    int answer = -1, count = 0; // outlive the runtime, which ends the procedures
    Runtime rt(gui);
    // Written on the procedure threads and read on the test thread, hence atomic.
    std::atomic<int> listWindow{0}, stockWindow{0};

    rt.start(QStringLiteral("Programove_okno"), [] {
        WindowDesc d(WindowKind::Frame,
                     QStringLiteral("TARVENIX [Firma, přihlášený uživatel: Spravce]"));
        MenuItem& f = d.menu.submenu(QStringLiteral("&Funkce"));
        f.item(101, QStringLiteral("F4  Adresář"),
               QStringLiteral("Adresář dodavatelů a odběratelů"));
        f.separatorLine();
        f.item(102, QStringLiteral("F9  Sklad"));
        d.tool(201, QStringLiteral("Adresář"), QStringLiteral("AddressBook.ico"));
        Window w(d);
        w.open();
        runUntilClosed(w);
    });
    // The frame is settled before the children start, so its window already exists when their
    // windows open; the test later finds both children among the frame's MDI subwindows.
    settle(rt);
    rt.start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
        // Each column gives its title, an empty picture and a width in characters.
        d.list(List, {{QStringLiteral("Kód"), {}, 6}, {QStringLiteral("Název"), {}, 30}});
        d.button(Delete, QStringLiteral("&Smaž")).withTip(QStringLiteral("Smaže záznam"));
        Window w(d);
        w.open();
        listWindow = w.handle();
        w.setRows(List,
                  {{{QStringLiteral("1"), QStringLiteral("Alfa s.r.o.")}},
                   {{QStringLiteral("2"), QStringLiteral("Beta a.s.")},
                    {},
                    {QString(), QStringLiteral("#ffd0d0")}}},
                  1);
        // ButtonNo is passed as the default button, which the test checks as the box's default;
        // the chosen button is stored in answer once the box is answered.
        while (w.next())
            if (w.event() == EvAccepted && w.field() == Delete)
                answer = message(QStringLiteral("Opravdu chcete smazat záznam?|Beta a.s."),
                                 QStringLiteral("Potvrzení"), QStringLiteral("QUESTION.ICO"),
                                 ButtonYes | ButtonNo, ButtonNo);
    });
    rt.start(QStringLiteral("SOUCASTKY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Sklad"));
        // The entry is bound to count with a five-digit number picture; typing 12 shows as "
        // 12", padded to the picture's width of 5.
        d.entry(Count, QStringLiteral("Množství:"), QStringLiteral("@N5")).use(count);
        Window w(d);
        w.open();
        stockWindow = w.handle();
        runUntilClosed(w);
    });
    settle(rt);

    // The controls are looked up by window handle and control id only after settle, when both
    // windows exist.
    auto* del = qobject_cast<QPushButton*>(gui.control(listWindow, Delete));
    auto* entry = qobject_cast<QLineEdit*>(gui.control(stockWindow, Count));
    ASSERT_TRUE(del && entry);
    EXPECT_EQ(qobject_cast<QTreeWidget*>(gui.control(listWindow, List))->topLevelItemCount(), 2);
    EXPECT_EQ(gui.frame()->findChildren<QMdiSubWindow*>().size(), 2);

    // The click makes the list's procedure call message, which keeps that thread waiting; settle
    // returns once every procedure waits, so the box is open by then.
    del->click();
    settle(rt);
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal()) << "a modal box would freeze every child";
    // The "|" in the message text becomes a line break in the box.
    EXPECT_EQ(box->text(), QStringLiteral("Opravdu chcete smazat záznam?\nBeta a.s."));
    QStringList labels;
    for (QAbstractButton* b : box->buttons())
        labels.append(b->text());
    // Sorted so the check does not depend on the order the box lays out its buttons.
    labels.sort();
    EXPECT_EQ(labels, QStringList({QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Ne"));
    EXPECT_FALSE(del->isEnabled()) << "the owner's window takes no input";
    EXPECT_TRUE(entry->isEnabled()) << "the other thread's window stays usable";

    // The other thread keeps working while the box is open.
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("12"));
    QTest::keyClick(entry, Qt::Key_Return);
    settle(rt);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(entry->text(), QStringLiteral("   12"));

    // TVX_SCREENSHOT_DIR is a compile-time path; the picture is saved for inspection, and the
    // check only requires that it is written.
    const QString shot = QStringLiteral(TVX_SCREENSHOT_DIR "/qt_frame.png");
    const QImage image = gui.screenshot();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(shot));

    // Answering Yes lets the list's procedure go on, which stores ButtonYes and makes its Delete
    // button usable again.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == u"&Ano")
            b->click();
    settle(rt);
    EXPECT_EQ(answer, ButtonYes);
    EXPECT_TRUE(del->isEnabled());
}

using qt_Placement = QtTest;

// Each case stores a position 50 and 20 pixels off the screen's top-left corner. Without negxy the
// window is brought back to (1, 1); with negxy it opens where it was stored; a maximised window
// opens maximised. Moving a non-maximised window to (30, 40) and closing it must store the new
// place.
TEST_F(qt_Placement, SavedPositionsComeBackOnScreenUnlessNegxy)
{
    QTemporaryDir dir;
    IniMgr store;
    store.open(dir.filePath(QStringLiteral("tarvenix.ini")));
    const struct {
        const char* name;
        bool negxy;
        bool maximised;
        QPoint expected;
    } cases[] = {
        {"moved back", false, false, {1, 1}},
        {"negxy", true, false, {-50, -20}},
        {"maximised", false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again on every pass because the previous pass saved 30 and 40 over these values.
        store.update(QStringLiteral("ADRESY"), QStringLiteral("X"), QStringLiteral("-50"));
        store.update(QStringLiteral("ADRESY"), QStringLiteral("Y"), QStringLiteral("-20"));
        store.update(QStringLiteral("ADRESY"), QStringLiteral("Width"), QStringLiteral("400"));
        store.update(QStringLiteral("ADRESY"), QStringLiteral("Height"), QStringLiteral("300"));
        store.update(QStringLiteral("ADRESY"), QStringLiteral("Maximized"),
                     c.maximised ? QStringLiteral("1") : QStringLiteral("0"));
        // A process-wide switch: it is reset at the end of the test so later tests start without
        // negxy.
        setNegxyAllowed(c.negxy);
        // A new backend for each case, reading its placements from the same store.
        QtBackend gui(&store);
        {
            // The runtime lives in an inner block so that it is destroyed, and its procedures
            // ended, before the store is checked.
            Runtime rt(gui);
            std::atomic<int> handle{0};
            rt.start(QStringLiteral("ADRESY"), [&] {
                Window w(WindowDesc(WindowKind::MdiChild, QStringLiteral("Adresář")));
                w.open();
                handle = w.handle();
                runUntilClosed(w);
            });
            settle(rt);
            QWidget* top = gui.widget(handle);
            ASSERT_NE(top, nullptr);
            if (c.maximised) {
                EXPECT_TRUE(top->isMaximized());
            } else {
                EXPECT_EQ(top->pos(), c.expected);
                EXPECT_EQ(top->size(), QSize(400, 300));
                top->move(30, 40);
            }
            // The close is posted as input to the procedure; after every procedure has ended, one
            // more round of events lets the GUI thread finish the close before the stored position
            // is read.
            rt.postInput(handle, {EvCloseWindow});
            rt.waitAllEnded();
            QCoreApplication::processEvents();
        }
        if (!c.maximised) {
            EXPECT_EQ(store.fetch(QStringLiteral("ADRESY"), QStringLiteral("X")),
                      QStringLiteral("30"));
            EXPECT_EQ(store.fetch(QStringLiteral("ADRESY"), QStringLiteral("Y")),
                      QStringLiteral("40"));
        }
    }
    setNegxyAllowed(false);
}

// The frame with nothing remembered takes most of the screen; a window whose remembered size is
// smaller than its layout needs opens at the layout's size.
TEST_F(qt_Placement, TheFrameFillsTheScreenAndNoWindowOpensSmallerThanItsLayout)
{
    QTemporaryDir dir;
    IniMgr store;
    store.open(dir.filePath(QStringLiteral("tarvenix.ini")));
    // A remembered 40 by 20 is far smaller than six entries need, so the window must open at its
    // layout's size instead.
    store.update(QStringLiteral("ADRESY"), QStringLiteral("X"), QStringLiteral("10"));
    store.update(QStringLiteral("ADRESY"), QStringLiteral("Y"), QStringLiteral("10"));
    store.update(QStringLiteral("ADRESY"), QStringLiteral("Width"), QStringLiteral("40"));
    store.update(QStringLiteral("ADRESY"), QStringLiteral("Height"), QStringLiteral("20"));
    store.update(QStringLiteral("ADRESY"), QStringLiteral("Maximized"), QStringLiteral("0"));
    QtBackend gui(&store);
    Runtime rt(gui);
    std::atomic<int> frame{0}, child{0};
    rt.start(QStringLiteral("HLAVNI"), [&] {
        Window f(WindowDesc(WindowKind::Frame, QStringLiteral("TARVENIX")));
        f.open();
        frame = f.handle();
        // The child is started from inside the frame's procedure, after the frame has opened.
        rt.start(QStringLiteral("ADRESY"), [&] {
            WindowDesc d(WindowKind::Dialog, QStringLiteral("Adresa"));
            for (int i = 1; i <= 6; ++i)
                d.entry(i, QStringLiteral("Pole %1:").arg(i), QStringLiteral("@s30"));
            Window w(d);
            w.open();
            child = w.handle();
            runUntilClosed(w);
        });
        runUntilClosed(f);
    });
    settle(rt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QWidget* f = gui.widget(frame);
    ASSERT_NE(f, nullptr);
    // At least 80 percent of the available screen in each direction: with a 1920 pixel wide
    // screen, 1920 * 8 / 10 = 1536. Multiplying first keeps the integer division from rounding the
    // share down.
    EXPECT_GE(f->width(), screen.width() * 8 / 10);
    EXPECT_GE(f->height(), screen.height() * 8 / 10);
    const QWidget* c = gui.widget(child);
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->width(), c->minimumSizeHint().width());
    EXPECT_GE(c->height(), c->minimumSizeHint().height());
    // The height is checked against the remembered 20 directly as well as against the layout's
    // size hint.
    EXPECT_GT(c->height(), 20);
    rt.postInput(child, {EvCloseWindow});
    rt.postInput(frame, {EvCloseWindow});
    rt.waitAllEnded();
}

// Each Qt key with its modifiers must give the same code that keyFromName gives for the key's
// name; both Key_Return and Key_Enter map to names containing Enter.
TEST(qt_Keys, QtKeysMapToTheProceduresKeyCodes)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* name;
    } cases[] = {
        {Qt::Key_Insert, Qt::NoModifier, "Insert"},
        {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"},
        {Qt::Key_Enter, Qt::ShiftModifier, "Shift+Enter"},
        {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
        {Qt::Key_F3, Qt::NoModifier, "F3"},
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Apostrophe, Qt::ControlModifier, "Ctrl+'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtWindow::keyCode(c.key, c.mods), keyFromName(QString::fromUtf8(c.name)));
    }
    // A key with no counterpart maps to KeyNone.
    EXPECT_EQ(QtWindow::keyCode(Qt::Key_Launch0, Qt::NoModifier), int(KeyNone));
}

// Qt's own texts (standard buttons, the context menu of a field) come in Czech.
TEST_F(QtTest, QtsOwnTextsAreCzech)
{
    // The Czech texts must install, or the checks below would compare Qt's default texts.
    ASSERT_TRUE(QtBackend::installCzechQtTexts());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Zrušit"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction* a : menu->actions())
        items << a->text().section(u'\t', 0, 0); // the shortcut follows a tab
    EXPECT_TRUE(items.contains(QStringLiteral("&Vložit"))) << items.join(u'|').toStdString();
}

using qt_Input = QtTest;

TEST_F(qt_Input, KeysListMovesAndTextReachTheProcedureAsEvents)
{
    QtBackend gui;
    // Events are copied out on the procedure thread as (code, 0, control, key, value) and checked
    // here after settle.
    std::vector<Event> seen; // outlives the runtime, which ends the procedure
    QString note;
    Runtime rt(gui);
    std::atomic<int> handle{0};
    enum { Note = 4 };
    rt.start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
        // alert(KeyInsert) makes Insert in the list reach the procedure as an EvAlertKey event
        // carrying that key.
        d.list(List, {{QStringLiteral("Název")}}).alert(KeyInsert);
        d.textBox(Note, QStringLiteral("Poznámka")).use(note);
        Window w(d);
        w.open();
        handle = w.handle();
        w.setRows(List, {{{QStringLiteral("Alfa")}}, {{QStringLiteral("Beta")}}}, 1);
        while (w.next())
            seen.push_back({w.event(), 0, w.field(), w.keyCode(), w.value()});
    });
    settle(rt);
    auto* list = qobject_cast<QTreeWidget*>(gui.control(handle, List));
    auto* text = qobject_cast<QPlainTextEdit*>(gui.control(handle, Note));
    ASSERT_TRUE(list && text);
    gui.widget(handle)->activateWindow();

    QTest::keyClick(list, Qt::Key_Insert);
    settle(rt);
    EXPECT_EQ(seen.back().code, EvAlertKey);
    EXPECT_EQ(seen.back().key, KeyInsert);

    // With row 1 selected and two rows, Down moves the highlight to row 2; the event's value is
    // the new 1-based row number.
    QTest::keyClick(list, Qt::Key_Down); // inside the page: the highlight moves
    settle(rt);
    EXPECT_EQ(seen.back().code, EvNewSelection);
    EXPECT_EQ(seen.back().value, QStringLiteral("2"));
    // A second Down from the last row cannot move the highlight, so the procedure gets
    // EvScrollDown; PageUp then arrives as EvPageUp, which is why the last two events are checked.
    QTest::keyClick(list, Qt::Key_Down); // past the page's end: the procedure scrolls
    QTest::keyClick(list, Qt::Key_PageUp);
    settle(rt);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].code, EvScrollDown);
    EXPECT_EQ(seen.back().code, EvPageUp);

    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("prvni radek"));
    // The text reaches the bound note only when the box loses focus; the FocusOut event is sent to
    // the box directly so that this happens within the test.
    list->setFocus(); // leaving the text takes it
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(text, &out);
    settle(rt);
    EXPECT_EQ(note, QStringLiteral("prvni radek"));
}

// However a dialog or tool window is closed (Esc, its close button), the procedure that runs it
// hears of it and goes on; Esc used to hide the window and leave its procedure waiting, with
// the windows below it blocked.
TEST_F(qt_Input, EveryWayOfClosingADialogReachesItsProcedure)
{
    struct Case {
        const char* name;
        WindowKind kind;
        bool escape; // else the window's close button
    };
    // Each case gets its own backend and runtime, so a procedure left waiting in one case cannot
    // affect the next.
    for (const Case c : {Case{"dialog, Esc", WindowKind::Dialog, true},
                         Case{"dialog, close button", WindowKind::Dialog, false},
                         Case{"tool, Esc", WindowKind::Tool, true}}) {
        SCOPED_TRACE(c.name);
        QtBackend gui;
        std::atomic<int> handle{0};
        std::atomic<bool> ended{false};
        {
            Runtime rt(gui);
            rt.start(QStringLiteral("O_programu"), [&] {
                WindowDesc d(c.kind, QStringLiteral("O programu"));
                d.button(1, QStringLiteral("OK"));
                Window w(d);
                w.open();
                handle = w.handle();
                while (w.next()) {
                }
                ended = true;
            });
            settle(rt);
            QWidget* top = gui.widget(handle);
            ASSERT_TRUE(top);
            // Either Esc in the window or its close button, the two ways the cases cover.
            if (c.escape)
                QTest::keyClick(top, Qt::Key_Escape);
            else
                top->close();
            settle(rt);
            EXPECT_TRUE(ended);
            // The procedure left its loop and its thread ended, so nothing is left waiting on the
            // closed window.
            EXPECT_EQ(rt.threadCount(), 0);
        }
    }
}

// F1 in a window shows its help page; Esc closes the help again.
TEST_F(qt_Input, F1ShowsTheWindowsHelpAndEscClosesIt)
{
    QTemporaryDir help;
    QFile page(help.filePath(QStringLiteral("adresy.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Adresář</h1></body></html>");
    page.close();
    QtBackend gui;
    Runtime rt(gui);
    // The help directory is where the window's help page name is looked up.
    rt.setHelpDirectory(help.path());
    std::atomic<int> handle{0};
    enum { Name = 1 };
    rt.start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
        d.help(QStringLiteral("adresy.htm"));
        d.entry(Name, QStringLiteral("Název:"), QStringLiteral("@s20"));
        Window w(d);
        w.open();
        handle = w.handle();
        while (w.next()) {
        }
    });
    settle(rt);
    // Null both when no help window was ever made and when it exists but is hidden, so a closed
    // help counts as none.
    const auto helpWindow = [&gui] {
        QtHelpWindow* w = gui.helpWindow();
        return w && w->isVisible() ? w : nullptr;
    };
    ASSERT_EQ(helpWindow(), nullptr);
    QTest::keyClick(gui.control(handle, Name), Qt::Key_F1);
    settle(rt);
    QtHelpWindow* shown = helpWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->browser()->toPlainText().contains(QStringLiteral("Adresář")));
    shown->activateWindow();
    // Esc is handled by the help window alone, without any procedure, so processing events once is
    // enough before the check.
    QTest::keyClick(shown->browser(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(helpWindow(), nullptr);
}

namespace {

void writePage(const QTemporaryDir& dir, const char* name, const char* html)
{
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html);
}

} // namespace

// One help window shows every page asked for, raised again when it was closed; Zpět / Vpřed
// walk its history, the contents and a search's results included, and its placement is kept.
TEST_F(qt_Input, OneHelpWindowWithHistoryContentsAndSearch)
{
    QTemporaryDir help, settings;
    writePage(help, "ADRESY.htm",
              "<html><head><title>Adresář</title></head><body><p>Karty odběratelů.</p>"
              "<p><a href=\"faktury.htm\">Faktury</a></p></body></html>");
    writePage(help, "faktury.htm",
              "<html><head><title>Faktury</title></head><body><p>Úvod.</p><p>Každá faktura má "
              "své číslo.</p></body></html>");
    writePage(help, "napoveda.htm", "<html><head><title>Použití nápovědy</title></head></html>");
    IniMgr store;
    store.open(settings.filePath(QStringLiteral("tarvenix.ini")));
    QtBackend gui(&store);
    Runtime rt(gui);
    rt.setHelpDirectory(help.path());
    // Only valid once a help window exists; it is first called after showHelp has made one.
    const auto title = [&gui] { return gui.helpWindow()->browser()->documentTitle(); };

    // The page on disk is ADRESY.htm; the window's title shows it was found under the name
    // adresy.htm.
    rt.showHelp(QStringLiteral("adresy.htm"));
    QCoreApplication::processEvents();
    QtHelpWindow* w = gui.helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nápověda – Adresář"));
    EXPECT_FALSE(w->backAction()->isEnabled());
    EXPECT_FALSE(w->forwardAction()->isEnabled());

    w->move(40, 30);
    w->resize(500, 400);
    // Closing hides the window and stores its placement under the section Napoveda; its width of
    // 500 is checked.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(store.fetch(QStringLiteral("Napoveda"), QStringLiteral("Width")), u"500");
    rt.showHelp(QStringLiteral("faktury.htm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(gui.helpWindow(), w) << "the same window again";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(title(), QStringLiteral("Faktury"));
    // The second page goes into the history after the first, so Back becomes available while
    // Forward does not.
    ASSERT_TRUE(w->backAction()->isEnabled());

    w->backAction()->trigger();
    EXPECT_EQ(title(), QStringLiteral("Adresář"));
    EXPECT_FALSE(w->backAction()->isEnabled());
    EXPECT_TRUE(w->forwardAction()->isEnabled());
    w->forwardAction()->trigger();
    EXPECT_EQ(title(), QStringLiteral("Faktury"));
    EXPECT_FALSE(w->forwardAction()->isEnabled());

    // The contents: every page by title, a link to each; Zpět comes back to them.
    w->contentsAction()->trigger();
    // The contents page lists every page by title in alphabetical order: Adresář, then Faktury,
    // then Použití nápovědy.
    EXPECT_EQ(title(), QStringLiteral("Obsah nápovědy"));
    const QString contents = w->browser()->toPlainText();
    const qsizetype a = contents.indexOf(QStringLiteral("Adresář")),
                    f = contents.indexOf(QStringLiteral("Faktury")),
                    n = contents.indexOf(QStringLiteral("Použití nápovědy"));
    EXPECT_TRUE(a >= 0 && a < f && f < n) << contents.toStdString();
    // Following a link from the contents is a navigation like any other, so Back returns to the
    // contents.
    w->browser()->setSource(QUrl::fromLocalFile(help.filePath(QStringLiteral("ADRESY.htm"))));
    EXPECT_EQ(title(), QStringLiteral("Adresář"));
    w->backAction()->trigger();
    EXPECT_EQ(title(), QStringLiteral("Obsah nápovědy"));

    // A search typed in the field; the page followed from its results shows the match marked.
    QTest::keyClicks(w->searchField(), QStringLiteral("CISLO"));
    QTest::keyClick(w->searchField(), Qt::Key_Return);
    EXPECT_EQ(title(), QStringLiteral("Hledání: CISLO"));
    const QString results = w->browser()->toPlainText();
    EXPECT_TRUE(results.contains(QStringLiteral("Faktury")));
    EXPECT_FALSE(results.contains(QStringLiteral("Adresář"))) << results.toStdString();
    EXPECT_TRUE(w->grab().save(QStringLiteral(TVX_SCREENSHOT_DIR "/qt_help_search.png")));
    w->browser()->setSource(QUrl::fromLocalFile(help.filePath(QStringLiteral("faktury.htm"))));
    // A page opened from the results has the matched word selected.
    EXPECT_EQ(w->browser()->textCursor().selectedText(), QStringLiteral("číslo"));
    w->backAction()->trigger();
    EXPECT_EQ(title(), QStringLiteral("Hledání: CISLO"));

    // A missing page shows a not-found text in the same window; the count below checks that no
    // second help window appeared.
    rt.showHelp(QStringLiteral("neni.htm"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->browser()->toPlainText().contains(QStringLiteral("„neni.htm“ nebyla nalezena")));
    const auto tops = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(tops.begin(), tops.end(),
                            [](QWidget* t) { return qobject_cast<QtHelpWindow*>(t) != nullptr; }),
              1);
}

// A text field shows its value without the padding of the record's fixed width, so that typing
// at its end inserts; what the user typed reaches the procedure as typed.
TEST_F(qt_Input, ATextFieldShowsItsValueWithoutThePaddingAndTakesTypingARequiredOneIsMarked)
{
    QtBackend gui;
    // Seven characters and four blanks fill a field of 11.
    QString phone = QStringLiteral("602 123    "); // as a fixed-width field of 11 gives it
    Runtime rt(gui);
    std::atomic<int> handle{0};
    enum { Phone = 5, Other };
    rt.start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresa"));
        d.entry(Phone, QStringLiteral("Telefon:"), QStringLiteral("@s11")).use(phone).required();
        d.entry(Other, QStringLiteral("Jiné:"), QStringLiteral("@s5"));
        Window w(d);
        w.open();
        handle = w.handle();
        while (w.next()) {
        }
    });
    settle(rt);
    auto* field = qobject_cast<QLineEdit*>(gui.control(handle, Phone));
    ASSERT_TRUE(field);
    // The field shows the value without the trailing blanks, so End puts the cursor right after
    // 123 and typing appends there.
    EXPECT_EQ(field->text(), QStringLiteral("602 123"));
    // A required field's prompt is bold; another field's is not.
    const auto promptBold = [&](int control) {
        for (QLabel* l : gui.widget(handle)->findChildren<QLabel*>())
            if (l->buddy() == gui.control(handle, control))
                return l->font().bold();
        ADD_FAILURE() << "no prompt for " << control;
        return false;
    };
    EXPECT_TRUE(promptBold(Phone));
    EXPECT_FALSE(promptBold(Other));
    gui.widget(handle)->activateWindow();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("456"));
    EXPECT_EQ(field->text(), QStringLiteral("602 123456"));
    gui.control(handle, Other)->setFocus(); // leaving the field takes it
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
    settle(rt);
    // trimmed() because the bound value may come back padded to the field's width.
    EXPECT_EQ(phone.trimmed(), QStringLiteral("602 123456"));
}

// A list's header shows the procedure's sort: a click turns the arrow only when the procedure
// answers with a new sort (a column it cannot sort keeps the old arrow). A live entry sends its
// text once the typing pauses, leaving the user's cursor where it is, and Esc from it reaches
// the window that takes the key.
TEST_F(qt_Input, AListsHeaderShowsItsSortAndALiveEntryTakesTypingAfterAPause)
{
    QtBackend gui;
    // Guards seen, which the procedure thread appends to while the test thread reads it.
    std::mutex lock;
    std::vector<Event> seen; // outlives the runtime, which ends the procedure
    QString search;
    Runtime rt(gui);
    std::atomic<int> handle{0};
    enum { Search = 4 };
    rt.start(QStringLiteral("ADRESY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Adresář"));
        // Esc is a key of the whole window; the test checks that it arrives with control 0 even
        // when pressed in the entry.
        d.alert(KeyEsc);
        d.entry(Search, QStringLiteral("Hledat:"), QStringLiteral("@s20"))
            .use(search)
            .flag(FlagLive);
        d.list(List,
               {{QStringLiteral("Název")}, {QStringLiteral("Město")}, {QStringLiteral("Počet")}});
        Window w(d);
        w.open();
        handle = w.handle();
        w.setRows(List, {{{QStringLiteral("Alfa"), QStringLiteral("Brno"), QStringLiteral("1")}}},
                  1);
        int sort = 0;
        while (w.next()) {
            {
                std::lock_guard l(lock);
                seen.push_back({w.event(), 0, w.field(), w.keyCode(), w.value()});
            }
            // The first two columns sort, the third (computed) does not.
            if (w.event() == EvHeaderClicked && w.value().toInt() <= 2) {
                const int column = w.value().toInt();
                sort = sort == column ? -column : column;
                w.setProp(List, Prop::Sort, QString::number(sort));
            }
        }
    });
    settle(rt);
    auto* list = qobject_cast<QTreeWidget*>(gui.control(handle, List));
    auto* field = qobject_cast<QLineEdit*>(gui.control(handle, Search));
    ASSERT_TRUE(list && field);
    QHeaderView* header = list->header();
    // The frame is shown so the header is laid out and its sections have positions to click.
    gui.frame()->show(); // the header is laid out
    settle(rt);
    EXPECT_FALSE(header->isSortIndicatorShown()) << "no sort yet";
    const auto click = [&](int section) {
        // A press and a release of their own: no two clicks make a double click.
        const QPointF at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        const QPointF global = header->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &press);
        QCoreApplication::sendEvent(header->viewport(), &release);
        settle(rt);
    };
    const struct {
        int section;
        int shown; // the arrow's section
        Qt::SortOrder order;
    } clicks[] = {
        {1, 1, Qt::AscendingOrder},
        {1, 1, Qt::DescendingOrder},
        {2, 1, Qt::DescendingOrder}, // the computed column leaves the arrow
        {0, 0, Qt::AscendingOrder},
    };
    for (const auto& c : clicks) {
        click(c.section);
        {
            std::lock_guard l(lock);
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back().code, EvHeaderClicked);
            EXPECT_EQ(seen.back().value, QString::number(c.section + 1));
        }
        EXPECT_TRUE(header->isSortIndicatorShown()) << c.section;
        EXPECT_EQ(header->sortIndicatorSection(), c.shown) << c.section;
        EXPECT_EQ(header->sortIndicatorOrder(), c.order) << c.section;
    }

    gui.widget(handle)->activateWindow();
    field->setFocus();
    const auto accepted = [&] {
        std::lock_guard l(lock);
        return std::count_if(seen.begin(), seen.end(), [](const Event& e) {
            return e.code == EvAccepted && e.control == Search;
        });
    };
    QTest::keyClicks(field, QStringLiteral("ab"));
    settle(rt);
    EXPECT_EQ(accepted(), 0) << "not before the pause";
    // Waiting 400 ms lets the pause pass, after which the entry's text is accepted once.
    QTest::qWait(400);
    settle(rt);
    EXPECT_EQ(accepted(), 1);
    EXPECT_EQ(search.trimmed(), QStringLiteral("ab"));
    EXPECT_EQ(field->cursorPosition(), 2) << "the cursor stays after the typed text";
    QTest::keyClicks(field, QStringLiteral("c"));
    // Enter pressed before the pause is taken at once, and the pause that follows adds nothing:
    // the accepted count grows from 1 to 2, not to 3.
    QTest::keyClick(field, Qt::Key_Return); // Enter before the pause: taken once
    QTest::qWait(400);
    settle(rt);
    EXPECT_EQ(accepted(), 2);
    EXPECT_EQ(search.trimmed(), QStringLiteral("abc"));

    QTest::keyClick(field, Qt::Key_Escape);
    settle(rt);
    // Held until the test ends, since seen is read under the lock.
    std::lock_guard l(lock);
    EXPECT_EQ(seen.back().code, EvAlertKey);
    EXPECT_EQ(seen.back().control, 0) << "the window's key, from the entry";
    EXPECT_EQ(seen.back().key, KeyEsc);
}

namespace {

// What one window's procedure took from its loop.
struct Taken {
    // Guards events, which the procedure thread appends to while the test thread takes them;
    // handle and thread are written by the procedure, hence atomic.
    std::mutex lock;
    std::vector<std::pair<int, int>> events; // (event, control)
    std::atomic<int> handle{0};
    std::atomic<int> thread{0};

    // Returns the events gathered so far and empties the list, so each check sees only what
    // happened since the previous take.
    std::vector<std::pair<int, int>> take()
    {
        std::lock_guard l(lock);
        return std::exchange(events, {});
    }
};

enum { Price = Count + 1, Work = Count + 2 };

void child(Taken& t, const QString& caption)
{
    WindowDesc d(WindowKind::MdiChild, caption);
    // alert(KeyDitto) makes the key named Ctrl+' in Count reach the procedure as EvAlertKey with
    // Count as its control.
    d.entry(Count, QStringLiteral("Množství:"), QStringLiteral("@N5")).alert(KeyDitto);
    d.entry(Price, QStringLiteral("Cena:"), QStringLiteral("@N8"));
    d.button(Work, QStringLiteral("Přepočítej"));
    Window w(d);
    w.open();
    t.handle = w.handle();
    t.thread = Runtime::thread();
    while (w.next()) {
        {
            std::lock_guard l(t.lock);
            t.events.emplace_back(w.event(), w.field());
        }
        if (w.event() == EvAccepted && w.field() == Work) {
            // The busy cursor lasts for this scope, which includes the wait for the message box's
            // answer.
            BusyCursor busy; // long work that ends with a question
            message(QStringLiteral("Přepočítáno."), {}, {}, QStringLiteral("OK"));
        }
    }
}

using E = std::vector<std::pair<int, int>>;

} // namespace

using qt_Focus = QtTest;

// Focus moving between windows and controls, a resize and the wait cursor, from Qt's side.
TEST_F(qt_Focus, FocusSizeAndBusyCursorFollowTheWidgets)
{
    QtBackend gui;
    Taken a, b; // outlive the runtime, which ends the procedures
    Runtime rt(gui);
    rt.start(QStringLiteral("A"), [&] { child(a, QStringLiteral("A")); });
    settle(rt);
    rt.start(QStringLiteral("B"), [&] { child(b, QStringLiteral("B")); });
    settle(rt);
    // No frame procedure runs in this test, so the test shows and activates the frame itself.
    QMainWindow* frame = gui.frame(); // no frame procedure here: show it ourselves
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    settle(rt);
    const E openedA = a.take(), openedB = b.take();
    ASSERT_FALSE(openedA.empty());
    // Opening is the first event A takes; its first showing also produces an EvSized event
    // somewhere among them.
    EXPECT_EQ(openedA.front(), std::make_pair(int(EvOpenWindow), 0));
    EXPECT_NE(std::find(openedA.begin(), openedA.end(), std::make_pair(int(EvSized), 0)),
              openedA.end())
        << "the first showing counts as a size";

    auto field = [&](const Taken& t, int id) { return gui.control(t.handle, id); };
    // Clicking focus into A's Price makes A gain focus and select Price, while B only loses focus.
    field(a, Price)->setFocus(Qt::MouseFocusReason);
    settle(rt);
    EXPECT_EQ(a.take(), (E{{EvGainFocus, 0}, {EvSelected, Price}}));
    EXPECT_EQ(b.take(), (E{{EvLoseFocus, 0}}));

    field(b, Count)->setFocus(Qt::TabFocusReason); // B's focus was there already
    settle(rt);
    EXPECT_EQ(a.take(), (E{{EvLoseFocus, 0}}));
    EXPECT_EQ(b.take(), (E{{EvGainFocus, 0}}));

    QTest::keyClick(field(b, Count), Qt::Key_Apostrophe, Qt::ControlModifier);
    // The resize grows A's window by 40 by 30 pixels and reaches A as EvSized.
    gui.widget(a.handle)->resize(gui.widget(a.handle)->size() + QSize(40, 30));
    settle(rt);
    EXPECT_EQ(b.take(), (E{{EvAlertKey, Count}}));
    EXPECT_EQ(a.take(), (E{{EvSized, 0}}));

    // While B works, the wait cursor shows over B's window only.
    qobject_cast<QPushButton*>(field(b, Work))->click();
    settle(rt);
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    for (int id : {Price, Work})
        EXPECT_EQ(field(b, id)->cursor().shape(), Qt::WaitCursor) << id;
    // A's controls keep their own cursors: the text cursor over its entry, the arrow over its
    // button.
    EXPECT_EQ(field(a, Price)->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(field(a, Work)->cursor().shape(), Qt::ArrowCursor);
    box->buttons().front()->click();
    settle(rt);
    // After the answer B's controls go back to their own cursors, not to one shared default.
    EXPECT_EQ(field(b, Price)->cursor().shape(), Qt::IBeamCursor) << "the entry's own cursor";
    EXPECT_EQ(field(b, Work)->cursor().shape(), Qt::ArrowCursor);
}

// Whatever closes, the window it came from is in front again: an item form, a dialog window and
// a message box each hand the focus back to the invoice form, not to the list opened before it.
TEST_F(qt_Focus, AClosedWindowHandsTheFocusBackToTheOneItCameFrom)
{
    enum { NewItem = 1, Ask = 2, Dialog = 3 };
    QtBackend gui;
    std::atomic<int> list{0}, form{0}, inner{0};
    Runtime rt(gui);
    // Opens a window of the given kind with one OK button from the form's procedure, stores its
    // handle in inner and runs it until it closes.
    auto nested = [&](WindowKind kind, const QString& caption) {
        WindowDesc d(kind, caption);
        d.button(1, QStringLiteral("OK"));
        Window w(d);
        w.open();
        inner = w.handle();
        runUntilClosed(w);
    };
    rt.start(QStringLiteral("FAKTURY"), [&] {
        Window w(WindowDesc(WindowKind::MdiChild, QStringLiteral("Faktury")));
        w.open();
        list = w.handle();
        runUntilClosed(w);
    });
    settle(rt);
    // rt.start returns the thread's id, used at the end of each case to ask which window that
    // thread waits in.
    const int formThread = rt.start(QStringLiteral("UpdateFAKTURY"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Faktura"));
        d.button(NewItem, QStringLiteral("Vlož"));
        d.button(Ask, QStringLiteral("Ulož"));
        d.button(Dialog, QStringLiteral("Vyhledávání"));
        Window w(d);
        w.open();
        form = w.handle();
        while (w.next()) {
            if (w.event() != EvAccepted)
                continue;
            if (w.field() == NewItem)
                nested(WindowKind::MdiChild, QStringLiteral("Položka faktury"));
            else if (w.field() == Dialog)
                nested(WindowKind::Dialog, QStringLiteral("Vyhledávání"));
            else
                message(QStringLiteral("Uložit?"), QStringLiteral("Faktura"), {},
                        ButtonYes | ButtonNo);
        }
    });
    settle(rt);
    QMainWindow* frame = gui.frame();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    auto* mdi = frame->findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    // The form is in front only when it is the active MDI subwindow, the frame is the active
    // window and the focused widget lies inside the form.
    auto formInFront = [&] {
        return mdi->activeSubWindow() == gui.widget(form) &&
               QApplication::activeWindow() == frame &&
               gui.widget(form)->isAncestorOf(QApplication::focusWidget());
    };
    auto press = [&](int button) {
        qobject_cast<QPushButton*>(gui.control(form, button))->click();
        settle(rt);
    };

    struct Case {
        const char* name;
        int button;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"item form, close button", NewItem, [&] { gui.widget(inner)->close(); }},
        {"item form, Esc", NewItem,
         [&] { QTest::keyClick(gui.control(inner, 1), Qt::Key_Escape); }},
        {"dialog window, Esc", Dialog,
         [&] { QTest::keyClick(gui.control(inner, 1), Qt::Key_Escape); }},
        {"message box, a button", Ask, [&] { openBox()->buttons().front()->click(); }},
        {"message box, close button", Ask, [&] { openBox()->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is activated just before the form, so a close that gives the focus to the
        // previously active window would pick the list and fail the check.
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(gui.widget(list)));
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(gui.widget(form)));
        settle(rt);
        ASSERT_TRUE(formInFront());
        press(c.button);
        // While the nested window or the box is open, the form must not be in front, or the check
        // after the close would prove nothing.
        ASSERT_FALSE(formInFront()) << "the new window or box is in front";
        c.close();
        settle(rt);
        // Qt may tell of the frame's activation a moment later; the form follows it.
        EXPECT_TRUE(QTest::qWaitFor(formInFront, 2000))
            << "active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle()
                                             : QStringLiteral("none"))
                   .toStdString()
            << ", child: "
            << (mdi->activeSubWindow() ? mdi->activeSubWindow()->windowTitle()
                                       : QStringLiteral("none"))
                   .toStdString();
        // After the close the form's thread must be back waiting in the form's loop.
        ASSERT_EQ(rt.topWindow(formThread), form) << "the form's thread waits in it again";
    }
}

namespace {

// Control ids start at 11 and run on one by one.
enum { LegendList = 11, PageList, YearField, NumberField, PriceField, UnitText, ItemList };

// True when `b` stands in the same row as `a`, to its right and close beside it.
bool besideRight(const QWidget* a, const QWidget* b)
{
    // Both rectangles are taken in the coordinates of their window. b counts as beside a when b's
    // vertical centre lies within a's rows, b starts at or right of a's right edge and the gap is
    // under 30 pixels: a's right edge at 100 and b's left edge at 110 leave a gap of 10, which
    // passes.
    const QRect ra(a->mapTo(a->window(), QPoint()), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint()), b->size());
    return rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom() &&
           rb.left() >= ra.right() && rb.left() - ra.right() < 30;
}

} // namespace

using qt_Layout = QtTest;

// A legend of three rows is no taller than its rows, a number's year and a price's unit stand
// beside them, and cells padded to their picture show no elided blanks.
TEST_F(qt_Layout, LegendsUnitsAndPaddedCells)
{
    QtBackend gui;
    std::atomic<int> handle{0};
    Runtime rt(gui);
    rt.start(QStringLiteral("FORM"), [&] {
        WindowDesc d(WindowKind::MdiChild, QStringLiteral("Rozvržení"));
        d.entry(YearField, QStringLiteral("Číslo:"), QStringLiteral("@N02"));
        d.entry(NumberField, QString(), QStringLiteral("@P#####P"));
        d.entry(PriceField, QStringLiteral("Cena:"), QStringLiteral("@N-14_`2"));
        d.staticText(UnitText, QString());
        d.list(ItemList, {{QStringLiteral("Kategorie"), QStringLiteral("@s50"), 8},
                          {QStringLiteral("Cena"), QStringLiteral("@N-14_`2"), 0}});
        d.list(PageList, {{QStringLiteral("Název"), {}, 20}});
        // showing(3) asks for a list three rows tall.
        d.list(LegendList, {{QString(), {}, 2}, {QStringLiteral("Legenda"), {}, 30}}).showing(3);
        Window w(d);
        w.open();
        handle = w.handle();
        w.setText(UnitText, QStringLiteral("Kč"));
        // The first cell is padded to its picture's 50 characters, the second row's first cell is
        // all blanks, and the prices are padded on the left; the checks below expect all of them
        // shown without that padding.
        w.setRows(ItemList,
                  {{{QStringLiteral("Odpory                                            "),
                     QStringLiteral("        100,00")}},
                   {{QString(50, u' '), QStringLiteral("         10,01")}}},
                  1);
        runUntilClosed(w);
    });
    settle(rt);
    gui.frame()->show();
    settle(rt);

    auto* legend = qobject_cast<QTreeWidget*>(gui.control(handle, LegendList));
    auto* page = qobject_cast<QTreeWidget*>(gui.control(handle, PageList));
    ASSERT_TRUE(legend && page);
    // One row is estimated as the font's height plus 6 pixels: the legend must stay below the
    // header plus 5 rows, while the list without showing(3) must exceed the header plus 15 rows.
    const int row = legend->fontMetrics().height() + 6;
    EXPECT_LT(legend->height(), legend->header()->height() + 5 * row) << "three rows, not a page";
    EXPECT_GT(page->height(), legend->header()->height() + 15 * row);

    EXPECT_TRUE(besideRight(gui.control(handle, YearField), gui.control(handle, NumberField)));
    EXPECT_TRUE(besideRight(gui.control(handle, PriceField), gui.control(handle, UnitText)));

    auto* items = qobject_cast<QTreeWidget*>(gui.control(handle, ItemList));
    ASSERT_EQ(items->topLevelItemCount(), 2);
    EXPECT_EQ(items->topLevelItem(0)->text(0), QStringLiteral("Odpory"));
    EXPECT_EQ(items->topLevelItem(1)->text(0), QString()) << "an empty cell shows empty";
    EXPECT_EQ(items->topLevelItem(1)->text(1), QStringLiteral("10,01"));
    // A number column's cell is aligned to the right.
    EXPECT_EQ(items->topLevelItem(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    rt.postInput(handle, {EvCloseWindow});
    rt.waitAllEnded();
}

// The save dialog opens in the folder of the proposed file with its name filled in and the
// first of the offered kinds chosen; what the user accepts comes back to the procedure.
TEST_F(QtTest, TheSaveDialogStartsInTheProposedFolderWithTheProposedName)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Dokumenty")));
    const QString proposed = home.path() + QStringLiteral("/Dokumenty/Faktura_2600012.pdf");
    QtBackend gui;
    std::optional<QString> chosen;
    {
        Runtime rt(gui);
        rt.start(QStringLiteral("Tisk"), [&] {
            // The filter text alternates labels and patterns separated by "|"; the first pair
            // becomes the selected Qt filter "Dokument PDF (*.pdf)".
            chosen = chooseFile(DialogKind::FileSave, QStringLiteral("Uložit jako"), proposed,
                                QStringLiteral("Dokument PDF|*.pdf|Soubory WMF (soubor na "
                                               "stránku)|*.wmf"));
        });
        QFileDialog* dialog = nullptr;
        // Processes events until the dialog the procedure asked for is visible; it has no time
        // limit.
        while (!dialog) {
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dialog = d;
        }
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(),
                  QDir(home.path() + QStringLiteral("/Dokumenty")).absolutePath());
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Dokument PDF (*.pdf)"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(fileName, nullptr);
        EXPECT_EQ(fileName->text(), QStringLiteral("Faktura_2600012.pdf"));
        // accept is invoked by name as a slot on the dialog.
        QMetaObject::invokeMethod(dialog, "accept");
        // Runs events until the procedure has ended, so chosen is written before it is read; the
        // runtime itself is then destroyed at the end of the block.
        while (rt.threadCount() > 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(chosen.has_value());
    // Comparing absolute paths lets the returned path differ in form but not in which file it
    // names.
    EXPECT_EQ(QFileInfo(*chosen).absoluteFilePath(), QFileInfo(proposed).absoluteFilePath());
}
