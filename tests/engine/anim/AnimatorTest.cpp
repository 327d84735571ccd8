/*
 * Builds small scenes from JSON text, advances them by whole frames and checks what the Animator,
 * Animation and TrailRenderer components report. Text goes through Template::Parse, the template
 * is instantiated in the engine's world, and the component is fetched from the resulting object.
 * Time moves only through StepFrames, where 60 frames make one second, so the expected times and
 * point counts follow from frame counts. Messages are checked with a LogCapture, which has to
 * exist before the call that logs.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

class AnimTest : public ::testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns a pointer. A parse error therefore marks the test failed, yet
    // instantiation still goes ahead. The path passed to Parse is the same for whatever text is
    // loaded.
    SceneObject* Load(const std::string& text) {
        std::vector<std::string> errors;
        const Template t = Template::Parse(text, "Prefabs/Enemy.json", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        return eng->World().Instantiate(t);
    }
    TestEngine eng;
};

constexpr const char* kEnemy = R"({"objects": [{"id": 1, "name": "Enemy", "components": [
  {"type": "Animator", "speed": 1.5, "states": ["idle", "walk_left", "walk_right"], "defaultState": "idle",
   "parameters": [{"name": "isLeft", "type": "Bool", "defaultBool": true},
                  {"name": "speedRate", "type": "Float", "defaultFloat": 0.5},
                  {"name": "hits", "type": "Int"},
                  {"name": "die", "type": "Trigger"}]}]}]})";

}  // namespace

TEST_F(AnimTest, AnimatorParametersAndStatesFromContent) {
    SceneObject* enemy = Load(kEnemy);
    ASSERT_NE(enemy, nullptr);
    auto* a = enemy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->ParameterCount(), 4);
    EXPECT_EQ(a->parameters[0].name, "isLeft") << "parameters keep the designer's order";
    EXPECT_EQ(a->parameters[3].type, AnimatorParameterType::Trigger);
    EXPECT_FLOAT_EQ(a->speed, 1.5f);

    EXPECT_TRUE(a->GetBool("isLeft")) << "defaults before any set";
    EXPECT_FLOAT_EQ(a->GetFloat("speedRate"), 0.5f);
    a->SetBool("isLeft", false);
    a->SetFloat("speedRate", 2);
    a->SetInteger("hits", 3);
    a->SetTrigger("die");
    EXPECT_FALSE(a->GetBool("isLeft"));
    EXPECT_FLOAT_EQ(a->GetFloat("speedRate"), 2.0f);
    EXPECT_EQ(a->GetInteger("hits"), 3);
    // A trigger is read through GetBool: it reads true once set and false after ResetTrigger.
    EXPECT_TRUE(a->GetBool("die"));
    a->ResetTrigger("die");
    EXPECT_FALSE(a->GetBool("die"));

    EXPECT_EQ(a->CurrentStateName(), "idle");
    a->Play("walk_left");
    EXPECT_TRUE(a->IsInState("walk_left"));
    // One second at speed 1.5 gives a state time of 1.5. Play("walk_left") must have started the
    // state from 0 for this to hold.
    eng->StepFrames(60);
    EXPECT_NEAR(a->StateTime(), 1.5f, 1e-4f) << "state time runs at the animator's speed";
    a->Play("walk_left");
    EXPECT_NEAR(a->StateTime(), 1.5f, 1e-4f) << "playing the current state again keeps it going";
    // At the former speed these 30 frames would add 0.75, so an unchanged 1.5 shows that the speed
    // is read while running and not only when Play is called.
    a->speed = 0;
    eng->StepFrames(30);
    EXPECT_NEAR(a->StateTime(), 1.5f, 1e-4f) << "speed 0 freezes it";
    // The speed goes back to 1 so that only the disabled flag can hold the time still; an enabled
    // animator would gain 0.5 here.
    a->SetEnabled(false);
    a->speed = 1;
    eng->StepFrames(30);
    EXPECT_NEAR(a->StateTime(), 1.5f, 1e-4f) << "a disabled animator does not run";
}

TEST_F(AnimTest, AnimatorMisuseIsLoggedAndChangesNothing) {
    auto* a = Load(kEnemy)->GetComponent<Animator>();
    LogCapture log;
    // A setter must match the declared type, with no conversion: speedRate is a Float, so SetBool
    // leaves its default of 0.5 in place.
    a->SetBool("speedRate", true);
    a->SetFloat("missing", 1);
    a->Play("run");
    EXPECT_FLOAT_EQ(a->GetFloat("speedRate"), 0.5f);
    EXPECT_EQ(a->CurrentStateName(), "idle");
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Enemy(Clone) (Animator): parameter \"speedRate\" is a Float, not a Bool"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter \"missing\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"run\""));

    // Clearing drops the earlier warnings. The unknown default state is no parse error, since Load
    // expects none; it is logged for the instantiated object, hence the "(Clone)" in its name.
    log.Clear();
    Load(R"({"objects": [{"id": 1, "name": "E", "components": [
        {"type": "Animator", "states": ["a"], "defaultState": "b"}]}]})");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "E(Clone) (Animator): the default state \"b\" is not one of its states"));
}

TEST_F(AnimTest, AnimationClipsPlayAndReportTheirEnd) {
    SceneObject* shop = Load(R"({"objects": [{"id": 1, "name": "ShopUI", "components": [
        {"type": "Animation", "playAutomatically": false,
         "clips": [{"name": "Close", "length": 0.2}, {"name": "Idle", "length": 1, "loop": true}]}]}]})");
    auto* anim = shop->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsPlaying());
    std::vector<std::string> ended;
    // The callback refers to the locals ended and anim, so both must outlive the frames stepped
    // below.
    anim->SetClipEnded([&](const std::string& clip) {
        ended.push_back(clip);
        if (clip == "Close") anim->Play("Idle");  // the next clip may start from the callback
    });
    ASSERT_TRUE(anim->Play("Close"));
    EXPECT_TRUE(anim->IsPlaying("Close"));
    // Close lasts 0.2 s, which is 12 frames: after 11 it is still playing, and the 12th ends it.
    eng->StepFrames(11);
    EXPECT_TRUE(ended.empty());
    eng->StepFrames(1);
    EXPECT_EQ(ended, std::vector<std::string>{"Close"});
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    // Two seconds take the one-second Idle clip past its length twice.
    eng->StepFrames(120);
    EXPECT_EQ(ended.size(), 1u) << "looping clips do not end";
    EXPECT_TRUE(anim->IsPlaying("Idle"));

    LogCapture log;
    EXPECT_FALSE(anim->Play("Gift_Full"));
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ShopUI(Clone) (Animation): no clip \"Gift_Full\""));
}

TEST_F(AnimTest, TrailKeepsRecentPointsWhileEmitting) {
    SceneObject* o = Load(R"({"objects": [{"id": 1, "name": "Car", "components": [
        {"type": "TrailRenderer", "time": 0.5, "minVertexDistance": 0.5, "startWidth": 2, "endColor": "#FF000000"}]}]})");
    auto* trail = o->GetComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->startWidth, 2.0f);
    // The colour text ends with its alpha byte, so FF 00 00 00 is red at zero opacity.
    EXPECT_EQ(trail->endColor, (Color{1, 0, 0, 0}));
    // Each step moves the object by 1, beyond the minimum distance of 0.5, so a point is added per
    // frame. Moving before the step puts the newest point at z = 60. A lifetime of 0.5 s keeps 30
    // points.
    for (int i = 0; i < 60; ++i) {
        o->GetTransform().Translate({0, 0, 1});
        eng->StepFrames(1);
    }
    // One point a frame, half a second's worth.
    EXPECT_EQ(trail->PositionCount(), 30);
    EXPECT_FLOAT_EQ(trail->Points().back().position.z, 60.0f);
    eng->StepFrames(5);
    EXPECT_EQ(trail->PositionCount(), 25) << "standing still adds no points; the oldest expire";
    trail->emitting = false;
    // Expiry goes on while emission is off: 30 frames cover the whole 0.5 s lifetime, so the 25
    // remaining points are gone.
    eng->StepFrames(30);
    EXPECT_EQ(trail->PositionCount(), 0);
    trail->emitting = true;
    eng->StepFrames(1);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
}
