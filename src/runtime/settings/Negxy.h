#pragma once
// Keeps restored windows on the screen: a window whose saved position is left of or above
// the screen is moved to 1, unless the program was started with /NEGXY (for set-ups whose
// monitors really lie at negative coordinates).

#include <QPoint>

namespace tvx {

// The corrected position of a window restored at (x, y): unchanged when `negxyAllowed` or
// `maximised`; otherwise a negative x becomes 1 and, independently, a negative y becomes 1.
QPoint negxyCheck(int x, int y, bool maximised, bool negxyAllowed);
// The same with the process-wide /NEGXY switch.
QPoint negxyCheck(int x, int y, bool maximised);

// The process-wide /NEGXY switch, set once by the start-up; readable from any thread.
void setNegxyAllowed(bool allowed);
bool negxyAllowed();

} // namespace tvx
