#pragma once
// Counts the heap allocations the calling thread makes, for tests that prove a stretch of
// frames allocates nothing. This suite is its own program because the normal build replaces
// the global allocation functions to count; the sanitizer build counts through the sanitizer
// allocator's hooks instead (its own allocation functions must stay in place).
#include <string>

namespace frames_support {

// Heap allocations made by this thread so far.
long long ThreadAllocations();

// While on, every counted allocation of this thread writes its call stack to stderr (the
// normal build only): set ERA_ALLOC_TRACE=1 to see where a frame allocates.
void TraceAllocations(bool on);

// While on, the call stacks of this thread's first few allocations are kept in fixed storage
// (keeping them allocates nothing), to be told after the stretch that made them: a test can
// leave it on over frames that must not allocate and say where one did. The normal build only;
// the sanitizer build keeps no stacks.
void KeepAllocationStacks(bool on);
// The kept stacks, one block per allocation with its functions demangled, innermost first and
// the allocator's own frames left out; "" when none was kept. Allocates: call it after the
// stretch. `most` limits the allocations told.
std::string KeptAllocationStacks(int most);
// False in the sanitizer build, which keeps no stacks.
bool CanKeepStacks();
// Forgets the kept stacks (a new stretch starts).
void ForgetAllocationStacks();
// Allocations seen while keeping, including those beyond the storage.
long long KeptAllocationCount();

}  // namespace frames_support
