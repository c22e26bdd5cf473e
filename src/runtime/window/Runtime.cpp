/*
 * Coordinates the procedure threads and their windows. Each thread has a record with an event
 * queue and a stack of windows, all guarded by the mutex m_ and woken through cv_. postInput
 * routes a back end's event to the queue of the thread that owns the window, and that thread
 * blocks in take() until an event for its window arrives. Dialogs, busy cursors, timers and
 * closing other threads all work on the same records. idleLocked reports when every thread waits
 * with nothing left to do. Only one Runtime may exist at a time.
 */
#include "runtime/window/Runtime.h"

#include "runtime/window/ThreadContext.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <deque>

namespace tvx::win {

namespace {

// The single live runtime: set by compare-exchange in the constructor and cleared at the end of
// the destructor.
std::atomic<Runtime*> g_runtime{nullptr};
// The number of the calling thread's record. It stays 0 until start() assigns it or self() adopts
// the thread.
thread_local int t_thread = 0;

QMutex g_labelsLock;
// The default button labels, one for each bit of DialogRequest::buttons, in bit order.
// setButtonLabels replaces them as a whole, and they are read under g_labelsLock.
QStringList& labels()
{
    static QStringList l =
        QStringLiteral("OK,&Ano,&Ne,&Přeruš,&Znovu,&Ignoruj,&Storno,&Pomoc").split(u',');
    return l;
}

} // namespace

struct Runtime::ThreadRec {
    int number = 0;
    std::deque<Event> queue;
    std::vector<int> windows; // stack: the last one is on top
    int waitingWindow = 0;    // window waited for in take(), 0 = not waiting
    int waitingDialog = 0;    // dialog waited for, 0 = none
    int busy = 0;             // open setBusy(true) calls
    // closeOtherThreads(): the window each other thread was asked to close, and whether this
    // thread now waits for the others.
    std::map<int, int> closing;
    bool closingOthers = false;
    // Answers that answerDialog files by dialog id; ask() takes each one and erases it.
    std::map<int, DialogAnswer> answers;
    std::thread handle; // empty for an adopted thread

    bool hasEventFor(int window) const
    {
        return std::any_of(queue.begin(), queue.end(),
                           [window](const Event& e) { return e.window == window; });
    }
    // Waits for input with nothing queued and no question open: ready for its next window to
    // be closed. Any other thread is still at work or asking.
    bool waitsForInput() const
    {
        return !waitingDialog && waitingWindow != 0 && !hasEventFor(waitingWindow);
    }
};

Runtime::Runtime(Backend& backend) : backend_(backend)
{
    Runtime* expected = nullptr;
    const bool first = g_runtime.compare_exchange_strong(expected, this);
    assert(first && "only one window runtime may exist at a time");
    (void)first;
}

// Queues a close for every window and gives any open dialog an empty answer, so that bodies
// blocked in take() or ask() can return. Then it waits for all started threads to end and joins
// the timer thread.
Runtime::~Runtime()
{
    {
        std::lock_guard lock(m_);
        shutdown_ = true;
        for (auto& [n, rec] : threads_) {
            for (int w : rec->windows)
                rec->queue.push_back({EvCloseDown, w});
            if (rec->waitingDialog)
                rec->answers[rec->waitingDialog] = {};
        }
        cv_.notify_all();
        timerCv_.notify_all();
    }
    waitAllEnded();
    if (timerThread_.joinable())
        timerThread_.join();
    g_runtime = nullptr;
}

Runtime& Runtime::current()
{
    Runtime* r = g_runtime.load();
    assert(r && "no window runtime");
    return *r;
}

Runtime* Runtime::currentOrNull()
{
    return g_runtime.load();
}

int Runtime::thread()
{
    return t_thread;
}

// Adopts a thread that the runtime did not start on its first call. The thread gets a number and a
// record without a handle, so threadCount, waitAllEnded and closeOtherThreads leave it out.
Runtime::ThreadRec& Runtime::self()
{
    std::lock_guard lock(m_);
    if (t_thread == 0)
        t_thread = nextThread_++;
    auto& rec = threads_[t_thread];
    if (!rec) {
        rec = std::make_unique<ThreadRec>();
        rec->number = t_thread;
    }
    return *rec;
}

int Runtime::start(const QString& name, std::function<void()> body)
{
    std::lock_guard lock(m_);
    const int number = nextThread_++;
    auto rec = std::make_unique<ThreadRec>();
    rec->number = number;
    ThreadRec* raw = rec.get();
    // The record exists before the thread runs, so windows the body registers at once find their
    // owner.
    threads_[number] = std::move(rec);
    raw->handle = std::thread([this, number, name, body = std::move(body)] {
        t_thread = number;
        {
            ProcedureScope scope(name);
            body();
        }
        // Windows the body left open are closed on its behalf.
        std::vector<int> left;
        {
            std::lock_guard l(m_);
            left = threads_[number]->windows;
        }
        // Closes the windows the body left open, last-opened first.
        for (auto it = left.rbegin(); it != left.rend(); ++it) {
            unregisterWindow(*it);
            backend_.closeWindow(*it);
        }
        bool busy = false;
        {
            std::lock_guard l(m_);
            busy = threads_[number]->busy > 0;
        }
        // A body that ended with setBusy(true) calls still open would leave the busy cursor on, so
        // it is turned off here once.
        if (busy)
            backend_.setBusy(number, false);
        std::lock_guard l(m_);
        // A thread cannot join itself, so its handle is moved to ended_ for waitAllEnded to join.
        // Erasing the record then stops the thread from counting.
        ended_.push_back(std::move(threads_[number]->handle));
        threads_.erase(number);
        cv_.notify_all();
    });
    return number;
}

int Runtime::threadCount() const
{
    std::lock_guard lock(m_);
    // Counts only started threads; adopted threads have no joinable handle.
    return int(std::count_if(threads_.begin(), threads_.end(),
                             [](const auto& t) { return t.second->handle.joinable(); }));
}

// True when every thread is blocked with nothing to do: waiting for input with no event for its
// window, waiting on a dialog that has no answer yet, or closing others with only waiting left. A
// running thread has waitingWindow 0 and makes this false.
bool Runtime::idleLocked() const
{
    for (const auto& [n, rec] : threads_) {
        if (rec->closingOthers) {
            if (closingStepLocked(*rec) != Closing::Wait)
                return false;
            continue;
        }
        if (rec->waitingDialog) {
            if (rec->answers.count(rec->waitingDialog))
                return false;
        } else if (rec->waitingWindow == 0 || rec->hasEventFor(rec->waitingWindow))
            return false;
    }
    return true;
}

bool Runtime::isIdle() const
{
    std::lock_guard lock(m_);
    return idleLocked();
}

void Runtime::waitIdle()
{
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return idleLocked(); });
}

