#include "maint/ProgramEnd.h"

#include "runtime/window/Runtime.h"

#include <mutex>

namespace tvx::maint {
namespace {

std::mutex g_lock;
std::function<void()> g_end;

// The program starts its main frame as its first procedure thread.
constexpr int FrameThread = 1;

} // namespace

void setProgramEnd(std::function<void()> end)
{
    std::lock_guard guard(g_lock);
    g_end = std::move(end);
}

void endProgram()
{
    std::function<void()> end;
    {
        std::lock_guard guard(g_lock);
        end = g_end;
    }
    if (end)
        end();
    else if (win::Runtime* rt = win::Runtime::currentOrNull())
        rt->postToThread(FrameThread, win::EvCloseWindow);
}

} // namespace tvx::maint
