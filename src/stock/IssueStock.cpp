#include "stock/IssueStock.h"

#include "data/FileManager.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/Transaction.h"

namespace tvx::stock {

namespace {

// How long a station waits for another one's write to end before it gives up.
constexpr int WaitSeconds = 5;

StockMove failedInRuntime(StockMove m)
{
    m.Outcome = StockMove::Failed;
    m.FileError = fileerrors::code();
    m.ErrorText = fileerrors::text();
    return m;
}

// The item in `items`' buffer: its card and quantity.
std::int32_t cardOf(const FileManager& items)
{
    return static_cast<std::int32_t>(
        dict::Record(items.Decl(), items.Buffer())["SOUCASTKA"].toInt());
}
Decimal quantityOf(const FileManager& items)
{
    return dict::Record(items.Decl(), items.Buffer())["MNOZSTVI"].toDecimal();
}

// Starts a transaction over the card file and `items`.
int begin(Transaction& t, FileManager& cards, FileManager& items)
{
    if (const int rc = t.add(&cards.File()); rc != NoError)
        return rc;
    if (const int rc = t.add(&items.File()); rc != NoError)
        return rc;
    return t.begin(WaitSeconds);
}

} // namespace

StockMove issueItem(FileManager& cards, FileManager& items)
{
    if (cards.EnsureUsable(2) != LevelOk || items.EnsureUsable(2) != LevelOk)
        return failedInRuntime({});
    Transaction t;
    if (begin(t, cards, items) != NoError)
        return failedInRuntime({});
    StockMove m = issueStock(cards.File(), cardOf(items), quantityOf(items));
    if (!m.ok())
        return m; // the transaction rolls back as it ends
    if (items.InsertQuiet() != LevelOk)
        return failedInRuntime(std::move(m));
    if (t.commit() != NoError)
        return failedInRuntime(std::move(m));
    return m;
}

StockMove takeBackItem(FileManager& cards, FileManager& items)
{
    if (cards.EnsureUsable(2) != LevelOk || items.EnsureUsable(2) != LevelOk)
        return failedInRuntime({});
    const std::int64_t position = items.CurrentPosition();
    Transaction t;
    if (begin(t, cards, items) != NoError)
        return failedInRuntime({});
    // The item as stored now, not as the list read it.
    if (items.File().getPosition(position) != NoError)
        return failedInRuntime({});
    StockMove m = moveStock(cards.File(), cardOf(items), quantityOf(items));
    // A card deleted meanwhile has no stock to take back; the item still goes.
    const bool cardGone = m.Outcome == StockMove::Failed && m.FileError == RecordNotFound;
    if (!m.ok() && !cardGone)
        return m;
    if (items.File().getPosition(position) != NoError || items.File().deleteRecord() != NoError)
        return failedInRuntime(std::move(m));
    if (t.commit() != NoError)
        return failedInRuntime(std::move(m));
    return {};
}

StockMove deleteIssue(FileManager& cards, FileManager& issues, FileManager& items,
                      std::int32_t number)
{
    for (FileManager* fm : {&cards, &issues, &items})
        if (fm->EnsureUsable(2) != LevelOk)
            return failedInRuntime({});
    return reverseDocument(
        cards.File(), {&issues.File(), &items.File(), number, StockDirection::Out}, WaitSeconds);
}

} // namespace tvx::stock
