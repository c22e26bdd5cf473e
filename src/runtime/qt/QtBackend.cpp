#include "runtime/qt/QtBackend.h"

#include "runtime/qt/QtHelpWindow.h"
#include "runtime/qt/QtWindow.h"
#include "runtime/settings/IniMgr.h"
#include "runtime/settings/Negxy.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Runtime.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTranslator>
#include <QVBoxLayout>

namespace tvx::win {

namespace {

// A dialog window of a procedure. Esc (and anything else that rejects it) asks to close it
// like its close button does, so that the procedure that waits for it hears of it and goes on;
// QDialog's own reject() would only hide it and leave that procedure waiting for ever.
class ProcedureDialog : public QDialog {
public:
    ProcedureDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}
    void reject() override { close(); }

protected:
    // Only the procedure's own closing gets here (the window's filter turns the user's into a
    // request): the window goes. QDialog's would call reject() and stay open.
    void closeEvent(QCloseEvent* e) override { e->accept(); }
};

// The settings section of the help window's placement.
const QString kHelpSection = QStringLiteral("Napoveda");

// Day numbers count from 28 December 1800.
const QDate kDayZero(1800, 12, 28);

QMessageBox::Icon boxIcon(const QString& name)
{
    const QString n = name.toLower();
    if (n.startsWith(u"stop"))
        return QMessageBox::Critical;
    if (n.startsWith(u"warning") || n.startsWith(u"exclam"))
        return QMessageBox::Warning;
    if (n.startsWith(u"question"))
        return QMessageBox::Question;
    if (n.startsWith(u"inform"))
        return QMessageBox::Information;
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(int bit)
{
    switch (bit) {
    case ButtonYes:
    case ButtonOk:
        return QMessageBox::AcceptRole;
    case ButtonNo:
        return QMessageBox::NoRole;
    case ButtonCancel:
    case ButtonAbort:
        return QMessageBox::RejectRole;
    case ButtonHelp:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

void buildMenu(QtWindow& w, QWidget* menu, const MenuItem& m)
{
    for (const MenuItem& item : m.children) {
        if (item.separator) {
            static_cast<QMenu*>(menu)->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = qobject_cast<QMenuBar*>(menu)
                             ? static_cast<QMenuBar*>(menu)->addMenu(item.text)
                             : static_cast<QMenu*>(menu)->addMenu(item.text);
            sub->setToolTip(item.tip);
            buildMenu(w, sub, item);
        } else {
            QAction* a = qobject_cast<QMenuBar*>(menu)
                             ? static_cast<QMenuBar*>(menu)->addAction(item.text)
                             : static_cast<QMenu*>(menu)->addAction(item.text);
            a->setStatusTip(item.tip);
            a->setToolTip(item.tip);
            a->setIcon(QtWindow::icon(item.icon));
            a->setEnabled(!item.disabled);
            w.addAction(item.id, a);
        }
    }
}

void buildTools(QtWindow& w, QToolBar* bar, const WindowDesc& desc)
{
    for (const ControlDesc& t : desc.tools) {
        QAction* a = bar->addAction(QtWindow::icon(t.icon), t.tip);
        a->setToolTip(t.tip);
        a->setStatusTip(t.tip);
        a->setEnabled(!t.has(FlagDisabled));
        w.addAction(t.id, a);
    }
}

// The frame's status bar text, in a label that stays when menu tips pass over the bar.
void showStatus(QtWindow& w, const QString& text)
{
    auto* f = qobject_cast<QMainWindow*>(w.top);
    if (!f)
        return;
    auto* label = f->statusBar()->findChild<QLabel*>(QStringLiteral("status"));
    if (!label) {
        label = new QLabel(f->statusBar());
        label->setObjectName(QStringLiteral("status"));
        f->statusBar()->addPermanentWidget(label, 1);
    }
    label->setText(text);
}

} // namespace

QtBackend::QtBackend(IniMgr* store) : store_(store)
{
    // Without a desktop that names an icon theme, the icons come from Breeze (installed with
    // the program); a desktop's own theme still wins, with Breeze filling its gaps.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // Message boxes and dialogs made by Qt itself take the application's icon.
    QApplication::setWindowIcon(QtWindow::programIcon());
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusMoved(now); });
}

QtBackend::~QtBackend()
{
    disconnect(focusWatch_); // the widgets going away move the focus
    if (help_ && help_->isVisible())
        saveHelpPlacement(*help_);
    windows_.clear();
    if (frame_)
        frame_->removeEventFilter(this);
    delete frame_.data();
}

QtWindow* QtBackend::windowOf(const QWidget* w) const
{
    QtWindow* frame = nullptr;
    for (const auto& [handle, win] : windows_) {
        if (handle == frameWindow_)
            frame = win.get();
        else if (win->contains(w))
            return win.get();
    }
    return frame && frame->contains(w) ? frame : nullptr;
}

void QtBackend::focusMoved(QWidget* now)
{
    QtWindow* to = windowOf(now);
    const int handle = to ? to->handle : 0;
    if (handle != focusWindow_) {
        if (const auto from = windows_.find(focusWindow_); from != windows_.end())
            from->second->postWindowEvent(EvLoseFocus);
        focusWindow_ = handle;
        if (to)
            to->postWindowEvent(EvGainFocus);
    }
    if (to)
        to->tookFocus(now);
}

void QtBackend::setBusy(int thread, bool busy)
{
    later([=, this] {
        if (busy)
            busyThreads_.insert(thread);
        else
            busyThreads_.erase(thread);
        for (const auto& [handle, w] : windows_)
            if (w->thread == thread)
                w->setBusy(busy);
    });
}

// Every Backend call comes from a procedure thread and runs later on the GUI thread, in the
// order of the calls. The calls wait in a queue of our own (not only in Qt's event queue) so
// that the hand-over between threads is one plain mutex.
void QtBackend::later(std::function<void()> call)
{
    bool wake = false;
    {
        std::lock_guard lock(pendingLock_);
        wake = pending_.empty();
        pending_.push_back(std::move(call));
    }
    if (wake)
        QMetaObject::invokeMethod(this, &QtBackend::runPending, Qt::QueuedConnection);
}

void QtBackend::runPending()
{
    for (;;) {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(pendingLock_);
            calls.swap(pending_);
        }
        if (calls.empty())
            return;
        for (auto& call : calls)
            call();
    }
}

