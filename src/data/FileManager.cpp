/*
 * Drives one RecordFile on behalf of the procedures of a thread. Setup and Init bind it to an
 * ErrorManager and to the thread's FileRegistry, and build key entries from the file declaration.
 * Open and Close count uses, and EnsureUsable records each procedure's use in the registry, saving
 * a caller's record so Close can put it back, and opens the file physically on first use. Reads,
 * inserts, updates and deletes map driver return codes to levels: errors are first noted with
 * NoteError, then reported through the ErrorManager or only returned by the quiet variants.
 * Auto-numbered keys are handled by adding a record with fresh numbers that Insert later rewrites
 * or DropNumberedRecord removes.
 */
#include "data/FileManager.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Errors.h"
#include "runtime/values/Cp1250.h"

#include <QDebug>
#include <cstring>
#include <limits>
#include <string>

namespace tvx {

namespace {

// A failed add of a numbered record is retried this many times before the user is asked.
constexpr int NumberingAttempts = 3;

// The physical open goes round at most this often (create, rebuild and read-only fallback each
// take one round); a driver that keeps answering the same way cannot keep us looping.
constexpr int OpenRounds = 4;

// String and CString are the only text types; case-insensitive keys upper-case just these.
bool isTextField(const FieldDecl& f)
{
    return f.type == FieldType::String || f.type == FieldType::CString;
}

// The highest value a numbered component can take, written into the buffer, so that a
// positioned read finds the last record of a group.
void setHighest(const FieldDecl& f, char* record)
{
    dict::FieldRef ref(f, record);
    switch (f.type) {
    case FieldType::Byte:
        (void)ref.setInt(std::numeric_limits<std::uint8_t>::max());
        break;
    case FieldType::Short:
        (void)ref.setInt(std::numeric_limits<std::int16_t>::max());
        break;
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        (void)ref.setInt(std::numeric_limits<std::int32_t>::max());
        break;
    case FieldType::Decimal: {
        // The digit count comes from the field size; for example, size 4 with 2 places gives 7
        // digits, parsed as "99999.99".
        const int digits = 2 * f.size - 1;
        std::string nines(static_cast<std::size_t>(digits - f.places), '9');
        if (f.places > 0)
            nines += '.' + std::string(static_cast<std::size_t>(f.places), '9');
        if (auto d = Decimal::parse(nines))
            (void)ref.setDecimal(*d);
        break;
    }
    case FieldType::String:
    case FieldType::CString:
        // Every byte of the text becomes 0xFF, the highest byte value.
        std::memset(record + f.offset, 0xFF, static_cast<std::size_t>(f.size));
        break;
    }
}

} // namespace

FileManager::~FileManager()
{
    // Teardown is guarded by CleanedUp, so an earlier explicit call makes this one a no-op.
    FileManager::Teardown();
}

// ---- Set-up --------------------------------------------------------------------------------

void FileManager::Setup(RecordFile& file, ErrorManager& errors)
{
    // A manager set up again drops its mapping to the previous file first, so the registry does
    // not keep pointing that file at it.
    if (Registry_ != nullptr && File_ != nullptr)
        Registry_->Unmap(File_, this);
    File_ = &file;
    Errors_ = &errors;
    Keys_.clear();
    Buffers_.clear();
    Saved_.clear();
    HasAutoInc = false;
    SkipHeldRecords = false;
    OpenMode = openmode::Shared;
    // A file the program must not make itself (users, company) is never created empty here.
    Create = file.declaration().creatable;
    // Sent to the driver as "Recover=" when an open is refused with AccessDenied.
    LockRecover = 10;
    PrimaryKey = 0;
    // With LazyOpen set, Open only counts the use; the first EnsureUsable opens the file
    // physically.
    LazyOpen = true;
    CleanedUp = false;
    FileNameValue = QString::fromStdString(file.declaration().label);
    Registry_ = &FileRegistry::ForThread();
    Registry_->Map(File_, this);
}

void FileManager::Init(RecordFile& file, ErrorManager& errors)
{
    Setup(file, errors);
    const auto& keys = file.declaration().keys;
    // Keys get an empty description, and an auto-numbered key numbers its last component: a
    // three-component key numbers the third, and the first two form the group.
    for (std::size_t k = 0; k < keys.size(); ++k)
        RegisterKey(static_cast<int>(k), {},
                    keys[k].autoNumber ? static_cast<int>(keys[k].components.size()) : 0);
}

void FileManager::Teardown()
{
    if (!CleanedUp && Registry_ != nullptr && File_ != nullptr) {
        // The uses recorded for the file end with its manager; a later instance at the same
        // address must not inherit them.
        if (Registry_->ManagerOf(File_) == this)
            Registry_->Forget(File_);
        Registry_->Unmap(File_, this);
    }
    CleanedUp = true;
}

void FileManager::RegisterKey(int key, const QString& description, int autoInc)
{
    const FileDecl& d = Decl();
    if (key < 0 || key >= static_cast<int>(d.keys.size())) {
        qWarning("FileManager::RegisterKey: %s has no key %d", d.label.c_str(), key);
        return;
    }
    const KeyDecl& k = d.keys[static_cast<std::size_t>(key)];
    KeyEntry e;
    e.Key = key;
    e.Description = description;
    e.Dups = !k.unique;
    e.NoCase = k.caseInsensitive;
    // AutoInc is a one-based component index; a value outside 1 to the component count turns
    // numbering off for the key.
    e.AutoInc = (autoInc > 0 && autoInc <= static_cast<int>(k.components.size())) ? autoInc : 0;
    for (const KeyComponent& c : k.components) {
        const FieldDecl& f = d.fields[static_cast<std::size_t>(c.field)];
        QString name = QString::fromStdString(d.prefix + ':' + f.name);
        if (e.NoCase && isTextField(f))
            name = QStringLiteral("UPPER(") + name + QLatin1Char(')');
        e.Fields.push_back({c.field, name, !c.descending});
    }
    if (e.AutoInc != 0)
        HasAutoInc = true;
    Keys_.push_back(std::move(e));
    // PrimaryKey is the one-based position in Keys_, not the declared key number, and stays 0 when
    // no registered key is primary.
    if (k.primary)
        PrimaryKey = static_cast<int>(Keys_.size());
}

// ---- Open and close ------------------------------------------------------------------------

int FileManager::Open()
{
    return OpenImpl(true);
}

int FileManager::OpenQuiet()
{
    return OpenImpl(false);
}

int FileManager::OpenImpl(bool report)
{
    FileStatus* entry = Registry_->Newest(File_);
    // When the newest registry entry belongs to the current procedure this is a nested open,
    // counted in NestedOpen so the matching Close only undoes the count.
    const bool nested = entry != nullptr && entry->Proc == Errors().CurrentProcedureName();
    if (nested)
        ++entry->NestedOpen;
    BindFieldNames();
    if (!LazyOpen && !File_->isOpen()) {
        if (const int level = PhysicalOpen(report); level != LevelOk) {
            // A failed open is not counted: the caller does not close it.
            if (nested)
                --entry->NestedOpen;
            return level;
        }
    }
    // Opened counts successful opens; Close closes the file physically when it falls back to zero.
    ++Opened;
    return LevelOk;
}

int FileManager::PhysicalOpen(bool report)
{
    if (DictFile)
        dict::threadFile(*DictFile); // brings a closed instance's per-year name up to date
    int mode = OpenMode;
    // Each round tries one open; create, rebuild and the read-only fallback continue the loop to
    // try again.
    for (int round = 0; round < OpenRounds; ++round) {
        int rc = File_->open(mode);
        // A refused open is retried once after the lock-recover setting is sent to the driver.
        if (rc == AccessDenied) {
            File_->send("Recover=" + std::to_string(LockRecover));
            rc = File_->open(mode);
        }
        switch (rc) {
        case NoError:
        case FileAlreadyOpen:
            Used = true;
            AtEOF = false;
            AutoIncDone = false;
            NumberedPosition_ = 0;
            return LevelOk;
        case FileNotFound:
            if (!Create) {
                NoteError(filemsg::OpenError);
                return LeaveWithNoted(report);
            }
            if (File_->create() != NoError) {
                NoteError(filemsg::CreateError);
                return LeaveWithNoted(report);
            }
            continue;
        // A quiet open stops here with the bad keys noted; only a reported open tells the user and
        // rebuilds them.
        case KeysMustBeRebuilt:
            NoteError(filemsg::BadKeys);
            if (!report)
                return LevelReported;
            ReportLast();
            if (File_->build() != NoError)
                return Report(filemsg::RebuildError);
            continue;
        case AccessDenied:
            // The low four bits hold the access mode and the high four the sharing; clearing the
            // low bits keeps the sharing.
            if ((mode & 0x0F) == openmode::ReadOnly) {
                NoteError(filemsg::OpenError);
                return LeaveWithNoted(report);
            }
            // Another station keeps writers out: go on read-only, with the same sharing.
            mode &= 0xF0;
            NoteError(filemsg::ReadOnlyFallback);
            if (report)
                ReportLast();
            continue;
        default:
            NoteError(filemsg::OpenError);
            return LeaveWithNoted(report);
        }
    }
    // All rounds were used without a successful open.
    NoteError(filemsg::OpenError);
    return LeaveWithNoted(report);
}

int FileManager::LeaveWithNoted(bool report)
{
    // A quiet caller gets LevelReported, a failure level, with the error noted but no message
    // shown.
    return report ? ReportLast() : LevelReported;
}

int FileManager::Close()
{
    InClose = true;
    // Close works on the newest entry of the current procedure: a nested open only drops its
    // count, otherwise any held caller state is put back and the entry removed.
    if (FileStatus* entry = Registry_->NewestOf(File_, Errors().CurrentProcedureName())) {
        if (entry->NestedOpen > 0) {
            --entry->NestedOpen;
        } else {
            if (entry->Hold != 0) {
                int hold = entry->Hold;
                // A form (usage 3) hands its edited buffer back to the caller; a plain user of
                // the file leaves the caller's record as it found it.
                RestoreFileState(hold, true, entry->UStat < 3);
            }
            Registry_->Remove(entry);
        }
    }
    // The Opened guard makes a Close beyond the number of Opens leave the file alone; Close always
    // returns LevelOk.
    if (Opened > 0 && --Opened == 0) {
        File_->close();
        Used = false;
    }
    InClose = false;
    return LevelOk;
}

int FileManager::EnsureUsable(int usage)
{
    InUseFile = true;
    // Usage 4 skips the registry bookkeeping; other usages add an entry for a new procedure or
    // raise UStat to the highest usage seen in the same one.
    if (usage != 4) {
        const QString proc = Errors().CurrentProcedureName();
        FileStatus* newest = Registry_->Newest(File_);
        if (newest == nullptr) {
            Registry_->Add(File_, proc, usage);
        } else if (newest->Proc != proc) {
            // A called procedure starts using its caller's file: keep the caller's state for
            // Close to put back.
            FileStatus& own = Registry_->Add(File_, proc, usage);
            // The caller's state is saved only once per entry, only for usages up to 2 and only
            // while the file is open.
            if (usage <= 2 && own.Hold == 0 && File_->isOpen())
                own.Hold = SaveFileState();
        } else if (usage > newest->UStat) {
            newest->UStat = usage;
        }
    }
    if (LazyOpen && !File_->isOpen()) {
        // A lazy open needs an earlier Open; without one the use is refused with a message.
        if (Opened < 1) {
            InUseFile = false;
            return Report(filemsg::NotOpened);
        }
        // The record built before the physical open is copied back afterwards, so priming before
        // first use is not lost.
        const std::vector<char> keep(Buffer(), Buffer() + File_->recordSize());
        const int level = PhysicalOpen(true);
        std::memcpy(Buffer(), keep.data(), keep.size());
        InUseFile = false;
        return level;
    }
    InUseFile = false;
    return LevelOk;
}

// ---- Reading -------------------------------------------------------------------------------

int FileManager::FetchByKey(int key)
{
    // Only the reported fetch clears the record on failure; the quiet one leaves the buffer as the
    // driver left it.
    const int level = FetchImpl(key);
    if (level != LevelOk)
        File_->clearRecord();
    return level;
}

int FileManager::FetchByKeyQuiet(int key)
{
    return FetchImpl(key);
}

int FileManager::FetchImpl(int key)
{
    // EnsureUsable has already reported its failure, so the caller only gets LevelStop.
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    // A failed get is neither noted nor reported here.
    return File_->get(key) == NoError ? LevelOk : LevelReported;
}

int FileManager::ReadNext()
{
    return ReadImpl(true, true);
}

int FileManager::ReadNextQuiet()
{
    return ReadImpl(true, false);
}

int FileManager::ReadPrevious()
{
    return ReadImpl(false, true);
}

int FileManager::ReadPreviousQuiet()
{
    return ReadImpl(false, false);
}

int FileManager::ReadImpl(bool forward, bool report)
{
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    // The loop repeats only when held records are skipped.
    for (;;) {
        AtEOF = false;
        const int rc = forward ? File_->next() : File_->previous();
        switch (rc) {
        case NoError:
            return LevelOk;
        case RecordNotAvailable:
            // Running off either end sets AtEOF and returns without a message.
            AtEOF = true;
            return LevelReported;
        case RecordAlreadyHeld:
            if (SkipHeldRecords)
                continue;
            NoteError(filemsg::RecordHeld);
            return report ? ReportLast() : LevelReported;
        default:
            NoteError(filemsg::ReadError);
            // A quiet read error returns LevelStop, while a quiet held record returns
            // LevelReported.
            return report ? ReportLast() : LevelStop;
        }
    }
}

// ---- New records ---------------------------------------------------------------------------

int FileManager::PrimeNewRecord(bool keepBuffer)
{
    // Take the file into use before touching the buffer, so that a caller's record is saved
    // when a called procedure primes on a file its caller uses.
    if (Opened > 0) {
        if (const int level = EnsureUsable(2); level != LevelOk)
            return level;
    }
    if (!keepBuffer)
        File_->clearRecord();
    PrimeFieldDefaults();
    if (!HasAutoInc)
        return LevelOk;
    // Clearing AutoIncDone makes AssignNumber take fresh numbers even if the previous record was
    // numbered.
    AutoIncDone = false;
    return AssignNumber();
}

int FileManager::AssignNumber()
{
    return AssignNumberImpl(true);
}

int FileManager::AssignNumberQuiet()
{
    return AssignNumberImpl(false);
}

int FileManager::AddNumbered()
{
    return File_->add();
}

int FileManager::AssignNumberImpl(bool report)
{
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    // AutoIncDone means a record with this buffer's numbers is already added, so assigning again
    // does nothing.
    if (!HasAutoInc || AutoIncDone)
        return LevelOk;
    int failures = 0;
    for (;;) {
        // Every numbered key gets its next number before the single add below.
        for (const KeyEntry& key : Keys_) {
            if (key.AutoInc == 0)
                continue;
            // Messages name the key by its description, falling back to the declared key name when
            // the description is blank.
            Errors().SetKey(key.Description.trimmed().isEmpty()
                                ? QString::fromStdString(Decl().keys[std::size_t(key.Key)].name)
                                : key.Description);
            int level = LevelOk;
            if (!NextNumber(key, report, level))
                return level;
        }
        if (AddNumbered() == NoError) {
            AutoIncDone = true;
            // The added record's position is kept so a later Insert can rewrite it and
            // DropNumberedRecord can find it.
            NumberedPosition_ = File_->position();
            return LevelOk;
        }
        // Typically another station took the number between our read and our add: try again
        // with fresh numbers, silently at first.
        if (++failures < NumberingAttempts)
            continue;
        NoteError(filemsg::AutoNumberError);
        // After three silent failures the user is asked; any answer but LevelOk stops, otherwise
        // the count restarts and three more tries follow.
        if (!report || ReportLast() != LevelOk)
            return LevelReported;
        failures = 0;
    }
}

// The bytes of the components before the numbered one, upper-cased for texts of a key that
// ignores case: two records with equal prefixes belong to one numbering group.
static std::string groupPrefix(const FileDecl& d, const FileManager::KeyEntry& key,
                               const char* record)
{
    // Covers the AutoInc - 1 components before the numbered one; with AutoInc 3 these are
    // components 0 and 1.
    std::string prefix;
    for (int c = 0; c < key.AutoInc - 1; ++c) {
        const FieldDecl& f = d.fields[static_cast<std::size_t>(key.Fields[std::size_t(c)].Field)];
        std::string bytes(record + f.offset, static_cast<std::size_t>(f.size));
        if (key.NoCase && isTextField(f))
            bytes = cp1250::upper(bytes);
        prefix += bytes;
    }
    return prefix;
}

bool FileManager::NextNumber(const KeyEntry& key, bool report, int& level)
{
    const FileDecl& d = Decl();
    const KeyDecl& kd = d.keys[static_cast<std::size_t>(key.Key)];
    const KeyField& numbered = key.Fields[static_cast<std::size_t>(key.AutoInc - 1)];
    const FieldDecl& field = d.fields[static_cast<std::size_t>(numbered.Field)];

    // Positioning and reading overwrite the buffer, so it is copied first and restored before the
    // new number is written.
    int copy = CopyBuffer();
    const bool grouped = kd.components.size() > 1;
    const std::string prefix = grouped ? groupPrefix(d, key, Buffer()) : std::string();
    int rc = NoError;
    if (grouped) {
        // With the numbered field at its highest value, positioning from the record lands just
        // past the last record of the group.
        setHighest(field, Buffer());
        rc = File_->setFromRecord(key.Key);
    } else {
        rc = File_->set(key.Key);
    }
    // The last record in numbering order: backwards when the number ascends.
    if (rc == NoError)
        rc = numbered.Ascend ? File_->previous() : File_->next();

    Decimal next = 1;
    if (rc == NoError) {
        // A record from another group means the group has no records yet, so numbering starts at
        // 1; in group "A" whose last number is 7, next becomes 8.
        if (!grouped || groupPrefix(d, key, Buffer()) == prefix)
            next = dict::FieldRef(field, Buffer()).toDecimal() + 1;
    } else if (rc != RecordNotAvailable) {
        NoteError(filemsg::ReadError);
        RestoreBufferCopy(copy, true);
        level = report ? ReportLast() : LevelReported;
        return false;
    }
    RestoreBufferCopy(copy, true);
    // A number beyond the field's range is refused and leaves the old value: the add then fails
    // and the user is told after the retries.
    (void)dict::FieldRef(field, Buffer()).setDecimal(next);
    return true;
}

int FileManager::DropNumberedRecord(RecordDeleter* relations)
{
    // Nothing numbered means nothing to drop, even on a file this procedure never used.
    if (!HasAutoInc || !AutoIncDone || EnsureUsable(2) != LevelOk)
        return LevelOk;
    // Other reads of the file may have moved off the record numbering added: go back to it.
    if (NumberedPosition_ != 0 && File_->position() != NumberedPosition_) {
        // A numbered record is positioned again only when it has a known position and it is not
        // the current one.
        const int rc = File_->getPosition(NumberedPosition_);
        if (rc == RecordNotFound) {
            // Already gone: nothing is left to drop.
            AutoIncDone = false;
            NumberedPosition_ = 0;
            return LevelOk;
        }
        if (rc != NoError) {
            NoteError(filemsg::DeleteError);
            return LevelReported;
        }
    }
    // The record goes through the given deleter when one is passed, otherwise through Delete;
    // neither asks the user.
    const int level = relations != nullptr ? relations->Delete(false) : Delete(false);
    if (level == LevelOk) {
        AutoIncDone = false;
        NumberedPosition_ = 0;
    }
    return level;
}

// ---- Writing -------------------------------------------------------------------------------

int FileManager::Insert()
{
    return InsertImpl(true);
}

int FileManager::InsertQuiet()
{
    return InsertImpl(false);
}

int FileManager::RewriteNumbered()
{
    if (NumberedPosition_ != 0 && File_->position() != NumberedPosition_) {
        // Make the numbered record current again without losing the edited buffer.
        const std::vector<char> edited(Buffer(), Buffer() + File_->recordSize());
        // A failed positioning returns the driver code unchanged, leaving the numbered record
        // unwritten.
        if (const int rc = File_->getPosition(NumberedPosition_); rc != NoError)
            return rc;
        std::memcpy(Buffer(), edited.data(), edited.size());
    }
    return File_->put();
}

int FileManager::InsertImpl(bool report)
{
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    if (VerifyRecord() != LevelOk)
        return LevelReported;
    int rc = NoError;
    // A file without numbering adds the record, a numbered record already added is rewritten with
    // put, and an unnumbered one is added by AssignNumber itself, leaving rc at NoError.
    if (!HasAutoInc) {
        rc = File_->add();
    } else if (AutoIncDone) {
        rc = RewriteNumbered();
    } else if ((report ? AssignNumber() : AssignNumberQuiet()) != LevelOk) {
        return LevelReported;
    }
    if (rc == NoError) {
        // After a successful insert the numbered record belongs to the file, so it can no longer
        // be dropped or rewritten as pending.
        AutoIncDone = false;
        NumberedPosition_ = 0;
        return LevelOk;
    }
    if (rc == DuplicateKey) {
        NoteError(filemsg::DuplicateKey);
        if (report) {
            // The message names the first unique key that finds another record, or stays unnamed
            // when none is found.
            const int k = DuplicatedKey();
            QString name;
            if (k >= 0) {
                const KeyEntry& e = Keys_[static_cast<std::size_t>(k)];
                name = e.Description.trimmed().isEmpty()
                           ? QString::fromStdString(Decl().keys[std::size_t(e.Key)].name)
                           : e.Description;
            }
            Errors().SetKey(name);
            Errors().SetMessageText(name);
            ReportLast();
        }
        return LevelReported;
    }
    NoteError(filemsg::InsertError);
    return report ? ReportLast() : LevelReported;
}

int FileManager::DuplicatedKey()
{
    // Each unique key is tried against the failing record's buffer, then the file's state and
    // buffer are put back.
    const FileState state = File_->saveState();
    int found = -1;
    for (std::size_t k = 0; k < Keys_.size() && found < 0; ++k) {
        const KeyDecl& kd = Decl().keys[static_cast<std::size_t>(Keys_[k].Key)];
        if (!kd.unique)
            continue;
        // Each get overwrites the buffer, so the failing record is copied in again before every
        // try.
        std::memcpy(Buffer(), state.buffer.data(), state.buffer.size());
        // The record numbering added is not a duplicate of itself.
        if (File_->get(Keys_[k].Key) == NoError && File_->position() != NumberedPosition_)
            found = static_cast<int>(k);
    }
    File_->restoreState(state);
    return found;
}

int FileManager::Update()
{
    return UpdateImpl(true);
}

int FileManager::UpdateQuiet()
{
    return UpdateImpl(false);
}

int FileManager::UpdateImpl(bool report)
{
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    // A record that fails validation returns LevelQuestion here, while Insert returns
    // LevelReported.
    if (VerifyRecord() != LevelOk)
        return LevelQuestion;
    // The position is taken before put so the record can be read again after a conflict.
    const std::int64_t position = CurrentPosition();
    const int rc = File_->put();
    if (rc == NoError)
        return LevelOk;
    if (rc == RecordChangedElsewhere) {
        NoteError(filemsg::ChangedElsewhere);
        if (report)
            ReportLast();
        // Show the user what the other station saved, and watch it from now on.
        File_->watch();
        RereadCurrent(position);
        return LevelReported;
    }
    NoteError(filemsg::UpdateError);
    return report ? ReportLast() : LevelReported;
}

int FileManager::Delete(bool ask)
{
    if (EnsureUsable(2) != LevelOk)
        return LevelStop;
    // Any answer to the confirmation other than LevelOk declines the delete.
    if (ask && Report(filemsg::ConfirmDelete) != LevelOk)
        return LevelDeclined;
    if (File_->deleteRecord() == NoError)
        return LevelOk;
    // A failed delete is noted but not reported here.
    NoteError(filemsg::DeleteError);
    return LevelReported;
}

// ---- Validation ----------------------------------------------------------------------------

int FileManager::VerifyRecord(int* failingField)
{
    // An aliased file verifies the record in its own manager after the buffer is copied across.
    if (AliasedFile != nullptr && AliasedFile != this) {
        std::memcpy(AliasedFile->Buffer(), Buffer(), static_cast<std::size_t>(File_->recordSize()));
        return AliasedFile->VerifyRecord(failingField);
    }
    // Fields are numbered from 1 to the declared field count.
    return VerifyFieldRange(1, static_cast<int>(Decl().fields.size()), failingField);
}

int FileManager::VerifyFieldRange(int first, int last, int* failingField)
{
    for (int n = first; n <= last; ++n) {
        if (const int level = VerifyField(n); level != LevelOk) {
            if (failingField != nullptr)
                *failingField = n;
            return level;
        }
    }
    return LevelOk;
}

int FileManager::VerifyField(int field)
{
    return FieldRule(field, true);
}

int FileManager::VerifyFieldQuiet(int field)
{
    return FieldRule(field, false);
}

int FileManager::FieldRule(int /*field*/, bool /*report*/)
{
    // Both arguments are ignored and every field is accepted.
    return LevelOk;
}

// ---- Buffer copies and file states ---------------------------------------------------------

int FileManager::CopyBuffer()
{
    // A new id is one above the highest live id, starting at 1, so 0 can mean no copy; with copies
    // 1 and 2, freeing 2 makes the next id 2 again.
    const int id = Buffers_.empty() ? 1 : Buffers_.rbegin()->first + 1;
    Buffers_[id].assign(Buffer(), Buffer() + File_->recordSize());
    return id;
}

void FileManager::RestoreBufferCopy(int& id, bool restore)
{
    if (id == 0)
        return;
    if (auto it = Buffers_.find(id); it != Buffers_.end()) {
        // A copy of a different size than the current record is discarded without restoring it.
        if (restore && it->second.size() == static_cast<std::size_t>(File_->recordSize()))
            std::memcpy(Buffer(), it->second.data(), it->second.size());
        Buffers_.erase(it);
    }
    // The id is zeroed, so restoring the same copy twice does nothing the second time.
    id = 0;
}

bool FileManager::BufferUnchanged(int id)
{
    // A changed blob counts as a change even when the record bytes match.
    if (EnsureUsable(2) != LevelOk || BlobChanged)
        return false;
    const auto it = Buffers_.find(id);
    return it != Buffers_.end() && it->second.size() == std::size_t(File_->recordSize()) &&
           std::memcmp(it->second.data(), Buffer(), it->second.size()) == 0;
}

int FileManager::SaveFileState()
{
    SavedState s;
    s.BufferId = CopyBuffer();
    s.State = File_->saveState();
    s.Position = File_->position();
    s.AutoIncDone = AutoIncDone;
    s.NumberedPosition = NumberedPosition_;
    // Saved states take ids the same way as buffer copies, starting at 1.
    const int id = Saved_.empty() ? 1 : Saved_.rbegin()->first + 1;
    Saved_[id] = std::move(s);
    return id;
}

void FileManager::RestoreFileState(int& id, bool restore, bool restoreBuffer)
{
    const auto it = Saved_.find(id);
    if (it == Saved_.end()) {
        id = 0;
        return;
    }
    SavedState& s = it->second;
    if (restore) {
        InRestore = true;
        // The present buffer is kept so a form's edited record can survive the restored file
        // state.
        const std::vector<char> present(Buffer(), Buffer() + File_->recordSize());
        File_->restoreState(s.State);
        if (restoreBuffer)
            RestoreBufferCopy(s.BufferId, true);
        else
            std::memcpy(Buffer(), present.data(), present.size());
        // A form handing its buffer back has saved or dropped the record the caller numbered
        // for it: the caller must not rewrite or delete that record as its own later.
        AutoIncDone = restoreBuffer && s.AutoIncDone;
        NumberedPosition_ = restoreBuffer ? s.NumberedPosition : 0;
        InRestore = false;
    }
    // After a restore the copy is already gone; otherwise this discards it unused.
    RestoreBufferCopy(s.BufferId, false);
    Saved_.erase(it);
    id = 0;
}

std::int64_t FileManager::CurrentPosition() const
{
    return File_->position();
}

int FileManager::RereadCurrent(std::int64_t position)
{
    return File_->getPosition(position);
}

// ---- Reporting -----------------------------------------------------------------------------

void FileManager::NoteError(int id)
{
    // NoteError only remembers the message id; ReportLast shows it later with the file name.
    Errors().CaptureErrors();
    LastError = id;
}

int FileManager::ReportLast()
{
    Errors().SetFile(NameForMessages());
    return Errors().TakeError(LastError);
}

int FileManager::Report(int id)
{
    NoteError(id);
    return ReportLast();
}

int FileManager::ReportWithText(int id, const QString& text)
{
    Errors().SetFile(NameForMessages());
    Errors().SetMessageText(text);
    Errors().CaptureErrors();
    // The id is taken directly, leaving LastError unchanged.
    return Errors().TakeError(id);
}

QString FileManager::NameForMessages() const
{
    // A FileName callback, when set, overrides the declared label.
    return FileName ? FileName() : FileNameValue;
}

} // namespace tvx
