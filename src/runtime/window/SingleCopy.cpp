/*
 * Claims a procedure's single-copy slot by compare-and-swap of the calling thread's number; only
 * the hold that found the slot free releases it.
 */
#include "runtime/window/SingleCopy.h"

#include "runtime/window/Runtime.h"

namespace tvx::win {

SingleCopy::Hold::Hold(SingleCopy& copy, bool selecting) : copy_(copy)
{
    if (selecting) {
        ok_ = true;
        return;
    }
    const int me = Runtime::thread();
    int expected = 0;
    // A second hold on the owning thread succeeds, but it leaves the slot to the hold that claimed
    // it.
    if (copy_.owner_.compare_exchange_strong(expected, me) || expected == me) {
        ok_ = true;
        owns_ = expected == 0;
        return;
    }
    Runtime::current().bringForward(expected);
}

SingleCopy::Hold::~Hold()
{
    if (owns_)
        copy_.owner_.store(0);
}

} // namespace tvx::win
