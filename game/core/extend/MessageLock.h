#pragma once
#include <atomic>

namespace Extend::Event {

// The message bus's re-entrant lock, built for a bus that one thread (the game's) uses nearly
// always and other threads rarely.
//
// The first thread to take it becomes its home thread. The home thread takes it with plain
// stores and loads (no read-modify-write, no fence instruction): it raises its flag and then
// looks whether a guest is in. A guest (any other thread) first wins the guests' gate (one
// compare-and-swap), raises its own flag, and then forces a memory barrier on every running
// thread of the process (membarrier), so that either it sees the home flag or the home thread
// sees its flag: they cannot both get in. Where the system has no such barrier the home
// thread pays a full fence instead. Nested use by the holder costs a counter.
class MessageLock {
public:
    constexpr MessageLock() = default;
    MessageLock(const MessageLock&) = delete;
    MessageLock& operator=(const MessageLock&) = delete;

    void lock() {
        const void* me = ThisThread();
        if (home_.load(std::memory_order_relaxed) == me) {
            if (homeDepth_++ == 0) EnterHome();
            return;
        }
        LockSlow(me);
    }
    void unlock() {
        if (home_.load(std::memory_order_relaxed) == ThisThread()) {
            if (--homeDepth_ == 0) homeIn_.store(false, std::memory_order_release);
            return;
        }
        UnlockGuest();
    }

private:
    // A per-thread address: unique among the running threads, found without a call.
    static const void* ThisThread() {
        static thread_local const char token = 0;
        return &token;
    }
    void EnterHome() {
        homeIn_.store(true, std::memory_order_relaxed);
        if (fenceOnHome_) std::atomic_thread_fence(std::memory_order_seq_cst);
        else std::atomic_signal_fence(std::memory_order_seq_cst);  // the guest's barrier does the rest
        if (guestIn_.load(std::memory_order_acquire)) WaitForGuests();
    }
    void WaitForGuests();           // home: steps back while a guest is in, then re-enters
    void LockSlow(const void* me);  // the first use, a nested guest, or a new guest
    void UnlockGuest();

    std::atomic<const void*> home_{nullptr};
    std::atomic<bool> homeIn_{false};
    std::atomic<bool> guestIn_{false};
    std::atomic<const void*> guest_{nullptr};  // the guest that holds the guests' gate
    bool fenceOnHome_ = false;                 // set and read by the home thread only
    int homeDepth_ = 0;                        // touched by the home thread only
    int guestDepth_ = 0;                       // touched by the gate's holder only
};

}  // namespace Extend::Event
