#include "data/RelationManager.h"

#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/Transaction.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace tvx {
namespace {

// The thread's visit counter: raised by every propagating pass started from outside.
thread_local long visitCounter = 0;
// The transaction of the operation running on this thread, so that a failure deep in the
// dependants can roll it back before its message is shown.
thread_local Transaction* activeTransaction = nullptr;

std::mutex busyMutex;
std::function<void(bool)>& busyHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

void showBusy(bool on)
{
    std::function<void(bool)> hook;
    {
        const std::lock_guard lock(busyMutex);
        hook = busyHook();
    }
    if (hook)
        hook(on);
}

// Makes `t` the thread's active transaction for the lifetime of the guard; an active
// transaction left over (a failure path that did not roll back) is rolled back.
class ActiveTransaction {
public:
    explicit ActiveTransaction(Transaction* t) : m_previous(activeTransaction)
    {
        if (t != nullptr)
            activeTransaction = t;
    }
    ~ActiveTransaction() { activeTransaction = m_previous; }
    ActiveTransaction(const ActiveTransaction&) = delete;
    ActiveTransaction& operator=(const ActiveTransaction&) = delete;

private:
    Transaction* m_previous;
};

// True when `fm`'s file takes part in `t`.
bool inTransaction(const Transaction* t, const FileManager& fm)
{
    if (t == nullptr)
        return false;
    const auto& files = t->files();
    return std::find(files.begin(), files.end(), &fm.File()) != files.end();
}

bool acting(int mode)
{
    return mode >= RelClear && mode <= RelCascade;
}

dict::FieldRef fieldOf(FileManager& fm, int index)
{
    return dict::FieldRef(fm.Decl().fields[static_cast<std::size_t>(index)], fm.Buffer());
}

// Texts compare without trailing spaces, optionally ignoring case; numbers by value.
bool textEqual(const QString& a, const QString& b, bool foldCase)
{
    return a.compare(b, foldCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// Copies a value into `to`: texts as text, numbers by value. False when the value does not
// fit (a number beyond the field's digits); the field is then left as it was.
bool assign(dict::FieldRef to, const QString& text, const Decimal& number, bool isText)
{
    const dict::FieldStatus status = !isText       ? to.setDecimal(number)
                                     : to.isText() ? to.setText(text)
                                                   : to.setText(text.trimmed());
    return status == dict::FieldStatus::Ok;
}

} // namespace

// ---- LinkFields ------------------------------------------------------------------------------

bool LinkFields::EqualsSaved() const
{
    return std::all_of(Pairs_.begin(), Pairs_.end(), [this](const Pair& p) {
        const dict::FieldRef f = fieldOf(*Mine_, p.Mine);
        return f.isText() ? textEqual(f.toText(), p.SavedText, false)
                          : f.toDecimal() == p.SavedNumber;
    });
}

void LinkFields::Save()
{
    for (Pair& p : Pairs_) {
        const dict::FieldRef f = fieldOf(*Mine_, p.Mine);
        p.SavedText = f.isText() ? f.toText() : QString();
        p.SavedNumber = f.isText() ? Decimal() : f.toDecimal();
    }
}

bool LinkFields::SetHisFromMine()
{
    bool fits = true;
    for (const Pair& p : Pairs_) {
        const dict::FieldRef mine = fieldOf(*Mine_, p.Mine);
        fits &= assign(fieldOf(*His_, p.His), mine.isText() ? mine.toText() : QString(),
                       mine.isText() ? Decimal() : mine.toDecimal(), mine.isText());
    }
    return fits;
}

bool LinkFields::SetHisFromSaved()
{
    bool fits = true;
    for (const Pair& p : Pairs_)
        fits &= assign(fieldOf(*His_, p.His), p.SavedText, p.SavedNumber,
                       fieldOf(*Mine_, p.Mine).isText());
    return fits;
}

void LinkFields::SetMineFromSaved()
{
    for (const Pair& p : Pairs_) {
        dict::FieldRef mine = fieldOf(*Mine_, p.Mine);
        (void)assign(mine, p.SavedText, p.SavedNumber, mine.isText());
    }
}

void LinkFields::ClearHis()
{
    for (const Pair& p : Pairs_)
        fieldOf(*His_, p.His).clear();
}

bool LinkFields::HisEqual(bool saved, bool foldCase) const
{
    return std::all_of(Pairs_.begin(), Pairs_.end(), [&](const Pair& p) {
        const dict::FieldRef mine = fieldOf(*Mine_, p.Mine);
        const dict::FieldRef his = fieldOf(*His_, p.His);
        if (mine.isText()) {
            const QString value = saved ? p.SavedText : mine.toText();
            return textEqual(his.isText() ? his.toText() : his.toText().trimmed(), value, foldCase);
        }
        return his.toDecimal() == (saved ? p.SavedNumber : mine.toDecimal());
    });
}

// ---- Set-up ----------------------------------------------------------------------------------

RelationManager::~RelationManager()
{
    RelationManager::Teardown();
}

void RelationManager::Setup(FileManager& me, bool useLogout)
{
    Me_ = &me;
    Relations_.clear();
    UseLogout = useLogout;
    LogoutTimeout = 2;
}

void RelationManager::AddLookup(RelationManager& related)
{
    Relation r;
    r.File = &related;
    Relations_.push_back(std::move(r));
}

void RelationManager::AddRelation(RelationManager& related, int updateMode, int deleteMode,
                                  int hisKey)
{
    Relation r;
    r.File = &related;
    r.Fields = std::make_unique<LinkFields>(*Me_, related.Me());
    r.HisKey = hisKey;
    r.UpdateMode = updateMode;
    r.DeleteMode = deleteMode;
    Relations_.push_back(std::move(r));
}

void RelationManager::AddLink(int mine, int his)
{
    if (Relations_.empty() || !Relations_.back().Fields)
        return;
    Relations_.back().Fields->Add(mine, his);
}

void RelationManager::Teardown()
{
    Relations_.clear();
}

void RelationManager::SetBusyCursorHook(std::function<void(bool)> hook)
{
    const std::lock_guard lock(busyMutex);
    busyHook() = std::move(hook);
}

// ---- Opening and closing ---------------------------------------------------------------------

bool RelationManager::Visited(bool nested)
{
    if (!nested)
        ++visitCounter;
    else if (LastTouched == visitCounter)
        return true;
    LastTouched = visitCounter;
    return false;
}

int RelationManager::OpenRelated(bool nested)
{
    std::vector<RelationManager*> opened;
    const int level = OpenPass(nested, opened);
    if (level != LevelOk && !nested) {
        // Undo this pass's opens only: closing files the pass never opened would close the
        // caller's own opens of them.
        for (RelationManager* rm : opened)
            rm->Me().Close();
    }
    return level;
}

int RelationManager::OpenPass(bool nested, std::vector<RelationManager*>& opened)
{
    if (Visited(nested))
        return LevelOk;
    int level = Me_->Open();
    if (level != LevelOk)
        return level;
    opened.push_back(this);
    if (!nested)
        level = Me_->EnsureUsable(2);
    for (auto it = Relations_.begin(); level == LevelOk && it != Relations_.end(); ++it)
        level = it->File->OpenPass(true, opened);
    return level;
}

void RelationManager::CloseRelated(bool nested)
{
    if (Visited(nested))
        return;
    Me_->Close();
    for (Relation& r : Relations_)
        r.File->CloseRelated(true);
}

// ---- Transactions ----------------------------------------------------------------------------

FileManager& RelationManager::TransactionFile() const
{
    return AliasFile != nullptr ? AliasFile->Me() : *Me_;
}

namespace {
// What a preparation pass has visited: a manager, the purpose and the fields that change.
using Visit = std::tuple<const RelationManager*, int, std::vector<int>>;
thread_local std::set<Visit>* preparing = nullptr;

// The fields of the related file that a relation's linking pairs set.
std::vector<int> hisFields(const RelationManager::Relation& r)
{
    std::vector<int> fields;
    for (const LinkFields::Pair& p : r.Fields->Pairs())
        fields.push_back(p.His);
    std::sort(fields.begin(), fields.end());
    return fields;
}

bool linksAny(const RelationManager::Relation& r, const std::vector<int>* changed)
{
    if (changed == nullptr)
        return true;
    const auto& pairs = r.Fields->Pairs();
    return std::any_of(pairs.begin(), pairs.end(), [changed](const LinkFields::Pair& p) {
        return std::find(changed->begin(), changed->end(), p.Mine) != changed->end();
    });
}
} // namespace

int RelationManager::PrepareTransaction(Transaction& t, Purpose purpose,
                                        const std::vector<int>* changed)
{
    // Relations may form cycles: each manager is prepared once per purpose and field set.
    Visit visit{this, static_cast<int>(purpose), changed ? *changed : std::vector<int>{-1}};
    if (!preparing->insert(std::move(visit)).second)
        return LevelOk;
    if (UseLogout) {
        FileManager& f = TransactionFile();
        const auto& marked = t.files();
        if (std::find(marked.begin(), marked.end(), &f.File()) == marked.end()) {
            if (f.EnsureUsable(2) != LevelOk)
                return LevelReported;
            const int rc = t.add(&f.File());
            if (rc == NoTransactionSupport) {
                UseLogout = false; // this driver cannot take part; go on without it
            } else if (rc != NoError) {
                f.Report(relmsg::TransactionCancelled);
                return LevelReported;
            }
        }
    }
    // Only the files a change can reach, or a refusal must look at, take part: a transaction
    // holds a limited number of files.
    for (Relation& r : Relations_) {
        int level = LevelOk;
        const int mode = purpose == Purpose::Update   ? r.UpdateMode
                         : purpose == Purpose::Delete ? r.DeleteMode
                                                      : RelNone;
        if (mode == RelNone || (purpose == Purpose::Update && !linksAny(r, changed)))
            continue;
        if (mode == RelRestrict) {
            level = r.File->PrepareTransaction(t, Purpose::Check, nullptr);
        } else if (purpose == Purpose::Delete && mode == RelCascade) {
            level = r.File->PrepareTransaction(t, Purpose::Delete, nullptr);
        } else {
            // A cascaded change, or the linking fields cleared by either: the related records
            // are rewritten with new values in the fields they link by.
            const std::vector<int> his = hisFields(r);
            level = r.File->PrepareTransaction(t, Purpose::Update, &his);
        }
        if (level != LevelOk)
            return level;
    }
    return LevelOk;
}

int RelationManager::StartTransaction(std::unique_ptr<Transaction>& active, Purpose purpose)
{
    active.reset();
    if (!UseLogout)
        return LevelOk;
    auto t = std::make_unique<Transaction>();
    std::vector<int> changed; // an update: the linking fields that changed
    for (const Relation& r : Relations_)
        if (r.Fields && !r.Fields->EqualsSaved())
            for (const LinkFields::Pair& p : r.Fields->Pairs())
                changed.push_back(p.Mine);
    std::sort(changed.begin(), changed.end());
    std::set<Visit> visits;
    preparing = &visits;
    const int level =
        PrepareTransaction(*t, purpose, purpose == Purpose::Update ? &changed : nullptr);
    preparing = nullptr;
    if (level != LevelOk)
        return level;
    if (t->files().empty())
        return LevelOk; // no file could take part: the change goes on without a transaction
    if (t->begin(LogoutTimeout) != NoError) {
        TransactionFile().Report(relmsg::TransactionCancelled);
        return LevelReported;
    }
    active = std::move(t);
    return LevelOk;
}

void RelationManager::RollBack()
{
    if (activeTransaction != nullptr && activeTransaction->isActive())
        activeTransaction->rollback();
}

int RelationManager::ReadFailure()
{
    RollBack();
    Me_->ReportLast();
    return LevelReported;
}

// ---- Changing --------------------------------------------------------------------------------

void RelationManager::SaveLinkValues()
{
    for (Relation& r : Relations_)
        if (r.Fields)
            r.Fields->Save();
}

void RelationManager::SetQuickScan(bool on, int propagate)
{
    if (propagate != 0 && Visited((propagate & 0x80) != 0))
        return;
    Me_->File().send(on ? "QUICKSCAN=on" : "QUICKSCAN=off");
    if (propagate == 0)
        return;
    const int select = propagate & 0x7f;
    for (Relation& r : Relations_) {
        const bool lookup = r.HisKey < 0;
        if ((select == 1 && !lookup) || (select == 2 && lookup))
            continue;
        r.File->SetQuickScan(on, select | 0x80);
    }
}

int RelationManager::UpdateWithRelations(bool fromForm)
{
    int level = OpenRelated();
    if (level != LevelOk)
        return level;
    std::unique_ptr<Transaction> t;
    if (StartTransaction(t, Purpose::Update) != LevelOk) {
        CloseRelated();
        return LevelReported;
    }
    const ActiveTransaction guard(t.get());

    Me_->LastError = 0; // what follows judges this rewrite's own message only
    level = Me_->UpdateQuiet();
    if (level != LevelOk) {
        RollBack();
        if (fromForm && Me_->LastError == filemsg::ChangedElsewhere)
            Me_->LastError = 8; // the form's text: the other station's version is shown
        if (level == LevelReported)
            Me_->ReportLast();
        const bool changedElsewhere =
            Me_->LastError == filemsg::ChangedElsewhere || Me_->LastError == 8;
        CloseRelated();
        return changedElsewhere ? LevelReported : LevelQuestion;
    }

    for (Relation& r : Relations_) {
        if (!acting(r.UpdateMode) || r.Fields->EqualsSaved())
            continue;
        level = r.File->UpdateDependants(r.HisKey, *r.Fields, r.UpdateMode);
        if (level != LevelOk) {
            RollBack();
            for (Relation& back : Relations_)
                if (back.Fields)
                    back.Fields->SetMineFromSaved();
            // Outside a transaction the record stays stored with the new values: store it
            // again with the linking fields put back, so that it keeps matching its dependants.
            if (!inTransaction(t.get(), TransactionFile()))
                Me_->UpdateQuiet();
            CloseRelated();
            return level;
        }
    }
    if (t && t->isActive() && t->commit() != NoError) {
        Me_->Report(filemsg::UpdateError);
        CloseRelated();
        return LevelReported;
    }
    SaveLinkValues();
    CloseRelated();
    return LevelOk;
}

int RelationManager::CollectDependants(int hisKey, LinkFields& link, bool saved,
                                       std::vector<std::int64_t>& positions)
{
    positions.clear();
    RecordFile& file = Me_->File();
    // Position at the first record of the parent's group. The relations of this program link
    // all components of the dependants' key, so the cleared rest of the buffer does not matter.
    file.clearRecord();
    // A parent value the linking field cannot hold has no dependants.
    if (!(saved ? link.SetHisFromSaved() : link.SetHisFromMine()))
        return LevelOk;
    if (file.setFromRecord(hisKey) != NoError) {
        Me_->NoteError(filemsg::ReadError);
        return ReadFailure();
    }
    const bool noCase = Me_->Decl().keys[static_cast<std::size_t>(hisKey)].caseInsensitive;
    for (;;) {
        const int level = Me_->ReadNextQuiet();
        if (level == LevelReported && Me_->AtEOF)
            return LevelOk;
        if (level != LevelOk)
            return ReadFailure();
        // A key that ignores case keeps "NOVAK" and "Novak" together: only exact matches
        // are dependants, the group ends with the first record that differs beyond case.
        if (!link.HisEqual(saved, noCase))
            return LevelOk;
        if (link.HisEqual(saved, false))
            positions.push_back(file.position());
    }
}

int RelationManager::RewriteWithPropagation()
{
    for (Relation& r : Relations_) {
        if (!acting(r.UpdateMode) || r.Fields->EqualsSaved())
            continue;
        if (r.File->UpdateDependants(r.HisKey, *r.Fields, r.UpdateMode) != LevelOk) {
            r.Fields->SetMineFromSaved();
            return LevelReported;
        }
    }
    const int level = Me_->UpdateQuiet();
    if (level == LevelOk)
        return LevelOk;
    RollBack();
    if (level == LevelReported)
        Me_->ReportLast();
    return LevelReported;
}

int RelationManager::UpdateDependants(int hisKey, LinkFields& link, int mode)
{
    if (const int level = Me_->EnsureUsable(2); level != LevelOk) {
        RollBack();
        return LevelReported;
    }
    int state = Me_->SaveFileState();
    std::vector<std::int64_t> positions;
    int level = CollectDependants(hisKey, link, true, positions);
    for (auto it = positions.begin(); level == LevelOk && it != positions.end(); ++it) {
        if (Me_->RereadCurrent(*it) != NoError) {
            Me_->NoteError(filemsg::ReadError);
            level = ReadFailure();
            break;
        }
        SaveLinkValues();
        switch (mode) {
        case RelRestrict:
            RollBack();
            Me_->Report(relmsg::UpdateRefused);
            link.SetMineFromSaved();
            level = LevelReported;
            break;
        case RelClear:
            link.ClearHis();
            level = RewriteWithPropagation();
            break;
        case RelCascade:
            if (!link.SetHisFromMine()) {
                // The new value does not fit the dependant's field: refuse the whole change
                // rather than leave the dependant linked to nothing.
                RollBack();
                Me_->Report(filemsg::UpdateError);
                link.SetMineFromSaved();
                level = LevelReported;
                break;
            }
            level = RewriteWithPropagation();
            break;
        default:
            break;
        }
    }
    Me_->RestoreFileState(state);
    return level;
}

// ---- Deleting --------------------------------------------------------------------------------

int RelationManager::DeleteDependants(int hisKey, LinkFields& link, int mode, bool ask)
{
    if (const int level = Me_->EnsureUsable(2); level != LevelOk) {
        RollBack();
        return LevelReported;
    }
    int state = Me_->SaveFileState();
    std::vector<std::int64_t> positions;
    int level = CollectDependants(hisKey, link, false, positions);
    for (auto it = positions.begin(); level == LevelOk && it != positions.end(); ++it) {
        if (Me_->RereadCurrent(*it) != NoError) {
            Me_->NoteError(filemsg::ReadError);
            level = ReadFailure();
            break;
        }
        switch (mode) {
        case RelRestrict:
            RollBack();
            Me_->Report(relmsg::DeleteRefused);
            level = LevelReported;
            break;
        case RelClear:
            SaveLinkValues();
            link.ClearHis();
            level = RewriteWithPropagation();
            break;
        case RelCascade:
            for (auto r = Relations_.begin(); level == LevelOk && r != Relations_.end(); ++r)
                if (acting(r->DeleteMode))
                    level = r->File->DeleteDependants(r->HisKey, *r->Fields, r->DeleteMode, ask);
            if (level != LevelOk)
                break;
            level = Me_->Delete(ask);
            if (level != LevelOk) {
                RollBack();
                if (level != LevelDeclined)
                    Me_->ReportLast();
                level = LevelReported;
            }
            break;
        default:
            break;
        }
    }
    Me_->RestoreFileState(state);
    return level;
}

int RelationManager::DeleteWithRelations(bool ask)
{
    if (ask && Me_->Report(filemsg::ConfirmDelete) != LevelOk)
        return LevelDeclined;
    for (;;) {
        showBusy(true);
        const std::int64_t position = Me_->CurrentPosition();
        int level = OpenRelated();
        if (level != LevelOk) {
            showBusy(false);
            return level;
        }
        std::unique_ptr<Transaction> t;
        level = StartTransaction(t, Purpose::Delete);
        {
            const ActiveTransaction guard(t.get());
            // Opening the related files may have moved the buffer: read the record again.
            if (level == LevelOk && Me_->RereadCurrent(position) != NoError) {
                Me_->NoteError(filemsg::DeleteError);
                level = ReadFailure();
            }
            for (auto r = Relations_.begin(); level == LevelOk && r != Relations_.end(); ++r)
                if (acting(r->DeleteMode))
                    level = r->File->DeleteDependants(r->HisKey, *r->Fields, r->DeleteMode, false);
            if (level == LevelOk) {
                level = Me_->Delete(false);
                if (level != LevelOk) {
                    RollBack();
                    Me_->ReportLast();
                    level = LevelReported;
                } else if (t && t->isActive() && t->commit() != NoError) {
                    Me_->Report(filemsg::DeleteError);
                    level = LevelReported;
                }
            }
            RollBack();
        }
        showBusy(false);
        CloseRelated();
        if (level == LevelOk)
            return LevelOk;
        if (Me_->Errors().TakeError(relmsg::DeleteRetry) != LevelOk)
            return level;
    }
}

} // namespace tvx
