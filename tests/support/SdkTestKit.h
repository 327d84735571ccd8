/*
 * Lets a test run the engine's Java bridge against a recorder instead of a real Android activity.
 * AttachRecordingSdk creates the activity object, puts it in the static field of the player class,
 * scripts an answer for each listed method and then installs the recorder as the engine's Java
 * side. The returned RecordingSdk keeps the recorder and the activity together, so a test can
 * change answers or reach the recorder through it afterwards.
 */
#pragma once
// A recording stand-in for the publisher's Java SDK: the activity the bridge binds to, with every
// method the game's bridge calls answered (switches on, a video ready, channel "test").
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/RecordingJavaSide.h"
#include "game/platform/InlandSdkTools.h"

namespace testing_support {

struct RecordingSdk {
    std::shared_ptr<engine::RecordingJavaSide> side = std::make_shared<engine::RecordingJavaSide>();
    engine::JavaObjectRef activity;

    engine::RecordingJavaSide* operator->() const { return side.get(); }
    std::string ActivityClass() const { return activity.className; }
    // Answers the activity's method with a value (Ok() for none).
    void Returns(const std::string& method, engine::JavaValue value) const {
        // Answers are keyed by the activity's class name, so activity must be set before the first
        // call.
        side->Returns(activity.className, method, std::move(value));
    }
};

inline RecordingSdk AttachRecordingSdk(engine::Engine& engine) {
    RecordingSdk sdk;
    const std::string cls(InlandSdkTools::AndroidPlayerClass);
    sdk.activity = sdk.side->NewObject("com.erarunner.app.EraRunnerActivity");
    sdk.side->SetStaticObject(cls, std::string(InlandSdkTools::ActivityField), sdk.activity);
    for (const char* m : {"Initialize",
                          "exit",
                          "loadRewardVideo",
                          "loadInterstitial",
                          "showRewardVideoAD",
                          "showInterstitialAD",
                          "showInterstitialVideoAd",
                          "openBannerADBottom",
                          "openBannerADTop",
                          "closeBannerAD",
                          "CustomEvent",
                          "CustomEventMap",
                          "startLevel",
                          "finishLevel",
                          "failLevel",
                          "giveUpLevel",
                          "OnUnlockLevel",
                          "SetPlayingGame",
                          "sensitiveWordsCheckNickName",
                          "joinQQGroup",
                          "showUserCenter",
                          "LeisureGameSubject"})
        sdk.Returns(m, {});
    for (const char* m : {"includeAD", "showState", "isReadyRewardVideo"}) sdk.Returns(m, true);
    sdk.Returns("getChannelName", "test");
    // Installed last, so the bridge receives a recorder that already holds the activity and its
    // answers. The returned struct shares ownership of that recorder.
    engine::EnsureBridge(engine).SetJavaSide(sdk.side);
    return sdk;
}

}  // namespace testing_support
