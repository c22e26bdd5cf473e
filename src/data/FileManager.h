#pragma once
// The file manager: every record file is reached through one FileManager per thread.
//
// It decides when the file is physically opened and closed (lazily, at the first real use after
// a logical open), reads by key and in sequence, primes a new record with its defaults and its
// automatic number, inserts, updates and deletes, keeps copies of the record buffer and of the
// whole file state, and turns every failure into a numbered message of the error manager
// together with a result level (tvx::Level).
//
// Every operation that can fail comes in a reporting variant (shows the message and returns its
// level after the user's answer) and a quiet variant (only notes the message and returns the
// level given in its contract). Both share one implementation.
//
// Per-file definitions derive from FileManager: they override Init() to register their keys,
// PrimeFieldDefaults() for the defaults of a new record and FieldRule() for field checks.
//
// A FileManager belongs to the thread that made it; nothing in it is shared between threads.

#include "data/ErrorManager.h"
#include "dict/Dictionary.h"
#include "runtime/files/RecordFile.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tvx {

class FileRegistry;

// Message ids the file manager raises (the error manager's table).
namespace filemsg {
constexpr int ReadError = 1;        // hard read error; the window will be closed
constexpr int ReadOnlyFallback = 2; // no write access: opened read-only
constexpr int InsertError = 4;      // add or rewrite failed
constexpr int ChangedElsewhere = 7; // update met another station's change
constexpr int ConfirmDelete = 11;   // "really delete?"
constexpr int CreateError = 12;     // fatal: the file could not be created
constexpr int DeleteError = 13;     // delete failed (shown by the caller)
constexpr int DuplicateKey = 15;    // insert would duplicate a unique key
constexpr int OpenError = 26;       // fatal: the file could not be opened
constexpr int UpdateError = 28;     // rewrite failed for another reason
constexpr int RebuildError = 29;    // fatal: the keys could not be rebuilt
constexpr int BadKeys = 30;         // the keys must be rebuilt
constexpr int RecordHeld = 31;      // a sequential read met a record held elsewhere
constexpr int AutoNumberError = 35; // "Zkusit znovu?" after three failed numbered adds
constexpr int NotOpened = 42;       // internal: use of a file never opened on the thread
} // namespace filemsg

// What the file manager needs of a relation manager to drop a numbered record: deleting the
// current record of its file together with what depends on it. Implemented by RelationManager.
class RecordDeleter {
public:
    virtual ~RecordDeleter() = default;
    // Deletes the current record of the file (and its dependants); asks first when `ask` is
    // set. Returns a level: LevelOk when deleted, LevelDeclined when the user said no, another
    // level when it failed (the failure has been reported).
    virtual int Delete(bool ask) = 0;
};

class FileManager {
public:
    // One component of a registered key.
    struct KeyField {
        int Field = 0;      // index into the declaration's fields
        QString FieldName;  // "FAK:CISLO", or "UPPER(FAK:NAZEV)" for a text of a no-case key
        bool Ascend = true; // ascending component
    };
    // One registered key.
    struct KeyEntry {
        int Key = 0;         // index into the declaration's keys
        QString Description; // text used in messages; blank = the key's label
        std::vector<KeyField> Fields;
        int AutoInc = 0;     // 1-based component numbered automatically, 0 = none
        bool Dups = false;   // the key allows duplicates
        bool NoCase = false; // the key ignores case
    };

    FileManager() = default;
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // ---- Set-up --------------------------------------------------------------------------

    // Stores the file and the error manager, sets the defaults (SkipHeldRecords 0, OpenMode
    // 42h, Create 1, LockRecover 10, PrimaryKey 0, LazyOpen 1), reads the label for messages
    // and enters the file and this manager into the thread's FileMapping. `file` (closed or
    // open) and `errors` must outlive the manager and belong to the calling thread.
    virtual void Setup(RecordFile& file, ErrorManager& errors);
    // Setup, then the keys. The base registers every declared key in declaration order, an
    // auto-numbered key numbered on its last component. Per-file definitions override it and
    // call Setup and RegisterKey themselves (or call the base and adjust the members).
    virtual void Init(RecordFile& file, ErrorManager& errors);
    // Leaves the thread's FileMapping. Called by the destructor; safe to call twice.
    virtual void Teardown();

