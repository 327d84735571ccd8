#pragma once
// Replaces the global allocation functions with counting ones, so a benchmark can
// prove that a hot path allocates nothing. Include it from exactly one file of a
// benchmark program (each bench/*.cpp is its own program).
#include <cstdlib>
#include <new>

namespace bench_support {

// Per thread: a frame's allocations are those of the thread running it, not those of a
// worker (a scene parsed in the background) that happens to run meanwhile.
inline thread_local long long t_allocations = 0;

// Allocations so far on this thread.
inline long long Allocations() { return t_allocations; }

// Out of line, so the compiler does not pair a new-expression with free() and warn.
[[gnu::noinline]] inline void* CountedAllocate(std::size_t size) {
    ++t_allocations;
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
