/*
 * Gives each OS thread one lazily built, function-local thread_local context.
 */
#include "runtime/window/ThreadContext.h"

namespace tvx::win {

ThreadContext& ThreadContext::current()
{
    thread_local ThreadContext context;
    return context;
}

} // namespace tvx::win
