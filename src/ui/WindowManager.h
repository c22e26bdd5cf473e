#pragma once
// The window manager: the life cycle of one window procedure.
//
// A procedure derives from WindowManager (usually through UpdateForm or a browse procedure)
// and overrides single operations. Run() does Init (files, window), Ask (the event loop, one
// event at a time from the thread's queue) and Kill (tear-down) and returns the response
// code for the caller (Requests.h).
//
// For a form over a primary file the manager handles the record request: PrimeUpdate prepares
// the record (and deletes it at once for a delete request, without showing the window), the
// OK and Save buttons run the accept-all pass and then the save operations, and closing a
// changed form asks first. Failures of the data layer arrive as result levels (tvx::Level)
// with their messages already shown; the manager's own questions (messages 3, 10, 37, 38) go
// through the error manager.
//
// Results of the take operations: TakeGoOn (0) lets the event take its normal course,
// TakeConsumed (5) stops it (a close event then leaves the window open), TakeEndLoop (3) ends
// the event loop at once. Construct the manager on the procedure's own thread (it takes that
// thread's error manager) and call every member there.

#include "data/ErrorManager.h"
#include "data/RelationManager.h"
#include "runtime/window/Window.h"
#include "ui/Requests.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tvx::ui {

class WindowManager;

enum TakeResult : int {
    TakeGoOn = 0,
    TakeEndLoop = 3,
    TakeConsumed = 5,
};

// The control id of the toolbar's ditto button (restores the focused control's remembered
// value).
inline constexpr int DittoToolButton = 3012;
// The ditto key of forms (Ctrl+').
inline constexpr int FormHistoryKey = 734;

// A part of a window that takes events beside the procedure: a browse list, a locator, the
// form navigation. Components are registered with AddItem before the window opens.
class WindowComponent {
public:
    virtual ~WindowComponent() = default;
    // Adds the component's alert keys to the description before the window opens.
    virtual void SetAlerts(win::WindowDesc&) {}
    // Takes the current event of the manager's window; a take result.
    virtual int TakeEvent(WindowManager&) { return TakeGoOn; }
    // True when the component's controls must be shown again.
    virtual bool ResetRequired() { return false; }
    // Shows the component's data again (`force`: reload even when nothing seems changed).
    virtual void Reset(bool /*force*/) {}
    // Takes the values of its controls into its data.
    virtual void TakeValues() {}
    // Tear-down; called once, after the component was removed from the manager.
    virtual void Kill() {}
};

// Moves a form through records without closing it (batch mode).
class FormNavigation {
public:
    virtual ~FormNavigation() = default;
    // Loads the next record into the form; false when there is none.
    virtual bool MoveNext() = 0;
    // True while a navigation request waits to be carried out.
    virtual bool RequestPending() const = 0;
    // Drops a waiting navigation request.
    virtual void ClearRequest() = 0;
};

// The frame's toolbar as one window sees it: it sees every accepted control before the
// procedure does and follows the list that is shown.
class ToolbarHandler {
public:
    virtual ~ToolbarHandler() = default;
    // An accepted control of the window, before the procedure takes it; a take result (any
    // but TakeGoOn ends the take with it).
    virtual int TakeAccepted(WindowManager&, int /*control*/) { return TakeGoOn; }
    // Another tab was chosen: point the toolbar at the list now shown.
    virtual void Retarget(WindowManager&) {}
    // Tear-down with the window.
    virtual void Kill() {}
};

class WindowManager {
public:
    WindowManager();
    virtual ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // ---- Life cycle --------------------------------------------------------------------------

    // The event loop: takes events until the window closes or a take ends the loop. Does
    // nothing after tear-down.
    virtual void Ask();
    // Base set-up: takes the request as the original one and sets the default actions
    // (insert, change and delete close the form, closing a changed form asks). Returns 0 to
    // go on; a derived Init returns non-zero to end the procedure at once.
    virtual int Init();
    // Tear-down: components, buffer copies, the window. Returns 5 when there was nothing to
    // tear down (never set up, or already dead), else 0.
    virtual int Kill();
    // Init, Ask when Init returned 0, Kill; returns Response, or RequestCancelled when none.
    virtual int Run();
    // Runs the procedure's numbered sub-procedure (a lookup or form) with `request`; the
    // base has none and returns RequestCancelled.
    virtual int RunProcedure(int number, int request);

    // ---- Window ------------------------------------------------------------------------------

