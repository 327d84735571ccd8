// The timed scene effects of CommonFunction: effect objects made from templates and hidden by
// scheduler timers.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/Scheduler.h"
#include "support/TestEngine.h"

namespace {

class SceneEffectTest : public ::testing::Test {
protected:
    SceneEffectTest() {
        // The template is inactive, so an effect that shows was switched on by PlayEffect.
        eng.Content().Write("Effect/smoke.json", R"({"objects": [
            {"id": 1, "name": "smoke", "active": false, "transform": {"position": [0, 1, 2]}},
            {"id": 2, "parent": 1, "name": "puff"}]})");
        root = eng->World().CreateObject("WeaponRoot");
        // The root sits off the origin to tell local from world placement: an effect put at world
        // (0, 1, 2) would have the local position (-5, 1, 2).
        root->GetTransform().SetLocalPosition({5, 0, 0});
    }
    // The effect records live in CommonFunction and outlast a test, so they are cleared here. This
    // body runs before eng is destroyed, while the effect objects can still be hidden.
    ~SceneEffectTest() override { CommonFunction::RecycleAllEffect(); }

    // A frame as Main runs it: the engine, then the scheduler.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            eng->Step(1 / 60.0f);
            Scheduler::Instance().Update();
        }
    }

    testing_support::TestEngine eng;
    engine::SceneObject* root = nullptr;
};

TEST_F(SceneEffectTest, AnEffectFromATemplateShowsForItsTime) {
    engine::SceneObject* smoke = CommonFunction::PlayEffect("smoke", &root->GetTransform(), 0.5f);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetTransform().Parent(), &root->GetTransform());
    EXPECT_EQ(smoke->GetTransform().LocalPosition(), glm::vec3(0, 1, 2));  // the template's placement
    EXPECT_TRUE(smoke->ActiveSelf());
    ASSERT_EQ(CommonFunction::EffectInstances().size(), 1u);

    // 25 frames are 0.417 s, short of 0.5; with 10 more it is 0.583 s. The margins keep rounding
    // of the frame time out of the result.
    Frames(25);  // ~0.42 s
    EXPECT_TRUE(smoke->ActiveSelf());
    Frames(10);
    EXPECT_FALSE(smoke->ActiveSelf());
    // The record stays until the road-finish clean-up.
    ASSERT_EQ(CommonFunction::EffectInstances().size(), 1u);
    EXPECT_EQ(CommonFunction::EffectInstances().front().Gobj_effect.Get(), smoke);
}

TEST_F(SceneEffectTest, RecyclingCancelsTheTimer) {
    engine::SceneObject* kept = CommonFunction::PlayEffect("smoke", &root->GetTransform(), 0.2f);
    engine::SceneObject* recycled = CommonFunction::PlayEffect("smoke", &root->GetTransform(), 0.2f);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(recycled, nullptr);

    CommonFunction::RecycleEffect(recycled);
    EXPECT_FALSE(recycled->ActiveSelf());
    ASSERT_EQ(CommonFunction::EffectInstances().size(), 1u);
    recycled->SetActive(true);  // shown again by hand: no timer of the old record hides it
    // 20 frames are 0.33 s, past both 0.2 s timers. That kept is hidden shows that timers did run,
    // so recycled stays visible because its own was cancelled.
    Frames(20);
    EXPECT_TRUE(recycled->ActiveSelf());
    EXPECT_FALSE(kept->ActiveSelf());

    CommonFunction::RecycleEffect(recycled);  // no record holds it any more: nothing happens
    EXPECT_TRUE(recycled->ActiveSelf());
}

TEST_F(SceneEffectTest, RecycleAllHidesEveryEffectAndEmptiesTheList) {
    engine::SceneObject* made = eng->World().CreateObject("ready-made", &root->GetTransform());
    made->SetActive(false);
    // This overload shows an object the caller already has, with no template; its record joins the
    // same list.
    CommonFunction::PlayEffect(made, 0.3f);
    engine::SceneObject* smoke = CommonFunction::PlayEffect("smoke", &root->GetTransform(), 0.3f);
    EXPECT_TRUE(made->ActiveSelf());

    CommonFunction::RecycleAllEffect();
    EXPECT_TRUE(CommonFunction::EffectInstances().empty());
    EXPECT_FALSE(made->ActiveSelf());
    EXPECT_FALSE(smoke->ActiveSelf());
    made->SetActive(true);
    Frames(30);
    EXPECT_TRUE(made->ActiveSelf());  // its timer went with the record
}

TEST_F(SceneEffectTest, AMissingTemplateShowsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(CommonFunction::PlayEffect("nosuch", &root->GetTransform(), 1.0f), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no usable effect template 'Effect/nosuch'"));
    EXPECT_TRUE(CommonFunction::EffectInstances().empty());
    // A null object is ignored and leaves no record, so there is nothing for a timer to hide.
    CommonFunction::PlayEffect(nullptr, 1.0f);
    EXPECT_TRUE(CommonFunction::EffectInstances().empty());
}

TEST_F(SceneEffectTest, TimersOfDestroyedEffectsAreHarmless) {
    engine::SceneObject* smoke = CommonFunction::PlayEffect("smoke", &root->GetTransform(), 0.1f);
    ASSERT_NE(smoke, nullptr);
    // Destroying the root takes the effect below it along, while its 0.1 s timer is still due
    // after about 6 frames.
    eng->World().Destroy(root);
    Frames(12);
    // The record outlives its object. Its reference reads as null instead of pointing at freed
    // memory, so the timer finds nothing to hide.
    ASSERT_EQ(CommonFunction::EffectInstances().size(), 1u);
    EXPECT_EQ(CommonFunction::EffectInstances().front().Gobj_effect.Get(), nullptr);
}

}  // namespace
