/*
 * Checks how a patrolling figure walks back and forth across a road in an engine world. The
 * fixture builds a walker from a patrol component and an animator on a child object, starts it by
 * handing over the animator and then calling Patrol, and steps frames up to a given moment of the
 * walk. The tests compare position, facing, the animator's flag and the component's path and turn
 * lists with values worked out by hand from the road width and the lap duration. The last ones
 * cover stopping a walk and the conditions under which none begins.
 */
#include "game/gameplay/PatrolComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestEngine.h"

namespace {

using testing_support::kFrame;
// The edges lie half of this either side of x = 0, at -2 and 2, so a full lap is 8 units. With the
// default duration of 4 s that makes 2 units per second.
constexpr float kRoadWidth = 4.0f;

// A patrolling figure: the walker on its own object, its animator on a body below it.
struct Walker {
    PatrolComponent* patrol = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform& T() const { return patrol->GetTransform(); }
    float X() const { return T().LocalPosition().x; }
};

class PatrolComponentTest : public ::testing::Test {
protected:
    PatrolComponentTest() { engine::EnsureTweens(*eng); }

    // `straight`: the animator's first parameter is "isLeft" (a sideways walk, no turning).
    Walker MakeWalker(float x, bool straight, float duration = 4.0f, engine::Transform* parent = nullptr) {
        engine::SceneObject* o = eng->World().CreateObject("Enemy", parent);
        o->GetTransform().SetLocalPosition({x, 0.0f, 10.0f});
        Walker w;
        w.patrol = o->AddComponent<PatrolComponent>();
        w.patrol->roadWidth = kRoadWidth;
        w.patrol->duration = duration;
        w.animator = eng->World().CreateObject("Body", &o->GetTransform())->AddComponent<engine::Animator>();
        w.animator->states = {"walk_left", "walk_right"};
        if (straight) w.animator->parameters = {{"isLeft", engine::AnimatorParameterType::Bool}};
        else w.animator->parameters = {{"speed", engine::AnimatorParameterType::Float}};
        return w;
    }
    // Hands over the animator before calling Patrol, because no patrol starts without an active
    // one. MakeWalker stops short of both steps for tests that must change the walker first.
    Walker StartWalker(float x, bool straight, float duration = 4.0f) {
        Walker w = MakeWalker(x, straight, duration);
        w.patrol->SetAnimator(w.animator);
        w.patrol->Patrol();
        return w;
    }
    // Runs frames until `seconds` of game time have passed since the walk started (the path
    // tween starts moving in the frame after the one that made it).
    void RunUntil(double seconds) {
        // The start is latched on the first call, so later calls count from the same moment:
        // RunUntil(0.5) followed by RunUntil(2.0) runs 1.5 s more, not 2. The 1e-6 below keeps
        // rounding in the summed time from adding one frame too many.
        if (startTime < 0.0) startTime = eng->Time().time;
        while (eng->Time().time - startTime < seconds + kFrame - 1e-6) eng->Step(kFrame);
    }

