// The broad phase on a 5,000-collider level: sort and sweep against the all-pairs
// reference on the same proxies, and the whole physics step on a live world of the
// same level with either broad phase.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kColliders = 5000;

struct Piece {
    glm::vec3 position;
    glm::vec3 size;  // a sphere's diameter in x
    bool sphere = false;
    bool trigger = false;
    bool body = false;  // a loose object or the runner
};

// A runner level along +z: road pieces, gate pairs, coin rows, obstacles, loose
// props with bodies and one runner, 5,000 colliders in all.
std::vector<Piece> Level() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> lane(-1.5f, 1.5f);
    std::vector<Piece> out;
    out.push_back({{0, 0.5f, 0}, {1, 1, 1}, false, false, true});  // the runner
    for (int i = 0; i < 250; ++i) out.push_back({{0, -0.5f, 5.0f + 10.0f * i}, {4, 1, 10}});
    for (int i = 0; i < 750; ++i) {
        const float z = 8.0f + 3.3f * i;
        out.push_back({{-1, 1, z}, {2, 2, 0.2f}, false, true});
        out.push_back({{1, 1, z}, {2, 2, 0.2f}, false, true});
    }
    for (int i = 0; i < 700; ++i) out.push_back({{lane(rng), 0.5f, 12.0f + 3.5f * i}, {1, 1, 1}});
    for (int i = 0; i < 100; ++i)
        out.push_back({{lane(rng), 0.5f, 20.0f + 24.0f * i}, {0.6f, 0.6f, 0.6f}, false, false, true});
    while (static_cast<int>(out.size()) < kColliders) {
        const float z = 4.0f + 0.98f * static_cast<float>(out.size() - 2551);
        out.push_back({{lane(rng), 0.8f, z}, {0.5f, 0.5f, 0.5f}, true, true});
    }
    return out;
}

std::vector<physics::BroadPhaseProxy> Proxies(const std::vector<Piece>& level) {
    std::vector<physics::BroadPhaseProxy> out;
    for (const Piece& p : level) {
        const glm::vec3 h = p.sphere ? glm::vec3(p.size.x * 0.5f) : p.size * 0.5f;
        out.push_back({{p.position - h, p.position + h}, p.body});
    }
    return out;
}

// The runner moves 0.2 along z per step, as at 10 units/s; the loose props sway a little.
void Advance(std::vector<physics::BroadPhaseProxy>& proxies, const std::vector<physics::BroadPhaseProxy>& start,
             int64_t step) {
    const float runnerZ = std::fmod(0.2f * static_cast<float>(step), 2400.0f);
    proxies[0].box = start[0].box.Translated({0, 0, runnerZ});
    const float sway = 0.05f * std::sin(0.1f * static_cast<float>(step));
    for (size_t i = 1; i < proxies.size(); ++i)
        if (proxies[i].moving) proxies[i].box = start[i].box.Translated({sway, 0, 0});
}

void BM_BroadPhaseSweepAndPrune(benchmark::State& state) {
    const auto start = Proxies(Level());
    auto proxies = start;
    physics::SweepAndPrune sweep;
    std::vector<physics::ProxyPair> pairs;
    int64_t step = 0;
    size_t found = 0;
    for (auto _ : state) {
        Advance(proxies, start, step++);
        sweep.FindPairs(proxies, pairs);
        found += pairs.size();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["colliders"] = static_cast<double>(proxies.size());
    state.counters["pairs/step"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BroadPhaseSweepAndPrune)->Unit(benchmark::kMicrosecond);

void BM_BroadPhaseAllPairs(benchmark::State& state) {
    const auto start = Proxies(Level());
    auto proxies = start;
    std::vector<physics::ProxyPair> pairs;
    int64_t step = 0;
    size_t found = 0;
    for (auto _ : state) {
        Advance(proxies, start, step++);
        physics::FindPairsAllPairs(proxies, pairs);
        found += pairs.size();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["colliders"] = static_cast<double>(proxies.size());
    state.counters["pairs/step"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BroadPhaseAllPairs)->Unit(benchmark::kMicrosecond);

constexpr int kRoadLayer = 8;

// A live world holding the level; road pieces sit on their own layer.
struct LevelWorld {
    LevelWorld() : engine(Options()), physics(EnsurePhysics(engine)) {
        for (const Piece& p : Level()) {
            SceneObject* o = engine.World().CreateObject("piece");
            o->GetTransform().SetPosition(p.position);
            if (p.sphere) {
                auto* s = o->AddComponent<SphereCollider>();
                s->radius = p.size.x * 0.5f;
                s->isTrigger = p.trigger;
            } else {
                auto* b = o->AddComponent<BoxCollider>();
                b->size = p.size;
                b->isTrigger = p.trigger;
            }
            if (p.size.z == 10.0f) o->SetLayer(kRoadLayer);
            if (p.body) {
                auto* rb = o->AddComponent<Rigidbody>();
                if (!runner) {
                    runner = rb;
                    rb->useGravity = false;
                    o->GetComponent<BoxCollider>()->isTrigger = true;  // through everything, like a boosted runner
                }
            }
        }
        for (int i = 0; i < 50; ++i) physics.FixedStep(0.02f);  // loose props settle and sleep
    }
    static EngineOptions Options() {
        EngineOptions options;
        options.contentRoot = std::filesystem::temp_directory_path();
        return options;
    }
    Engine engine;
    PhysicsSystem& physics;
    Rigidbody* runner = nullptr;
};

// One whole fixed step: transforms read, shapes built, broad phase, sub-steps,
// callbacks. Arg 0: sort and sweep, 1: all pairs.
void BM_PhysicsStep(benchmark::State& state) {
    LevelWorld level;
    level.physics.SetBroadPhase(state.range(0) == 0 ? BroadPhaseMode::SweepAndPrune : BroadPhaseMode::AllPairs);
    Transform& runner = level.runner->GetTransform();
    const glm::vec3 home = runner.Position();
    for (auto _ : state) {
        if (runner.Position().z > 2400.0f) runner.SetPosition(home);
        level.runner->SetVelocity({0, 0, 10});
        level.physics.FixedStep(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(level.physics.ColliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The runner's ground probe: one short ray down against the road layer.
void BM_GroundProbe(benchmark::State& state) {
    LevelWorld level;
    RaycastHit hit;
    float z = 0.0f;
    for (auto _ : state) {
        z = std::fmod(z + 0.2f, 2400.0f);
        benchmark::DoNotOptimize(level.physics.Raycast({0, 0.1f, z}, {0, -1, 0}, 0.3f, 1u << kRoadLayer, hit));
    }
}
BENCHMARK(BM_GroundProbe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