void Runtime::waitAllEnded()
{
    std::vector<std::thread> done;
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] {
            return std::none_of(threads_.begin(), threads_.end(),
                                [](const auto& t) { return t.second->handle.joinable(); });
        });
        // The handles are taken under the lock and joined outside it, because each ending thread
        // takes m_ as its last step.
        done.swap(ended_);
    }
    for (auto& t : done)
        t.join();
}

void Runtime::postInput(int window, Event e)
{
    std::lock_guard lock(m_);
    const auto owner = windowOwner_.find(window);
    // Input for a window that is not registered, being closed or unknown, is dropped.
    if (owner == windowOwner_.end())
        return;
    e.window = window;
    auto& queue = threads_.at(owner->second)->queue;
    // At most one EvSized per window is queued; a burst of resizes gives a single event.
    if (e.code == EvSized && std::any_of(queue.begin(), queue.end(), [window](const Event& q) {
            return q.window == window && q.code == EvSized;
        }))
        return;
    queue.push_back(std::move(e));
    cv_.notify_all();
}

int Runtime::topWindow(int thread) const
{
    std::lock_guard lock(m_);
    const auto it = threads_.find(thread);
    return it == threads_.end() || it->second->windows.empty() ? 0 : it->second->windows.back();
}

bool Runtime::postToThread(int thread, int code)
{
    const int w = topWindow(thread);
    if (w)
        postInput(w, {code});
    // False when the thread has no window to post to.
    return w != 0;
}

// What closeOtherThreads() of thread `self` can do now: Ready when a thread waits for input
// with a window not yet asked to close, or no other procedure thread is left; Kept when one
// waits again with the window it was asked to close still on top; Wait otherwise.
Runtime::Closing Runtime::closingStepLocked(const ThreadRec& self) const
{
    bool othersLeft = false;
    for (const auto& [n, rec] : threads_) {
        // Threads the runtime did not start (a test's, the script runner's) are no procedures
        // of the user.
        if (n == self.number || !rec->handle.joinable())
            continue;
        othersLeft = true;
        if (!rec->waitsForInput() || rec->windows.empty())
            continue;
        // A window not yet asked about, or a new window on top, means there is more to ask. The
        // same window still on top after the request means the thread kept it open.
        const auto a = self.closing.find(n);
        if (a == self.closing.end() || a->second != rec->windows.back())
            return Closing::Ready;
        return Closing::Kept;
    }
    return othersLeft ? Closing::Wait : Closing::Ready;
}

