/*
 * Turns a numbered message into the text shown and a result level, with one manager per thread.
 * Packed message groups are appended to Errors_, where a later entry of an id hides earlier ones.
 * The context setters and CaptureErrors hold the values that SubstitutedText puts in place of the
 * %-placeholders. TakeError finds the newest entry, Prepare remembers it for the history, and the
 * entry's fatality chooses a Take method; those that show something go through ShowMessage, which
 * logs, records history and reaches MessageBox. Hooks copied from the process-wide defaults at
 * construction replace the message box, history window, halt and runtime-error reading.
 */
#include "data/ErrorManager.h"

#include "runtime/files/Errors.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tvx {

namespace {

// Function-local statics are created on first use, so the default hooks exist before any manager
// copies them. The mutex guards each read and write of that store.
std::mutex& defaultHooksMutex()
{
    static std::mutex m;
    return m;
}

ErrorHooks& defaultHooksStore()
{
    static ErrorHooks hooks;
    return hooks;
}

// Strips trailing spaces only, not tabs: "ABC  " gives "ABC", and an all-blank string gives an
// empty one.
QString trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Cuts `s` to at most `max` UTF-16 units without splitting a surrogate pair.
QString cutTo(const QString& s, int max)
{
    if (s.size() <= max)
        return s;
    qsizetype n = max;
    // Example: max 5 with a high surrogate at index 4 returns 4 units, dropping the half pair
    // instead of keeping it.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

RuntimeErrors readRuntimeErrors()
{
    RuntimeErrors e;
    e.Code = fileerrors::code();
    e.Text = fileerrors::text();
    // The driver's code is turned into text here, so both codes are trimmed and substituted as
    // strings later.
    e.FileCode = QString::number(fileerrors::driverCode());
    e.FileText = fileerrors::driverText();
    return e;
}

// Nobody is asked: the line goes to standard error and the default button is returned. An
// unattended question therefore takes its default answer, which in TakeQuestion is yes.
int defaultMessageBox(const QString& caption, const QString& text, int defaultButton)
{
    const QByteArray line = (caption + QStringLiteral(": ") + text).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    return defaultButton;
}

[[noreturn]] void defaultHalt(int exitCode, const QString& message)
{
    if (!message.isEmpty())
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    // std::_Exit does not flush C streams, so standard error and every other stream are flushed
    // here first.
    std::fflush(nullptr);
    // Other procedure threads may still run: end at once instead of running static
    // destructors under their feet. Record files stay consistent through their journals.
    std::_Exit(exitCode);
}

// The placeholders in the order they are looked for. "%File" comes before "%FileError" and
// "%FileErrorCode", so those two are never reached in a text: texts use "%File" alone.
enum Placeholder {
    PhFile,
    PhKey,
    PhErrorCode,
    PhErrorText,
    PhError,
    PhFileErrorCode,
    PhFileError,
    PhMessage,
    PhField,
    PhProcedure,
    PhCategory,
    PhPrevious,
    PhCount
};

// The index equals the Placeholder value, and the first prefix match in this order wins.
// "%ErrorCode" and "%ErrorText" are listed before "%Error", so they are matched whole instead of
// as "%Error" followed by literal text.
constexpr QLatin1StringView kPlaceholders[PhCount] = {
    QLatin1StringView("%File"),      QLatin1StringView("%Key"),
    QLatin1StringView("%ErrorCode"), QLatin1StringView("%ErrorText"),
    QLatin1StringView("%Error"),     QLatin1StringView("%FileErrorCode"),
    QLatin1StringView("%FileError"), QLatin1StringView("%Message"),
    QLatin1StringView("%Field"),     QLatin1StringView("%Procedure"),
    QLatin1StringView("%Category"),  QLatin1StringView("%Previous"),
};

} // namespace

// ---- Set-up and hooks ---------------------------------------------------------------------------

ErrorManager::ErrorManager(ErrorLog* log) : hooks_(DefaultHooks())
{
    // The built-in log is created before Setup, which falls back to it when `log` is null.
    StdErrorLog_ = std::make_unique<StdErrorLog>();
    Setup(log);
}

ErrorManager::~ErrorManager()
{
    // The qualified call runs this class's Teardown.
    ErrorManager::Teardown();
}

ErrorManager& ErrorManager::ForThread()
{
    // Each thread gets its own manager, destroyed when that thread ends.
    thread_local std::unique_ptr<ErrorManager> manager;
    if (!manager)
        manager = std::make_unique<ErrorManager>();
    return *manager;
}

void ErrorManager::SetDefaultHooks(ErrorHooks hooks)
{
    std::lock_guard lock(defaultHooksMutex());
    defaultHooksStore() = std::move(hooks);
}

ErrorHooks ErrorManager::DefaultHooks()
{
    std::lock_guard lock(defaultHooksMutex());
    // A copy is returned under the lock. Managers copy the defaults only when constructed, so a
    // later SetDefaultHooks leaves existing managers unchanged.
    return defaultHooksStore();
}

void ErrorManager::Teardown()
{
    Errors_.clear();
    History_.clear();
    ProcNames_.clear();
}

void ErrorManager::Setup(ErrorLog* log)
{
    ErrorLog_ = log ? log : StdErrorLog_.get();
    Errors_.clear();
    History_.clear();
    ProcNames_.clear();
    // The built-in group must unpack. Q_ASSERT checks this only in debug builds, and Q_UNUSED
    // keeps release builds from warning about the unused flag.
    const bool added = AddMessages(BuiltInMessages());
    Q_ASSERT(added);
    Q_UNUSED(added);
}

bool ErrorManager::AddMessages(const QByteArray& group)
{
    // A malformed group adds nothing, so the table keeps its previous entries.
    std::optional<std::vector<MessageEntry>> entries = UnpackMessages(group);
    if (!entries)
        return false;
    Errors_.insert(Errors_.end(), std::make_move_iterator(entries->begin()),
                   std::make_move_iterator(entries->end()));
    return true;
}

// ---- Context ------------------------------------------------------------------------------------

void ErrorManager::CaptureErrors()
{
    CaptureErrors(hooks_.runtimeErrors ? hooks_.runtimeErrors() : readRuntimeErrors());
}

void ErrorManager::CaptureErrors(const RuntimeErrors& state)
{
    SaveErrorCode_ = state.Code;
    SaveError_ = trimmedRight(state.Text);
    SaveFileErrorCode_ = trimmedRight(state.FileCode);
    SaveFileError_ = trimmedRight(state.FileText);
}

// ---- Lookup and substitution --------------------------------------------------------------------

std::optional<std::size_t> ErrorManager::FindEntry(int id) const
{
    // Searching backwards makes the newest entry of an id win. Testing `i-- > 0` stops at index 0
    // without wrapping the unsigned index, and an empty table gives nullopt.
    for (std::size_t i = Errors_.size(); i-- > 0;) {
        if (Errors_[i].Id == id)
            return i;
    }
    return std::nullopt;
}

QString ErrorManager::SubstitutedText(int id) const
{
    const std::optional<std::size_t> entry = FindEntry(id);
    return entry ? SubstitutedText(*entry) : QString();
}

QString ErrorManager::SubstitutedText(std::size_t entry) const
{
    const MessageEntry& e = Errors_.at(entry);
    // The stored text is cut before substitution, and the result is cut again at the end.
    const QString text = cutTo(e.Message, MaxTextLength);

    // Codes 90 and 100 show the driver's text and code, for example "Locked (32)"; every other
    // code shows the runtime's text and code.
    const bool driverError = SaveErrorCode_ == 90 || SaveErrorCode_ == 100;
    const QString errorText =
        driverError ? SaveFileError_ + QStringLiteral(" (") + SaveFileErrorCode_ + QLatin1Char(')')
                    : SaveError_ + QStringLiteral(" (") + QString::number(SaveErrorCode_) +
                          QLatin1Char(')');
    // Evaluated only when "%Previous" appears. It gives the message of the nearest earlier entry
    // with the same id, which is the text this entry overrides, or empty when there is none.
    const auto previous = [&] {
        for (std::size_t i = entry; i-- > 0;) {
            if (Errors_[i].Id == e.Id)
                return Errors_[i].Message;
        }
        return QString();
    };
    const auto value = [&](int ph) -> QString {
        switch (ph) {
        case PhFile:
            return FileName_;
        case PhKey:
            return KeyName_;
        case PhErrorCode:
            return QString::number(SaveErrorCode_);
        case PhErrorText:
            return errorText;
        case PhError:
            return SaveError_;
        case PhFileErrorCode:
            return SaveFileErrorCode_;
        case PhFileError:
            return SaveFileError_;
        case PhMessage:
            return MessageText_;
        case PhField:
            return FieldName_;
        case PhProcedure:
            return CurrentProcedureName();
        case PhCategory:
            return e.Category;
        case PhPrevious:
            return previous();
        }
        return QString();
    };

    // One pass over the message text: at each "%" the placeholders are tried in their fixed
    // order, and an inserted value is never scanned again. A file name, a field value or a
    // driver text that happens to contain "%Key" or "%Message" therefore shows as it is, and a
    // value containing its own placeholder cannot make the substitution run forever.
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        if (view[i] == QLatin1Char('%')) {
            int found = -1;
            for (int ph = 0; ph < PhCount && found < 0; ++ph) {
                const QLatin1StringView name = kPlaceholders[ph];
                // Comparison ignores case. Near the end of the text, mid yields a shorter view, so
                // a name running past the end never matches.
                if (view.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0)
                    found = ph;
            }
            if (found >= 0) {
                const QLatin1StringView name = kPlaceholders[found];
                const QString v = value(found);
                // A value equal to its own placeholder leaves the text as written.
                if (v.compare(name, Qt::CaseInsensitive) == 0)
                    out += view.mid(i, name.size());
                else
                    out += v;
                i += name.size();
                // Stops reading once the output exceeds the limit; cutTo then trims the overshoot.
                if (out.size() > MaxTextLength)
                    break;
                continue;
            }
        }
        // A "%" that starts no placeholder is copied as written.
        out += view[i];
        ++i;
    }
    return cutTo(out, MaxTextLength);
}

