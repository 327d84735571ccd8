/*
 * Checks figures on their own and under a runner: showing and hiding switches the collider, a hit
 * gives sound and vibration, and the player's figure also handles its animation, effect points and
 * the runner's speed. Each test builds its objects in a fresh engine, adds the components a figure
 * looks up, and then calls the figure directly. Missing parts are expected to end in a logged
 * error or a quiet no-op, so the captured log is part of the result. The sound and vibration
 * managers are reached through shared instances.
 */
#include "game/weapons/Person.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/PlayerPerson.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace {

class PersonTest : public ::testing::Test {
protected:
    engine::World& W() { return eng->World(); }
    // A figure object with a collider unless told otherwise.
    engine::SceneObject* Figure(const std::string& name, bool withCollider = true,
                                engine::SceneObject* parent = nullptr) {
        // Without a parent the object is created at the top of the scene.
        engine::SceneObject* o = W().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        // The collider has to be there before the caller adds a Person, which looks for it as it
        // wakes.
        if (withCollider) o->AddComponent<engine::BoxCollider>();
        return o;
    }

    // Declared before the engine, so it is built first and destroyed last, and messages from the
    // engine's whole life fall within its own.
    engine::LogCapture log;
    testing_support::TestEngine eng;
};

TEST_F(PersonTest, ShowAndHideSwitchTheOwnCollider) {
    engine::SceneObject* o = Figure("Car");
    auto* person = o->AddComponent<Person>();
    ASSERT_EQ(person->mCollider.Get(), o->GetComponent<engine::Collider>()) << "taken when it wakes";
    person->Hide();
    EXPECT_FALSE(person->mCollider->Enabled());
    person->Show();
    EXPECT_TRUE(person->mCollider->Enabled());
}

TEST_F(PersonTest, MissingColliderIsReportedAndTheFigureStillWorks) {
    auto* person = Figure("Bare", false)->AddComponent<Person>();
    // The message begins with the object's name, and it is logged on adding the component, before
    // any other call.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bare车辆 没有碰撞"));
    person->Show();
    person->Hide();
    EXPECT_FALSE(person->mCollider);
}

TEST_F(PersonTest, HitPlaysTheSoundOnceAndStartsAVibration) {
    W().CreateObject("Main");
    SoundManager::Instance()->Initialize();
    engine::NullAudioBackend& played = *engine::EnsureAudio(*eng).Recorder();
    auto* person = Figure("Car")->AddComponent<Person>();
    person->BeAttackSound = std::make_shared<const engine::AudioClip>("hit", 8000, 1, std::vector<int16_t>(800, 0));

    eng->Step(0.1234f);  // a game time no earlier sound was let through at
    // No step runs between the two hits, so they share one game time and the second is refused a
    // sound, though its argument differs.
    person->PlayBeAttackAnim(3);
    person->PlayBeAttackAnim(1);
    EXPECT_EQ(played.CountOf("hit"), 1u) << "one sound per frame";
    EXPECT_EQ(VibratorTool::Instance()->FramesLeftInWindow(), 10) << "a pulse window opened";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "人物受击音效为空"));
}

TEST_F(PersonTest, HitWithoutSoundIsReported) {
    auto* person = Figure("Car")->AddComponent<Person>();
    // BeAttackSound was never set; the hit logs an error that ends with the figure's name.
    person->PlayBeAttackAnim(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "人物受击音效为空 ： Car"));
}

TEST_F(PersonTest, PlayerFigureFreezesItsAnimationUntilTheStart) {
    auto* figure = Figure("Player")->AddComponent<PlayerPerson>();
    // Added after the figure, which is early enough because the animator is looked up in OnLoaded.
    auto* animator = figure->GameObject().AddComponent<engine::Animator>();
    animator->speed = 1.5f;
    figure->OnLoaded();
    EXPECT_EQ(figure->GetAnimator(), animator);
    // The 1.5 has to be saved before the animator is set to 0; the other way round, OnStart would
    // restore 0 and the figure would stay frozen.
    EXPECT_EQ(figure->defaultSpeed, 1.5f);
    EXPECT_EQ(animator->speed, 0.0f) << "stands still until the level starts";
    figure->OnStart();
    EXPECT_EQ(animator->speed, 1.5f);
    figure->OnFinish();
    EXPECT_EQ(animator->speed, 0.0f);
}