void QtBackend::openWindow(int window, int thread, const WindowDesc& desc,
                           const std::vector<ControlUpdate>& initial)
{
    later([=, this] { doOpen(window, thread, desc, initial); });
}

void QtBackend::update(int window, const ControlUpdate& u)
{
    later([=, this] {
        const auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        if (u.control == 0 && u.prop == Prop::Caption)
            it->second->top->setWindowTitle(u.text);
        else if (u.control == 0 && u.prop == Prop::Status)
            showStatus(*it->second, u.text);
        else
            it->second->apply(u);
    });
}

void QtBackend::focus(int window, int control)
{
    later([=, this] {
        if (const auto it = windows_.find(window); it != windows_.end())
            it->second->focus(control);
    });
}

void QtBackend::setBlocked(int window, bool blocked)
{
    later([=, this] {
        const auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        it->second->setBlocked(blocked);
        if (!blocked && window == returnTo_)
            settleReturn();
    });
}

void QtBackend::bringToFront(int window)
{
    later([=, this] {
        if (const auto it = windows_.find(window); it != windows_.end())
            activate(*it->second);
    });
}

void QtBackend::activate(QtWindow& w)
{
    QWidget* top = w.top;
    if (top->isMinimized())
        top->showNormal();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top))
        mdi_->setActiveSubWindow(sub);
    top->raise();
    top->activateWindow();
}

// Puts `w` in front now, and again while Qt settles what is active after a window went (for a
// short while, not for good): a blocked window's controls cannot hold the focus, and the frame
// coming back to the front activates a child of its own choice.
void QtBackend::returnTo(QtWindow& w)
{
    returnTo_ = w.handle;
    returnSince_.start();
    settleReturn();
}