    // Declared before the engine, so it is built first and destroyed last.
    engine::LogCapture log;
    testing_support::TestEngine eng;
    double startTime = -1.0;
};

TEST_F(PatrolComponentTest, TheWalkStartsTowardTheEdgeOppositeItsSide) {
    struct Case {
        const char* name;
        float x;
        bool isLeft;
        float firstEdge;
        const char* state;
    };
    const Case cases[] = {
        {"left half", -1.5f, true, 2.0f, "walk_left"},
        {"road centre counts as left", 0.0f, true, 2.0f, "walk_left"},
        {"right half", 1.2f, false, -2.0f, "walk_right"},
    };
    std::vector<Walker> walkers;
    // All three walkers share one world, so the single RunUntil below moves them together.
    for (const Case& c : cases) walkers.push_back(StartWalker(c.x, true));
    for (size_t i = 0; i < walkers.size(); ++i) {
        const Case& c = cases[i];
        const Walker& w = walkers[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.patrol->isLeft, c.isLeft);
        EXPECT_TRUE(w.patrol->straight);
        EXPECT_EQ(w.animator->GetBool("isLeft"), c.isLeft);
        EXPECT_EQ(w.animator->CurrentStateName(), c.state);
        // The path is the first edge, the opposite edge, then the starting point, which closes the
        // lap: from x = -1.5 it is 2, -2, -1.5.
        EXPECT_EQ(w.patrol->path, (std::vector<glm::vec3>{{c.firstEdge, 0, 10}, {-c.firstEdge, 0, 10}, {c.x, 0, 10}}));
    }
    RunUntil(0.25);
    for (size_t i = 0; i < walkers.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The product is positive only when the displacement and the edge have the same sign, so
        // one check serves both directions.
        EXPECT_GT((walkers[i].X() - cases[i].x) * cases[i].firstEdge, 0.0f) << "moving toward the first edge";
    }
}

// The side is where the enemy stands in the world, the edges are in its parent's space.
TEST_F(PatrolComponentTest, TheSideIsTakenFromTheWorldPosition) {
    engine::SceneObject* lane = eng->World().CreateObject("Lane");
    lane->GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    // The lane's offset puts local x = 1 at world x = -2, so the two spaces disagree about the
    // side and mixing them up would fail one of the checks.
    Walker w = MakeWalker(1.0f, true, 4.0f, &lane->GetTransform());
    w.patrol->SetAnimator(w.animator);
    w.patrol->Patrol();
    EXPECT_TRUE(w.patrol->isLeft) << "world x is -2";
    EXPECT_EQ(w.patrol->path.front().x, -2.0f) << "local x is 1: the first edge is the local left one";
}

// A 4-unit road crossed from the middle in 4 s: right edge at 1 s, left edge at 3 s, back at 4 s.
TEST_F(PatrolComponentTest, TurningWalkersFaceTheNextPointAtEveryWaypoint) {
    Walker w = StartWalker(0.0f, false);
    EXPECT_FALSE(w.patrol->straight);
    struct Step {
        double time;
        float facingX;  // sign of the forward direction's x
        float x;        // where it is
    };
    // The walker is at 1 heading right at 0.5 s, passes 0 heading left at 2 s and is at -1 heading
    // right at 3.5 s. The last two steps repeat the first two 4 s later, which shows that the lap
    // loops.
    for (const Step s : {Step{0.5, 1.0f, 1.0f}, Step{2.0, -1.0f, 0.0f}, Step{3.5, 1.0f, -1.0f}, Step{4.5, 1.0f, 1.0f},
                         Step{6.0, -1.0f, 0.0f}}) {
        SCOPED_TRACE("at " + std::to_string(s.time) + " s");
        RunUntil(s.time);
        const glm::vec3 forward = w.T().Forward();
        EXPECT_NEAR(forward.x, s.facingX, 1e-3f);
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "turns about the vertical axis only";
        EXPECT_NEAR(w.X(), s.x, 0.05f);
    }
}

TEST_F(PatrolComponentTest, SidewaysWalkersAreToldTheirSideAtEachEdgeAndNeverTurn) {
    // From x = -1: right edge after 3 of 8 units (1.5 s), left edge after 7 (3.5 s).
    Walker w = StartWalker(-1.0f, true);
    struct Step {
        double time;
        bool isLeft;
    };
    // The flag changes at the edges and not at the road centre: at 3.0 s the walker is already at
    // x = -1 but still walks left, so it stays false. The step at 5.6 s falls just after the
    // second lap's right edge at 5.5 s.
    for (const Step s : {Step{1.0, true}, Step{1.6, false}, Step{3.0, false}, Step{3.6, true}, Step{5.6, false}}) {
        SCOPED_TRACE("at " + std::to_string(s.time) + " s");
        RunUntil(s.time);
        EXPECT_EQ(w.animator->GetBool("isLeft"), s.isLeft);
        EXPECT_EQ(w.T().LocalRotation(), glm::quat(1, 0, 0, 0));
    }
    EXPECT_TRUE(w.patrol->lookAt.empty());
}

TEST_F(PatrolComponentTest, ManyCyclesStayOnTheRoadWithFewTurnsKept) {
    Walker w = StartWalker(0.7f, false, 1.0f);
    size_t mostTurns = 0;
    float widest = 0.0f;
    // Fifty seconds at one lap per second, so turns that were never removed would pile up far past
    // the limit of two.
    for (int frame = 0; frame < 60 * 50; ++frame) {
        eng->Step(kFrame);
        mostTurns = std::max(mostTurns, w.patrol->lookAt.size());
        widest = std::max(widest, std::abs(w.X()));
    }
    EXPECT_LE(mostTurns, 2u) << "ended turns are dropped";
    EXPECT_LE(widest, kRoadWidth * 0.5f + 1e-4f);
    EXPECT_TRUE(w.patrol->IsPatrolling());
}

TEST_F(PatrolComponentTest, ClearStopsWhereItIsAndFacesForward) {
    Walker w = StartWalker(0.0f, false);
    RunUntil(0.5);
    ASSERT_FALSE(w.patrol->lookAt.empty());
    const glm::vec3 at = w.T().LocalPosition();
    w.patrol->Clear();
    EXPECT_TRUE(w.patrol->path.empty());
    EXPECT_TRUE(w.patrol->lookAt.empty());
    EXPECT_FALSE(w.patrol->IsPatrolling());
    // glm's quaternion constructor takes w first, so this is the identity rotation. The figure was
    // turned toward the right edge before Clear, so the reset is visible.
    EXPECT_EQ(w.T().LocalRotation(), glm::quat(1, 0, 0, 0));
    RunUntil(1.5);
    EXPECT_EQ(w.T().LocalPosition(), at);
    EXPECT_EQ(w.T().LocalRotation(), glm::quat(1, 0, 0, 0)) << "no turn left running";
}

TEST_F(PatrolComponentTest, WithoutAnActiveAnimatorOrADurationThereIsNoPatrol) {
    struct Case {
        const char* name;
        bool animator;
        bool animatorActive;
        float duration;
        bool reported;
    };
    const Case cases[] = {
        {"no animator", false, true, 4.0f, false},
        {"animator on an inactive object", true, false, 4.0f, false},
        {"no duration", true, true, 0.0f, true},
        {"negative duration", true, true, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is shared by all cases, so an error left from an earlier one would spoil the
        // check at the end of this one.
        log.Clear();
        Walker w = MakeWalker(0.0f, false, c.duration);
        w.animator->GameObject().SetActive(c.animatorActive);
        w.patrol->SetAnimator(c.animator ? w.animator : nullptr);
        w.patrol->Patrol();
        eng->Step(kFrame);
        // A path tween moves only from the frame after the one that made it, so a single step
        // could not reveal an unwanted walk.
        eng->Step(kFrame);
        EXPECT_FALSE(w.patrol->IsPatrolling());
        EXPECT_TRUE(w.patrol->path.empty());
        EXPECT_EQ(w.X(), 0.0f);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "field 'duration' must be above 0"), c.reported);
    }
}

}  // namespace
