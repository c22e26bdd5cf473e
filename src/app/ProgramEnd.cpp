/*
 * Keeps one process-wide exit request in an atomic, readable from any thread.
 */
#include "app/ProgramEnd.h"

#include <atomic>

namespace tvx::app {

namespace {
constexpr int None = -1; // exit codes are 0..255
std::atomic<int> requested{None};
} // namespace

void endProgram(int exitCode)
{
    int expected = None;
    // Succeeds only while no code is stored; a failed exchange leaves the first code in place.
    requested.compare_exchange_strong(expected, exitCode);
}

std::optional<int> programEndRequested()
{
    const int code = requested.load();
    return code == None ? std::nullopt : std::optional<int>(code);
}

void clearProgramEnd()
{
    requested.store(None);
}

} // namespace tvx::app