void QtBackend::settleReturn()
{
    const auto it = windows_.find(returnTo_);
    if (it == windows_.end() || returnSince_.hasExpired(ReturnMs)) {
        returnTo_ = 0;
        return;
    }
    QtWindow& w = *it->second;
    activate(w);
    if (!isActive(w) || !w.top->isActiveWindow() || (w.content && !w.content->isEnabled()))
        return;
    // The keys go to the control the user left, not to the frame around the window.
    if (QWidget* c = w.control(w.focusedControl);
        c && c->isEnabled() && c->isVisible() && !w.top->isAncestorOf(QApplication::focusWidget()))
        c->setFocus(Qt::OtherFocusReason);
}

bool QtBackend::eventFilter(QObject* watched, QEvent* event)
{
    // After the frame's own handling of its activation, not before it. The event's type is
    // asked first: while the frame is being destroyed it is no QMainWindow any more.
    if (event->type() == QEvent::WindowActivate && returnTo_ && watched == frame_.data())
        QMetaObject::invokeMethod(this, &QtBackend::settleReturn, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

bool QtBackend::isActive(const QtWindow& w) const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.top))
        return mdi_ && mdi_->activeSubWindow() == sub;
    return w.top->isActiveWindow() || w.handle == focusWindow_;
}

// The window of `thread` opened last, other than `except` (a thread's windows stack up in the
// order it opens them, and handles grow with every window).
QtWindow* QtBackend::topOf(int thread, int except) const
{
    QtWindow* top = nullptr;
    for (const auto& [handle, w] : windows_)
        if (handle != except && handle != frameWindow_ && w->thread == thread &&
            (!top || handle > top->handle))
            top = w.get();
    return top;
}

void QtBackend::closeWindow(int window)
{
    later([=, this] { doClose(window); });
}

void QtBackend::showDialog(const DialogRequest& r)
{
    later([=, this] { doDialog(r); });
}

void QtBackend::showHelp(const QString& helpDir, const QString& topic)
{
    later([=, this] {
        if (!help_) {
            help_ = new QtHelpWindow(frame());
            placeHelp(*help_);
            help_->Closing = [this](QtHelpWindow& w) { saveHelpPlacement(w); };
        }
        help_->showTopic(helpDir, topic);
        if (help_->isMinimized())
            help_->showNormal();
        else
            help_->show();
        help_->raise();
        help_->activateWindow();
    });
}

QtHelpWindow* QtBackend::helpWindow() const
{
    return help_;
}