TEST_F(PersonTest, PlayerFigureWithoutAnimatorShowsHidesAndIgnoresStartAndFinish) {
    auto* figure = Figure("Player")->AddComponent<PlayerPerson>();
    figure->OnLoaded();
    EXPECT_EQ(figure->GetAnimator(), nullptr);
    // With no animator found, both calls must return without touching it, and defaultSpeed keeps
    // its initial 1.0.
    figure->OnStart();
    figure->OnFinish();
    EXPECT_EQ(figure->defaultSpeed, 1.0f);
    figure->Hide();
    EXPECT_FALSE(figure->mCollider->Enabled());
    figure->Show();
    EXPECT_TRUE(figure->mCollider->Enabled());
}

TEST_F(PersonTest, EffectPointsAreTheChildrenOfEffectInOrder) {
    engine::SceneObject* o = Figure("Player");
    engine::SceneObject* effect = W().CreateObject("Effect", &o->GetTransform());
    const std::vector<std::string> names = {"jiacheng", "BQ", "WY"};
    // The points are created inactive and must still be listed, in the order of the children.
    for (const std::string& name : names) W().CreateObject(name, &effect->GetTransform())->SetActive(false);
    auto* figure = o->AddComponent<PlayerPerson>();
    figure->OnLoaded();
    ASSERT_EQ(figure->effectList.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(figure->effectList[i].name, names[i]);
        // The entry's parent is the point's own transform, not that of the Effect node above it.
        EXPECT_EQ(figure->effectList[i].parent, effect->GetTransform().Children()[i]);
    }
    figure->SetDefaultEffectPoint();
    EXPECT_EQ(figure->effectList.size(), names.size()) << "rebuilt, not appended";
}

TEST_F(PersonTest, MissingEffectNodeIsReportedAndLeavesNoPoints) {
    auto* figure = Figure("Player")->AddComponent<PlayerPerson>();
    // An old entry put in by hand, so that an empty list afterwards proves it was cleared even
    // though the node is missing.
    figure->effectList.push_back({"stale", nullptr});
    figure->OnLoaded();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有默认 Effect 挂点"));
    EXPECT_TRUE(figure->effectList.empty());
}

TEST_F(PersonTest, ShownPlayerFigureSetsTheRunnersSpeed) {
    engine::SceneObject* runner = W().CreateObject("Runner");
    runner->AddComponent<engine::Rigidbody>()->mass = 2.0f;
    auto* move = runner->AddComponent<MoveControl>();
    move->defaultStartSpeed = 2.0f;
    move->normalIncreaseDuration = 0.5f;
    runner->AddComponent<WeaponRoot>();
    // Placed under the runner, whose MoveControl the figure sets when it is shown.
    auto* figure = Figure("Player", true, runner)->AddComponent<PlayerPerson>();
    figure->speed = 12.0f;
    eng->Step(1.0f / 60.0f);  // the root loads its units

    figure->Show();
    EXPECT_EQ(move->defaultSpeed, 12.0f);
    // The force that takes mass 2 from speed 2 to 12 in half a second: 10 * 2 / 0.5 = 40.
    EXPECT_FLOAT_EQ(move->defaultForce, (12.0f - 2.0f) * 2.0f / 0.5f);
    // A value unlike the figure's 12, so that a Hide which wrote the speed again would be noticed.
    move->defaultSpeed = 3.0f;
    figure->Hide();
    EXPECT_EQ(move->defaultSpeed, 3.0f) << "hiding leaves the speed alone";
}

}  // namespace
