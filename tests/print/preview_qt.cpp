// The progress window and the preview on real widgets (offscreen): the wheel scrolls the pages,
// Ctrl+wheel zooms them, and pictures of both windows are kept beside the test.

#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtCanvas.h"
#include "runtime/window/Runtime.h"
#include "sample_report.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::win;

namespace {

void settle(Runtime& rt)
{
    for (int quiet = 0; quiet < 3;) {
        QCoreApplication::processEvents();
        quiet = rt.isIdle() ? quiet + 1 : 0;
    }
}

void wheel(QWidget* on, int dy, Qt::KeyboardModifiers mods)
{
    const QPointF at(on->width() / 2.0, on->height() / 2.0);
    QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(on, &e);
}

void keep(QtBackend& gui, const char* name)
{
    gui.screenshot().save(QStringLiteral(TVX_SCREENSHOT_DIR "/") + QString::fromUtf8(name));
}

} // namespace

TEST(PreviewOnScreen, ProgressWindowAndPreviewAtTwoZooms)
{
    int argc = 1;
    char name[] = "preview_qt";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtBackend gui;
    gui.frame()->resize(1000, 800);
    gui.frame()->show();
    std::atomic<bool> atHalf{false}, shot{false};
    {
        Runtime rt(gui);
        rt.start(QStringLiteral("Sample_report"), [&] {
            tvx::testing::SampleReport r(tvx::testing::sampleRows(400));
            r.Options = {};
            r.Options.Preview = true;
            // Halfway, the report waits until its progress window has been photographed.
            r.onRecord = [&](int n) {
                if (n != 260)
                    return;
                atHalf = true;
                while (!shot)
                    QThread::msleep(5);
            };
            r.Run();
        });
        while (!atHalf)
            QCoreApplication::processEvents();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        keep(gui, "progress_window.png");
        shot = true;
        settle(rt);

        auto* canvas = gui.frame()->findChild<QtCanvas*>();
        ASSERT_NE(canvas, nullptr);
        if (auto* sub = canvas->window(); sub != gui.frame())
            sub->showMaximized();
        canvas->parentWidget()->parentWidget()->showMaximized();
        settle(rt);
        EXPECT_EQ(canvas->view().zoom, 0);
        keep(gui, "preview_whole_page.png");

        // Ctrl+wheel asks for the next zoom of the table (50 %), Ctrl+wheel back down returns.
        wheel(canvas->viewport(), 120, Qt::ControlModifier);
        settle(rt);
        EXPECT_EQ(canvas->view().zoom, 50);
        wheel(canvas->viewport(), 120, Qt::ControlModifier);
        settle(rt);
        EXPECT_EQ(canvas->view().zoom, 75);
        wheel(canvas->viewport(), 120, Qt::ControlModifier);
        settle(rt);
        EXPECT_EQ(canvas->view().zoom, 100);
        EXPECT_NEAR(canvas->drawnDpi(), canvas->logicalDpiX(), 0.5);
        keep(gui, "preview_100_percent.png");

        // The plain wheel scrolls down the page.
        const int before = canvas->verticalScrollBar()->value();
        wheel(canvas->viewport(), -120, Qt::NoModifier);
        QCoreApplication::processEvents();
        EXPECT_GT(canvas->verticalScrollBar()->value(), before);
        EXPECT_EQ(canvas->view().zoom, 100);

        canvas->window()->close();
        settle(rt);
    }
}