    // On the window's first open event: Reset and mark the window opened.
    virtual void Open();
    // Shows every component's data and the bound values again.
    virtual void Reset(bool force);
    // Adds the ditto key to every ditto control and lets the components add their keys.
    virtual void SetAlerts(win::WindowDesc& desc);
    // Sets Response and closes the window (through a close event); RequestCancelled also
    // drops a waiting navigation request.
    virtual void SetResponse(int response);
    // Each component takes the values of its controls.
    virtual void Update();
    // Enables (disable false) or disables a control; control 0 is ignored.
    virtual void SetButtonEnabled(int control, bool disable);
    // Copies the remembered value of a ditto control into its field and shows it.
    virtual void RestoreField(int control);

    // ---- Records -----------------------------------------------------------------------------

    // Defaults of a new record that only this form sets; the base does nothing. Setting
    // Response to RequestCancelled here ends the procedure without showing the form.
    virtual void PrimeFields() {}
    // Prepares the primary record for the request (call from Init once Primary is set and its
    // files are open). Returns 0 to show the form, TakeEndLoop when the procedure ends at once:
    // an insert refused by PrimeFields (the record numbered for it is dropped), or any delete
    // request (the record is deleted here, the window never shown; Response is
    // RequestCompleted only when it was deleted).
    virtual int PrimeUpdate();

    // ---- Events ------------------------------------------------------------------------------

    // Each takes the window's current event and returns a take result.

    // Dispatches the event: window events to TakeWindowEvent; control events to the take
    // operation of their code, then TakeFieldEvent; then every component; finally, with
    // AutoRefresh, a Reset when a component needs one.
    virtual int TakeEvent();
    // Close and close-down → TakeCloseEvent; open → Open and focus FirstField; completed →
    // TakeCompleted; gain focus, foreground and resize refresh as needed.
    virtual int TakeWindowEvent();
    // The toolbar first; a help button shows the help page; a fixed-response button ends the
    // procedure; OK and Save start the
    // accept-all pass (whose end is TakeCompleted); then the cancel buttons follow the
    // record's state.
    virtual int TakeAccepted();
    // The accept-all pass succeeded: remembers the ditto values and saves by the request.
    virtual int TakeCompleted();
    // Decides whether the window may close: asks about unsaved changes by CancelAction,
    // drops the record numbered for an abandoned insert, and makes the response (the last
    // record inserted by a form that stayed open becomes current). TakeGoOn closes. When the
    // program ends (ProgramEnds()) it asks nothing: a new record never confirmed goes, as with
    // "Storno"; an override that asks questions of its own must do the same.
    virtual int TakeCloseEvent();
    // True while the window is being closed because the program ends: no question can be
    // answered any more.
    bool ProgramEnds() const { return Event() == win::EvCloseDown; }
    // Removes the record numbered for an insert that is abandoned (TakeCloseEvent). The base
    // drops it through the primary relation manager; a form whose record gathers dependants
    // before it is saved removes them with it. A level; not LevelOk keeps the form open.
    virtual int DropNewRecord();
    // A new tab of a sheet: Reset and re-target the toolbar.
    virtual int TakeNewSelection();
    // An input that did not fit: the field keeps the typed text and the focus, and
    // ShowRefusal tells why; a refused Save leaves the request as it was.
    virtual int TakeRejected();
    // Tells the user why `control` was refused: a message naming the field by its label,
    // quoting the text and giving the reason (RefusalText).
    virtual void ShowRefusal(int control);
    // "Pole „Množství“: „abc“ není číslo." / "Pole „Název“ musí být vyplněno."
    static QString RefusalText(const win::Window& w, int control);
    // A control received the focus; the base does nothing.
    virtual int TakeSelected() { return TakeGoOn; }
    // Every control event after its take operation; the base does nothing.
    virtual int TakeFieldEvent() { return TakeGoOn; }

    // ---- Saving ------------------------------------------------------------------------------

    // OK during an insert: inserts the record, then closes, asks for another record (message
    // 3) or stays for the next one by InsertAction. A failed insert keeps the form open.
    virtual int SaveOnInsert();
    // OK during a change: rewrites the record with its relations when it changed; a failure
    // asks to retry (message 37) or keeps the form open.
    virtual int SaveOnChange();
    // OK during a delete: deletes the record with its relations.
    virtual int SaveOnDelete();
    // Save during an insert: inserts and turns the request into a change; the form stays.
    virtual int SaveAndStayOnInsert();
    // Save during a change: rewrites the record; the form stays.
    virtual int SaveAndStayOnChange();

