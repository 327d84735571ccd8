/*
 * Drives the tween library through a headless engine and checks values, callbacks and handle
 * states at exact frames. A test makes objects, starts tweens through the DO functions, steps
 * whole frames and then reads the targets back. The steps follow a 60 frames per second clock: a 1
 * second tween ends on its 60th frame, and the frame counts below are durations turned into frames
 * this way. The fixture shares one engine and its tween system among the helpers of a test, and
 * nothing moves until frames are stepped.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/Tweens.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Slack for positions summed up or interpolated in floats. Landing values are mostly checked with
// EXPECT_FLOAT_EQ instead, because a finished tween is expected to write its end value and not a
// near miss.
constexpr float kTol = 1e-4f;

// A component with an opacity, standing in for the UI layer's faders.
class AlphaProbe : public Component, public IAlphaTarget {
public:
    // Starts opaque so that a fade to 0 has a distance to cover.
    float alpha = 1.0f;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Unlike AlphaProbe this is no Component, so it can live on a test's stack. It belongs to no scene
// object, so it has to outlive the tween that writes to it.
class FillProbe : public IFillTarget {
public:
    float fill = 0.0f;
    float GetFillAmount() const override { return fill; }
    void SetFillAmount(float f) override { fill = f; }
};

// Runs a piece of code in its Update (to make tweens in the middle of a frame).
class UpdateHook : public Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        // The exchange empties the member before the call, so the code runs in one Update only.
        // The function being run is a temporary that lasts to the end of the statement, so it may
        // set onUpdate again without destroying itself.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Objects are made without a parent, so tests can compare local and world positions
    // interchangeably. The reference is valid only while the object lives in the engine's world.
    Transform& Make(const char* name = "t", glm::vec3 position = glm::vec3(0.0f)) {
        SceneObject* o = eng->World().CreateObject(name);
        o->GetTransform().SetLocalPosition(position);
        return o->GetTransform();
    }
    void Frames(int n) { eng->StepFrames(n); }

    // Must stay above tweens: members are initialised in order of declaration, and the tween
    // system is fetched from this engine.
    TestEngine eng;
    TweenSystem& tweens = EnsureTweens(*eng);
};

// Tests expect this angle to come back wrapped into one turn, for instance 270 and not -90, so a
// difference between two readings has to be unwrapped.
float Angle(const Transform& t) { return t.LocalEulerAngles().z; }

}  // namespace

// 6 units in 60 frames is 0.1 per frame: 1.5 after 15 frames, 3 after 30. The callback must stay
// silent through frame 59 and fire on frame 60.
TEST_F(TweenTest, MovesByElapsedGameTimeAndCompletesOnTime) {
    Transform& t = Make();
    int completed = 0;
    int64_t completedFrame = -1;
    DOLocalMove(t, {6, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        completedFrame = eng->Time().frameCount;
    });
    EXPECT_EQ(&EnsureTweens(*eng), &tweens) << "the system is added once";
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 1.5f, kTol);
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, kTol);
    Frames(29);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 6.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedFrame, 60);
    // Further frames must not call OnComplete again, and the finished tween must no longer count
    // as active.
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// The hook runs during frame 2, so the 30 frames of movement are 3 to 32. If the tween also
// advanced in the frame that made it, it would finish one frame early.
TEST_F(TweenTest, TweenMadeDuringAFrameStartsMovingInTheNext) {
    Transform& t = Make();
    auto* hook = t.GameObject().AddComponent<UpdateHook>();
    Frames(1);
    int64_t completedFrame = -1;
    hook->onUpdate = [&] {
        DOMove(t, {0, 0, 1}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { completedFrame = eng->Time().frameCount; });
    };
    Frames(1);  // frame 2 makes it
    EXPECT_FLOAT_EQ(t.Position().z, 0.0f);
    Frames(15);
    EXPECT_NEAR(t.Position().z, 0.5f, kTol);
    Frames(15);
    EXPECT_EQ(completedFrame, 32) << "half a second of game time after frame 2";
}

TEST_F(TweenTest, EachEaseKeepsItsEndsAndShape) {
    struct Case {
        Ease ease;
        // Eased value at half of the time.
        float mid;
    };
    // An Out ease mirrors its In ease, so their middles add up to 1: 0.25 and 0.75, or -0.0877 and
    // 1.0877. The InOut forms are symmetric and pass through 0.5. The Back values lie outside 0..1
    // on purpose, so results must not be clamped there.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f}, {Ease::InSine, 0.29289322f}, {Ease::OutSine, 0.70710677f},
        {Ease::InOutSine, 0.5f},  {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f);
    }
    // A tween applies its ease: back-in first pulls behind the start, and lands exactly.
    Transform& t = Make();
    // At half time the ease gives -0.0876975, which times 10 units is the -0.876975 expected
    // below.
    DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::InBack);
    Frames(30);
    EXPECT_NEAR(t.LocalPosition().x, -0.876975f, 1e-3f);
    Frames(30);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Transform& t = Make();
    // No SetEase here: at half time OutQuad gives 1 - 0.5 * 0.5 = 0.75, so 3 of the 4 units are
    // covered, where a linear ease would give 2.
    DOLocalMove(t, {4, 0, 0}, 1.0f);
    Frames(30);
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, CurveEaseSpansTheCurveKeys) {
    AnimationCurve curve;
    curve.interpolation = CurveInterpolation::Linear;
    curve.keys = {{0, 0}, {1, 0.8f}, {2, 1}};  // the curve's own time runs 0..2
    Transform& t = Make();
    // Tween progress is stretched over the key range 0..2. A quarter of the way is curve time 0.5,
    // halfway from 0 to 0.8, so 0.4 and x = 4. Half way hits the middle key: 0.8 and x = 8.
    DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(curve);
    Frames(15);  // a quarter of the tween: curve time 0.5
    EXPECT_NEAR(t.LocalPosition().x, 4.0f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 8.0f, 1e-3f);
    Frames(30);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 10.0f);
}

// With 0.5 s loops, 45 frames are one and a half loops. Restart begins the second loop at 0 again,
// Yoyo runs it from 1 back to 0, and Incremental goes on from 1 to 2.
TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        float atThreeQuarters;  // 1.5 loops of 0.5 s
        float atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 0.5f, 1.0f},
        {LoopType::Yoyo, 0.5f, 0.0f},  // second loop runs back
        {LoopType::Incremental, 1.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new object for each case, since the start value comes from the transform and the
        // previous case left its own at the end.
        Transform& t = Make();
        int steps = 0, completes = 0;
        Tween tw = DOLocalMove(t, {1, 0, 0}, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(2, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        Frames(45);
        EXPECT_NEAR(t.LocalPosition().x, c.atThreeQuarters, kTol);
        // The first loop ended at frame 30. The last loop, ending at frame 60, reports both a step
        // and the completion.
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(tw.CompletedLoops(), 1);
        Frames(15);
        EXPECT_NEAR(t.LocalPosition().x, c.atEnd, kTol);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    Transform& t = Make();
    bool completed = false;
    Tween tw = DOLocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { completed = true; });
    // 600 frames are 10 s, which makes 20 loops of 0.5 s.
    Frames(600);
    EXPECT_TRUE(tw.IsPlaying());
    EXPECT_EQ(tw.CompletedLoops(), 20);
    tw.Complete();  // nothing to complete to
    EXPECT_TRUE(tw.IsPlaying());
    // An endless tween has no end to jump to, so even a kill that asks for completion just stops
    // it, without OnComplete.
    tw.Kill(true);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts) {
    Transform& t = Make();
    // The delay takes frames 1 to 30 and the move frames 31 to 60. Because the start is read after
    // the delay, the move runs from 4 to 10 and is at 7 half way; a start read at creation would
    // give 5.
    DOLocalMove(t, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
    t.SetLocalPosition({4, 0, 0});  // moved during the delay
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 4.0f, kTol);
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 7.0f, kTol);
    Frames(15);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    Transform& t = Make("t", {0, 5, 0});
    // The end becomes 5 + 200 = 205, reached after 0.3 s or 18 frames.
    DOLocalMoveY(t, 200, 0.3f).SetRelative().SetEase(Ease::Linear);
    // Changes x after the tween was made, to show that the y tween does not write back an old x.
    t.SetLocalPosition({3, 5, 0});
    Frames(18);
    EXPECT_NEAR(t.LocalPosition().y, 205.0f, kTol);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 3.0f) << "a single-axis move leaves the other axes alone";
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteFinishes) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    int aDone = 0, bDone = 0;
    Tween ta = DOLocalMove(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    Tween tb =
        DOLocalMove(b, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++bDone; });
    Frames(30);
    ta.Kill();
    // At frame 30 this tween is only in its first loop, at x = 5. Completing skips all the
    // remaining loops: forward, back, forward, so it lands on 10.
    tb.Kill(true);
    EXPECT_NEAR(a.LocalPosition().x, 5.0f, kTol);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 10.0f) << "the end of the last loop (three yoyo loops end forward)";
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    Frames(60);
    EXPECT_NEAR(a.LocalPosition().x, 5.0f, kTol);
    // Dead handles are harmless.
    ta.Kill(true);
    ta.Restart();
    // Setters on a dead handle can still be chained, and the callback given here is not run.
    ta.SetEase(Ease::InQuad).OnComplete([&] { ++aDone; });
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllOnATarget) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    DOLocalMove(a, {1, 0, 0}, 1.0f);
    DOScale(a, 2.0f, 1.0f);
    Tween other = DOLocalMove(b, {1, 0, 0}, 1.0f);
    AlphaProbe* fader = a.GameObject().AddComponent<AlphaProbe>();
    int faded = 0;
    DOFade(*fader, 0.0f, 1.0f).OnComplete([&] { ++faded; });
    Frames(10);
    // Counts the move and the scale. The fade does not count although it sits on the same object,
    // because its target is the fader component and not the transform.
    EXPECT_EQ(DOKill(a), 2);
    EXPECT_EQ(DOKill(a), 0);
    EXPECT_TRUE(other.IsPlaying());
    // An interface and the component that implements it are the same target.
    const IAlphaTarget& asTarget = *fader;
    // Passing true completes the fade: alpha lands on 0 and OnComplete runs before the tween is
    // gone.
    EXPECT_EQ(tweens.KillAll(asTarget, true), 1);
    EXPECT_EQ(faded, 1);
    EXPECT_FLOAT_EQ(fader->alpha, 0.0f);
    const glm::vec3 scaleNow = a.LocalScale();
    Frames(10);
    EXPECT_EQ(a.LocalScale(), scaleNow);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, PausePlayAndRestart) {
    Transform& t = Make();
    // The delay is 15 frames, so frame 45 is 30 frames into the move. Without SetAutoKill(false)
    // the completed tween would be released and the later Restart would do nothing.
    Tween tw = DOLocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).SetAutoKill(false);
    Frames(45);
    EXPECT_NEAR(t.LocalPosition().x, 5.0f, kTol);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Frames(30);
    EXPECT_NEAR(t.LocalPosition().x, 5.0f, kTol);
    tw.Play();
    Frames(30);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 10.0f);
    EXPECT_TRUE(tw.IsActive()) << "kept after completing";
    EXPECT_TRUE(tw.IsComplete());
    // Puts the start value back at once, before another frame runs, and then waits out the delay
    // again.
    tw.Restart();
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
    Frames(15);
    EXPECT_NEAR(t.LocalPosition().x, 0.0f, kTol) << "the delay again";
    Frames(30);
    EXPECT_NEAR(t.LocalPosition().x, 5.0f, kTol);
}

TEST_F(TweenTest, PathRunsAtConstantSpeedAndAnnouncesWaypoints) {
    // Like a patrol: to one edge, to the other edge, back to the start.
    Transform& t = Make("enemy", {0, 1, 0});
    // The start position is not listed. It counts as waypoint 0, so these three points are
    // announced as 1, 2 and 3.
    const std::vector<glm::vec3> path = {{5, 1, 0}, {-5, 1, 0}, {0, 1, 0}};
    std::vector<std::pair<int, int64_t>> reached;
    // The segments are 5, 10 and 5 units long, 20 in 2 s. At constant speed the waypoints fall at
    // 0.5, 1.5 and 2 s: frames 30, 90 and 120. Equal time for each segment would give 40, 80 and
    // 120.
    Tween tw = DOLocalPath(t, path, 2.0f).SetEase(Ease::Linear).SetLoops(-1).OnWaypointChange([&](int k) {
        reached.emplace_back(k, eng->Time().frameCount);
    });
    Frames(1);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], std::make_pair(0, int64_t{1})) << "the start point is waypoint 0";
    Frames(14);  // 0.25 s: 20 units per 2 s is 10 units per second
    EXPECT_NEAR(t.LocalPosition().x, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.0f);
    Frames(45);  // 1.0 s: 10 units along, half way back over the long segment
    EXPECT_NEAR(t.LocalPosition().x, 0.0f, 1e-3f);
    Frames(60);  // one full cycle
    const std::vector<std::pair<int, int64_t>> expected = {{0, 1}, {1, 30}, {2, 90}, {3, 120}};
    // At least four, because the next loop's waypoint 0 may be announced in this frame or in the
    // following one. The check after one more frame settles it.
    ASSERT_GE(reached.size(), 4u);
    EXPECT_EQ(std::vector(reached.begin(), reached.begin() + 4), expected);
    Frames(1);
    ASSERT_EQ(reached.size(), 5u);
    EXPECT_EQ(reached[4].first, 0) << "the next loop starts again at the start point";
    tw.Kill();
}

TEST_F(TweenTest, PathWaypointCallbackMayKillItsTween) {
    Transform& t = Make();
    const std::vector<glm::vec3> path = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<int> reached;
    // Declared before it is assigned so that the callback can capture it. The callback first runs
    // when a frame is stepped, and by then the handle is set.
    Tween tw;
    // The path lasts 0.01 s, less than one frame, so all the waypoints fall due together. The kill
    // at waypoint 1 must hold back 2 and 3 within that same update.
    tw = DOPath(t, path, 0.01f).SetEase(Ease::Linear).OnWaypointChange([&](int k) {
        reached.push_back(k);
        if (k == 1) tw.Kill();
    });
    Frames(1);  // the whole path passes in one frame
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, RotationFullTurnsAndShortestWay) {
    Transform& wheel = Make("wheel");
    // Through every degree of the difference: track the travelled angle frame by frame.
    float travelled = 0.0f;
    float last = Angle(wheel);
    // 1080 degrees in 60 frames is 18 per frame, well below 180, so each change can be unwrapped
    // without doubt. A step from 342 to 0 reads as -342, and adding 360 gives 18.
    DOLocalRotate(wheel, {0, 0, 1080}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnUpdate([&] {
        float d = Angle(wheel) - last;
        if (d < -180) d += 360;
        if (d > 180) d -= 360;
        travelled += d;
        last = Angle(wheel);
    });
    Frames(15);
    EXPECT_NEAR(Angle(wheel), 270.0f, 0.05f);
    Frames(45);
    EXPECT_NEAR(travelled, 1080.0f, 0.1f);
    EXPECT_NEAR(std::fmod(Angle(wheel), 360.0f), 0.0f, 0.05f);

    // From a present angle of 250 to 7200 - 100: the whole difference (6850 degrees).
    wheel.SetLocalEulerAngles({0, 0, 250});
    // Half of 6850 is 3425, and 250 + 3425 = 3675, which wraps to 75. The end, 7100, wraps to 260.
    DOLocalRotate(wheel, {0, 0, 7100}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(Angle(wheel), std::fmod(250.0f + 3425.0f, 360.0f), 0.05f);
    Frames(30);
    EXPECT_NEAR(Angle(wheel), 260.0f, 0.05f);

    // The short way from 0 to 270 is backwards through 315.
    Transform& knob = Make("knob");
    // With no mode given the turn is -90 degrees and not +270, so half way is -45, read as 315.
    DOLocalRotate(knob, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(Angle(knob), 315.0f, 0.05f);
    Frames(30);
    EXPECT_NEAR(Angle(knob), 270.0f, 0.05f);
}

TEST_F(TweenTest, WorldRotateAndScale) {
    Transform& parent = Make("parent");
    parent.SetLocalEulerAngles({0, 90, 0});
    Transform& child = eng->World().CreateObject("child", &parent)->GetTransform();
    // The end is a world rotation. Under a parent turned by 90 about y, a child facing world 0
    // needs a local angle of -90, read as 270.
    DORotate(child, {0, 0, 0}, 0.5f);
    DOScale(child, glm::vec3(2, 3, 4), 0.5f);
    Frames(30);
    EXPECT_NEAR(child.EulerAngles().y, 0.0f, 0.05f);
    EXPECT_NEAR(child.LocalEulerAngles().y, 270.0f, 0.05f);
    EXPECT_EQ(child.LocalScale(), glm::vec3(2, 3, 4));
}

TEST_F(TweenTest, ValueTweens) {
    float f = 0.0f;
    DOFloat([&] { return f; }, [&](float v) { f = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    std::vector<int> shown;
    int label = 33;
    // 33 steps up in 60 frames is 0.55 per frame. The first frame gives 33.55 and the list must
    // begin with 34, so values are rounded and not cut off.
    DOInt([&] { return label; }, [&](int v) { label = v; }, 66, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        shown.push_back(label);
    });
    FillProbe bar;
    bar.fill = 1.0f;
    // Ends after 12 frames, well before the other two: 0.75 at frame 6, and still 0.5 when it is
    // read at frame 30.
    DOFillAmount(bar, 0.5f, 0.2f).SetEase(Ease::Linear);
    Frames(6);
    EXPECT_NEAR(bar.fill, 0.75f, kTol);
    Frames(24);
    EXPECT_NEAR(f, 5.0f, kTol);
    EXPECT_FLOAT_EQ(bar.fill, 0.5f);
    Frames(30);
    EXPECT_FLOAT_EQ(f, 10.0f);
    ASSERT_EQ(shown.size(), 60u) << "one step per frame";
    EXPECT_EQ(shown.front(), 34);
    EXPECT_EQ(shown.back(), 66);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

    // Ends far apart do not overflow.
    int wide = -2000000000;
    // The distance of 4000000000 does not fit an int. Half way, OutBack gives about 1.0877, so the
    // raw value is near 2350790000, above the int range, and must be clamped before it is
    // converted.
    DOInt([&] { return wide; }, [&](int v) { wide = v; }, 2000000000, 0.5f).SetEase(Ease::OutBack);
    Frames(15);
    EXPECT_EQ(wide, INT_MAX) << "the overshoot is held at the largest int";
    Frames(15);
    EXPECT_EQ(wide, 2000000000);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    Transform& t = Make();
    int calls = 0;
    Tween move = DOLocalMove(t, {1, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    AlphaProbe* fader = eng->World().CreateObject("fader")->AddComponent<AlphaProbe>();
    Tween fade = DOFade(*fader, 0.0f, 1.0f);
    float value = 0.0f;
    // A float tween made from two lambdas has no scene object of its own. The link ties its life
    // to the fader's.
    Tween linked = DOFloat([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetLink(*fader);
    Frames(5);
    // Clears the updates counted in the first five frames, so that only calls made after the
    // destruction would show.
    calls = 0;
    eng->World().Destroy(&t.GameObject());
    eng->World().Destroy(&fader->GameObject());
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(linked.IsActive());
    move.Kill(true);  // harmless on the dead target
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartKillAndReplaceTweens) {
    Transform& t = Make();
    std::vector<std::string> events;
    // Lives in the test and not in the callback, because it is assigned there and the tween it
    // names runs on after the callback returns.
    Tween second;
    DOLocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        events.push_back("first done");
        DOKill(t);  // kills nothing alive but is safe inside a callback
        second =
            DOLocalMove(t, {2, 0, 0}, 0.1f).SetEase(Ease::Linear).OnComplete([&] { events.push_back("second done"); });
    });
    Frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"first done"}));
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f) << "the chained tween starts in the next frame";
    Frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"first done", "second done"}));
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);

    // A completion callback that restarts its own tween keeps it alive.
    int rounds = 0;
    Tween looped;
    // Each round is 6 frames, so 30 frames leave room for all three. Restart is called from within
    // the completion callback, so a tween must not be released until its callback has returned and
    // it is still finished.
    looped = DOLocalMove(t, {3, 0, 0}, 0.1f).OnComplete([&] {
        if (++rounds < 3) looped.Restart();
    });
    Frames(30);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(looped.IsActive());
}

TEST_F(TweenTest, PooledRecordsAreReusedAndOldHandlesStayDead) {
    Transform& t = Make();
    // The pool is made up front; a full pool's worth of finished tweens is reused, not added to.
    const size_t pooled = tweens.PoolSize();
    ASSERT_GT(pooled, 0u);
    // These occupy every record of the pool at once, since no frame is stepped in between. The
    // next tween therefore has to add one.
    for (size_t i = 0; i < pooled; ++i) DOLocalMove(t, {1, 0, 0}, 0.05f);
    Tween first = DOLocalMove(t, {1, 0, 0}, 0.1f);
    EXPECT_EQ(tweens.PoolSize(), pooled + 1) << "one more than the pool holds adds a record";
    Frames(10);
    EXPECT_FALSE(first.IsActive());
    // Together with the tween after the loop this uses all pooled + 1 records, so one of them now
    // sits in the record that first pointed to.
    for (size_t i = 0; i < pooled; ++i) DOLocalMove(t, {2, 0, 0}, 0.05f);
    Tween second = DOLocalMove(t, {2, 0, 0}, 0.1f);
    EXPECT_EQ(tweens.PoolSize(), pooled + 1) << "the finished records are reused";
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first == second);
    // The old handle must recognise that its record has a new owner. If it went by the record
    // alone, this would kill someone else's tween.
    first.Kill();
    EXPECT_TRUE(second.IsActive());
}

// Uses no fixture, because the engine has to be destroyed while the handle still exists. The inner
// block ends the engine's life, and the handle must then report itself dead and not reach into
// freed memory.
TEST(TweenHandle, OutlivesItsSystem) {
    Tween handle;
    {
        TestEngine eng;
        SceneObject* o = eng->World().CreateObject("o");
        handle = DOLocalMove(o->GetTransform(), {1, 0, 0}, 1.0f);
        EXPECT_TRUE(handle.IsActive());
    }
    EXPECT_FALSE(handle.IsActive());
    handle.Kill(true);
    handle.SetLoops(2).OnComplete([] {});
}

TEST_F(TweenTest, DesignerTweenAnimationFromContent) {
    std::vector<std::string> errors;
    // No code starts this tween; the component does so from its content fields. 60 degrees in 30
    // frames is 2 per frame: 30 at frame 15, and 30 again at frame 45, half way through the
    // backward loop.
    const Template tmpl = Template::Parse(R"({"objects": [{"id": 1, "name": "Needle", "components": [
        {"type": "TweenAnimation", "animationType": "LocalRotate", "endValue": [0, 0, 60], "duration": 0.5,
         "ease": "Linear", "loops": -1, "loopType": "Yoyo"}]}]})",
                                          "Prefabs/Needle.json", errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    SceneObject* needle = eng->World().Instantiate(tmpl);
    ASSERT_NE(needle, nullptr);
    auto* anim = needle->GetComponent<TweenAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->loopType, LoopType::Yoyo);
    Frames(15);
    EXPECT_NEAR(needle->GetTransform().LocalEulerAngles().z, 30.0f, 0.05f);
    Frames(30);
    EXPECT_NEAR(needle->GetTransform().LocalEulerAngles().z, 30.0f, 0.05f) << "swinging back";
    anim->DOPause();
    Frames(10);
    EXPECT_NEAR(needle->GetTransform().LocalEulerAngles().z, 30.0f, 0.05f);
    // Jumps back to the start angle at once and also lifts the pause.
    anim->DORestart();
    EXPECT_NEAR(needle->GetTransform().LocalEulerAngles().z, 0.0f, 0.05f);
    EXPECT_TRUE(anim->IsPlaying());

    errors.clear();
    const Template bad = Template::Parse(R"({"objects": [{"id": 1, "name": "N", "components": [
        {"type": "TweenAnimation", "ease": "Bouncy"}]}]})",
                                         "Prefabs/Bad.json", errors);
    // An unknown enum name passes parsing, which reports no errors here. It comes to light in
    // Validate, where the component's fields are checked.
    ASSERT_TRUE(errors.empty());
    EXPECT_FALSE(eng->World().Validate(bad, errors));
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name the file, the object and the field, so that whoever edits the
    // content can find the entry.
    EXPECT_NE(errors[0].find("Prefabs/Bad.json: object 'N': field 'TweenAnimation.ease'"), std::string::npos)
        << errors[0];
}
