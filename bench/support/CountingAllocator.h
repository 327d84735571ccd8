#pragma once
// Replaces the global allocation functions with counting ones, so a benchmark can
// prove that a hot path allocates nothing. Include it from exactly one file of a
// benchmark program (each bench/*.cpp is its own program).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_support {

inline std::atomic<long long> g_allocations{0};

// Allocations so far in this process.
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

// Out of line, so the compiler does not pair a new-expression with free() and warn.
[[gnu::noinline]] inline void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] inline void CountedFree(void* p) noexcept { std::free(p); }

}  // namespace bench_support

void* operator new(std::size_t size) {
    if (void* p = bench_support::CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = bench_support::CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench_support::CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench_support::CountedAllocate(size); }
void operator delete(void* p) noexcept { bench_support::CountedFree(p); }
void operator delete[](void* p) noexcept { bench_support::CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { bench_support::CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { bench_support::CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench_support::CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench_support::CountedFree(p); }