bool ErrorManager::SetCategory(int id, const QString& category)
{
    const std::optional<std::size_t> entry = FindEntry(id);
    if (!entry)
        return false;
    Errors_[*entry].Category = category;
    return true;
}

// ---- Taking messages ----------------------------------------------------------------------------

void ErrorManager::Prepare(std::size_t entry)
{
    const MessageEntry& e = Errors_.at(entry);
    // The text is left empty here; ShowMessage fills it only when history is kept.
    Prepared_ = HistoryEntry{QString(), e.Id, e.Category.isEmpty() ? DefaultCategory : e.Category};
    PreparedLevel_ = e.Fatality;
}

int ErrorManager::TakeError(int id)
{
    const std::optional<std::size_t> entry = FindEntry(id);
    if (!entry) {
        // Only a warning is written; nothing is shown to the user.
        qWarning("ErrorManager: message %d is not in the message table", id);
        return LevelInternal;
    }
    Prepare(*entry);
    // LevelQuestion and LevelDeclined entries both ask yes/no.
    switch (Errors_[*entry].Fatality) {
    case LevelOk:
        return TakeOk(*entry);
    case LevelQuestion:
    case LevelDeclined:
        return TakeQuestion(*entry);
    case LevelInternal:
        return TakeInternal(*entry);
    case LevelStop:
        return TakeFatal(*entry);
    case LevelReported:
        TakeNotice(*entry);
        return LevelReported;
    default:
        return TakeOther(*entry);
    }
}

