#pragma once
// The program's windows on the real widgets (offscreen), for tests that look at them and save
// them as pictures beside the test binary (TVX_SCREENSHOT_DIR) for a person to look at.
//
//     class MyScreens : public MyFixture, protected tvx::testing::ScreenApp {};
//     win::QtBackend qt;  win::Runtime r(qt);
//     startFrame(r);
//     const int w = open(r, QStringLiteral("SOUCASTKY"), [] { stock::SOUCASTKY(); });
//     save(qt.frame(), "stock-list.png");

#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace tvx::testing {

class ScreenApp {
protected:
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

    // The program's frame, standing and idle.
    static void startFrame(win::Runtime& r)
    {
        r.start(QStringLiteral("Programove_okno"), [] {
            win::Window w(win::WindowDesc(win::WindowKind::Frame, QStringLiteral("TARVENIX")));
            w.open();
            while (w.next()) {
            }
        });
        settle(r);
    }

    // Starts `procedure` on its own thread; its top window once everything settled (0 when
    // it opened none).
    static int open(win::Runtime& r, const QString& name, std::function<void()> procedure)
    {
        const int thread = r.start(name, std::move(procedure));
        settle(r);
        return r.topWindow(thread);
    }

    // Every control of `window` (a program window's top widget) lies whole inside it, and the
    // window inside the frame's work area: nothing is cut off at the window's opening size.
    // What scrolls inside a list or text box is the widget's own business and is not looked at.
    static void expectAllInside(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        if (QWidget* area = window->parentWidget()) {
            EXPECT_TRUE(area->rect().contains(window->geometry()))
                << "the window " << window->width() << "x" << window->height()
                << " is larger than the work area " << area->width() << "x" << area->height();
        }
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isWindow() || !w->isVisibleTo(window) || insideScrolling(w, window))
                continue;
            const QRect at(w->mapTo(window, QPoint()), w->size());
            EXPECT_TRUE(window->rect().contains(at))
                << w->metaObject()->className() << " \"" << w->objectName().toStdString()
                << "\" at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                << " lies outside " << window->width() << "x" << window->height();
        }
    }

#ifdef TVX_SCREENSHOT_DIR
    static void save(QWidget* w, const char* file)
    {
        EXPECT_TRUE(
            w->grab().save(QStringLiteral(TVX_SCREENSHOT_DIR "/") + QString::fromUtf8(file)));
    }
#endif

private:
    static bool insideScrolling(const QWidget* w, const QWidget* window)
    {
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (p->inherits("QAbstractScrollArea"))
                return true;
        return false;
    }

    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
};

} // namespace tvx::testing
