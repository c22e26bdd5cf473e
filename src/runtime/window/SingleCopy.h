#pragma once
// The single-copy rule of list and maintenance procedures: while a copy runs it keeps its
// thread number here; a second start brings the running copy to the front (restored and
// active, with EvForeground posted to it) and ends. A call for selection takes no part.
//
//     static SingleCopy running;                  // one per procedure
//     SingleCopy::Hold hold(running, selecting);
//     if (!hold) return;                          // the running copy was brought forward

#include <atomic>

namespace tvx::win {

class SingleCopy {
public:
    // The running copy's thread number, 0 when none runs.
    int owner() const { return owner_.load(); }

    class Hold {
    public:
        // Claims the copy for the calling thread unless `selecting`. When another thread
        // holds it, brings that copy forward and the hold is false.
        Hold(SingleCopy& copy, bool selecting = false);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        explicit operator bool() const { return ok_; }

    private:
        SingleCopy& copy_;
        bool ok_ = false;
        bool owns_ = false;
    };

private:
    std::atomic<int> owner_{0};
};

} // namespace tvx::win