bool QtBackend::installCzechQtTexts()
{
    auto* texts = new QTranslator(QCoreApplication::instance()); // a GUI or a console application
    if (!texts->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}

QMainWindow* QtBackend::frame()
{
    if (!frame_) {
        frame_ = new QMainWindow;
        frame_->installEventFilter(this);
        mdi_ = new QMdiArea(frame_);
        // A child that closes hands the focus back to the child used before it (the form an
        // item form came from), not to the next one created.
        mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        frame_->setCentralWidget(mdi_);
        frame_->resize(1024, 700);
    }
    return frame_;
}

QWidget* QtBackend::widget(int window) const
{
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second->top;
}

QWidget* QtBackend::control(int window, int control) const
{
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second->control(control);
}

void QtBackend::doOpen(int window, int thread, const WindowDesc& desc,
                       const std::vector<ControlUpdate>& initial)
{
    auto owned = std::make_unique<QtWindow>(window, thread, desc);
    QtWindow& w = *owned;
    windows_[window] = std::move(owned);
    if (store_ && store_->isOpen()) {
        const QString key = QStringLiteral("Columns%1");
        w.ColumnStore = [this, key](const QString& proc, int list) {
            return store_->fetch(proc, key.arg(list));
        };
        w.SaveColumns = [this, key](const QString& proc, int list, const QString& widths) {
            store_->update(proc, key.arg(list), widths);
        };
    }
    QWidget* content = w.buildContent();
    switch (desc.kind) {
    case WindowKind::Frame: {
        QMainWindow* f = frame();
        frameWindow_ = window;
        w.top = f;
        buildMenu(w, f->menuBar(), desc.menu);
        w.bars.push_back(f->menuBar());
        if (!desc.tools.empty()) {
            QToolBar* bar = f->addToolBar(QStringLiteral("Nástroje"));
            bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            buildTools(w, bar, desc);
            w.bars.push_back(bar);
        }
        content->hide(); // the frame's own area is the MDI area
        content->setParent(f);
        break;
    }
    case WindowKind::Dialog: {
        auto* dlg = new ProcedureDialog(frame(), Qt::Dialog);
        dlg->setWindowModality(Qt::NonModal);
        (new QVBoxLayout(dlg))->addWidget(content);
        w.top = dlg;
        break;
    }
    case WindowKind::Tool: {
        // A tool window stays above the frame and leaves the focus where the user works.
        auto* tool = new ProcedureDialog(frame(), Qt::Tool);
        tool->setWindowModality(Qt::NonModal);
        tool->setAttribute(Qt::WA_ShowWithoutActivating);
        (new QVBoxLayout(tool))->addWidget(content);
        w.top = tool;
        break;
    }
    case WindowKind::MdiChild:
    case WindowKind::Report: {
        frame();
        // A child's own menu and toolbar stand at the top of its content.
        auto* layout = static_cast<QVBoxLayout*>(content->layout());
        if (!desc.tools.empty()) {
            auto* bar = new QToolBar(content);
            buildTools(w, bar, desc);
            layout->insertWidget(0, bar);
        }
        if (!desc.menu.children.empty()) {
            auto* bar = new QMenuBar(content);
            buildMenu(w, bar, desc.menu);
            layout->setMenuBar(bar);
        }
        QMdiSubWindow* sub = mdi_->addSubWindow(content);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->adjustSize(); // room for what the content asks (a list: its columns and 20 rows)
        // but no more than the frame's work area, so that the window's buttons stay in reach
        if (const QSize room = mdi_->viewport()->size(); mdi_->isVisible() && !room.isEmpty())
            sub->resize(sub->size().boundedTo(room));
        w.top = sub;
        break;
    }
    }
    w.top->setWindowTitle(desc.caption);
    // Every window carries the program's icon; the named icons are for buttons and tools.
    w.top->setWindowIcon(QtWindow::programIcon());
    w.watch(w.top);
    for (const ControlUpdate& u : initial)
        w.apply(u);
    if (busyThreads_.count(thread))
        w.setBusy(true);
    restorePlacement(w);
    if (!w.top->isVisible())
        w.top->show();
    if (desc.kind == WindowKind::Frame)
        w.top->show();
}

void QtBackend::doClose(int window)
{
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return;
    std::unique_ptr<QtWindow> w = std::move(it->second);
    // The window the user worked in hands the focus to the one beneath it in its procedure.
    QtWindow* under = isActive(*w) ? topOf(w->thread, window) : nullptr;
    windows_.erase(it);
    savePlacement(*w);
    w->closing = true;
    if (window == frameWindow_) {
        frameWindow_ = 0;
        frame_->menuBar()->clear();
        frame_->hide();
        Q_EMIT frameClosed();
        return;
    }
    w->top->close();
    w->top->deleteLater();
    if (under)
        returnTo(*under);
}

void QtBackend::restorePlacement(QtWindow& w)
{
    const QString s = w.desc.procedure;
    if (!store_ || !store_->isOpen() || s.isEmpty() ||
        store_->fetch(s, QStringLiteral("Width")).isEmpty()) {
        // Nothing remembered: the frame takes most of the screen, centred, so that the windows
        // inside it have room; every other window opens at its layout's own size.
        if (w.desc.kind == WindowKind::Frame)
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                const QSize size = area.size() * 9 / 10;
                w.top->setGeometry(
                    QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                  (area.height() - size.height()) / 2),
                          size));
            }
        return;
    }
    const bool maximised = store_->fetch(s, QStringLiteral("Maximized")) == u"1";
    if (maximised) {
        w.top->showMaximized();
        return;
    }
    const QPoint at = negxyCheck(store_->fetch(s, QStringLiteral("X")).toInt(),
                                 store_->fetch(s, QStringLiteral("Y")).toInt(), false);
    w.top->move(at);
    // A remembered size smaller than the layout needs (saved before the window had more in it,
    // or shrunk by hand) would hide fields: the layout's minimum wins.
    const QSize least = w.top->minimumSizeHint();
    w.top->resize(std::max(store_->fetch(s, QStringLiteral("Width")).toInt(), least.width()),
                  std::max(store_->fetch(s, QStringLiteral("Height")).toInt(), least.height()));
}