    // Appends a key entry for declared key `key` (index into the declaration). `autoInc` is the
    // 1-based component numbered automatically (0 = none; it sets HasAutoInc). The file's
    // primary key becomes PrimaryKey. A key index out of range is a programming error: the call
    // is ignored after a warning.
    void RegisterKey(int key, const QString& description = {}, int autoInc = 0);

    // ---- Open and close ------------------------------------------------------------------

    // Logical open: counts the open (and a nested open of the current procedure). With LazyOpen
    // the physical open waits for the first use; otherwise it happens now and its failure is
    // returned (its message shown by Open, only noted by OpenQuiet). Returns LevelOk or the
    // failure's level; a failed open is not counted.
    virtual int Open();
    virtual int OpenQuiet();
    // Ends one logical open. Puts back the caller's file state when the current procedure's
    // use had saved it; closes the file physically with the last open. Returns LevelOk.
    virtual int Close();

    // Makes the file usable for a read or write (usage 2) or as a form's primary file (usage 3;
    // 4 = without registry bookkeeping). Records the use in the thread's StatusQ, saving the
    // caller's file state when another procedure starts using it, and opens the file physically
    // when it is not yet open. A file never opened logically on the thread is a program error:
    // message 42 (taken as fatal). Returns LevelOk, or the level of the failed open.
    int EnsureUsable(int usage);

    // ---- Reading -------------------------------------------------------------------------

    // Reads the record whose key `key` (0-based index into Decl().keys, not into Keys()) equals
    // the key fields of the buffer. LevelOk; LevelStop when the file cannot be used; LevelReported
    // when there is no such record or the read failed. FetchByKey also clears the buffer on
    // failure. Neither shows anything (beyond what EnsureUsable shows).
    virtual int FetchByKey(int key);
    virtual int FetchByKeyQuiet(int key);

    // Reads the next (previous) record of the current sequence. LevelOk; LevelReported at the
    // end of the sequence (AtEOF set, no message). A record held by another station is skipped
    // with SkipHeldRecords, else message 31 (level 5). Another error: message 1; the quiet
    // forms return LevelStop for it. LevelStop when the file cannot be used.
    virtual int ReadNext();
    virtual int ReadNextQuiet();
    virtual int ReadPrevious();
    virtual int ReadPreviousQuiet();

    // ---- New records ---------------------------------------------------------------------

    // Clears the buffer (unless `keepBuffer`), puts in the defaults (PrimeFieldDefaults) and,
    // when a key is numbered automatically, numbers the record with AssignNumber (which adds
    // it to the file at once). A file opened on the thread is taken into use (EnsureUsable(2))
    // before the buffer is touched, so a caller's record is saved first. Returns LevelOk, the
    // level of a failed EnsureUsable, or AssignNumber's level. Needs no open when nothing is
    // numbered.
    virtual int PrimeNewRecord(bool keepBuffer = false);
    // Per-file defaults of a new record; the base does nothing.
    virtual void PrimeFieldDefaults() {}

    // Gives the record its automatic number(s) and adds it to the file at once, so no other
    // station can take the same number. Each numbered key gets the highest number in the file
    // (in its group of equal leading components) plus one, 1 when there is none. A failed add
    // is retried silently with fresh numbers; after the third failure message 35 asks "Try
    // Again?" (the quiet form returns LevelReported at once). Returns LevelOk (also when
    // nothing is to be numbered or the record is already numbered), LevelStop when the file
    // cannot be used, LevelReported when numbering failed or was given up (AutoIncDone stays 0,
    // nothing added).
    virtual int AssignNumber();
    virtual int AssignNumberQuiet();

