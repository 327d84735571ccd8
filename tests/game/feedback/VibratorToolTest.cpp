/*
 * Follows vibration requests from VibratorTool over the Java bridge to a plug-in that counts its
 * pulses. A request does not fire at once: it opens a window counted in frames, the pulse goes out
 * on the next frame, and further requests are dropped until the window closes. The stored switch
 * is looked at before any of that. The last two tests set up their own engines, one with no Java
 * side and one whose plug-in turns up late.
 */
#include "game/feedback/VibratorTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/RecordingJavaSide.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/extend/PrefsValue.h"
#include "support/TestEngine.h"

namespace {

using testing_support::TestEngine;

class VibratorToolTest : public ::testing::Test {
protected:
    VibratorToolTest() : plugin(std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass))) {
        engine::EnsureBridge(*eng).SetJavaSide(plugin);
        eng->World().CreateObject("Main");
    }

    VibratorTool& Tool() { return *VibratorTool::Instance(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) eng->Step(1 / 60.0f);
    }
    uint64_t Pulses() const { return plugin->PulseCount(); }

    TestEngine eng;
    std::shared_ptr<app::VibratorPlugin> plugin;
};

TEST_F(VibratorToolTest, BindsThePluginOnceWhenCreated) {
    VibratorTool& tool = Tool();
    EXPECT_TRUE(tool.PluginBound());
    EXPECT_TRUE(tool.VibrateState);  // empty store: on
    EXPECT_EQ(tool.FramesLeftInWindow(), 0);
    tool.IniAnroid();
    tool.SetVibrator();
    EXPECT_EQ(plugin->InstanceCalls(), 1u);
}

TEST_F(VibratorToolTest, PulseFiresOnTheFrameAfterTheRequestWithItsFixedArguments) {
    VibratorTool& tool = Tool();
    Frames(1);
    tool.StartVibrator();
    EXPECT_EQ(Pulses(), 0u);
    Frames(1);
    EXPECT_EQ(Pulses(), 1u);
    EXPECT_EQ(plugin->LastPulseMilliseconds(), 60);
    EXPECT_EQ(plugin->LastPulseAmplitude(), 5);
    Frames(20);
    EXPECT_EQ(Pulses(), 1u);  // one request, one pulse
}

TEST_F(VibratorToolTest, RequestsOnConsecutiveFramesGiveOnePulse) {
    VibratorTool& tool = Tool();
    Frames(1);
    tool.StartVibrator();
    Frames(1);
    tool.StartVibrator();
    tool.StartVibrator();
    Frames(1);
    // This last request comes 2 frames after the first. Requests inside the window are dropped,
    // not queued, so the 12 frames that follow bring no late pulse.
    tool.StartVibrator();
    Frames(12);
    EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibratorToolTest, ASecondPulseNeedsTenFrames) {
    struct Case {
        int gap;
        uint64_t pulses;
    };
    // The window is 10 frames: a second request 9 frames after the first is lost, one after 10
    // gives a pulse of its own.
    for (const Case c : {Case{9, 1}, Case{10, 2}, Case{11, 2}}) {
        // A new tool per round starts with its window closed. The plug-in is shared by them all
        // and keeps counting, hence the difference to before.
        VibratorTool& tool = *eng->World().CreateObject("Tool" + std::to_string(c.gap))->AddComponent<VibratorTool>();
        Frames(1);
        const uint64_t before = Pulses();
        tool.StartVibrator();
        Frames(c.gap);
        tool.StartVibrator();
        Frames(12);
        EXPECT_EQ(Pulses() - before, c.pulses) << "second request " << c.gap << " frames after the first";
    }
}

TEST_F(VibratorToolTest, SwitchedOffRequestsDoNothingAndTheSwitchIsStored) {
    VibratorTool& tool = Tool();
    tool.SetVibatorState(false);
    EXPECT_EQ(eng->Store().GetInt("key_VibatorState", -1), 0);
    tool.StartVibrator();
    // A request made while switched off does not even open a window, so nothing fires late.
    EXPECT_EQ(tool.FramesLeftInWindow(), 0);
    Frames(12);
    EXPECT_EQ(Pulses(), 0u);

    tool.SetVibatorState(true);
    EXPECT_EQ(eng->Store().GetInt("key_VibatorState", -1), 1);
    tool.StartVibrator();
    Frames(1);
    EXPECT_EQ(Pulses(), 1u);
}

TEST_F(VibratorToolTest, SwitchIsRestoredAtTheNextStart) {
    Tool().SetVibatorState(false);
    ASSERT_TRUE(eng->Store().Flush());

    engine::KeyValueStore reopened(eng.Data().Path() / "prefs.sqlite");
    ASSERT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt("key_VibatorState", -1), 0);
    // The scope must be in place before the tool is created, since the switch is read then; the
    // tool would otherwise read the engine's own store.
    Extend::PlayerPrefsValues::ScopedPrefsStore scope(reopened);
    VibratorTool& next = *eng->World().CreateObject("NextRun")->AddComponent<VibratorTool>();
    EXPECT_FALSE(next.VibrateState);
    next.StartVibrator();
    Frames(2);
    EXPECT_EQ(Pulses(), 0u);
}

TEST(VibratorToolWithoutPlugin, WithoutAJavaSidePulsesAreQuietNoOps) {
    TestEngine eng;
    engine::LogCapture log;
    auto* tool = eng->World().CreateObject("Vibrator")->AddComponent<VibratorTool>();
    EXPECT_FALSE(tool->PluginBound());
    tool->StartVibrator();
    eng->StepFrames(12);
    // The window runs down even when there is nothing to pulse.
    EXPECT_EQ(tool->FramesLeftInWindow(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(VibratorToolWithoutPlugin, AJavaSideWithoutThePluginIsReportedAndRetried) {
    TestEngine eng;
    auto side = std::make_shared<engine::RecordingJavaSide>();
    engine::EnsureBridge(*eng).SetJavaSide(side);
    engine::LogCapture log;
    auto* tool = eng->World().CreateObject("Vibrator")->AddComponent<VibratorTool>();
    EXPECT_FALSE(tool->PluginBound());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "getInstance"));

    // Installed later (as a late-loading plug-in would be): the next pulse binds it.
    side->On(std::string(VibratorTool::PluginClass), "getInstance", [&side](const engine::JavaCall&) {
        // side is captured by reference: a copied shared_ptr inside its own handler would keep the
        // object alive for good.
        return engine::JavaResult::OfObject(side->NewObject(std::string(VibratorTool::PluginClass)));
    });
    side->Returns(std::string(VibratorTool::PluginClass), "StartShock", {});
    tool->StartVibrator();
    // One frame is enough: the tool fetches the instance and sends the pulse of the same request,
    // so that request is not lost.
    eng->StepFrames(1);
    EXPECT_TRUE(tool->PluginBound());
    const std::vector<engine::RecordedJavaCall> shocks = side->CallsOf("StartShock");
    ASSERT_EQ(shocks.size(), 1u);
    const engine::RecordedJavaCall& shock = shocks.front();
    ASSERT_EQ(shock.args.size(), 2u);
    // 60 travels as a 64-bit and 5 as a 32-bit integer, the sizes of Java's long and int.
    EXPECT_EQ(shock.args[0], engine::JavaValue(int64_t{60}));
    EXPECT_EQ(shock.args[1], engine::JavaValue(int32_t{5}));
    // back() is the retry that worked. The argument is Main although the tool sits on an object
    // called Vibrator.
    EXPECT_EQ(side->CallsOf("getInstance").back().args.front(), engine::JavaValue("Main"));
}

}  // namespace
