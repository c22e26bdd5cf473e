#pragma once
// The relation manager: what must happen in related files when a record of this file changes
// or is deleted.
//
// Each record file has, per thread, one RelationManager beside its FileManager. It knows the
// file's relations: lookups (files opened together with this one, without integrity) and
// relations with integrity, declared on the parent's side with linking field pairs, the key of
// the related file that finds the dependants, and a mode for a change of the linking fields
// and one for a delete (none, clear, restrict, cascade). It opens and closes the related files
// together with this file, propagates a change of the linking fields to the dependants,
// deletes or clears the dependants on delete or refuses the delete, and frames the whole change
// in a runtime transaction when the files' driver supports one, so that a change and its
// cascades are stored all together or not at all.
//
// Every failure inside a transaction rolls it back before its message is shown. A failure while
// acting on dependants leaves the parent's linking fields as they were before the change.
//
// A RelationManager belongs to the thread that made it.

#include "data/FileManager.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tvx {

class Transaction;

// Message ids the relation manager raises (the error manager's table).
namespace relmsg {
constexpr int TransactionCancelled = 24; // the transaction could not be framed
constexpr int DeleteRefused = 33;        // a restrict relation refuses the delete
constexpr int UpdateRefused = 34;        // a restrict relation refuses the change
constexpr int DeleteRetry = 36;          // "retry the delete?"
} // namespace relmsg

// The modes of a relation, for a change of the linking fields and for a delete.
enum RelationMode : int {
    RelNone = 0,     // nothing
    RelClear = 1,    // the dependants' linking fields are blanked or zeroed
    RelRestrict = 2, // refused while dependants exist
    RelCascade = 3,  // the dependants take the new values, or are deleted with their own
};

// The linking field pairs of one relation: fields of this (parent) file matched with fields of
// the related (dependent) file, each with a saved copy of the parent's value. Values are
// compared and copied by value, so a LONG links with a DECIMAL and texts compare without their
// trailing spaces.
class LinkFields {
public:
    struct Pair {
        int Mine = 0; // field index in this file
        int His = 0;  // field index in the related file
        QString SavedText;
        Decimal SavedNumber;
    };

    LinkFields(FileManager& mine, FileManager& his) : Mine_(&mine), His_(&his) {}

    void Add(int mine, int his) { Pairs_.push_back({mine, his, {}, {}}); }
    const std::vector<Pair>& Pairs() const { return Pairs_; }

    // True when this file's fields equal their saved copies.
    bool EqualsSaved() const;
    // Saves the current values of this file's fields.
    void Save();
    // Sets the related file's fields from this file's current fields, or from the saved copies.
    // False when a value does not fit its related field (that field is left as it was).
    bool SetHisFromMine();
    bool SetHisFromSaved();
    // Puts this file's fields back from the saved copies.
    void SetMineFromSaved();
    // Blanks (texts) or zeroes (numbers) the related file's fields.
    void ClearHis();
    // True when the related record's fields equal this file's current values (`saved` false)
    // or the saved copies (`saved` true); `foldCase` compares texts ignoring case.
    bool HisEqual(bool saved, bool foldCase = false) const;

private:
    FileManager* Mine_;
    FileManager* His_;
    std::vector<Pair> Pairs_;
};

class RelationManager : public RecordDeleter {
public:
    // One relation of the file.
    struct Relation {
        RelationManager* File = nullptr;    // the related file's manager
        std::unique_ptr<LinkFields> Fields; // none for a lookup
        int HisKey = -1;                    // key of the related file (index), -1 for a lookup
        int UpdateMode = RelNone;
        int DeleteMode = RelNone;
    };

    RelationManager() = default;
    ~RelationManager() override;
    RelationManager(const RelationManager&) = delete;
    RelationManager& operator=(const RelationManager&) = delete;

    // ---- Set-up --------------------------------------------------------------------------

    // Belongs to `me` (which must outlive this manager); `useLogout` frames changes in a
    // runtime transaction. LogoutTimeout becomes 2.
    void Setup(FileManager& me, bool useLogout);
    // A relation without linking fields and without integrity: `related` is opened and closed
    // together with this file.
    void AddLookup(RelationManager& related);
    // A relation with integrity; the dependants are the records of `related` found in its key
    // `hisKey` (declaration index) whose leading components equal the linking fields given by
    // the AddLink calls that follow.
    void AddRelation(RelationManager& related, int updateMode, int deleteMode, int hisKey);
    // Adds a linking pair to the last relation added: field `mine` of this file (declaration
    // index) and field `his` of the related file. Ignored without a preceding AddRelation.
    void AddLink(int mine, int his);
    // Frees the relations.
    virtual void Teardown();

    // ---- Opening and closing -------------------------------------------------------------

