/*
 * Drives one runtime view over a primary file and its joined files. Sort orders are built from the
 * primary file manager's keys, and each carries a range and named filters; ApplyOrder and
 * ApplyFilter turn the current order into the view's order and filter expressions. Setup must run
 * first, because every other method uses the view and primary manager it stores. Range values are
 * closures that run when a filter is applied, and their results are kept in Applied so ApplyRange
 * can tell whether the filter is out of date. Reading steps through rows with ValidateRecord
 * deciding accept, stop or skip, and PrimeRecord reuses the range values to seed a new primary
 * record.
 */
#include "data/ViewManager.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"

#include <algorithm>

namespace tvx {
namespace {

// Only String and CString count as text; FilterValue quotes these and writes every other type
// bare.
bool isText(const FieldDecl& f)
{
    return f.type == FieldType::String || f.type == FieldType::CString;
}

// A constant range value: the field's present value.
ViewManager::RangeSource presentValue(FileManager& fm, int field)
{
    // The text is read once, here, and captured by value, so later buffer changes never move this
    // range value; that is why ApplyRange ignores RangeCurrent orders.
    const QString value =
        dict::FieldRef(fm.Decl().fields[static_cast<std::size_t>(field)], fm.Buffer()).toText();
    return [value] { return value; };
}

// A value of another manager's buffer, read each time.
ViewManager::RangeSource liveValue(FileManager& fm, int field)
{
    // Captures the manager by reference and reads its buffer on every call, so the manager must
    // outlive the returned closure.
    return [&fm, field] {
        return dict::FieldRef(fm.Decl().fields[static_cast<std::size_t>(field)], fm.Buffer())
            .toText();
    };
}

} // namespace

// ---- Set-up ----------------------------------------------------------------------------------

int ViewManager::Setup(tvx::View& view, RelationManager& primary, std::vector<SortOrder>* orders)
{
    View_ = &view;
    Primary_ = &primary;
    // With no caller list the manager uses OwnOrders_; Current_ becomes 1 to select the first
    // existing order, or 0 when there is none.
    Order_ = orders != nullptr ? orders : &OwnOrders_;
    Current_ = Order_->empty() ? 0 : 1;
    SavedBuffers_.clear();
    PageSize = 20;
    PagesBehind = 2;
    PagesAhead = 0;
    TimeOut = 60;
    // Files without a manager are skipped; the first failing EnsureUsable level is returned and
    // later files are not touched.
    for (RecordFile* file : View_->files()) {
        FileManager* fm = ManagerOf(file);
        if (fm == nullptr)
            continue;
        if (const int level = fm->EnsureUsable(2); level != LevelOk)
            return level;
    }
    return LevelOk;
}

void ViewManager::Teardown()
{
    // Forced, so the view is closed whatever Opened says.
    Close(true);
    OwnOrders_.clear();
    SavedBuffers_.clear();
}

FileManager* ViewManager::ManagerOf(RecordFile* file) const
{
    // The primary file is resolved through the primary relation manager directly; any other file
    // goes to this thread's registry, which may give null.
    if (file == &Primary_->Me().File())
        return &Primary_->Me();
    return FileRegistry::ForThread().ManagerOf(file);
}

ViewManager::SortOrder* ViewManager::CurrentOrder()
{
    // Current_ is 1-based: Current_ 2 gives element 1, while 0 or a number past the end gives
    // null.
    return Current_ >= 1 && Current_ <= static_cast<int>(Order_->size())
               ? &(*Order_)[static_cast<std::size_t>(Current_ - 1)]
               : nullptr;
}

const ViewManager::SortOrder* ViewManager::CurrentOrder() const
{
    // The const overload reuses the non-const one, which changes nothing.
    return const_cast<ViewManager*>(this)->CurrentOrder();
}

const FileManager::KeyEntry* ViewManager::MainKeyOf(const SortOrder& o) const
{
    const auto& keys = Primary_->Me().Keys();
    // MainKey -1 (record order) or any index outside Keys() gives null.
    return o.MainKey >= 0 && o.MainKey < static_cast<int>(keys.size())
               ? &keys[static_cast<std::size_t>(o.MainKey)]
               : nullptr;
}

void ViewManager::RebuildOrder(SortOrder& o)
{
    o.Order.clear();
    const FileManager::KeyEntry* key = MainKeyOf(o);
    if (key == nullptr)
        return;
    // Example: components FAK:CISLO ascending and SET:KOD descending give "FAK:CISLO,-SET:KOD"; an
    // order without a key stays empty, which means record order.
    for (const FileManager::KeyField& c : key->Fields) {
        if (!o.Order.isEmpty())
            o.Order += QLatin1Char(',');
        if (!c.Ascend)
            o.Order += QLatin1Char('-');
        o.Order += c.FieldName;
    }
}

int ViewManager::AddSortOrder(int key)
{
    SortOrder o;
    const auto& keys = Primary_->Me().Keys();
    // Maps the declared key number to its index in Keys(); with no match MainKey stays -1, and
    // with several matches the last one wins.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].Key == key)
            o.MainKey = static_cast<int>(i);
    // With a key and no range yet, the free element is the first component.
    o.FreeElement = MainKeyOf(o) != nullptr ? 0 : -1;
    RebuildOrder(o);
    Order_->push_back(std::move(o));
    // The new order becomes current, and its 1-based position is returned.
    Current_ = static_cast<int>(Order_->size());
    return Current_;
}

bool ViewManager::BeginRange(int field, int limitType, int& component)
{
    SortOrder* o = CurrentOrder();
    const FileManager::KeyEntry* key = o != nullptr ? MainKeyOf(*o) : nullptr;
    if (key == nullptr)
        return false;
    const auto it =
        std::find_if(key->Fields.begin(), key->Fields.end(),
                     [field](const FileManager::KeyField& c) { return c.Field == field; });
    if (it == key->Fields.end())
        return false;
    // Example: key (A,B,C) and field B give component 1, so RangeList gets A at its present value
    // and FreeElement becomes 2 (C); field C gives FreeElement -1.
    component = static_cast<int>(it - key->Fields.begin());
    o->LimitType = limitType;
    o->RangeList.clear();
    for (int i = 0; i < component; ++i) {
        const FileManager::KeyField& c = key->Fields[static_cast<std::size_t>(i)];
        o->RangeList.push_back({c.Field, c.FieldName, presentValue(Primary_->Me(), c.Field), {}});
    }
    o->FreeElement = component + 1 < static_cast<int>(key->Fields.size()) ? component + 1 : -1;
    // Rebuilding resets any SetOrder or AppendOrder change back to the key's own order.
    RebuildOrder(*o);
    return true;
}

void ViewManager::AddRange(int field)
{
    AddRange(field, presentValue(Primary_->Me(), field));
    // The value just added is the constant present value, so the order is relabelled RangeCurrent;
    // the RangeSource overload keeps RangeSingle.
    if (SortOrder* o = CurrentOrder(); o != nullptr && o->LimitType == RangeSingle)
        o->LimitType = RangeCurrent;
}

void ViewManager::AddRange(int field, RangeSource value)
{
    int component = 0;
    if (!BeginRange(field, RangeSingle, component))
        return;
    // BeginRange returned true, so both CurrentOrder and MainKeyOf are non-null here.
    SortOrder& o = *CurrentOrder();
    o.RangeList.push_back(
        {field, MainKeyOf(o)->Fields[std::size_t(component)].FieldName, std::move(value), {}});
}

void ViewManager::AddRange(int field, RangeSource low, RangeSource high)
{
    int component = 0;
    if (!BeginRange(field, RangePair, component))
        return;
    SortOrder& o = *CurrentOrder();
    const QString name = MainKeyOf(o)->Fields[std::size_t(component)].FieldName;
    // Low and high stay the last two entries; FilterText and PrimeRecord depend on that position.
    o.RangeList.push_back({field, name, std::move(low), {}});
    o.RangeList.push_back({field, name, std::move(high), {}});
}

void ViewManager::AddRangeByRelation(int field, RelationManager& related)
{
    int component = 0;
    if (!BeginRange(field, RangeFile, component))
        return;
    SortOrder& o = *CurrentOrder();
    const FileManager::KeyEntry& key = *MainKeyOf(o);
    o.RangeList.clear(); // every range component takes its value from the related record
    // The linking pairs are declared on the parent's side (the related file); a relation
    // declared from this file to the related one serves as well.
    auto valueFor = [&](int primaryField) -> RangeSource {
        // First looks for a relation from the related file to this one (His is the primary field,
        // Mine the related one), then for one from this file with the roles swapped. A component
        // with no linking pair falls back to its fixed present value.
        for (const RelationManager::Relation& r : related.Relations())
            if (r.File == Primary_ && r.Fields)
                for (const LinkFields::Pair& p : r.Fields->Pairs())
                    if (p.His == primaryField)
                        return liveValue(related.Me(), p.Mine);
        for (const RelationManager::Relation& r : Primary_->Relations())
            if (r.File == &related && r.Fields)
                for (const LinkFields::Pair& p : r.Fields->Pairs())
                    if (p.Mine == primaryField)
                        return liveValue(related.Me(), p.His);
        return presentValue(Primary_->Me(), primaryField);
    };
    // The bound is inclusive, so `field`'s own component also takes a related value.
    for (int i = 0; i <= component; ++i) {
        const FileManager::KeyField& c = key.Fields[static_cast<std::size_t>(i)];
        o.RangeList.push_back({c.Field, c.FieldName, valueFor(c.Field), {}});
    }
}

// ---- Orders and filters ----------------------------------------------------------------------

int ViewManager::SetSort(int n)
{
    // Returns 0 both for a number out of range and for the order already current.
    if (n == Current_ || n < 1 || n > static_cast<int>(Order_->size()))
        return 0;
    Current_ = n;
    return 1;
}

void ViewManager::SetOrder(const QString& expression)
{
    if (SortOrder* o = CurrentOrder())
        o->Order = expression;
}

void ViewManager::AppendOrder(const QString& expression)
{
    SortOrder* o = CurrentOrder();
    if (o == nullptr || expression.isEmpty())
        return;
    // Example: "*A,B" makes the order exactly "A,B".
    if (expression.startsWith(QLatin1Char('*'))) {
        o->Order = expression.mid(1);
        return;
    }
    // An order without a key is empty: a leading "," would make it invalid.
    if (!o->Order.isEmpty())
        o->Order += QLatin1Char(',');
    o->Order += expression;
}

void ViewManager::SetFilter(const QString& expression)
{
    SetFilterNamed(expression, FilterStandard);
}

void ViewManager::SetFilterNamed(const QString& expression, const QString& id)
{
    if (SortOrder* o = CurrentOrder())
        SetNamed(*o, expression, id);
}

void ViewManager::SetFilterOnEveryOrder(const QString& expression, const QString& id)
{
    for (SortOrder& o : *Order_)
        SetNamed(o, expression, id);
}

void ViewManager::SetNamed(SortOrder& o, const QString& expression, const QString& id)
{
    auto it = std::find_if(o.Filter.begin(), o.Filter.end(),
                           [&id](const NamedFilter& f) { return f.Id == id; });
    // A whitespace-only expression removes the filter with that id, or does nothing when there is
    // none; ids therefore stay unique within an order.
    if (expression.trimmed().isEmpty()) {
        if (it != o.Filter.end())
            o.Filter.erase(it);
    } else if (it != o.Filter.end()) {
        it->Expression = expression;
    } else {
        o.Filter.push_back({id, expression});
    }
}

QString ViewManager::FilterValue(const RangeField& r) const
{
    const FieldDecl& f = Primary_->Me().Decl().fields[static_cast<std::size_t>(r.Field)];
    // An empty non-text value is written as "0" so the comparison still parses.
    if (!isText(f))
        return r.Applied.isEmpty() ? QStringLiteral("0") : r.Applied;
    // Example: O'Brien becomes 'O''Brien', and it becomes UPPER('O''Brien') when the component is
    // itself an UPPER(...) expression, so both sides compare in upper case.
    QString quoted = QLatin1Char('\'') +
                     QString(r.Applied).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QLatin1Char('\'');
    if (r.FieldName.contains(QStringLiteral("UPPER(")))
        quoted = QStringLiteral("UPPER(") + quoted + QLatin1Char(')');
    return quoted;
}

QString ViewManager::FilterText() const
{
    const SortOrder* o = CurrentOrder();
    if (o == nullptr)
        return {};
    QString text;
    auto conjoin = [&text](const QString& term) {
        if (!text.isEmpty())
            text += QStringLiteral(" AND ");
        text += term;
    };
    const auto& range = o->RangeList;
    // Example: a single range A=5, B=X with a standard filter E gives "A = 5 AND B = 'X' AND (E)".
    switch (o->LimitType) {
    case RangeCurrent:
    case RangeSingle:
    case RangeFile:
        for (const RangeField& r : range)
            conjoin(r.FieldName + QStringLiteral(" = ") + FilterValue(r));
        break;
    case RangePair:
        // Every entry before the last two is an equality and the last two are the bounds; with
        // fewer than two entries no range part is written.
        if (range.size() >= 2) {
            for (std::size_t i = 0; i + 2 < range.size(); ++i)
                conjoin(range[i].FieldName + QStringLiteral(" = ") + FilterValue(range[i]));
            const RangeField& low = range[range.size() - 2];
            const RangeField& high = range.back();
            conjoin(low.FieldName + QStringLiteral(" >= ") + FilterValue(low));
            conjoin(high.FieldName + QStringLiteral(" <= ") + FilterValue(high));
        }
        break;
    default:
        break;
    }
    for (const NamedFilter& f : o->Filter)
        conjoin(QLatin1Char('(') + f.Expression + QLatin1Char(')'));
    return text;
}

void ViewManager::ReportViewError()
{
    Primary_->Me().Report(viewmsg::ViewError);
}

void ViewManager::ApplyOrder()
{
    const SortOrder* o = CurrentOrder();
    // On failure the error is reported and the view falls back to no order; the result of that
    // second call is ignored.
    if (View_->setOrder(o != nullptr ? o->Order : QString()) != NoError) {
        ReportViewError();
        (void)View_->setOrder(QString());
    }
}

void ViewManager::ApplyFilter()
{
    // Snapshots every range value into Applied first, because FilterText reads only Applied.
    if (SortOrder* o = CurrentOrder())
        for (RangeField& r : o->RangeList)
            r.Applied = r.Value ? r.Value() : QString();
    if (View_->setFilter(FilterText()) != NoError) {
        ReportViewError();
        (void)View_->setFilter(QString());
    }
}

int ViewManager::ApplyRange()
{
    const SortOrder* o = CurrentOrder();
    // RangeCurrent is excluded because its values are constants and can never change.
    if (o == nullptr ||
        (o->LimitType != RangeSingle && o->LimitType != RangePair && o->LimitType != RangeFile))
        return 0;
    // An entry without a Value never counts as changed.
    const bool changed =
        std::any_of(o->RangeList.begin(), o->RangeList.end(),
                    [](const RangeField& r) { return r.Value && r.Value() != r.Applied; });
    if (!changed)
        return 0;
    ApplyFilter();
    return 1;
}

int ViewManager::GetFreeElementAscending() const
{
    const SortOrder* o = CurrentOrder();
    const FileManager::KeyEntry* key = o != nullptr ? MainKeyOf(*o) : nullptr;
    // With no key or no free element, the answer defaults to ascending (1).
    if (key == nullptr || o->FreeElement < 0)
        return 1;
    return key->Fields[static_cast<std::size_t>(o->FreeElement)].Ascend ? 1 : 0;
}

QString ViewManager::GetFreeElementName() const
{
    const SortOrder* o = CurrentOrder();
    const FileManager::KeyEntry* key = o != nullptr ? MainKeyOf(*o) : nullptr;
    if (key == nullptr || o->FreeElement < 0)
        return {};
    return key->Fields[static_cast<std::size_t>(o->FreeElement)].FieldName;
}

int ViewManager::GetFreeElementPosition() const
{
    const SortOrder* o = CurrentOrder();
    // The position is the index plus one; for example, FreeElement 2 gives 3.
    return o != nullptr && MainKeyOf(*o) != nullptr && o->FreeElement >= 0 ? o->FreeElement + 1 : 0;
}

// ---- Reading ---------------------------------------------------------------------------------

void ViewManager::Open()
{
    Opened = true;
    // Opened is set even if order or filter then fail; the order is applied before the filter.
    ApplyOrder();
    ApplyFilter();
}

void ViewManager::Close(bool force)
{
    if (Opened || force)
        Opened = false;
}

void ViewManager::Reset(int components)
{
    Open();
    // A positive count positions the view at the buffer's values through setFromRecord; otherwise
    // set() positions it at the start.
    const int rc = components > 0 ? View_->setFromRecord() : View_->set();
    if (rc != NoError)
        ReportViewError();
}

int ViewManager::Read(bool forward)
{
    // The loop goes on only when ValidateRecord returns anything other than 0 or 1, which skips
    // the row.
    for (;;) {
        const int rc = forward ? View_->next() : View_->previous();
        // The end of the rows returns LevelReported without showing a message.
        if (rc == RecordNotAvailable)
            return LevelReported;
        if (rc != NoError) {
            Primary_->Me().Report(filemsg::ReadError);
            return LevelStop;
        }
        switch (ValidateRecord()) {
        case 0:
            return LevelOk;
        case 1:
            return LevelReported;
        default:
            break;
        }
    }
}

int ViewManager::Next()
{
    return Read(true);
}

int ViewManager::Previous()
{
    return Read(false);
}

// ---- New records and buffers -----------------------------------------------------------------

int ViewManager::PrimeRecord(bool keepSecondary)
{
    // Only the joined files are cleared here; the primary record is cleared below, and only when
    // an order is current.
    if (!keepSecondary)
        for (RecordFile* file : View_->files())
            if (file != &Primary_->Me().File())
                file->clearRecord();
    FileManager& me = Primary_->Me();
    if (const SortOrder* o = CurrentOrder()) {
        std::size_t count = o->RangeList.size();
        // For a pair range the last two entries are the bounds, so only the equality components
        // are written; RangeNone and unknown types write nothing.
        if (o->LimitType == RangePair)
            count = count >= 2 ? count - 2 : 0; // the ranged component stays free
        else if (o->LimitType == RangeNone || o->LimitType > RangeFile)
            count = 0;
        dict::Record record(me.Decl(), me.Buffer());
        // A new record starts blank: nothing of the list's current record is carried over.
        me.File().clearRecord();
        for (std::size_t i = 0; i < count; ++i) {
            const RangeField& r = o->RangeList[i];
            (void)record.field(r.Field).setText(r.Value ? r.Value() : QString());
        }
        // True asks PrimeNewRecord to keep the values just written; with no current order false is
        // passed.
        return me.PrimeNewRecord(true);
    }
    return me.PrimeNewRecord(false);
}

void ViewManager::SaveBuffers()
{
    for (RecordFile* file : View_->files())
        if (FileManager* fm = ManagerOf(file))
            SavedBuffers_.push_back({fm->CopyBuffer(), fm});
}

void ViewManager::RestoreBuffers()
{
    // Puts every saved copy back in the order it was taken, then empties the list.
    for (auto& [id, fm] : SavedBuffers_)
        fm->RestoreBufferCopy(id, true);
    SavedBuffers_.clear();
}

} // namespace tvx
