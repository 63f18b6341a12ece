// Process-wide library locks. While a thread holds one, its messages are
// queued and delivered only after its last library lock is released, so no
// callback of the simulation tool ever runs under a lock.
#pragma once

#include <atomic>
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
        owner_.store(currentThreadTag(), std::memory_order_relaxed);
        beginMessageDeferral();
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        owner_.store(currentThreadTag(), std::memory_order_relaxed);
        beginMessageDeferral();
        return true;
    }
    void unlock() {
        owner_.store(nullptr, std::memory_order_relaxed);
        mutex_.unlock();
        endMessageDeferral();
    }
    // True when the calling thread holds the lock (taking it again would
    // deadlock). Only a thread holding the lock writes its tag there, so the
    // answer is exact for the calling thread.
    bool heldByCurrentThread() const {
        return owner_.load(std::memory_order_relaxed) == currentThreadTag();
    }

private:
    // An address that is unique to each running thread.
    static const void* currentThreadTag() {
        static thread_local const char tag = 0;
        return &tag;
    }

    std::mutex mutex_;
    std::atomic<const void*> owner_{nullptr};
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