int ErrorManager::ReportError(int id)
{
    CaptureErrors();
    return TakeError(id);
}

int ErrorManager::AskMessage(int id, int buttons, int defaultButton)
{
    const std::optional<std::size_t> entry = FindEntry(id);
    if (!entry) {
        qWarning("ErrorManager: message %d is not in the message table", id);
        return 0;
    }
    // Silent is checked before Prepare, so a silent question leaves the prepared entry and the
    // history untouched.
    if (Silent)
        return defaultButton;
    Prepare(*entry);
    return ShowMessage(SubstitutedText(*entry), Errors_[*entry].Title, IconExclamation, buttons,
                       defaultButton);
}

int ErrorManager::TakeOk(std::size_t)
{
    return LevelOk;
}

int ErrorManager::TakeQuestion(std::size_t entry)
{
    const int pressed = ShowMessage(SubstitutedText(entry), Errors_.at(entry).Title,
                                    IconExclamation, ButtonYes | ButtonNo, ButtonYes);
    // Anything but yes, including 0 for a closed box, becomes LevelDeclined.
    return pressed == ButtonYes ? LevelOk : LevelDeclined;
}

int ErrorManager::TakeNotice(std::size_t entry)
{
    ShowMessage(SubstitutedText(entry), Errors_.at(entry).Title, IconInformation, ButtonOk,
                ButtonOk);
    return LevelReported;
}

int ErrorManager::TakeFatal(std::size_t entry)
{
    const QString title = Errors_.at(entry).Title;
    ShowMessage(SubstitutedText(entry) + FatalSuffix, title, IconInformation, ButtonOk, ButtonOk);
    // Halt returns only when a halt hook returns; the caller then gets LevelStop.
    return Halt(FatalExitCode, title);
}

