// The whole program on real widgets (offscreen), logged in to the sample firm: every kind of
// window it opens is closed in every way a user closes windows (Esc, the window's close button,
// the window's own button), and afterwards the frame's menu still works. A window closed in any
// way must let the procedure that waits for it go on; otherwise the frame stays greyed.
#include "app/MainFrame.h"
#include "app/ProcedureServices.h"
#include "app/Procedures.h"
#include "app/ProgramEnd.h"
#include "app/Session.h"
#include "app/setup/Installation.h"
#include "dict/ThreadFiles.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/window/Runtime.h"
#include "scratch_dir.h"
#include "screens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <set>

namespace tvx::testing {
namespace {

class ClosingWindows : public ::testing::Test, protected ScreenApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dir_.enter());
        const QDate d = QDate::currentDate();
        const auto done = setup::install({QDir::currentPath(), setup::Content::Demo, true,
                                          date::fromYmd(d.year(), d.month(), d.day())});
        ASSERT_EQ(done.ExitCode, 0) << done.Message.toStdString();
        app::prepareProcedureServices();
        app::clearProgramEnd();
        app::Procedures::program() = app::Procedures{};
        app::registerProcedures(app::Procedures::program());
        app::session().withdrawAll();
        glo().clear();
    }
    void TearDown() override
    {
        rt_.reset();
        dict::closeThreadFiles();
        app::clearProgramEnd();
        dir_.leave();
    }

    // Starts the program and logs the administrator in through the login window's widgets.
    void startAndLogIn()
    {
        rt_.emplace(gui_);
        rt_->start(QString::fromUtf16(app::MainFrameName), [] {
            app::runProgram(app::Pace::AtOnce);
            dict::closeThreadFiles();
        });
        settle(*rt_);
        if (QWidget* welcome = shown(QStringLiteral("Vítejte v programu TARVENIX"))) {
            ASSERT_NO_FATAL_FAILURE(press(welcome, QStringLiteral("Pokračovat")));
        }
        ASSERT_NO_FATAL_FAILURE(logIn());
    }

    void logIn()
    {
        QWidget* login = shown(QStringLiteral("Přihlášení"));
        ASSERT_NE(login, nullptr) << "no login window";
        auto* user = login->findChild<QComboBox*>();
        ASSERT_NE(user, nullptr);
        const int i = user->findText(QStringLiteral("Spravce"), Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        user->setCurrentIndex(i);
        Q_EMIT user->activated(i);
        settle(*rt_);
        ASSERT_NO_FATAL_FAILURE(press(login, QStringLiteral("OK")));
        ASSERT_EQ(shown(QStringLiteral("Přihlášení")), nullptr)
            << "still at the login; " << titles();
    }

    // Every window the program shows now: top-level windows and the frame's children.
    std::set<QWidget*> windows()
    {
        std::set<QWidget*> all;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != gui_.frame())
                all.insert(w);
        for (QMdiSubWindow* sub : gui_.frame()->findChildren<QMdiSubWindow*>())
            if (sub->isVisible())
                all.insert(sub);
        return all;
    }

    std::string titles()
    {
        std::string all;
        for (QWidget* w : windows()) {
            all += '"' + w->windowTitle().toStdString() + "\" ";
            if (auto* box = qobject_cast<QMessageBox*>(w))
                all += box->text().toStdString() + ' ';
        }
        return all;
    }

    QWidget* shown(const QString& title)
    {
        for (QWidget* w : windows())
            if (w->windowTitle() == title)
                return w;
        return nullptr;
    }

    // The one window `act` opened.
    QWidget* opens(const std::function<void()>& act)
    {
        const std::set<QWidget*> before = windows();
        act();
        settle(*rt_);
        QWidget* opened = nullptr;
        for (QWidget* w : windows())
            if (!before.count(w)) {
                EXPECT_EQ(opened, nullptr) << "a second window: " << w->windowTitle().toStdString();
                opened = w;
            }
        return opened;
    }

    void press(QWidget* window, const QString& label)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == label) {
                ASSERT_TRUE(b->isEnabled()) << label.toStdString() << " is disabled";
                b->click();
                settle(*rt_);
                return;
            }
        FAIL() << "no button " << label.toStdString() << " in "
               << window->windowTitle().toStdString();
    }

    // The frame's menu item whose text ends with `item`, triggered as a click on it would.
    void menu(const QString& item)
    {
        for (QAction* a : gui_.frame()->findChildren<QAction*>())
            if (a->text().endsWith(item)) {
                ASSERT_TRUE(a->isEnabled()) << item.toStdString() << " is disabled";
                a->trigger();
                settle(*rt_);
                return;
            }
        FAIL() << "no menu item " << item.toStdString();
    }

    // The frame takes input and its menu works: "O programu" opens and closes again.
    void frameIsUsable()
    {
        ASSERT_TRUE(gui_.frame()->menuBar()->isEnabled()) << "the frame is greyed";
        QPointer<QWidget> about = opens([&] { menu(QStringLiteral("O programu")); });
        ASSERT_TRUE(about) << "the menu opens nothing";
        ASSERT_NO_FATAL_FAILURE(press(about, QStringLiteral("OK")));
        EXPECT_TRUE(about.isNull() || !about->isVisible());
    }

    enum class Way { Esc, CloseButton, OwnButton };
    static const char* name(Way way)
    {
        switch (way) {
        case Way::Esc:
            return "Esc";
        case Way::CloseButton:
            return "close button";
        case Way::OwnButton:
            return "own button";
        }
        return "";
    }

    void close(QWidget* window, Way way, const QString& ownButton)
    {
        switch (way) {
        case Way::Esc: {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
            settle(*rt_);
            break;
        }
        case Way::CloseButton:
            window->close();
            settle(*rt_);
            break;
        case Way::OwnButton:
            press(window, ownButton);
            break;
        }
    }

    win::QtBackend gui_;
    std::optional<win::Runtime> rt_;

