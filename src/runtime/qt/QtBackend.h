#pragma once
// The real windows: a QMainWindow with a QMdiArea as the frame, MDI children and dialogs
// built from descriptions, message boxes and other dialogs shown without Qt modality (a
// modal box would freeze every MDI child of the frame; the runtime instead blocks only the
// owning thread's windows, which this back end disables).
//
// Lives on the GUI thread. Procedure threads call it through the Backend interface; every
// call is queued to the GUI thread in order. User input goes back through
// Runtime::postInput and Runtime::answerDialog.
//
// Focus: when Qt's focus moves into another window, that window gets EvGainFocus and the
// one that had it EvLoseFocus (a message box or help viewer holds the focus for no window);
// when it moves to another control, the window gets EvSelected unless the procedure moved it
// there itself. A window whose size changed gets EvSized (its first showing included).
//
// Help: one help window (QtHelpWindow) shows every page asked for; its placement is kept in
// the section "Napoveda" of the settings store.
//
// Window placement: a window whose description names a procedure is restored from and saved
// to the settings store, section = procedure name, values "X", "Y", "Width", "Height",
// "Maximized"; a restored position left of or above the screen is moved back unless /NEGXY.

#include "runtime/window/Backend.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class QMainWindow;
class QMdiArea;
class QWidget;

namespace tvx {
class IniMgr;
}

namespace tvx::win {

class QtHelpWindow;
class QtWindow;

class QtBackend : public QObject, public Backend {
    Q_OBJECT
public:
    // `store` (may be null: no placement) must outlive the back end. Requires a QApplication.
    explicit QtBackend(IniMgr* store = nullptr);
    ~QtBackend() override;

    void openWindow(int window, int thread, const WindowDesc& desc,
                    const std::vector<ControlUpdate>& initial) override;
    void update(int window, const ControlUpdate& u) override;
    void focus(int window, int control) override;
    void setBlocked(int window, bool blocked) override;
    void bringToFront(int window) override;
    void closeWindow(int window) override;
    void showDialog(const DialogRequest& r) override;
    void showHelp(const QString& helpDir, const QString& topic) override;

    // Installs Qt's own Czech texts (standard buttons, the file dialog, the context menus of
    // fields) from the system's Qt translations into the running application. False when they
    // are not installed; Qt then keeps its English texts.
    static bool installCzechQtTexts();
    void setBusy(int thread, bool busy) override;

    // --- GUI thread only ---
    // A message box for the GUI thread itself before any procedure runs (start-up errors):
    // shown modally, returns the bit of the button pressed (as tvx::win::message does).
    static int messageNow(const QString& text, const QString& caption, const QString& icon,
                          int buttons = ButtonOk, int defaultButton = 0);
    // The help window; null before the first help was shown.
    QtHelpWindow* helpWindow() const;
    // The frame (created with the first window when no frame window was opened).
    QMainWindow* frame();
    // The widget of a window (sub-window, dialog or frame); null when it is not open.
    QWidget* widget(int window) const;
    // The widget of a control; null when there is none.
    QWidget* control(int window, int control) const;
    // The frame with every visible dialog and message box painted where it stands.
    QImage screenshot();

Q_SIGNALS:
    // The frame window was closed by its procedure: the program may end.
    void frameClosed();

private:
    void later(std::function<void()> call);
    void runPending();
    void doOpen(int window, int thread, const WindowDesc& desc,
                const std::vector<ControlUpdate>& initial);
    void doClose(int window);
    void activate(QtWindow& w);
    void returnTo(QtWindow& w);
    void settleReturn();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool isActive(const QtWindow& w) const;
    QtWindow* topOf(int thread, int except) const;
    void doDialog(const DialogRequest& r);
    void restorePlacement(QtWindow& w);
    void savePlacement(const QtWindow& w);
    void placeHelp(QtHelpWindow& w);
    void saveHelpPlacement(const QtHelpWindow& w);
    // The open window `w` lies in (an MDI child before the frame around it); null for none.
    QtWindow* windowOf(const QWidget* w) const;
    void focusMoved(QWidget* now);

    IniMgr* store_;
    QPointer<QMainWindow> frame_;
    QMdiArea* mdi_ = nullptr;
    int frameWindow_ = 0;
    QPointer<QtHelpWindow> help_; // one for all help shown, kept when closed
    std::map<int, std::unique_ptr<QtWindow>> windows_;
    int focusWindow_ = 0;       // the window last told that it has the focus
    int returnTo_ = 0;          // the window to put in front once it takes input again,
    QElapsedTimer returnSince_; // if that happens soon after it was asked
    static constexpr int ReturnMs = 1000;
    std::set<int> busyThreads_; // threads showing the wait cursor
    QMetaObject::Connection focusWatch_;
    std::mutex pendingLock_;
    std::deque<std::function<void()>> pending_;
};

} // namespace tvx::win
