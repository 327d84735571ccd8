#pragma once
// A boot-like world for the platform services: a "Main" object, the recording SDK stand-in on
// the bridge, player data with its hints captured, and frames that run the scheduler as Main does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/Main.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/PlayerData.h"
#include "support/SdkTestKit.h"
#include "support/TestEngine.h"

namespace platform_test {

// (event id, key, value) of the CustomEventMap calls, in order.
struct MapEvent {
    std::string id, key, value;
    bool operator==(const MapEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MapEvent& e) {
    return os << "(" << e.id << ", " << e.key << ", " << e.value << ")";
}

class PlatformFixture : public ::testing::Test {
protected:
    PlatformFixture() {
        main = eng->World().CreateObject("Main");
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        PlayerData::Instance().Links().showHint = [this](const std::string& text) { hints.push_back(text); };
    }
    ~PlatformFixture() override { PlayerData::ReleaseInstance(); }

    // One frame: replies queued earlier are delivered, then the scheduler advances.
    void Frame() {
        eng->Step(1 / 60.0f);
        Scheduler::Instance().Update();
    }
    std::vector<MapEvent> MapEvents() const {
        std::vector<MapEvent> out;
        for (const auto& c : sdk->CallsOf("CustomEventMap"))
            out.push_back(
                {*c.args[0].TryGet<std::string>(), *c.args[1].TryGet<std::string>(), *c.args[2].TryGet<std::string>()});
        return out;
    }

    testing_support::TestEngine eng;
    engine::SceneObject* main = nullptr;
    testing_support::RecordingSdk sdk = testing_support::AttachRecordingSdk(*eng);
    std::vector<std::string> hints;
};

}  // namespace platform_test
