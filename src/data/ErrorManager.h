#pragma once
// The error manager: turns a numbered message into what the user sees and into a result level.
//
// The file, relation, view, browse and window managers never show error texts themselves. They
// set the context a message refers to (file, key, field, free text, the runtime's error codes)
// and take a message by id; the error manager fills the placeholders, shows the message with the
// buttons and icon its level demands and returns the level, or the user's answer as a level.
//
// One error manager per thread (ErrorManager::ForThread); nothing in it is shared between
// threads except the process-wide default hooks.

#include "data/ErrorManagerLog.h"
#include "data/MessageTable.h"
#include "runtime/window/Buttons.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tvx {

// Result levels of the data-access layer. File, relation and view managers return the same
// values from their operations. Values are stored in message groups: do not renumber.
enum Level : int {
    LevelOk = 0,       // done
    LevelQuestion = 1, // a yes/no question (message level); validation failed (file manager)
    LevelInternal = 2, // misuse by the program; taken as fatal
    LevelStop = 3,     // fatal: the program ends after the message
    LevelDeclined = 4, // the user answered "No" or closed the question
    LevelReported = 5, // failed; the failure has been shown, the caller continues
};

// The standard system icons the error manager uses; the window runtime maps the names.
inline const QString IconExclamation = QStringLiteral("ICON:Exclamation");
inline const QString IconInformation = QStringLiteral("ICON:Information");

// The exit status of a program that a fatal message ended: not 0, so that whoever started it
// (a script, a service manager, the repair tool's caller) sees that it failed.
inline constexpr int FatalExitCode = 6;

// Appended to the text of a fatal message (two leading blanks are part of it).
inline const QString FatalSuffix = QStringLiteral("  Stiskněte OK pro ukončení programu");

// The runtime's error state after a record-file operation.
struct RuntimeErrors {
    long Code = 0;    // runtime error code (0 = none)
    QString Text;     // runtime error text
    QString FileCode; // driver's own code, as text (code 90)
    QString FileText; // driver's own text
};

// One entry of the recent-messages history.
struct HistoryEntry {
    QString Text;
    int Id = 0;
    QString Category;
};

// The ways out of the error manager. Empty functions fall back to the defaults noted.
struct ErrorHooks {
    // Shows a message box; "|" in `text` starts a new line. Returns the button bit pressed, 0
    // when closed. Default: writes "caption: text" to standard error and returns the default
    // button.
    std::function<int(const QString& caption, const QString& text, const QString& icon, int buttons,
                      int defaultButton)>
        messageBox;
    // Shows the history window. Returns the button pressed. Default: the default button.
    std::function<int(const QString& caption, const std::vector<HistoryEntry>& history, int buttons,
                      int defaultButton)>
        history;
    // Ends the program with `exitCode`; `message` is the title of the fatal message. Default:
    // flushes standard streams and ends the process at once. When a hook returns, the fatal
    // take returns LevelStop to its caller.
    std::function<void(int exitCode, const QString& message)> halt;
    // Reads the calling thread's runtime error state. Default: the record-file runtime's.
    std::function<RuntimeErrors()> runtimeErrors;
};

class ErrorManager {
public:
    // Creates the queues and adds the built-in messages. `log` replaces the built-in log writer
    // (the manager does not take ownership; it must outlive the manager).
    explicit ErrorManager(ErrorLog* log = nullptr);
    virtual ~ErrorManager();

    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;

    // The calling thread's error manager, created on first use and destroyed with the thread.
    static ErrorManager& ForThread();

    // Process-wide hooks copied into every manager created afterwards. Set them at start-up,
    // before procedure threads run; thread-safe.
    static void SetDefaultHooks(ErrorHooks hooks);
    static ErrorHooks DefaultHooks();
    // This manager's hooks (tests answer message boxes through them).
    void SetHooks(ErrorHooks hooks) { hooks_ = std::move(hooks); }
    ErrorHooks& Hooks() { return hooks_; }

    // ---- Overridable operations --------------------------------------------------------------

    // Empties the queues. Called by the destructor; safe to call twice.
    virtual void Teardown();
    // Appends a packed message group (see MessageTable.h) in stored order with an empty
    // category; later entries override earlier ones of the same id. Returns false and adds
    // nothing when the block is malformed.
    virtual bool AddMessages(const QByteArray& group);
    // Appends the entry prepared by the last message shown, dropping the oldest entries so that
    // at most HistoryThreshold remain.
    virtual void AddHistory();
    // Opens the history window; returns the button pressed.
    virtual int ShowHistory(const QString& caption, int buttons, int defaultButton);
    // Logs, records history and shows a message; returns the button pressed (the default button
    // when nothing is shown).
    virtual int ShowMessage(const QString& text, const QString& caption, const QString& icon,
                            int buttons, int defaultButton);
    // Shows a standard message box; returns the button pressed.
    virtual int MessageBox(const QString& text, const QString& caption, const QString& icon,
                           int buttons, int defaultButton);
    // Creates the queues and adds the built-in group. Called by the constructor (so an
    // override runs only when called again explicitly).
    virtual void Setup(ErrorLog* log);
    // Takes the message at `entry` (an index into Errors()) by its level; each returns the level
    // the caller gets.
    virtual int TakeOk(std::size_t entry);       // shows nothing → LevelOk
    virtual int TakeFatal(std::size_t entry);    // shows, then ends the program → LevelStop
    virtual int TakeNotice(std::size_t entry);   // shows with "O&k" → LevelReported
    virtual int TakeOther(std::size_t entry);    // unknown level: taken as internal
    virtual int TakeInternal(std::size_t entry); // taken as fatal
    virtual int TakeQuestion(std::size_t entry); // yes → LevelOk, anything else → LevelDeclined
    // Opens the history window titled "Historie chyb" with the OK and help buttons.
    virtual int ViewHistory();

