// The print-choice window of an invoice on the real widgets (offscreen), saved as a picture
// beside the test for a look.

#include "data/FileRegistry.h"
#include "demo_firm.h"
#include "runtime/qt/QtBackend.h"
#include "sales/Tisk_faktury.h"
#include "screens.h"

#include <QMainWindow>
#include <QWidget>

namespace tvx::testing {
namespace {

using dict::FileId;

class InvoiceScreens : public DemoFirmTest, protected ScreenApp {};

// Returns the first visible top-level widget whose title matches exactly, or null when none is
// shown, so the caller can choose another widget to save.
QWidget* topLevel(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

TEST_F(InvoiceScreens, PrintChoiceWindow)
{
    rt.reset();
    win::QtBackend qt;
    win::Runtime r(qt);
    startFrame(r);
    // The body runs as a runtime thread: it opens the invoice file, reads its first record in
    // record order and opens the print-choice window from that record's buffer.
    const int thread = r.start(QStringLiteral("FAKTURY"), [] {
        FileManager& fak = fileManager(FileId::FAK_DAT);
        ASSERT_EQ(fak.Open(), LevelOk);
        ASSERT_EQ(fak.EnsureUsable(2), LevelOk);
        fak.File().setRecordOrder();
        ASSERT_EQ(fak.ReadNextQuiet(), LevelOk);
        sales::Tisk_faktury(dict::Record(fak.Decl(), fak.Buffer()), 26);
        fak.Close();
    });
    settle(r);
    // A non-zero top window shows that the thread still holds a window open when the picture is
    // taken.
    ASSERT_NE(r.topWindow(thread), 0);
    QWidget* w = topLevel(QStringLiteral("Tisk"));
    // When no visible window titled "Tisk" is found, the whole frame is saved instead, so a
    // picture is written either way.
    save(w ? w : static_cast<QWidget*>(qt.frame()), "tisk-faktury.png");
}

} // namespace
} // namespace tvx::testing