    // Abandons a new record that numbering already added: makes it current again (other reads
    // may have moved off it), deletes it (through `relations` without asking when given, else
    // through Delete(false)) and clears AutoIncDone on success. LevelOk when there is nothing
    // to drop (also when the record is already gone); otherwise the delete's level (a failed
    // plain delete has message 13 noted for the caller to show with ReportLast).
    virtual int DropNumberedRecord(RecordDeleter* relations = nullptr);

    // ---- Writing -------------------------------------------------------------------------

    // Saves the buffer as a new record: adds it, or rewrites the record that numbering already
    // added, or numbers and adds it now. LevelOk; LevelStop when the file cannot be used;
    // LevelReported when validation failed, numbering failed or a unique key would be
    // duplicated (message 15); another error: message 4 (reporting: its level, quiet: 5).
    virtual int Insert();
    virtual int InsertQuiet();

    // Rewrites the current record from the buffer. LevelOk; LevelStop when the file cannot be
    // used; LevelQuestion when validation failed. When another station changed the record
    // since it was read: message 7 (shown by Update only), the buffer is re-read to hold that
    // station's version, LevelReported. Another error: message 28 (reporting: its level,
    // quiet: 5).
    virtual int Update();
    virtual int UpdateQuiet();

    // Deletes the current record, asking first (message 11) when `ask` is set. LevelOk;
    // LevelDeclined when the user said no (nothing deleted); LevelStop when the file cannot be
    // used; LevelReported when the delete failed (message 13 noted, not shown: the caller
    // shows it with ReportLast).
    virtual int Delete(bool ask);

    // ---- Validation ----------------------------------------------------------------------

    // Checks every field of the record (delegated to AliasedFile when set). Returns LevelOk or
    // the first failing level; `failingField` (1-based) gets the failing field number.
    virtual int VerifyRecord(int* failingField = nullptr);
    // Checks fields `first`..`last` (1-based) in turn and stops at the first failure.
    virtual int VerifyFieldRange(int first, int last, int* failingField = nullptr);
    // Checks one field (1-based) with and without reporting.
    virtual int VerifyField(int field);
    virtual int VerifyFieldQuiet(int field);
    // The rule of field `field` (1-based); `report` asks the rule to show its message. The base
    // accepts every value (LevelOk).
    virtual int FieldRule(int field, bool report);

    // ---- Buffer copies and file states ---------------------------------------------------

    // Stores a copy of the record buffer; returns its id (> 0).
    int CopyBuffer();
    // Copies the buffer saved under `id` back when `restore` is set, then frees the copy and
    // sets `id` to 0. An id of 0 or an unknown id is ignored (the buffer is not touched).
    void RestoreBufferCopy(int& id, bool restore = true);
    // True when the buffer equals the copy under `id`; false when it differs, the id is
    // unknown or the file cannot be used.
    bool BufferUnchanged(int id);

    // Stores the buffer, the runtime's read state (sequence and current record), the current
    // position and AutoIncDone; returns its id (> 0).
    int SaveFileState();
    // Puts back what SaveFileState stored under `id` when `restore` is set: the read state,
    // AutoIncDone and, when `restoreBuffer` is set, the buffer. Otherwise the buffer keeps its
    // present content (a form hands its record back) and AutoIncDone is cleared: the form has
    // saved or dropped the numbered record. Then frees the entry and sets `id` to 0. Unknown
    // ids are ignored.
    void RestoreFileState(int& id, bool restore = true, bool restoreBuffer = true);

    // The position of the current record (0 = none); RereadCurrent reads the record at a
    // position again into the buffer (0 or the runtime's error code).
    std::int64_t CurrentPosition() const;
    int RereadCurrent(std::int64_t position);

    // ---- Reporting -----------------------------------------------------------------------

