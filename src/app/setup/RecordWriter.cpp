/*
 * Implements the writer through the thread's file managers. The constructor replaces the thread's
 * error hooks so that questions are declined and halts do nothing; the destructor closes the files
 * and restores the saved hooks. use() opens a file on its first use and records it in Opened_,
 * which closeFiles() walks. add(), create() and together() all stop at once when Failure_ is
 * already set, and fail() keeps only the first message, so a long generator runs through and
 * reports a single cause.
 */
#include "app/setup/RecordWriter.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Transaction.h"
#include "runtime/values/Cp1250.h"
#include "runtime/window/Buttons.h"

namespace tvx::setup {
namespace {

// Characters a text field holds: a CSTRING keeps one byte for its terminating zero.
qsizetype textRoom(const FieldDecl& f)
{
    // For example, a CSTRING of size 31 holds 30 characters; other text types may use all of their
    // size.
    return f.type == FieldType::CString ? f.size - 1 : f.size;
}

} // namespace

// A copy of the thread's current hooks, so the destructor restores exactly them.
RecordWriter::RecordWriter() : SavedHooks_(ErrorManager::ForThread().Hooks())
{
    ErrorHooks hooks = SavedHooks_;
    // Questions are declined (a numbering that failed three times is not retried for ever)
    // and nothing ends the program: the failure is reported by the writer's caller.
    hooks.messageBox = [](const QString&, const QString&, const QString&, int buttons,
                          int defaultButton) {
        // Answers No whenever No is offered, otherwise the default button, so no question waits
        // for a person.
        return (buttons & ButtonNo) != 0 ? int(ButtonNo) : defaultButton;
    };
    hooks.halt = [](int, const QString&) {};
    ErrorManager::ForThread().SetHooks(hooks);
}

RecordWriter::~RecordWriter()
{
    // After an earlier closeFiles() Opened_ is empty, so only dict::closeThreadFiles() runs again.
    closeFiles();
    ErrorManager::ForThread().SetHooks(SavedHooks_);
}

void RecordWriter::closeFiles()
{
    for (const dict::FileId id : Opened_)
        fileManager(id).Close();
    Opened_.clear();
    dict::closeThreadFiles();
}

void RecordWriter::fail(dict::FileId id, const QString& what)
{
    // The first failure wins and names the file by its current disk name.
    if (Failure_.isEmpty())
        Failure_ = QStringLiteral("Zápis do souboru %1 se nezdařil: %2")
                       .arg(QString::fromStdString(dict::currentDiskName(id)), what);
}

void RecordWriter::fail(const QString& what)
{
    if (Failure_.isEmpty())
        Failure_ = what;
}

long long RecordWriter::numberOf(dict::FileId id) const
{
    const FileDecl& d = dict::decl(id);
    // The first key with autoNumber decides; its last component is the numbered field, read from
    // the record buffer after the insert. A file with no such key gives 0.
    for (const KeyDecl& k : d.keys) {
        if (k.autoNumber) {
            const FieldDecl& f = d.fields[std::size_t(k.components.back().field)];
            return dict::FieldRef(f, fileManager(id).Buffer()).toDecimal().toLongLong();
        }
    }
    return 0;
}

bool RecordWriter::create(dict::FileId id)
{
    if (!ok())
        return false;
    // A nonzero result from installFile becomes the failure, with the file error's code and text.
    if (dict::installFile(id) != 0)
        fail(id, QStringLiteral("soubor nelze vytvořit (chyba č. %1: %2).")
                     .arg(fileerrors::code())
                     .arg(fileerrors::text()));
    return ok();
}

bool RecordWriter::use(dict::FileId id)
{
    FileManager& f = fileManager(id);
    // The file is opened once per writer, but EnsureUsable runs on every call.
    if (!Opened_.contains(id)) {
        if (f.Open() != LevelOk) {
            fail(id, QStringLiteral("soubor nelze otevřít."));
            return false;
        }
        Opened_.insert(id);
    }
    if (f.EnsureUsable(2) != LevelOk) {
        fail(id, QStringLiteral("soubor nelze otevřít (chyba č. %1: %2).")
                     .arg(fileerrors::code())
                     .arg(fileerrors::text()));
        return false;
    }
    return true;
}

void RecordWriter::together(std::initializer_list<dict::FileId> files,
                            const std::function<void()>& work)
{
    Transaction transaction;
    for (const dict::FileId id : files) {
        // Each file is opened through use() before it joins the transaction; an early return here
        // leaves the transaction never begun.
        if (!ok() || !use(id))
            return;
        if (transaction.add(&fileManager(id).File()) != 0) {
            fail(id, QStringLiteral("soubor nemůže být součástí transakce (chyba č. %1: %2).")
                         .arg(fileerrors::code())
                         .arg(fileerrors::text()));
            return;
        }
    }
    if (transaction.begin(10) != 0) {
        fail(QStringLiteral("Transakci nelze zahájit (chyba č. %1: %2).")
                 .arg(fileerrors::code())
                 .arg(fileerrors::text()));
        return;
    }
    // The add() calls in `work` record their own failures, so ok() is checked afterwards.
    work();
    if (!ok()) {
        (void)transaction.rollback();
        return;
    }
    if (transaction.commit() != 0)
        fail(QStringLiteral("Zápis transakce se nezdařil (chyba č. %1: %2).")
                 .arg(fileerrors::code())
                 .arg(fileerrors::text()));
}

long long RecordWriter::add(dict::FileId id, std::initializer_list<FieldValue> fields)
{
    if (!ok() || !use(id))
        return 0;
    FileManager& f = fileManager(id);
    // The record is cleared, then given its defaults, then `fields` overwrite them; fields that
    // are not named keep their defaults.
    f.File().clearRecord();
    f.PrimeFieldDefaults();
    const dict::Record record(f.Decl(), f.Buffer());
    for (const FieldValue& v : fields) {
        std::optional<dict::FieldRef> field = record.field(v.Name);
        // A text longer than its field would be cut, a character outside Windows-1250 replaced:
        // both refused here, so nothing is lost.
        const bool lossyText = !v.IsNumber && field && field->isText() &&
                               (v.Text.size() > textRoom(field->decl()) ||
                                cp1250::toUnicode(cp1250::fromUnicode(v.Text)) != v.Text);
        const dict::FieldStatus status =
            !field || lossyText
                ? dict::FieldStatus::DoesNotFit
                : (v.IsNumber ? field->setDecimal(v.Number) : field->setText(v.Text));
        // Any status other than Ok fails, including a missing field name and a value setDecimal or
        // setText rejects.
        if (status != dict::FieldStatus::Ok) {
            fail(id, QStringLiteral("hodnota „%1“ se nevejde do pole %2.")
                         .arg(v.IsNumber ? QString::fromStdString(v.Number.toString()) : v.Text,
                              QString::fromUtf8(v.Name)));
            return 0;
        }
    }
    // InsertQuiet applies the file's checks; the failure text is taken from the thread's error
    // manager, which the replaced hooks kept from showing anything.
    if (f.InsertQuiet() != LevelOk) {
        const ErrorManager& errors = ErrorManager::ForThread();
        fail(id, QStringLiteral("%1 (chyba č. %2: %3).")
                     .arg(errors.SubstitutedText(f.LastError))
                     .arg(errors.SaveErrorCode())
                     .arg(errors.SaveError()));
        return 0;
    }
    // Read after the insert, so it is the number the insert assigned.
    return numberOf(id);
}

} // namespace tvx::setup
