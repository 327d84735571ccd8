#pragma once
// Counts the heap allocations of a frame's drawing alone: a probe system added before the frame
// renderer opens the span, one added after it closes it, in the systems' Render and EndFrame
// hooks (the engine calls them in the order the systems were added). `Count` is the counter
// of the program (the benchmarks' or the frames test's).
#include "engine/Engine.h"

namespace bench_support {

struct DrawingSpan {
    long long allocations = 0;
    long long renderFrom = 0;
    long long endFrom = 0;
};

template <bool Opens, long long (*Count)()>
class DrawingProbe final : public engine::EngineSystem {
public:
    explicit DrawingProbe(DrawingSpan& span) : span_(span) {}
    void Render() override { Mark(span_.renderFrom); }
    void EndFrame() override { Mark(span_.endFrom); }

private:
    void Mark(long long& from) {
        const long long now = Count();
        if (Opens) from = now;
        else span_.allocations += now - from;
    }
    DrawingSpan& span_;
};

}  // namespace bench_support
