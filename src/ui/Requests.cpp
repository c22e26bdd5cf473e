/*
 * Gives each thread its own request variable, kept in that thread's context and starting at
 * NoRequest.
 */
#include "ui/Requests.h"

#include "runtime/window/ThreadContext.h"

namespace tvx::ui {

namespace {
struct RequestVariable {
    int value = NoRequest;
};
} // namespace

int& GlobalRequest()
{
    return win::ThreadContext::current().local<RequestVariable>().value;
}

} // namespace tvx::ui