void QtBackend::savePlacement(const QtWindow& w)
{
    if (!store_ || !store_->isOpen() || w.desc.procedure.isEmpty())
        return;
    const QString s = w.desc.procedure;
    const bool maximised = w.top->isMaximized();
    store_->update(s, QStringLiteral("Maximized"),
                   maximised ? QStringLiteral("1") : QStringLiteral("0"));
    if (maximised)
        return;
    const QRect g = w.top->geometry();
    store_->update(s, QStringLiteral("X"), QString::number(g.x()));
    store_->update(s, QStringLiteral("Y"), QString::number(g.y()));
    store_->update(s, QStringLiteral("Width"), QString::number(g.width()));
    store_->update(s, QStringLiteral("Height"), QString::number(g.height()));
}

void QtBackend::placeHelp(QtHelpWindow& w)
{
    if (!store_ || !store_->isOpen() ||
        store_->fetch(kHelpSection, QStringLiteral("Width")).isEmpty())
        return; // the window's own size, placed by the window system
    if (store_->fetch(kHelpSection, QStringLiteral("Maximized")) == u"1") {
        w.setWindowState(Qt::WindowMaximized);
        return;
    }
    w.move(negxyCheck(store_->fetch(kHelpSection, QStringLiteral("X")).toInt(),
                      store_->fetch(kHelpSection, QStringLiteral("Y")).toInt(), false));
    w.resize(std::max(store_->fetch(kHelpSection, QStringLiteral("Width")).toInt(), 200),
             std::max(store_->fetch(kHelpSection, QStringLiteral("Height")).toInt(), 150));
}

void QtBackend::saveHelpPlacement(const QtHelpWindow& w)
{
    if (!store_ || !store_->isOpen())
        return;
    const bool maximised = w.isMaximized();
    store_->update(kHelpSection, QStringLiteral("Maximized"),
                   maximised ? QStringLiteral("1") : QStringLiteral("0"));
    if (maximised)
        return;
    const QRect g = w.geometry();
    store_->update(kHelpSection, QStringLiteral("X"), QString::number(g.x()));
    store_->update(kHelpSection, QStringLiteral("Y"), QString::number(g.y()));
    store_->update(kHelpSection, QStringLiteral("Width"), QString::number(g.width()));
    store_->update(kHelpSection, QStringLiteral("Height"), QString::number(g.height()));
}

