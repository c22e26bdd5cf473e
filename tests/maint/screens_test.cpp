// The maintenance windows on the real widgets (offscreen): their controls and progress ranges,
// saved as pictures beside the test for a look.

#include "maint/Procedures.h"
#include "maint_fixture.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/window/Window.h"
#include "screens.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace tvx::testing {
namespace {

class Screens : public MaintTest, protected ScreenApp {
protected:
    // Starts the frame and `procedure`; the procedure's window once it stands.
    static int openOnFrame(win::Runtime& r, const QString& procName,
                           std::function<void()> procedure)
    {
        startFrame(r);
        return open(r, procName, std::move(procedure));
    }
};

TEST_F(Screens, BackupWindowOffersTheLastPathAndABarToSixty)
{
    win::QtBackend qt;
    win::Runtime r(qt);
    const int w = openOnFrame(r, QStringLiteral("Zalohovani_dat"), maint::Zalohovani_dat);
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
    const int transfer = openOnFrame(r, QStringLiteral("Prevod_dat"), maint::Prevod_dat);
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
