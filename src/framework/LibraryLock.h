// Process-wide library locks. While a thread holds one, its messages are
// queued and delivered only after its last library lock is released, so no
// callback of the simulation tool ever runs under a lock.
#pragma once

#include <mutex>

#include "framework/Messages.h"

namespace Vedur {

class LibraryMutex {
public:
    constexpr LibraryMutex() = default;
    LibraryMutex(const LibraryMutex&) = delete;
    LibraryMutex& operator=(const LibraryMutex&) = delete;

    void lock() {
        mutex_.lock();
        beginMessageDeferral();
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        beginMessageDeferral();
        return true;
    }
    void unlock() {
        mutex_.unlock();
        endMessageDeferral();
    }

private:
    std::mutex mutex_;
};

// Releases a held lock for the lifetime of the guard (for example around a
// constructor that calls back into the exported interface) and takes it again.
template <class Mutex>
class UnlockGuard {
public:
    explicit UnlockGuard(Mutex& m) : mutex_(m) { mutex_.unlock(); }
    ~UnlockGuard() { mutex_.lock(); }
    UnlockGuard(const UnlockGuard&) = delete;
    UnlockGuard& operator=(const UnlockGuard&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace Vedur
