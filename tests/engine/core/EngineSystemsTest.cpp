// The engine systems: a system added from inside a frame-loop pass (as a first tween adds the
// tween system) joins the pass and leaves the walk intact; look-ups by type follow the systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

struct Recorder : engine::EngineSystem {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void AfterUpdate(float) override { log.push_back(name + ".after"); }
    void EndFrame() override { log.push_back(name + ".end"); }
    std::vector<std::string>& log;
    std::string name;
};

// Adds enough systems in its first AfterUpdate to move the vector's storage.
struct Spawner : Recorder {
    Spawner(engine::Engine& engine, std::vector<std::string>& log) : Recorder(log, "spawner"), engine(engine) {}
    void AfterUpdate(float dt) override {
        Recorder::AfterUpdate(dt);
        if (spawned) return;
        spawned = true;
        for (int i = 0; i < 16; ++i) engine.AddSystem<Recorder>(log, "added" + std::to_string(i));
    }
    engine::Engine& engine;
    bool spawned = false;
};

TEST(EngineSystems, ASystemAddedDuringAPassJoinsItAndTheWalkStaysIntact) {
    engine::EngineOptions options;
    options.headless = true;
    engine::Engine engine(options);
    std::vector<std::string> log;
    engine.AddSystem<Spawner>(engine, log);
    engine.Step(1.0f / 60.0f);
    const auto has = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); };
    EXPECT_TRUE(has("spawner.after"));
    EXPECT_TRUE(has("added0.after")) << "a system added during the pass joins it";
    EXPECT_TRUE(has("added15.after"));
    EXPECT_TRUE(has("added15.end"));
    log.clear();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(log.size(), 2u * 17u) << "each system once per pass, nothing added again";
}

// Look-ups keep their answer per type: it must follow systems added later (a type not found
// at first, a base type whose first match stays the first), another engine's systems, and
// an interface that is reached by a cross-cast.
struct Marker {
    virtual ~Marker() = default;
};
struct MarkedRecorder : Recorder, Marker {
    using Recorder::Recorder;
};

TEST(EngineSystems, ALookUpFollowsTheSystemsAddedAfterItAndEachEngineKeepsItsOwn) {
    engine::EngineOptions options;
    options.headless = true;
    std::vector<std::string> log;
    engine::Engine first(options);
    EXPECT_EQ(first.GetSystem<Recorder>(), nullptr);
    EXPECT_EQ(first.GetSystem<Marker>(), nullptr);
    Recorder& plain = first.AddSystem<Recorder>(log, "plain");
    EXPECT_EQ(first.GetSystem<Recorder>(), &plain) << "a type not found before is found once added";
    EXPECT_EQ(first.GetSystem<Marker>(), nullptr);
    MarkedRecorder& marked = first.AddSystem<MarkedRecorder>(log, "marked");
    EXPECT_EQ(first.GetSystem<Recorder>(), &plain) << "the first match stays the answer";
    EXPECT_EQ(first.GetSystem<MarkedRecorder>(), &marked);
    EXPECT_EQ(first.GetSystem<Marker>(), static_cast<Marker*>(&marked)) << "an interface by cross-cast";
    {
        engine::Engine second(options);
        EXPECT_EQ(second.GetSystem<Recorder>(), nullptr) << "another engine has systems of its own";
        Recorder& own = second.AddSystem<Recorder>(log, "own");
        EXPECT_EQ(second.GetSystem<Recorder>(), &own);
    }
    EXPECT_EQ(first.GetSystem<Recorder>(), &plain);
}

}  // namespace