// Dialogs are shown without modality; the runtime has blocked the owner's windows.
void QtBackend::doDialog(const DialogRequest& r)
{
    const int id = r.id;
    // The window that asked is in front again when the dialog goes (Qt would activate the
    // frame, behind a dialog window or another child).
    auto answer = [this, id, owner = r.window](int button, const QString& text = {}) {
        if (const auto it = windows_.find(owner); it != windows_.end())
            returnTo(*it->second);
        if (Runtime* rt = Runtime::currentOrNull())
            rt->answerDialog(id, {button, text});
    };
    switch (r.kind) {
    case DialogKind::Message: {
        auto* box =
            new QMessageBox(boxIcon(r.icon), r.caption, r.text, QMessageBox::NoButton, frame());
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        auto* chosen = new int(0);
        for (int bit = 1, i = 0; bit <= ButtonHelp; bit <<= 1) {
            if (!(r.buttons & bit))
                continue;
            QPushButton* b = box->addButton(r.buttonLabels.value(i++), roleOf(bit));
            b->setProperty("tvxBit", bit);
            if (bit == r.defaultButton)
                box->setDefaultButton(b);
        }
        QObject::connect(box, &QMessageBox::buttonClicked, box,
                         [chosen](QAbstractButton* b) { *chosen = b->property("tvxBit").toInt(); });
        QObject::connect(box, &QObject::destroyed, [answer, chosen] {
            answer(*chosen);
            delete chosen;
        });
        box->show();
        break;
    }
    case DialogKind::Popup: {
        auto* menu = new QMenu(frame());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        auto* chosen = new int(0);
        for (int i = 0; i < r.items.size(); ++i) {
            const QString item = r.items.at(i);
            if (item == u"-") {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(item.startsWith(u'~') ? item.mid(1) : item);
            a->setEnabled(!item.startsWith(u'~'));
            QObject::connect(a, &QAction::triggered, menu, [chosen, i] { *chosen = i + 1; });
        }
        QObject::connect(menu, &QObject::destroyed, [answer, chosen] {
            answer(*chosen);
            delete chosen;
        });
        menu->popup(QCursor::pos());
        break;
    }
    case DialogKind::FileOpen:
    case DialogKind::FileSave:
    case DialogKind::Directory: {
        auto* dlg = new QFileDialog(frame(), r.caption, r.text);
        dlg->setWindowModality(Qt::NonModal);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        if (r.kind == DialogKind::Directory)
            dlg->setFileMode(QFileDialog::Directory);
        else if (r.kind == DialogKind::FileSave)
            dlg->setAcceptMode(QFileDialog::AcceptSave);
        if (!r.filter.isEmpty()) {
            const QStringList parts = r.filter.split(u'|');
            QStringList filters;
            for (int i = 0; i + 1 < parts.size(); i += 2)
                filters.append(parts.at(i) + QStringLiteral(" (") + parts.at(i + 1) + u')');
            dlg->setNameFilters(filters);
        }
        auto* done = new bool(false);
        QObject::connect(dlg, &QFileDialog::fileSelected, dlg, [answer, done](const QString& f) {
            *done = true;
            answer(1, f);
        });
        QObject::connect(dlg, &QObject::destroyed, [answer, done] {
            if (!*done)
                answer(0);
            delete done;
        });
        dlg->show();
        break;
    }
    case DialogKind::Printer: {
        // The system's print dialog over its printers; the answer is the printer's name.
        auto* printer = new QPrinter(QPrinter::HighResolution);
        auto* dlg = new QPrintDialog(printer, frame());
        dlg->setWindowTitle(r.caption);
        dlg->setWindowModality(Qt::NonModal);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dlg, &QDialog::finished, dlg, [answer, printer](int result) {
            answer(result == QDialog::Accepted ? 1 : 0,
                   result == QDialog::Accepted ? printer->printerName() : QString());
            delete printer;
        });
        dlg->show();
        break;
    }
    case DialogKind::Date: {
        auto* dlg = new QDialog(frame(), Qt::Dialog);
        dlg->setWindowModality(Qt::NonModal);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dlg);
        dlg->setWindowTitle(r.caption);
        auto* calendar = new QCalendarWidget(dlg);
        const long long day = r.text.toLongLong();
        calendar->setSelectedDate(day > 0 ? kDayZero.addDays(day) : QDate::currentDate());
        layout->addWidget(calendar);
        const QStringList labels = Runtime::buttonLabels();
        auto* buttons = new QDialogButtonBox(dlg);
        buttons->addButton(labels.value(0), QDialogButtonBox::AcceptRole);
        buttons->addButton(labels.value(6).remove(u'&'), QDialogButtonBox::RejectRole);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
        QObject::connect(dlg, &QDialog::finished, dlg, [answer, calendar](int result) {
            if (result != QDialog::Accepted)
                answer(0);
            else
                answer(1, QString::number(kDayZero.daysTo(calendar->selectedDate())));
        });
        dlg->show();
        break;
    }
    }
}

int QtBackend::messageNow(const QString& text, const QString& caption, const QString& icon,
                          int buttons, int defaultButton)
{
    QMessageBox box(boxIcon(icon), caption, messageText(text));
    const QStringList labels = Runtime::buttonLabels();
    if (!buttons)
        buttons = ButtonOk;
    for (int bit = 1, i = 0; bit <= ButtonHelp; bit <<= 1, ++i) {
        if (!(buttons & bit))
            continue;
        QPushButton* b = box.addButton(labels.value(i), roleOf(bit));
        b->setProperty("tvxBit", bit);
        if (bit == defaultButton)
            box.setDefaultButton(b);
    }
    box.exec();
    return box.clickedButton() ? box.clickedButton()->property("tvxBit").toInt() : 0;
}

QImage QtBackend::screenshot()
{
    QMainWindow* f = frame();
    QImage image = f->grab().toImage();
    QPainter p(&image);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == f || !top->isVisible() || top->parentWidget() != f)
            continue;
        const QPoint at = top->geometry().topLeft() - f->geometry().topLeft();
        p.drawPixmap(at, top->grab());
    }
    return image;
}

} // namespace tvx::win
