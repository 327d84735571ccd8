// Cost of the object model's hot paths: instantiating a large template and a
// frame over many components.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float Speed = 1.0f;
    float angle = 0.0f;
    void Update() override { angle += Speed; }
};
// Initialising this constant registers the type, so templates can name it "BenchSpinner". Only
// Speed is exposed to them; angle is running state.
const bool kRegistered =
    RegisterComponent<Spinner>("BenchSpinner", [](FieldList<Spinner>& f) { f.Field("Speed", &Spinner::Speed); });

EngineOptions Options() {
    EngineOptions o;
    o.contentRoot = std::filesystem::temp_directory_path();
    return o;
}

// Builds the JSON for a tree of `count` objects with ten children to a parent: ids 2 to 11 hang
// under 1, ids 12 to 21 under 2. A parent's id is thus lower than its children's, and 1000 objects
// reach three levels below the root. The root alone carries no Spinner.
Template BigTemplate(int count) {
    std::string text = R"({"objects": [{"id": 1, "name": "Root"})";
    for (int i = 2; i <= count; ++i)
        text += ",{\"id\":" + std::to_string(i) + ",\"parent\":" + std::to_string(1 + (i - 2) / 10) + ",\"name\":\"n" +
                std::to_string(i) +
                "\",\"transform\":{\"position\":[1,2,3]},\"components\":[{\"type\":\"BenchSpinner\",\"Speed\":2}]}";
    text += "]}";
    std::vector<std::string> errors;
    return Template::Parse(text, "bench.json", errors);
}

void BM_InstantiateTemplate(benchmark::State& state) {
    Engine engine(Options());
    const Template t = BigTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SceneObject* root = engine.World().Instantiate(t);
        benchmark::DoNotOptimize(root);
        // Teardown is kept off the clock, and done every iteration so that the world does not grow
        // from one instantiation to the next.
        state.PauseTiming();
        engine.World().Destroy(root);
        engine.World().ProcessDestroys();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FrameWithComponents(benchmark::State& state) {
    Engine engine(Options());
    for (int64_t i = 0; i < state.range(0); ++i) engine.World().CreateObject("o")->AddComponent<Spinner>();
    // One untimed frame first, so work done only on the new components' first frame stays out of
    // the figures.
    engine.Step(1 / 60.0f);
    for (auto _ : state) engine.Step(1 / 60.0f);
    // An item is one component in one frame: 5000 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
