/*
 * Keeps the map from menu item to procedure. Modules add entries through onNewThread and
 * onFrameThread, which both go through add. The frame later looks items up with find, run or
 * start, and each entry's RunOn picks the thread.
 */
#include "app/Procedures.h"

#include "runtime/window/Runtime.h"

#include <stdexcept>

namespace tvx::app {

Procedures& Procedures::onNewThread(QStringView item, QStringView name, std::function<void()> body)
{
    return add(item, {name.toString(), RunOn::NewThread, std::move(body)});
}

Procedures& Procedures::onFrameThread(QStringView item, QStringView name,
                                      std::function<void()> body)
{
    return add(item, {name.toString(), RunOn::FrameThread, std::move(body)});
}

Procedures& Procedures::add(QStringView item, Procedure p)
{
    // Rejecting an empty body here means run and start never call an empty std::function, which
    // would throw std::bad_function_call.
    if (!p.body)
        throw std::logic_error("procedure without a body: " + item.toString().toStdString());
    // emplace leaves the existing entry untouched when the item is already present; .second tells
    // the two cases apart.
    if (!byItem_.emplace(item.toString(), std::move(p)).second)
        throw std::logic_error("menu item registered twice: " + item.toString().toStdString());
    return *this;
}

const Procedure* Procedures::find(const QString& item) const
{
    const auto it = byItem_.find(item);
    return it == byItem_.end() ? nullptr : &it->second;
}

QStringList Procedures::items() const
{
    QStringList list;
    for (const auto& [item, procedure] : byItem_)
        list << item;
    return list;
}

bool Procedures::run(const QString& item) const
{
    const Procedure* p = find(item);
    if (!p)
        return false;
    if (p->runOn == RunOn::NewThread)
        win::Runtime::current().start(p->name, p->body);
    else
        p->body();
    return true;
}

bool Procedures::start(const QString& name) const
{
    // Linear scan in item-text order, since std::map sorts by key. If two items shared one name,
    // the item that sorts first would be started.
    for (const auto& [item, p] : byItem_)
        if (p.name == name) {
            win::Runtime::current().start(p.name, p.body);
            return true;
        }
    return false;
}

Procedures& Procedures::program()
{
    static Procedures registry;
    return registry;
}

} // namespace tvx::app
