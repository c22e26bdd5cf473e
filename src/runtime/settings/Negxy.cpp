/*
 * Keeps the /NEGXY switch in an atomic flag, which the three-argument negxyCheck reads and passes
 * to the four-argument form.
 */
#include "runtime/settings/Negxy.h"

#include <atomic>

namespace tvx {

namespace {
std::atomic<bool> g_negxyAllowed{false};
} // namespace

QPoint negxyCheck(int x, int y, bool maximised, bool allowed)
{
    if (allowed || maximised)
        return {x, y};
    // Example: (-5, 20) becomes (1, 20).
    return {x < 0 ? 1 : x, y < 0 ? 1 : y};
}

QPoint negxyCheck(int x, int y, bool maximised)
{
    return negxyCheck(x, y, maximised, negxyAllowed());
}

void setNegxyAllowed(bool allowed)
{
    g_negxyAllowed.store(allowed);
}

bool negxyAllowed()
{
    return g_negxyAllowed.load();
}

} // namespace tvx
