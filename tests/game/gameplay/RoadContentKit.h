#pragma once
// A level scene for road content: the level controller, the sound service under "Main" with the
// project's clips, a vibration switch, and helpers for simple templates and player colliders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/physics/BoxCollider.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelTestKit.h"
#include "game/core/GateInfo.h"

namespace road_test {

// Everything road content reports, as text.
class RoadObserver : public level_test::RecordingObserver {
public:
    void OnPickupCollected(bool lowering, const GateInfo& op) override {
        lines.push_back(std::string(lowering ? "lowering" : "raising") + " pickup " + op.ToString());
    }
    void OnObstacleHit(const GateInfo& op) override { lines.push_back("obstacle " + op.ToString()); }
    void OnKnockAway(float speed) override {
        lines.push_back("knock " + std::to_string(static_cast<int>(speed + 0.5f)));
    }
};

class RoadContentFixture : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path sounds = testing_support::ProjectContent() / "Sound";
        fs::create_directories(eng.Content().Path() / "Sound");
        for (const char* clip : {"GotUnit", "BeHit", "CoinClaim"})
            fs::copy_file(sounds / (std::string(clip) + ".wav"),
                          eng.Content().Path() / "Sound" / (std::string(clip) + ".wav"));
        World().CreateObject("Main");
        SoundManager::Instance()->Initialize();
    }

    engine::NullAudioBackend& Sounds() { return *engine::EnsureAudio(*eng).Recorder(); }
    bool Vibrating() { return VibratorTool::Instance()->FramesLeftInWindow() > 0; }

    // A template of one plain object called `name` at local position `position`.
    void WriteModel(const std::string& path, const std::string& name, const std::string& position = "[0, 0, 0]") {
        eng.Content().Write(path + ".json", R"({"objects": [{"id": 1, "name": ")" + name +
                                                R"(", "transform": {"position": )" + position + R"(}}]})");
    }
    // A box collider on its own object with that tag, for delivering contacts by hand.
    engine::BoxCollider* Toucher(const std::string& tag) {
        engine::SceneObject* o = World().CreateObject(tag + "Toucher");
        o->SetTag(tag);
        return o->AddComponent<engine::BoxCollider>();
    }

    // The names of the active children of `o`, in order.
    static std::vector<std::string> ActiveChildren(const engine::SceneObject& o) {
        std::vector<std::string> names;
        for (const engine::Transform* child : o.GetTransform().Children())
            if (child->GameObject().ActiveSelf() && !child->GameObject().IsDestroying())
                names.push_back(child->GameObject().Name());
        return names;
    }
};

}  // namespace road_test
