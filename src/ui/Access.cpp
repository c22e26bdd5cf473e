/*
 * Keeps one atomic flag per Right in a static table indexed by the enumerator; grant and
 * withdrawAllRights write the flags, granted reads them, and mayStart also lets a SelectRecord
 * request through.
 */
#include "ui/Access.h"

#include "runtime/window/Dialogs.h"
#include "ui/Requests.h"

#include <QString>
#include <array>
#include <atomic>

namespace tvx::ui {
namespace {

std::array<std::atomic<bool>, RightCount>& table()
{
    // Value-initialised on first use, so every right reads false until a login grants it.
    static std::array<std::atomic<bool>, RightCount> rights{};
    return rights;
}

std::atomic<bool>& entry(Right r)
{
    // The enumerator's value is the index; Settings, the last at 7, stays below RightCount.
    return table()[static_cast<std::size_t>(r)];
}

} // namespace

bool granted(Right r)
{
    return entry(r).load();
}

void grant(Right r, bool on)
{
    entry(r).store(on);
}

void withdrawAllRights()
{
    for (auto& r : table())
        r.store(false);
}

bool mayStart(Right r)
{
    if (granted(r) || GlobalRequest() == SelectRecord)
        return true;
    win::message(QStringLiteral(" K této funkci nemáte přístupová práva.| Požádejte správce "
                                "programu o jejich přidělení."),
                 QStringLiteral("Přístup zamítnut"), QStringLiteral("STOP.ICO"));
    return false;
}

} // namespace tvx::ui
