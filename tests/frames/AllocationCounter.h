#pragma once
// Counts the heap allocations the calling thread makes, for tests that prove a stretch of
// frames allocates nothing. This suite is its own program because the normal build replaces
// the global allocation functions to count; the sanitizer build counts through the sanitizer
// allocator's hooks instead (its own allocation functions must stay in place).

namespace frames_support {

// Heap allocations made by this thread so far.
long long ThreadAllocations();

// While on, every counted allocation of this thread writes its call stack to stderr (the
// normal build only): set ERA_ALLOC_TRACE=1 to see where a frame allocates.
void TraceAllocations(bool on);

}  // namespace frames_support