    // Captures the runtime's current error state in the error manager and remembers `id` as
    // LastError. Call right after the failing operation.
    void NoteError(int id);
    // Takes message LastError with this file's name; returns the level after the user's answer.
    int ReportLast();
    // NoteError(id), then ReportLast.
    int Report(int id);
    // Takes message `id` with this file's name and `text` as "%Message".
    int ReportWithText(int id, const QString& text);
    // The name used in messages: FileName() when set, else the file's label.
    QString NameForMessages() const;

    // Binds the buffer's fields for filter expressions; the base does nothing.
    virtual void BindFieldNames() {}

    // ---- Members -------------------------------------------------------------------------

    RecordFile& File() const { return *File_; }
    ErrorManager& Errors() const { return *Errors_; }
    const FileDecl& Decl() const { return File_->declaration(); }
    char* Buffer() const { return File_->record(); }
    const std::vector<KeyEntry>& Keys() const { return Keys_; }
    bool IsSetUp() const { return File_ != nullptr; }

    FileManager* AliasedFile = nullptr; // validation is delegated to it when set
    std::function<QString()> FileName;  // run-time name for messages (per-year files)
    QString FileNameValue;              // the file's label, read at set-up
    // When set, the thread's instance of this dictionary file is brought up to date (its
    // per-year disk name) before every physical open.
    std::optional<dict::FileId> DictFile;

    bool Create = true;       // create the file when it does not exist
    bool HasAutoInc = false;  // a registered key is numbered automatically
    bool Used = false;        // the file is physically open
    int Opened = 0;           // logical opens not yet closed on this thread
    bool AtEOF = false;       // a sequential read ran off the end
    bool AutoIncDone = false; // the buffer's record was added by numbering
    int LastError = 0;        // message id of the last error noted
    bool LazyOpen = true;     // physical open at the first use
    long LockRecover = 10;    // "Recover=" value sent when the file is found locked
    int OpenMode = openmode::Shared;
    int PrimaryKey = 0;           // 1-based entry of Keys() that is the file's primary key
    bool SkipHeldRecords = false; // sequential reads step over records held elsewhere
    bool CleanedUp = false;       // Teardown has run
    bool BlobChanged = false;     // records have no blobs in this program: stays false
    bool InUseFile = false, InCallback = false, InClose = false, InRestore = false;

protected:
    // The physical open with its recoveries; `report` shows the messages. LevelOk or a level.
    int PhysicalOpen(bool report);
    // Leaves the physical open with the noted message LastError.
    int LeaveWithNoted(bool report);
    // The add of a numbered record; the base calls the runtime's add(). Returns its error code.
    virtual int AddNumbered();

private:
    struct SavedState {
        int BufferId = 0;
        FileState State;
        std::int64_t Position = 0;
        bool AutoIncDone = false;
        std::int64_t NumberedPosition = 0;
    };

    int OpenImpl(bool report);
    int FetchImpl(int key);
    int ReadImpl(bool forward, bool report);
    int AssignNumberImpl(bool report);
    // Stores the next number of `key` into the buffer; false (with `level`) when reading failed.
    bool NextNumber(const KeyEntry& key, bool report, int& level);
    int InsertImpl(bool report);
    int UpdateImpl(bool report);
    // The entry of Keys() whose unique key the buffer duplicates, -1 when none is found.
    int DuplicatedKey();
    // Rewrites the record numbering added from the buffer; the runtime's error code.
    int RewriteNumbered();

    RecordFile* File_ = nullptr;
    ErrorManager* Errors_ = nullptr;
    FileRegistry* Registry_ = nullptr; // the thread's registry this manager is entered in
    std::vector<KeyEntry> Keys_;
    std::map<int, std::vector<char>> Buffers_;
    int LastBufferId_ = 0;
    std::map<int, SavedState> Saved_;
    int LastSavedId_ = 0;
    std::int64_t NumberedPosition_ = 0; // where numbering added the record
};

} // namespace tvx
