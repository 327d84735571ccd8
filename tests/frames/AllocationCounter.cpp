#include "frames/AllocationCounter.h"

#include <cstdlib>
#include <new>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define ERA_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested #if because a compiler without __has_feature could not parse the call on the
// #elif line itself.
#define ERA_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef ERA_COUNT_WITH_SANITIZER_HOOKS
#include <sanitizer/allocator_interface.h>
#else
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace {
// Constant-initialised: safe to touch from inside an allocation.
thread_local long long t_allocations = 0;
}  // namespace

namespace frames_support {
// A running total that is not reset: the cost of a piece of work is the difference between two
// reads.
long long ThreadAllocations() { return t_allocations; }
}  // namespace frames_support

#ifdef ERA_COUNT_WITH_SANITIZER_HOOKS

namespace {
// Here direct malloc calls count too, whereas the replaced operators of the plain build see
// new-expressions but not malloc.
void OnMalloc(const volatile void*, size_t) { ++t_allocations; }
void OnFree(const volatile void*) {}
// The hooks go in while this file's statics are initialised, so allocations made before that are
// not counted.
const int kHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

namespace frames_support {
void TraceAllocations(bool) {}
// Lets a caller tell "no stacks in this build" from "nothing was allocated", as the text below is
// empty either way.
bool CanKeepStacks() { return false; }
void KeepAllocationStacks(bool) {}
std::string KeptAllocationStacks(int) { return {}; }
void ForgetAllocationStacks() {}
long long KeptAllocationCount() { return 0; }
}  // namespace frames_support

#else

namespace {

thread_local bool t_tracing = false;

constexpr int kStackDepth = 28;
// The trailing slash makes a stripped path relative, such as "tests/...", which is the form
// KeptAllocationStacks looks for.
constexpr std::string_view kSourceRoot = ERA_SOURCE_DIR "/";
constexpr int kKeptStacks = 12;

// The kept stacks: plain arrays, so that keeping one inside an allocation allocates nothing.
struct KeptStack {
    void* frames[kStackDepth];
    int depth;
};
thread_local bool t_keeping = false;
thread_local KeptStack t_kept[kKeptStacks];
// Entries below this index are filled; the rest hold nothing of use.
thread_local int t_keptCount = 0;
thread_local long long t_seenWhileKeeping = 0;

// Writes straight to descriptor 2 and has the symbols written there as well, because the variant
// that returns strings would allocate them.
void WriteStack() {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static const char kLine[] = "-- allocation in a counted frame:\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, depth, 2);
}

void KeepStack() {
    // Counted before the capacity test: after 15 allocations 12 stacks are kept and this says 15.
    ++t_seenWhileKeeping;
    if (t_keptCount >= kKeptStacks) return;
    KeptStack& kept = t_kept[t_keptCount++];
    kept.depth = backtrace(kept.frames, kStackDepth);
}

// Out of line, so the compiler does not pair a new-expression with free() and warn.
[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
    ++t_allocations;
    if (t_tracing) {
        t_tracing = false;  // the stack walk may allocate on its first use
        WriteStack();
        t_tracing = true;
    }
    if (t_keeping) {
        // Off during the walk, as above: an allocation made by the walk would otherwise come back
        // here and take a slot of its own.
        t_keeping = false;
        KeepStack();
        t_keeping = true;
    }
    // malloc(0) may return null, which operator new would take for a failure and throw.
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void CountedFree(void* p) noexcept { std::free(p); }

// The output of a program run with these arguments (no shell between), "" when it cannot run.
std::string OutputOf(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe; its standard error stays that of the test.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which outlive the spawn; the list must end in
    // null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the read loop, or read would never report
    // the end of the output.
    close(pipeEnds[1]);
    std::string out;
    std::array<char, 4096> buffer;
    for (ssize_t n; started && (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        out.append(buffer.data(), static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    // Waits after draining the pipe: a child with more output than the pipe holds would block, and
    // waiting first would hang both.
    if (started) waitpid(child, &status, 0);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

std::string Demangled(const char* name) {
    int status = 0;
    // Given no buffer, the demangler mallocs its result, hence the free below. A name that is not
    // a mangled one, such as "main", gives a non-zero status and is returned as it is.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    return out;
}

// "function at file:line" for each address, by the debug lines when addr2line can read them,
// else by the exported symbol.
std::vector<std::string> Describe(void* const* frames, int depth) {
    std::vector<std::string> out(static_cast<size_t>(depth));
    std::vector<Dl_info> infos(static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) {
        Dl_info& info = infos[static_cast<size_t>(i)];
        // A return address points past its call: one byte back is inside the call's line.
        if (dladdr(static_cast<char*>(frames[i]) - 1, &info) == 0) info = {};
        char address[32];
        std::snprintf(address, sizeof address, "%p", frames[i]);
        out[static_cast<size_t>(i)] = info.dli_sname ? Demangled(info.dli_sname) : std::string(address);
    }
    // One addr2line run per object file, with each frame's offset in it.
    for (int i = 0; i < depth; ++i) {
        const Dl_info& info = infos[static_cast<size_t>(i)];
        if (!info.dli_fname || !info.dli_fbase) continue;
        std::vector<int> same;
        std::vector<std::string> args{"addr2line", "-C", "-f", "-e", info.dli_fname};
        // Starting at i is enough: earlier frames of this object file were handled in the run that
        // began with them.
        for (int j = i; j < depth; ++j) {
            if (infos[static_cast<size_t>(j)].dli_fname == nullptr ||
                std::strcmp(infos[static_cast<size_t>(j)].dli_fname, info.dli_fname) != 0)
                continue;
            char offset[32];
            // The same one byte back as for dladdr, counted from where the file is loaded: base +
            // 0x1235 gives 0x1234.
            std::snprintf(offset, sizeof offset, "0x%zx",
                          static_cast<size_t>(static_cast<char*>(frames[j]) - 1 -
                                              static_cast<char*>(infos[static_cast<size_t>(j)].dli_fbase)));
            args.emplace_back(offset);
            // Remembers which frame each argument stands for, since the answers come back in
            // argument order.
            same.push_back(j);
        }
        const std::string text = OutputOf(args);
        size_t at = 0;
        for (int j : same) {
            // With -f each address yields two lines, the function and then file:line. Empty or
            // short output ends the loop and leaves the first pass's names in place.
            const size_t functionEnd = text.find('\n', at);
            if (functionEnd == std::string::npos) break;
            const size_t lineEnd = text.find('\n', functionEnd + 1);
            if (lineEnd == std::string::npos) break;
            const std::string function = text.substr(at, functionEnd - at);
            std::string line = text.substr(functionEnd + 1, lineEnd - functionEnd - 1);
            // Paths from the source root, as the project names its files.
            if (line.rfind(kSourceRoot, 0) == 0) line.erase(0, kSourceRoot.size());
            if (function != "??")
                out[static_cast<size_t>(j)] = function + (line.rfind("??", 0) == 0 ? "" : " at " + line);
            at = lineEnd + 1;
            // A null name takes the frame out of the later runs of the outer loop.
            infos[static_cast<size_t>(j)].dli_fname = nullptr;  // described
        }
    }
    return out;
}

// The allocator's own frames and the standard library's insides say nothing about the caller.
bool Noise(const std::string& frame) {
    for (const char* skip : {"CountedAllocate", "KeepStack", "operator new", "__gnu_cxx::new_allocator",
                             "std::__new_allocator", "std::allocator_traits", "std::_Vector_base"})
        if (frame.find(skip) != std::string::npos) return true;
    return false;
}

}  // namespace

namespace frames_support {

void TraceAllocations(bool on) {
    if (on) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder now, not inside a counted frame
    }
    t_tracing = on;
}

bool CanKeepStacks() { return true; }

void KeepAllocationStacks(bool on) {
    if (on) {
        void* warm[1];
        backtrace(warm, 1);
    }
    // Set after the warm-up, so that switching on does not record the unwinder's own allocations.
    t_keeping = on;
}

std::string KeptAllocationStacks(int most) {
    const bool keeping = t_keeping;
    // Building the text allocates; left on, this would add to the very stacks and count being
    // reported. The former state is put back at the end.
    t_keeping = false;
    std::string text;
    for (int k = 0; k < t_keptCount && k < most; ++k) {
        text += "  allocation " + std::to_string(k + 1) + ":\n";
        // Counts printed frames, not skipped ones, so noise does not use up the limit of 16.
        int told = 0;
        for (const std::string& frame : Describe(t_kept[k].frames, t_kept[k].depth)) {
            if (Noise(frame)) continue;
            text += "    " + frame + "\n";
            // Below the test's own frame is the test framework.
            if (++told >= 16 || frame.find(" at tests/") != std::string::npos) break;
        }
    }
    // Tells the full number when some were left out. With 15 seen, 12 kept and most = 5, five
    // stacks are followed by "(15 allocations in all)"; with 3 seen and 3 printed the line is
    // absent.
    if (t_seenWhileKeeping > std::min<long long>(t_keptCount, most))
        text += "  (" + std::to_string(t_seenWhileKeeping) + " allocations in all)\n";
    t_keeping = keeping;
    return text;
}

void ForgetAllocationStacks() {
    // Resetting the counts is enough, as later stacks overwrite the old entries. Whether keeping
    // is on does not change.
    t_keptCount = 0;
    t_seenWhileKeeping = 0;
}

long long KeptAllocationCount() { return t_seenWhileKeeping; }

}  // namespace frames_support

void* operator new(std::size_t size) {
    // CountedAllocate reports failure as null; the throwing forms must turn that into bad_alloc,
    // while the nothrow forms below pass the null on.
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
// Memory from the operators above comes from malloc, so each matching delete has to end in free.
// The sized forms ignore the size, which free does not need.
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

#endif
