/*
 * Counts heap allocations per thread by one of two routes chosen at compile time: hooks in
 * AddressSanitizer's allocator, or replacements of the global operator new and delete built on
 * malloc and free. Both raise the same thread-local counter, which callers read before and after a
 * stretch of code and subtract.
 */
#include "frames/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ERA_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ERA_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef ERA_COUNT_WITH_SANITIZER_HOOKS
#include <sanitizer/allocator_interface.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

namespace {
// Constant-initialised: safe to touch from inside an allocation.
thread_local long long t_allocations = 0;
thread_local bool t_tracing = false;
}  // namespace

namespace frames_support {
long long ThreadAllocations() { return t_allocations; }
}  // namespace frames_support

#ifdef ERA_COUNT_WITH_SANITIZER_HOOKS

namespace {
// The hook also sees direct malloc calls, while the other route counts only what goes through
// operator new.
void OnMalloc(const volatile void*, size_t) { ++t_allocations; }
void OnFree(const volatile void*) {}
// The variable exists so that its initialiser installs the hooks during static initialisation,
// before main.
const int kHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

namespace frames_support {
void TraceAllocations(bool) {}
}  // namespace frames_support

#else

namespace {

void WriteStack() {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static const char kLine[] = "-- allocation in a counted frame:\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result with malloc.
    backtrace_symbols_fd(frames, depth, 2);
}

// Out of line, so the compiler does not pair a new-expression with free() and warn.
[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
    ++t_allocations;
    // With the flag down, an operator new reached from the stack walk is still counted but cannot
    // start another walk and recurse.
    if (t_tracing) {
        t_tracing = false;  // the stack walk may allocate on its first use
        WriteStack();
        t_tracing = true;
    }
    // malloc(0) may return null, which the throwing operators would take for a failure and turn
    // into bad_alloc.
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void CountedFree(void* p) noexcept { std::free(p); }

}  // namespace

namespace frames_support {
void TraceAllocations(bool on) {
    if (on) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder now, not inside a counted frame
    }
    t_tracing = on;
}
}  // namespace frames_support

void* operator new(std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

#endif
