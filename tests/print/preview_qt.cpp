// The progress window and the preview on real widgets (offscreen): the preview opens fitted to
// the page's width with its one toolbar, the wheel scrolls the pages, Ctrl+wheel zooms them,
// and pictures of both windows are kept beside the test. The print choice over a list,
// left by Esc or by its "Konec", leaves the list usable.

#include "print/PrintChoice.h"
#include "runtime/qt/QtBackend.h"
#include "runtime/qt/QtCanvas.h"
#include "runtime/window/Runtime.h"
#include "sample_report.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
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
        // Fitted to the page's width: the page fills the view across, the scroll bar aside.
        EXPECT_EQ(canvas->view().zoom, -1);
        const double pageWidth = canvas->drawnDpi() * 210 / 25.4;
        EXPECT_NEAR(pageWidth, canvas->viewport()->width(), 48); // the gaps around the page
        EXPECT_LT(pageWidth, canvas->viewport()->width());
        keep(gui, "preview_page_width.png");

        // One toolbar: the pages to print, the zoom, print, save as PDF, close.
        QWidget* preview = canvas->parentWidget()->parentWidget();
        const QList<QToolBar*> bars = preview->findChildren<QToolBar*>();
        ASSERT_EQ(bars.size(), 1);
        QStringList tools;
        for (const QAction* a : bars.front()->actions())
            tools.append(a->toolTip());
        EXPECT_EQ(
            tools,
            (QStringList{QStringLiteral("Stránky k vytištění"), QStringLiteral("Zvětšení náhledu"),
                         QStringLiteral("Vytiskne náhled"), QStringLiteral("Uloží náhled jako PDF"),
                         QStringLiteral("Konec bez vytištění náhledu")}));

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

// The print choice opened from a list on the list's thread: Esc on it, with the focus on one of
// its buttons, ends it as its "Konec" does, and the list below takes input again.
TEST(PrintChoiceOnScreen, EscOrKonecLeavesTheListBelowUsable)
{
    int argc = 1;
    char name[] = "preview_qt";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Konec");
        QtBackend gui;
        gui.frame()->resize(1000, 800);
        gui.frame()->show();
        std::atomic<int> list{0};
        std::atomic<int> choiceEnded{0};
        {
            Runtime rt(gui);
            rt.start(QStringLiteral("FAKTURY"), [&] {
                WindowDesc d(WindowKind::MdiChild, QStringLiteral("Seznam faktur"));
                d.button(1, QStringLiteral("Tisk"));
                Window w(d);
                w.open();
                list = w.handle();
                print::PrintChoice choice(QStringLiteral("Tisk_faktury"),
                                          QStringLiteral("Tisk.htm"));
                choice.report(QStringLiteral("Faktura"), [] {});
                choice.Run();
                choiceEnded = 1;
                while (w.next()) {
                }
            });
            settle(rt);
            QPointer<QDialog> dialog;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowTitle() == QStringLiteral("Tisk"))
                    dialog = qobject_cast<QDialog*>(top);
            ASSERT_NE(dialog, nullptr);
            const auto listButton = [&] { return gui.widget(list)->findChild<QPushButton*>(); };
            ASSERT_TRUE(listButton());
            ASSERT_FALSE(listButton()->isEnabled()) << "the list waits for the choice";
            QPushButton* report = nullptr;
            QPushButton* konec = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Faktura"))
                    report = b;
                if (b->text() == QStringLiteral("Konec"))
                    konec = b;
            }
            ASSERT_TRUE(report && konec);
            report->setFocus();
            if (escape)
                QTest::keyClick(report, Qt::Key_Escape);
            else
                QTest::mouseClick(konec, Qt::LeftButton);
            settle(rt);
            EXPECT_EQ(choiceEnded, 1);
            EXPECT_TRUE(listButton()->isEnabled());
            EXPECT_FALSE(dialog && dialog->isVisible());
            gui.widget(list)->close();
            settle(rt);
        }
    }
}
