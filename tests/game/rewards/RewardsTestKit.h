#pragma once
// The roulette and the treasure boxes over the project's boot scene and templates, with a
// recording publisher SDK behind the ad facade (the tests answer its video requests).
#include <string>

#include "game/flow/LevelManager.h"
#include "game/ui/framework/UIManager.h"
#include "support/SdkTestKit.h"
#include "../ui/UITestKit.h"

namespace rewards_test {

class RewardScreens : public ui_game_test::UIFixture {
protected:
    RewardScreens() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        sdk = testing_support::AttachRecordingSdk(*eng);
        LoadBootScene();
        if (HasFatalFailure()) return;
        eng->StepFrames(2);
        LevelManager::Instance().Initialize();
    }
    template <class Screen>
    Screen& Open() {
        UI().ShowGameUI(Screen::NAME);
        eng->StepFrames(2);
        return static_cast<Screen&>(*UI().GetGameUI(Screen::NAME));
    }
    // The SDK's reply to the video request in progress ("ShowAwardVideoCallBack" or
    // "ShowAwardVideoFailedCallBack"); the reward follows two frames after a success.
    void VideoReply(const std::string& reply) {
        sdk->SendMessage("InlandSdk", reply, "");
        eng->StepFrames(4);
    }
    bool Shown(const char* screen, const std::string& path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t && t->GameObject().ActiveInHierarchy();
    }

    testing_support::RecordingSdk sdk;
};

}  // namespace rewards_test
