#include "game/core/extend/MessageLock.h"

#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Extend::Event {

namespace {

constexpr int kSpins = 64;

// Whether this process can make every one of its running threads pass a memory barrier
// (asked once; registration is needed before the first use).
bool ProcessBarrierReady() {
#if defined(__linux__) && defined(SYS_membarrier)
    static const bool ready = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return ready;
#else
    return false;
#endif
}

// The guest's half of the handshake: after it, the home thread's earlier store of its flag is
// visible here, or the home thread's next look sees the guest's flag.
void GuestBarrier() {
#if defined(__linux__) && defined(SYS_membarrier)
    if (ProcessBarrierReady() && syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return;
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

template <class Busy>
void WaitWhile(Busy busy) {
    for (int tries = 0; busy(); ++tries)
        if (tries >= kSpins) std::this_thread::yield();
}

}  // namespace

void MessageLock::WaitForGuests() {
    for (;;) {
        homeIn_.store(false, std::memory_order_release);  // step back so the guest can finish
        WaitWhile([&] { return guestIn_.load(std::memory_order_acquire); });
        homeIn_.store(true, std::memory_order_relaxed);
        if (fenceOnHome_) std::atomic_thread_fence(std::memory_order_seq_cst);
        else std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!guestIn_.load(std::memory_order_acquire)) return;
    }
}

void MessageLock::LockSlow(const void* me) {
    if (guest_.load(std::memory_order_relaxed) == me) {  // only this thread stores its own token
        ++guestDepth_;
        return;
    }
    if (home_.load(std::memory_order_acquire) == nullptr) {
        // The first thread to lock becomes the home thread. Whether it must fence is settled
        // before anyone can see it as home.
        const bool fence = !ProcessBarrierReady();
        const void* none = nullptr;
        if (home_.compare_exchange_strong(none, me, std::memory_order_acq_rel)) {
            fenceOnHome_ = fence;
            homeDepth_ = 1;
            EnterHome();
            return;
        }
    }
    WaitWhile([&] {
        const void* free = nullptr;
        return !guest_.compare_exchange_weak(free, me, std::memory_order_acquire, std::memory_order_relaxed);
    });
    guestDepth_ = 1;
    guestIn_.store(true, std::memory_order_relaxed);
    GuestBarrier();
    WaitWhile([&] { return homeIn_.load(std::memory_order_acquire); });
}

void MessageLock::UnlockGuest() {
    if (--guestDepth_ > 0) return;
    guestIn_.store(false, std::memory_order_release);
    guest_.store(nullptr, std::memory_order_release);
}

}  // namespace Extend::Event
