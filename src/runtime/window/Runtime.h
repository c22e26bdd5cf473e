#pragma once
// The window runtime: procedure threads, their event queues and the message boundary to a
// back end. One Runtime exists while windows are used (the program creates it at start-up,
// tests create one per test); procedures reach it through Runtime::current().
//
// Threads: every procedure started with start() runs on a new OS thread with its own queue
// and window stack; a procedure called from another simply runs on the caller's thread. A
// thread that uses windows without having been started here is adopted on first use.
//
// Idle: a procedure thread is idle while it waits in its event loop with no event for the
// window it waits on, or waits for a dialog answer that has not come. waitIdle() returns when
// every procedure thread is idle: the point where tests and scripts look at the windows.

#include "runtime/window/Backend.h"
#include "runtime/window/Events.h"
#include "runtime/window/PictureCodec.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx::win {

class Window;

class Runtime {
public:
    // The back end must outlive the runtime. Only one runtime may exist at a time.
    explicit Runtime(Backend& backend);
    // Ends the program's threads: every window gets close-down, every open dialog is answered
    // with 0, later dialogs and windows end at once; then waits for every thread to end.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime in use; the caller must guarantee that one exists.
    static Runtime& current();
    static Runtime* currentOrNull();

    Backend& backend() { return backend_; }

    // --- threads ---
    // Runs `body` as procedure `name` on a new thread; returns the new thread's number (1 for
    // the first). The body's windows are closed when it returns.
    int start(const QString& name, std::function<void()> body);
    // The calling thread's number, 0 when the thread is no procedure thread.
    static int thread();
    // Number of procedure threads still running.
    int threadCount() const;
    // Blocks until every procedure thread is idle (see above).
    void waitIdle();
    // Non-blocking form of waitIdle.
    bool isIdle() const;
    // Blocks until every procedure thread has ended.
    void waitAllEnded();

    // --- events ---
    // Appends an event for `window` to its owner's queue (any thread may call; the GUI side
    // calls it for user input). An event for a closed window is dropped, and so is an EvSized
    // while the window's previous EvSized still waits (a drag resizes many times).
    void postInput(int window, Event e);
    // Posts `code` to the top window of procedure thread `thread`; false when it has none.
    bool postToThread(int thread, int code);
    // The top window of `thread`, 0 when none.
    int topWindow(int thread) const;
    // Restores and activates the top window of `thread` and posts EvForeground to it.
    void bringForward(int thread);
    // Closes the windows of every procedure thread but the calling one, each as if the user
    // closed it (a form with changes asks first, and its questions are answered meanwhile),
    // from the top window of each thread down, and waits until those threads have ended.
    // Returns true then; false as soon as a thread waits for input again with the window it
    // was asked to close still on top (the user kept it open): the threads left keep their
    // remaining windows. Call it from a procedure thread that has no window waiting on the
    // others.
    bool closeOtherThreads();

    // --- dialogs ---
    // Shows a dialog owned by the calling thread and blocks only that thread until it is
    // answered; the thread's windows take no input meanwhile. During shut-down returns {0}.
    DialogAnswer ask(DialogRequest r);
    // Delivers the answer of dialog `id` (the GUI side or a test calls it).
    void answerDialog(int id, const DialogAnswer& a);

    // --- busy cursor ---
    // Shows (on) or takes back (off) the wait cursor over the calling procedure thread's
    // windows while it works. Calls nest: the cursor goes back when every `on` has had its
    // `off`; an `off` too many is ignored, and a thread that ends busy is shown idle again.
    // A thread that is no procedure thread has no windows: nothing happens.
    void setBusy(bool on);

    // --- timers ---
    // Timers run on the steady clock. A test that must not depend on the time of day calls
    // driveTimersManually() before the first timer starts; from then on the runtime's timer
    // clock stands still until advanceTimers() moves it on in one step, and every window whose
    // period has passed by then gets its EvTimer at once.
    void driveTimersManually();
    void advanceTimers(std::chrono::milliseconds by);

    // --- configuration (set at start-up, before procedures run) ---
    void setPictures(PictureCodec codec) { pictures_ = std::move(codec); }
    const PictureCodec& pictures() const { return pictures_; }
    void setHelpDirectory(const QString& dir) { helpDir_ = dir; }
    const QString& helpDirectory() const { return helpDir_; }
    // Shows a help topic (an HTML page of the help folder).
    void showHelp(const QString& topic);

    // Button labels of message boxes, in button-bit order, comma-separated as the locale
    // gives them ("OK,&Ano,&Ne,&Přeruš,&Znovu,&Ignoruj,&Storno,&Pomoc"). Thread safe.
    static void setButtonLabels(const QString& commaList);
    static QStringList buttonLabels();

private:
    friend class Window;
    struct ThreadRec;

    ThreadRec& self(); // the calling thread's record, adopting the thread if needed
    void registerWindow(int window);
    void unregisterWindow(int window);
    // Takes the next event for `window` of the calling thread; false when the runtime shuts
    // down and nothing for the window is left.
    bool take(int window, Event& out);
    bool shuttingDown() const;
    int newWindowId();
    void setTimer(int window, int hundredths);
    void timerLoop();
    std::chrono::steady_clock::time_point timerNow() const;
    // Posts the EvTimer of every window that is due at `now`; returns when the next is due.
    std::chrono::steady_clock::time_point postDueTimers(std::chrono::steady_clock::time_point now);
    bool idleLocked() const;
    enum class Closing { Ready, Wait, Kept };
    Closing closingStepLocked(const ThreadRec& self) const;
    void restack(ThreadRec& rec);

    Backend& backend_;
    PictureCodec pictures_ = PictureCodec::builtIn();
    QString helpDir_;

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::map<int, std::unique_ptr<ThreadRec>> threads_;
    std::map<int, int> windowOwner_; // window -> thread
    std::vector<std::thread> ended_;
    int nextThread_ = 1;
    int nextWindow_ = 1;
    int nextDialog_ = 1;
    bool shutdown_ = false;

    struct Timer {
        int period = 0; // milliseconds
        std::chrono::steady_clock::time_point due;
        bool pending = false;
    };
    std::map<int, Timer> timers_;
    bool manualTimers_ = false;
    std::chrono::steady_clock::time_point manualNow_{};
    std::thread timerThread_;
    std::condition_variable timerCv_;
};

// The wait cursor of the calling procedure thread for code that does not hold the runtime
// (a hook of the data layer): Runtime::setBusy on the current runtime, nothing without one.
void setBusyCursor(bool on);

// Shows the wait cursor for the life of the object.
class BusyCursor {
public:
    BusyCursor() { setBusyCursor(true); }
    ~BusyCursor() { setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tvx::win