bool Runtime::closeOtherThreads()
{
    // self() is called before locking because it takes m_ itself.
    ThreadRec& me = self();
    std::unique_lock lock(m_);
    me.closing.clear();
    for (;;) {
        const Closing step = closingStepLocked(me);
        if (step == Closing::Kept) {
            me.closing.clear();
            return false;
        }
        if (step == Closing::Wait) {
            me.closingOthers = true; // waiting for the user: idle as far as tests can tell
            cv_.notify_all();
            // Woken by any notify on cv_, such as an event posted, a thread waiting or a thread
            // ending, and then checks again.
            cv_.wait(lock);
            me.closingOthers = false;
            continue;
        }
        std::vector<int> toClose;
        bool othersLeft = false;
        for (const auto& [n, rec] : threads_) {
            if (n == me.number || !rec->handle.joinable())
                continue;
            othersLeft = true;
            // Each waiting thread is asked once about its current top window. Asking again about
            // the same window would be reported as Kept instead.
            if (rec->waitsForInput() && !rec->windows.empty() &&
                me.closing[n] != rec->windows.back()) {
                me.closing[n] = rec->windows.back();
                toClose.push_back(rec->windows.back());
            }
        }
        if (!othersLeft) {
            me.closing.clear();
            return true;
        }
        // postInput takes m_, so the lock is released while posting.
        lock.unlock();
        for (int w : toClose)
            postInput(w, {EvCloseWindow, w});
        lock.lock();
    }
}

void Runtime::bringForward(int thread)
{
    const int w = topWindow(thread);
    if (!w)
        return;
    backend_.bringToFront(w);
    postInput(w, {EvForeground});
}

// Blocks all of the thread's windows, shows the dialog through the back end and waits for
// answerDialog. Once shutdown has begun, it returns an empty answer at once.
DialogAnswer Runtime::ask(DialogRequest r)
{
    ThreadRec& rec = self();
    std::vector<int> windows;
    {
        std::lock_guard lock(m_);
        if (shutdown_)
            return {};
        r.id = nextDialog_++;
        r.thread = rec.number;
        r.window = rec.windows.empty() ? 0 : rec.windows.back();
        windows = rec.windows;
    }
    // Bit i of buttons picks label i: with the defaults, buttons 0b110 gives &Ano and &Ne.
    if (r.buttonLabels.isEmpty()) {
        const QStringList all = buttonLabels();
        for (int bit = 0; bit < all.size(); ++bit)
            if (r.buttons & (1 << bit))
                r.buttonLabels.append(all.at(bit));
    }
    for (int w : windows)
        backend_.setBlocked(w, true);
    backend_.showDialog(r);
    DialogAnswer answer;
    {
        // The thread counts as waiting only once the dialog is shown, so that whoever waits
        // for idle finds the dialog in place.
        std::unique_lock lock(m_);
        rec.waitingDialog = r.id;
        cv_.notify_all();
        cv_.wait(lock, [&] { return rec.answers.count(r.id) > 0; });
        answer = rec.answers[r.id];
        rec.answers.erase(r.id);
        rec.waitingDialog = 0;
    }
    // Unblocks the top window again and keeps the ones below it blocked.
    restack(rec);
    return answer;
}

void Runtime::answerDialog(int id, const DialogAnswer& a)
{
    std::lock_guard lock(m_);
    for (auto& [n, rec] : threads_)
        if (rec->waitingDialog == id) {
            rec->answers[id] = a;
            cv_.notify_all();
            return;
        }
}

void Runtime::setBusy(bool on)
{
    {
        // No adoption here: an adopted thread that never waits for input would keep
        // waitIdle() from returning.
        std::lock_guard lock(m_);
        const auto it = threads_.find(t_thread);
        if (t_thread == 0 || it == threads_.end())
            return;
        int& busy = it->second->busy;
        // Counts the nesting. The back end is called with on only when the count goes from 0 to 1,
        // and with off only when it goes from 1 to 0; an off with the count at 0 does nothing.
        if (on ? busy++ != 0 : busy == 0 || --busy != 0)
            return;
    }
    backend_.setBusy(t_thread, on);
}

void setBusyCursor(bool on)
{
    if (Runtime* rt = Runtime::currentOrNull())
        rt->setBusy(on);
}

void Runtime::showHelp(const QString& topic)
{
    backend_.showHelp(helpDir_, topic);
}

void Runtime::setButtonLabels(const QString& commaList)
{
    QMutexLocker lock(&g_labelsLock);
    labels() = commaList.split(u',');
}

QStringList Runtime::buttonLabels()
{
    QMutexLocker lock(&g_labelsLock);
    return labels();
}

