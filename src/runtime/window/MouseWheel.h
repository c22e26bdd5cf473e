#pragma once
// The mouse wheel of a window: which control a turn of the wheel scrolls and the events it
// gives. The wheel scrolls the control that has the focus when that is a list, a drop list, a
// combo box or a text field; otherwise the first such enabled control under the mouse; otherwise
// the first such enabled control of the window; a window without any keeps the toolkit's own
// wheel behaviour.
//
// Drop lists, combo boxes and text fields scroll with the wheel by themselves, so only a list
// of records takes events here: per notch (120 units of delta) one EvScrollUp (delta > 0) or
// EvScrollDown, so that the list moves its highlight a row and pages itself at the edge.
// Both back ends use this, so the headless wheel is the real one.

#include "runtime/window/Events.h"
#include "runtime/window/WindowDesc.h"

#include <map>
#include <vector>

namespace tvx::win {

// What the wheel needs to know of a control.
struct WheelTarget {
    ControlType type = ControlType::StaticText;
    bool enabled = true; // enabled and shown
};

// True for the kinds of control the wheel scrolls.
bool takesWheel(ControlType type);

// The control a turn of the wheel scrolls (see above), 0 when none. `controls` by id.
int wheelControl(const std::map<int, WheelTarget>& controls, int focused, int under);

// The events of a wheel turn by `delta` with the mouse over control `under` (0: none).
// Events carry the control; the caller sets their window.
std::vector<Event> wheelEvents(const std::map<int, WheelTarget>& controls, int focused, int under,
                               int delta);

} // namespace tvx::win