private:
    ScratchDir dir_;
};

TEST_F(ClosingWindows, EveryWindowClosesEveryWayAndTheMenuWorksAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    struct Kind {
        const char* name;
        std::function<void()> open; // the action that opens the window
        QString ownButton;
    };
    const Kind kinds[] = {
        {"about, a dialog on the frame's thread", [&] { menu(QStringLiteral("O programu")); },
         QStringLiteral("OK")},
        {"message of a function not yet built", [&] { menu(QStringLiteral("F6  Objednávky")); },
         QStringLiteral("OK")},
        {"address list", [&] { menu(QStringLiteral("F4  Adresář")); }, QStringLiteral("&Konec")},
        {"invoice list", [&] { menu(QStringLiteral("F5  Fakturace")); }, QStringLiteral("Zavřít")},
        {"stock list", [&] { menu(QStringLiteral("F9  Sklad")); }, QStringLiteral("Konec")},
        {"receipt list", [&] { menu(QStringLiteral("Příjem na sklad")); }, QStringLiteral("Konec")},
        {"costing list", [&] { menu(QStringLiteral("F8  Kalkulace")); }, QStringLiteral("Konec")},
    };
    for (const Kind& k : kinds)
        for (Way way : {Way::Esc, Way::CloseButton, Way::OwnButton}) {
            SCOPED_TRACE(std::string(k.name) + ", " + name(way));
            QPointer<QWidget> w = opens(k.open);
            ASSERT_TRUE(w);
            ASSERT_NO_FATAL_FAILURE(close(w, way, k.ownButton));
            EXPECT_TRUE(w.isNull() || !w->isVisible()) << "still open";
            ASSERT_NO_FATAL_FAILURE(frameIsUsable());
            EXPECT_EQ(rt_->threadCount(), 1) << "a procedure still waits";
        }
}

// Alt and a letter in a list press its button with that mnemonic, though the frame's menu has
// one with the same letter ("&Nová" and "&Nastavení", "&Edituj" and "S&estavy").
TEST_F(ClosingWindows, ALetterWithAltPressesTheListsButtonNotTheFramesMenu)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    QPointer<QWidget> list = opens([&] { menu(QStringLiteral("F4  Adresář")); });
    ASSERT_TRUE(list);
    auto* rows = list->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    QPointer<QWidget> card = opens([&] { QTest::keyClick(rows, Qt::Key_N, Qt::AltModifier); });
    ASSERT_TRUE(card) << "Alt+N opened nothing; " << titles();
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Přidání nové karty"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu of the frame opened";
    ASSERT_NO_FATAL_FAILURE(close(card, Way::CloseButton, {}));
}

// The print choice of the invoice list: however it is closed, the list takes input again.
TEST_F(ClosingWindows, ThePrintChoiceGivesTheListBack)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    QPointer<QWidget> list = opens([&] { menu(QStringLiteral("F5  Fakturace")); });
    ASSERT_TRUE(list);
    for (Way way : {Way::Esc, Way::CloseButton, Way::OwnButton}) {
        SCOPED_TRACE(name(way));
        QPointer<QWidget> choice = opens([&] { press(list, QStringLiteral("&Tisk")); });
        ASSERT_TRUE(choice);
        ASSERT_NO_FATAL_FAILURE(close(choice, way, QStringLiteral("Konec")));
        EXPECT_TRUE(choice.isNull() || !choice->isVisible()) << "still open";
        QWidget* content = static_cast<QMdiSubWindow*>(list.data())->widget();
        EXPECT_TRUE(content->isEnabled()) << "the list stays greyed";
    }
    ASSERT_NO_FATAL_FAILURE(close(list, Way::OwnButton, QStringLiteral("Zavřít")));
    ASSERT_NO_FATAL_FAILURE(frameIsUsable());
}

// The login after a log-off: given up, the program ends instead of leaving a greyed frame.
class GivingUpTheLogin : public ClosingWindows {
protected:
    void endsTheProgram(Way way)
    {
        ASSERT_NO_FATAL_FAILURE(startAndLogIn());
        // "Odhlášení uživatele", whatever the item's spelling
        QPointer<QWidget> login = opens([&] { menu(QStringLiteral("lášení uživatele")); });
        ASSERT_TRUE(login);
        ASSERT_EQ(login->windowTitle(), QStringLiteral("Přihlášení"));
        ASSERT_NO_FATAL_FAILURE(close(login, way, {}));
        rt_->waitAllEnded();
        EXPECT_EQ(rt_->threadCount(), 0);
    }
};

TEST_F(GivingUpTheLogin, ByEscEndsTheProgram)
{
    endsTheProgram(Way::Esc);
}

TEST_F(GivingUpTheLogin, ByTheCloseButtonEndsTheProgram)
{
    endsTheProgram(Way::CloseButton);
}

} // namespace
} // namespace tvx::testing
