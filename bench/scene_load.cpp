// Loading scene files: time and memory kept per object, for deep parent chains and for wide
// trees. Linear loading shows as a flat bytes-per-object figure across sizes and depths.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "engine/scene/Template.h"

using namespace engine;

namespace {

// A parent chain (each object the child of the one before) or a tree of ten children per node.
std::string SceneText(int count, bool chain) {
    std::string text = R"({"objects": [{"id": 1, "name": "Root"})";
    for (int i = 2; i <= count; ++i) {
        const int parent = chain ? i - 1 : 1 + (i - 2) / 10;
        text += ",{\"id\":" + std::to_string(i) + ",\"parent\":" + std::to_string(parent) + ",\"name\":\"node" +
                std::to_string(i) + "\",\"transform\":{\"position\":[1,2,3]}}";
    }
    return text + "]}";
}

void Load(benchmark::State& state, bool chain) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = SceneText(count, chain);
    size_t kept = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        std::vector<std::string> errors;
        Template t = Template::Parse(text, "bench.json", errors);
        kept = mallinfo2().uordblks - before;
        if (t.Empty()) state.SkipWithError(errors.empty() ? "empty" : errors.front().c_str());
        benchmark::DoNotOptimize(t);
    }
    state.counters["keptBytesPerObject"] = static_cast<double>(kept) / count;
    state.counters["fileBytes"] = static_cast<double>(text.size());
}

void BM_LoadParentChain(benchmark::State& state) { Load(state, true); }
void BM_LoadWideTree(benchmark::State& state) { Load(state, false); }

}  // namespace

// The chain stops at the depth limit (1,000 objects).
BENCHMARK(BM_LoadParentChain)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWideTree)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
