/*
 * Picks the control that a turn of the wheel scrolls and turns the turn into scroll events.
 * wheelEvents asks wheelControl for the target, and wheelControl uses takesWheel to filter the
 * controls. Only a List target gives events, one for each whole notch of 120 units.
 */
#include "runtime/window/MouseWheel.h"

#include <cstdlib>

namespace tvx::win {

bool takesWheel(ControlType type)
{
    switch (type) {
    case ControlType::List:
    case ControlType::DropList:
    case ControlType::DropCombo:
    case ControlType::Text:
        return true;
    default:
        return false;
    }
}

int wheelControl(const std::map<int, WheelTarget>& controls, int focused, int under)
{
    // A control counts when it exists and is of a wheel kind. It must also be enabled only when
    // asked, so the focused control counts even when it is disabled.
    auto kept = [&](int id, bool needEnabled) {
        const auto it = controls.find(id);
        return it != controls.end() && takesWheel(it->second.type) &&
               (!needEnabled || it->second.enabled);
    };
    if (kept(focused, false))
        return focused;
    if (kept(under, true))
        return under;
    // Falls back to the lowest id that counts, because std::map iterates its keys in ascending
    // order.
    for (const auto& [id, c] : controls)
        if (kept(id, true))
            return id;
    return 0;
}

std::vector<Event> wheelEvents(const std::map<int, WheelTarget>& controls, int focused, int under,
                               int delta)
{
    const int target = wheelControl(controls, focused, under);
    if (!target || controls.at(target).type != ControlType::List)
        return {};
    // Integer division drops a partial notch: a delta of 250 gives 2 steps, and a delta of -60
    // gives none.
    const int steps = std::abs(delta) / 120;
    std::vector<Event> out;
    for (int i = 0; i < steps; ++i)
        out.push_back({delta > 0 ? EvScrollUp : EvScrollDown, 0, target});
    return out;
}

} // namespace tvx::win