int ErrorManager::TakeInternal(std::size_t entry)
{
    // Unknown levels come here through TakeOther, so overriding this changes both paths.
    return TakeFatal(entry);
}

int ErrorManager::TakeOther(std::size_t entry)
{
    return TakeInternal(entry);
}

int ErrorManager::Halt(int exitCode, const QString& message)
{
    if (hooks_.halt)
        hooks_.halt(exitCode, message);
    else
        defaultHalt(exitCode, message);
    return LevelStop;
}

// ---- Showing ------------------------------------------------------------------------------------

int ErrorManager::ShowMessage(const QString& text, const QString& caption, const QString& icon,
                              int buttons, int defaultButton)
{
    // Logging and history come before the Silent check, so silent messages are still logged and
    // recorded.
    if (LogErrors)
        WriteLog(text);
    if (HistoryThreshold > 0) {
        // History keeps at most 1023 UTF-16 units of each text.
        Prepared_.Text = cutTo(text, 1023);
        AddHistory();
    }
    if (Silent)
        return defaultButton;
    if (HistoryThreshold > 0) {
        // While history is kept, no message box is shown. Only messages of HistoryViewLevel open
        // the history window; the others are only recorded.
        if (PreparedLevel_ != HistoryViewLevel)
            return defaultButton; // only recorded
        const int pressed = ViewHistory();
        if (HistoryResetOnView)
            History_.clear();
        return pressed;
    }
    return MessageBox(text, caption, icon, buttons, defaultButton);
}

int ErrorManager::MessageBox(const QString& text, const QString& caption, const QString& icon,
                             int buttons, int defaultButton)
{
    if (hooks_.messageBox)
        return hooks_.messageBox(caption, text, icon, buttons, defaultButton);
    return defaultMessageBox(caption, text, defaultButton);
}

void ErrorManager::WriteLog(const QString& text)
{
    // A failing log is ignored: the message itself must still reach the user.
    if (!ErrorLog_ || !ErrorLog_->Open())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Format: day.month.year@hour:minutes:seconds, with no leading zeros on day, month and hour,
    // then " --> " and the text.
    ErrorLog_->Write(now.toString(QStringLiteral("d.M.yyyy")) + QLatin1Char('@') +
                     now.toString(QStringLiteral("H:mm:ss")) + QStringLiteral(" --> ") + text);
    ErrorLog_->Close();
}

void ErrorManager::AddHistory()
{
    if (HistoryThreshold <= 0)
        return;
    // Keeps HistoryThreshold-1 old entries so that the push leaves exactly HistoryThreshold. With
    // a threshold of 3 and 5 stored, the oldest 3 are erased, 2 remain, and the push makes 3.
    const auto keep = static_cast<std::size_t>(HistoryThreshold - 1);
    if (History_.size() > keep)
        History_.erase(History_.begin(),
                       History_.begin() + static_cast<std::ptrdiff_t>(History_.size() - keep));
    History_.push_back(Prepared_);
}

int ErrorManager::ViewHistory()
{
    return ShowHistory(QStringLiteral("Historie chyb"), ButtonOk | ButtonHelp, ButtonOk);
}

int ErrorManager::ShowHistory(const QString& caption, int buttons, int defaultButton)
{
    if (hooks_.history)
        return hooks_.history(caption, History_, buttons, defaultButton);
    // Without a hook, nothing is shown and the default button is returned.
    return defaultButton;
}

// ---- Procedure names ----------------------------------------------------------------------------

void ErrorManager::PushProcedureName(const QString& name)
{
    // Names are tagged with the pushing thread; Pop and Current match only the calling thread's
    // entries.
    ProcNames_.emplace_back(std::this_thread::get_id(), trimmedRight(name));
}

void ErrorManager::PopProcedureName()
{
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = ProcNames_.rbegin(); it != ProcNames_.rend(); ++it) {
        if (it->first == self) {
            // `std::next(it).base()` is the forward iterator to the same element the reverse
            // iterator points at.
            ProcNames_.erase(std::next(it).base());
            return;
        }
    }
}

QString ErrorManager::CurrentProcedureName() const
{
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = ProcNames_.rbegin(); it != ProcNames_.rend(); ++it) {
        if (it->first == self)
            return it->second;
    }
    return QString();
}

} // namespace tvx
