// The maintenance windows on the real widgets (offscreen): their controls and progress ranges,
// saved as pictures beside the test for a look.

#include "maint/Procedures.h"
#include "maint_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace tvx::testing {
namespace {

class Screens : public MaintTest {
protected:
    int argc = 1;
    char name[12] = "maint_tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};

    // Lets the GUI thread apply what the procedure threads sent until all of them wait.
    static void settle(win::Runtime& r)
    {
        for (;;) {
            QCoreApplication::processEvents();
            if (r.isIdle()) {
                QCoreApplication::processEvents();
                if (r.isIdle())
                    return;
            }
        }
    }

    // Starts the frame and `procedure`; the procedure's window once it stands.
    int open(win::Runtime& r, const QString& procName, std::function<void()> procedure)
    {
        r.start(QStringLiteral("Programove_okno"), [] {
            win::Window w(win::WindowDesc(win::WindowKind::Frame, QStringLiteral("TARVENIX")));
            w.open();
            while (w.next()) {
            }
        });
        settle(r);
        const int thread = r.start(procName, std::move(procedure));
        settle(r);
        return r.topWindow(thread);
    }

    static void save(QWidget* w, const char* file)
    {
        EXPECT_TRUE(
            w->grab().save(QStringLiteral(TVX_SCREENSHOT_DIR "/") + QString::fromUtf8(file)));
    }
};

TEST_F(Screens, BackupWindowOffersTheLastPathAndABarToSixty)
{
    win::QtBackend qt;
    win::Runtime r(qt);
    const int w = open(r, QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
    auto* path = qobject_cast<QLineEdit*>(qt.control(w, 1));
    auto* bar = qobject_cast<QProgressBar*>(qt.control(w, 3));
    ASSERT_TRUE(path && bar);
    EXPECT_EQ(path->text().trimmed(), maint::startingBackupPath());
    EXPECT_EQ(bar->maximum(), 60);
    EXPECT_EQ(path->toolTip(),
              QStringLiteral("Zadejte cestu pro zálohování, bez zpětného lomítka na konci"));
    save(qt.frame(), "maint-backup.png");
}

TEST_F(Screens, YearTransferAndReindexWindows)
{
    win::QtBackend qt;
    win::Runtime r(qt);
    const int transfer = open(r, QStringLiteral("Prevod_dat"), maint::Prevod_dat);
    auto* bar = qobject_cast<QProgressBar*>(qt.control(transfer, 1));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->maximum(), 60);
    save(qt.frame(), "maint-prevod.png");

    const int thread = r.start(QStringLiteral("Reindexace_dat"), maint::Reindexace_dat);
    settle(r);
    auto* counter = qobject_cast<QProgressBar*>(qt.control(r.topWindow(thread), 2));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->maximum(), 90); // three steps for each of the 29 files and the rate table
    save(qt.frame(), "maint-reindex.png");
}

} // namespace
} // namespace tvx::testing