    // Opens this file and, once per pass, every related file (a cycle of relations opens each
    // file once). Not nested: the file is also made usable (physically opened). Returns LevelOk
    // or the first failing level; on failure every file this pass opened is closed again.
    virtual int OpenRelated(bool nested = false);
    // Closes this file and, once per pass, every related file.
    virtual void CloseRelated(bool nested = false);

    // ---- Changing and deleting -----------------------------------------------------------

    // Saves the current values of this file's linking fields (call when the record is read for
    // a change; UpdateWithRelations compares against them).
    virtual void SaveLinkValues();
    // Sends the driver "QUICKSCAN=on" or "QUICKSCAN=off". A non-zero `propagate` passes it on:
    // its low seven bits select the relations followed (1 lookups only, 2 relations with a key
    // only, other values all); the top bit marks a nested call.
    virtual void SetQuickScan(bool on, int propagate = 0);

    // Rewrites the current record and brings the dependants in line with changed linking
    // fields, in one transaction. Returns LevelOk; LevelReported when refused or failed (the
    // message has been shown; the record's linking fields are put back to their saved values
    // when dependants refused or failed); the level of a failed open. `fromForm`: another
    // station's change is reported with message 8 instead of 7.
    virtual int UpdateWithRelations(bool fromForm);
    // Acts on the dependants, in this file, of a parent whose linking fields changed from the
    // saved values in `link` to its current values: `mode` clear, restrict or cascade. The
    // file's state (position and buffer) is put back on every exit. Returns LevelOk or
    // LevelReported (shown; the transaction rolled back).
    virtual int UpdateDependants(int hisKey, LinkFields& link, int mode);

    // Deletes the current record with its dependants, in one transaction; asks first (message
    // 11) when `ask` is set. A failure is followed by the question "retry?" (message 36).
    // Returns LevelOk, LevelDeclined when the user said no, or the failure's level.
    virtual int DeleteWithRelations(bool ask);
    // Acts on the dependants, in this file, of a parent about to be deleted (its current
    // values in `link`): `mode` clear, restrict or cascade. The file's state is put back on
    // every exit. Returns LevelOk or LevelReported (shown; the transaction rolled back).
    virtual int DeleteDependants(int hisKey, LinkFields& link, int mode, bool ask);

    // RecordDeleter: DeleteWithRelations.
    int Delete(bool ask) override { return DeleteWithRelations(ask); }

    // ---- Members -------------------------------------------------------------------------

    FileManager& Me() const { return *Me_; }
    const std::vector<Relation>& Relations() const { return Relations_; }

    RelationManager* AliasFile = nullptr; // the manager whose file takes part in transactions
    bool UseLogout = false;               // frame changes in a runtime transaction
    int LogoutTimeout = 2;                // seconds the transaction waits for other stations
    long LastTouched = 0;                 // visit stamp of the last propagating pass

    // Shows (true) and restores (false) the busy cursor around a delete; process-wide, set by
    // the window layer. Empty: nothing is shown.
    static void SetBusyCursorHook(std::function<void(bool)> hook);

private:
    // Update and Delete: the file is written; Check: its records are only read (a restrict
    // relation looks for dependants inside the transaction, so that none can appear between
    // the check and the change).
    enum class Purpose { Update, Delete, Check };

    // The visit stamp: true when this pass already visited the manager; stamps it otherwise.
    bool Visited(bool nested);
    int OpenPass(bool nested, std::vector<RelationManager*>& opened);
    // Marks this file, and the files the change reaches, for `t`: for a delete the files of
    // every relation that acts on delete; for an update the files of the relations that act on
    // a change and link one of the fields in `changed` (field indices of this file; nullptr:
    // any field may change); for a check this file alone. LevelOk or LevelReported (message 24
    // shown).
    int PrepareTransaction(Transaction& t, Purpose purpose, const std::vector<int>* changed);
    // Prepares and starts the transaction for this operation when UseLogout; leaves `active`
    // empty when none is used. LevelOk or LevelReported.
    int StartTransaction(std::unique_ptr<Transaction>& active, Purpose purpose);
    FileManager& TransactionFile() const;
    // The positions of the dependants in this file: the records found in `hisKey` from the
    // parent's values (`saved` copies or current values) whose linking fields equal them.
    // LevelOk, or LevelReported after a read error (rolled back and shown).
    int CollectDependants(int hisKey, LinkFields& link, bool saved,
                          std::vector<std::int64_t>& positions);
    // Rewrites the current record of this file after its linking fields changed, first
    // bringing its own dependants in line. LevelOk or a failure level (shown).
    int RewriteWithPropagation();
    // Rolls the thread's active transaction back (when there is one).
    static void RollBack();
    // The failure of a read while collecting or acting on dependants: roll back and report.
    int ReadFailure();

    FileManager* Me_ = nullptr;
    std::vector<Relation> Relations_;
};

} // namespace tvx