    // ---- Context of the next message ---------------------------------------------------------

    // Stores the runtime's current error code and text and the driver's code and text, trailing
    // blanks removed. Call right after the failing operation, before any other file operation.
    void CaptureErrors();
    // The same with a given state (for callers that keep the state of an earlier operation).
    void CaptureErrors(const RuntimeErrors& state);
    void SetFile(const QString& name) { FileName_ = name; }
    void SetKey(const QString& name) { KeyName_ = name; }
    void SetField(const QString& name) { FieldName_ = name; }
    void SetMessageText(const QString& text) { MessageText_ = text; }

    // ---- Taking messages ---------------------------------------------------------------------

    // Takes message `id` (newest entry first) by its level and returns the resulting level.
    // An id missing from the table is a programming error: nothing is shown, a warning is
    // written and LevelInternal is returned (never LevelOk).
    int TakeError(int id);
    // CaptureErrors, then TakeError.
    int ReportError(int id);
    // Shows message `id` with the exclamation icon and the given button set and default button;
    // returns the button bit pressed. With Silent, returns the default button and shows nothing.
    // An unknown id shows nothing and returns 0 (no button), after a warning.
    int AskMessage(int id, int buttons, int defaultButton);
    // The text of message `id` with its placeholders filled; empty for an unknown id.
    QString SubstitutedText(int id) const;
    // Sets the category of message `id` (its newest entry); false for an unknown id.
    bool SetCategory(int id, const QString& category);

    // ---- Procedure names ---------------------------------------------------------------------

    // Pushes the name (trailing blanks removed) for the calling thread.
    void PushProcedureName(const QString& name);
    // Removes the calling thread's newest name; does nothing when it has none.
    void PopProcedureName();
    // The calling thread's newest name; empty when none.
    QString CurrentProcedureName() const;

    // ---- State -------------------------------------------------------------------------------

    const std::vector<MessageEntry>& Errors() const { return Errors_; }
    const std::vector<HistoryEntry>& History() const { return History_; }
    const QString& FileName() const { return FileName_; }
    const QString& KeyName() const { return KeyName_; }
    const QString& FieldName() const { return FieldName_; }
    const QString& MessageText() const { return MessageText_; }
    long SaveErrorCode() const { return SaveErrorCode_; }
    const QString& SaveError() const { return SaveError_; }
    const QString& SaveFileErrorCode() const { return SaveFileErrorCode_; }
    const QString& SaveFileError() const { return SaveFileError_; }

    // Settings. In this program they keep their defaults: every message is shown in a box,
    // nothing is logged and no history is kept.
    QString DefaultCategory = QStringLiteral("General"); // history category of uncategorised
    bool Silent = false;              // show nothing; questions answer with their default button
    bool LogErrors = false;           // append every shown message to the log
    int HistoryThreshold = 0;         // 0 = no history, else the number of entries kept
    int HistoryViewLevel = LevelStop; // messages of this level open the history window
    bool HistoryResetOnView = false;  // empty the history after it was viewed

    // Longest message text, before and after substitution.
    static constexpr int MaxTextLength = 2000;

protected:
    // Index of the newest entry with `id`, or nullopt.
    std::optional<std::size_t> FindEntry(int id) const;
    // The text of the entry at `entry` with its placeholders filled and cut to MaxTextLength.
    QString SubstitutedText(std::size_t entry) const;
    // Remembers the entry about to be shown, for the log and the history.
    void Prepare(std::size_t entry);

private:
    void WriteLog(const QString& text);
    int Halt(int exitCode, const QString& message);

    ErrorHooks hooks_;
    std::unique_ptr<StdErrorLog> StdErrorLog_;
    ErrorLog* ErrorLog_ = nullptr;
    std::vector<MessageEntry> Errors_;
    std::vector<HistoryEntry> History_;
    std::vector<std::pair<std::thread::id, QString>> ProcNames_;
    QString FieldName_;
    QString FileName_;
    QString KeyName_;
    QString MessageText_;
    QString SaveError_;
    long SaveErrorCode_ = 0;
    QString SaveFileError_;
    QString SaveFileErrorCode_;
    HistoryEntry Prepared_;
    int PreparedLevel_ = -1;
};

} // namespace tvx