int Runtime::newWindowId()
{
    std::lock_guard lock(m_);
    return nextWindow_++;
}

// Only the top window of a thread takes input.
void Runtime::restack(ThreadRec& rec)
{
    std::vector<int> windows;
    {
        std::lock_guard lock(m_);
        windows = rec.windows;
    }
    // Every window except the last one is blocked.
    for (size_t i = 0; i < windows.size(); ++i)
        backend_.setBlocked(windows[i], i + 1 < windows.size());
}

void Runtime::registerWindow(int window)
{
    ThreadRec& rec = self();
    std::lock_guard lock(m_);
    rec.windows.push_back(window);
    windowOwner_[window] = rec.number;
}

void Runtime::unregisterWindow(int window)
{
    std::lock_guard lock(m_);
    const auto owner = windowOwner_.find(window);
    if (owner == windowOwner_.end())
        return;
    // The window's queued events and its timer go with it.
    ThreadRec& rec = *threads_.at(owner->second);
    std::erase(rec.windows, window);
    std::erase_if(rec.queue, [window](const Event& e) { return e.window == window; });
    windowOwner_.erase(owner);
    timers_.erase(window);
}

bool Runtime::shuttingDown() const
{
    std::lock_guard lock(m_);
    return shutdown_;
}

bool Runtime::take(int window, Event& out)
{
    ThreadRec& rec = self();
    std::unique_lock lock(m_);
    // Marking the thread as waiting and notifying lets waitIdle and closeOtherThreads see it.
    rec.waitingWindow = window;
    cv_.notify_all();
    cv_.wait(lock, [&] { return rec.hasEventFor(window) || shutdown_; });
    rec.waitingWindow = 0;
    // Woken by shutdown with no event for this window: false tells the caller to stop.
    if (!rec.hasEventFor(window))
        return false;
    const auto it = std::find_if(rec.queue.begin(), rec.queue.end(),
                                 [window](const Event& e) { return e.window == window; });
    out = std::move(*it);
    rec.queue.erase(it);
    // Clears pending so that postDueTimers may queue the next timer event.
    if (out.code == EvTimer)
        if (auto t = timers_.find(window); t != timers_.end())
            t->second.pending = false;
    return true;
}

std::chrono::steady_clock::time_point Runtime::timerNow() const
{
    return manualTimers_ ? manualNow_ : std::chrono::steady_clock::now();
}

void Runtime::setTimer(int window, int hundredths)
{
    std::lock_guard lock(m_);
    if (hundredths <= 0) {
        timers_.erase(window);
        return;
    }
    Timer& t = timers_[window];
    // Converts hundredths of a second to milliseconds, so 50 gives a period of 500 ms; a value of
    // 0 or less removes the timer instead.
    t.period = hundredths * 10;
    t.due = timerNow() + std::chrono::milliseconds(t.period);
    if (manualTimers_)
        return;
    // The timer thread starts with the first timer and runs until shutdown.
    if (!timerThread_.joinable())
        timerThread_ = std::thread([this] { timerLoop(); });
    timerCv_.notify_all();
}

void Runtime::driveTimersManually()
{
    std::lock_guard lock(m_);
    assert(!timerThread_.joinable() && "timers already run on the steady clock");
    // This must be chosen before any timer has started the timer thread.
    manualTimers_ = true;
}

void Runtime::advanceTimers(std::chrono::milliseconds by)
{
    std::lock_guard lock(m_);
    assert(manualTimers_ && "timers run on the steady clock");
    manualNow_ += by;
    postDueTimers(manualNow_);
}

// A window gets no second timer event while one is still in its queue.
std::chrono::steady_clock::time_point
Runtime::postDueTimers(std::chrono::steady_clock::time_point now)
{
    // Returns the earliest due time, at most one hour ahead, for timerLoop to sleep until.
    auto next = now + std::chrono::hours(1);
    for (auto& [w, t] : timers_) {
        if (t.due <= now) {
            if (!t.pending) {
                t.pending = true;
                threads_.at(windowOwner_.at(w))->queue.push_back({EvTimer, w});
                cv_.notify_all();
            }
            // A due timer is rescheduled from now, not from its old due time, so missed periods
            // are not caught up.
            t.due = now + std::chrono::milliseconds(t.period);
        }
        next = std::min(next, t.due);
    }
    return next;
}

void Runtime::timerLoop()
{
    std::unique_lock lock(m_);
    // Sleeps without holding m_ until the next due time, or until setTimer or the destructor
    // notifies timerCv_, then posts the due timers again.
    while (!shutdown_)
        timerCv_.wait_until(lock, postDueTimers(std::chrono::steady_clock::now()));
}

} // namespace tvx::win
