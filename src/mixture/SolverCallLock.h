// Serialises the calls on one solver. Solvers that keep scratch state of
// their own (root-finder data, work arrays) are shared by every record of
// their medium, and records may be used from several threads; such a solver
// takes this lock in its enter hook and releases it in its leave hook
// (SolverCallHooks).
// The lock is a library lock: messages raised while it is held are delivered
// after the release. A nested enter on the thread that already holds it
// (a computation that calls back into the interface for the same solver)
// only counts the depth.
#pragma once

#include "framework/LibraryLock.h"

namespace Vedur {

class SolverCallLock {
public:
    SolverCallLock() = default;
    SolverCallLock(const SolverCallLock&) = delete;
    SolverCallLock& operator=(const SolverCallLock&) = delete;

    void enter() {
        if (mutex_.heldByCurrentThread()) {
            ++depth_;
            return;
        }
        mutex_.lock();
    }
    void leave() {
        if (!mutex_.heldByCurrentThread()) return;  // unmatched leave: nothing to release
        if (depth_ > 0) {
            --depth_;
            return;
        }
        mutex_.unlock();
    }

private:
    LibraryMutex mutex_;
    int depth_ = 0;  // touched only by the thread holding the lock
};

}  // namespace Vedur