    // ---- Registration ------------------------------------------------------------------------

    // A component takes events after the procedure; register before the window opens.
    void AddItem(WindowComponent& component);
    // A button that ends the procedure with a fixed response.
    void AddButton(int control, int response);
    // A button that shows the window's help page.
    void AddHelpButton(int control);
    // Another file whose buffer the form keeps and puts back (a buffer copy taken in
    // PrimeUpdate).
    void AddUpdateFile(FileManager& file);
    // A ditto control: its bound value is remembered at every save and restored by HistoryKey.
    void AddHistoryField(int control);
    void SetFormNavigation(FormNavigation* navigation) { FormVCR = navigation; }
    void SetToolbar(ToolbarHandler* toolbar) { Toolbar = toolbar; }

    // Opens the procedure's window from `desc` (SetAlerts first). The window belongs to the
    // manager and closes at the latest in Kill.
    void OpenWindow(win::WindowDesc desc);
    // The procedure's window; only valid once OpenWindow was called.
    win::Window& W() const { return *Window_; }
    bool HasWindow() const { return Window_ != nullptr; }

    // ---- Members -----------------------------------------------------------------------------

    bool AutoRefresh = true;
    bool AutoToolbar = true;
    int CancelAction = 3; // bit 1: offer to save; bit 2 (with bit 1): ask first; 0: nothing
    int ChangeAction = 2; // 2: close after a successful change; 1: stay
    bool Dead = false;
    int DeleteAction = 2; // 2: delete with confirmation; 4: without; other: cannot delete
    bool BatchProcessing = false;
    ErrorManager* Errors = nullptr;
    bool FilesOpened = false;
    int FirstField = 0;
    bool ForcedReset = false;
    int HistoryKey = 0;
    int Inited = 0;       // bit 1: window opened; bit 2: first resize seen
    int InsertAction = 2; // 2 close; 3 stay for the next; 4 ask (message 3); 0 cannot insert
    std::int64_t LastInsertedPosition = 0;
    int OkControl = 0;
    int SaveControl = 0;
    bool DisableCancelButton = false;
    int OriginalRequest = NoRequest;
    bool RecordSaved = false; // a Save wrote the record during this run
    int BeforeSaveRequest = NoRequest;
    RelationManager* Primary = nullptr;
    int Request = NoRequest;
    bool ResetOnGainFocus = false;
    int Response = NoResponse;
    int Saved = 0; // buffer copy of the primary record as loaded into the form
    FormNavigation* FormVCR = nullptr;
    ToolbarHandler* Toolbar = nullptr;

protected:
    // The current event's code and control.
    int Event() const;
    int Field() const;
    // The primary record differs from the copy Saved.
    bool RecordChanged() const;
    // Enables the cancel buttons while the record is unsaved (with DisableCancelButton).
    void UpdateCancelButtons();
    // Focuses FirstField and redisplays.
    void Refocus();

private:
    struct Button {
        int Control;
        int Response;
    };
    struct UpdateFile {
        FileManager* File;
        int Copy;
    };
    struct HistoryField {
        int Control;
        QString Value;
        bool Remembered = false;
    };
    enum class WriteResult { Written, Unchanged, Stay, Close };

    // Rewrites a changed primary record, asking to retry on failure (message 37).
    WriteResult WriteChange();
    // After an insert: keep the new record's position, put the form back to its primed
    // state and number the next record.
    int StayForNextInsert();
    // Batch mode: the form navigation loads the next record, which the form then shows as
    // loaded (a new copy Saved).
    void TakeNextRecord();
    // Posts a close that asks nothing (the user has already decided).
    void CloseWithoutQuestions();
    void RememberHistory();
    void TakeNewCopy();

    int Primed_ = 0; // buffer copy of an insert's primed record (the next insert starts there)
    bool SetUp_ = false;
    bool CloseQuietly_ = false;
    std::vector<WindowComponent*> Components_;
    std::vector<Button> Buttons_;
    std::vector<int> HelpButtons_;
    std::vector<UpdateFile> Files_;
    std::vector<HistoryField> History_;
    std::unique_ptr<win::Window> Window_;
};

// Runs `procedure` with `request` in the calling thread's request variable; returns its
// response.
int RunWithRequest(WindowManager& procedure, int request);

} // namespace tvx::ui
