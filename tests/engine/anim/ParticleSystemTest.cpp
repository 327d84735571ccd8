/*
 * Loads particle effects from JSON templates into a test world, then checks the values they carry
 * and how playback runs over time. Load parses the text and instantiates it, which is how the
 * first and last tests get their objects; the test for a bad curve stops at validation. The shared
 * effect has a looping root and a one-shot child named spark, so the same content serves for
 * reading fields, copying a live tree and passing play and stop on to children. Playback moves on
 * as the test engine steps frames, so the counts in that test follow from the effect's delays and
 * durations.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// An effect point like the game's: a looping burst on the root, a one-shot child.
constexpr const char* kEffect = R"({"objects": [
  {"id": 1, "name": "jiacheng", "components": [
    {"type": "ParticleSystem",
     "main": {"duration": 3, "loop": true, "startDelay": 0.2,
              "startLifetime": {"mode": "TwoCurves", "curveMultiplier": 2,
                                "curveMin": [[0, 0.5], [1, 1]], "curveMax": {"keys": [[0, 1], [1, 1.5]], "interpolation": "Linear"}}},
     "emission": {"enabled": true, "rateOverTime": 0}}]},
  {"id": 2, "parent": 1, "name": "spark", "components": [
    {"type": "ParticleSystem",
     "main": {"duration": 1, "loop": false, "playOnAwake": false,
              "startDelay": {"constantMin": 0, "constantMax": 0.5}, "startLifetime": 1.5},
     "emission": {"enabled": false, "rateOverTime": {"mode": "Constant", "constant": 12}}}]}
]})";

class ParticleSystemTest : public ::testing::Test {
protected:
    // Parse errors fail the test but do not end it, and the result may be null, so a caller should
    // check it before use. The message picks an empty string when there are no errors, because
    // front() on an empty vector is undefined.
    SceneObject* Load(const std::string& text) {
        std::vector<std::string> errors;
        const Template t = Template::Parse(text, "Effect/jiacheng.json", errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        return eng->World().Instantiate(t);
    }
    TestEngine eng;
};

}  // namespace

TEST_F(ParticleSystemTest, ContentRoundTrip) {
    SceneObject* root = Load(kEffect);
    ASSERT_NE(root, nullptr);
    const auto* ps = root->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->main.duration, 3.0f);
    EXPECT_TRUE(ps->main.loop);
    // A plain number in the content becomes a constant curve.
    EXPECT_EQ(ps->main.startDelay, MinMaxCurve(0.2f));
    EXPECT_EQ(ps->main.startLifetime.mode, MinMaxCurveMode::TwoCurves);
    // The upper curve ends at 1.5 and the multiplier is 2, so the largest lifetime is 3.
    EXPECT_FLOAT_EQ(ps->main.startLifetime.MaxValue(), 3.0f);
    // curveMax is written as an object with its own interpolation, while curveMin is a bare list
    // of keys; both forms must work inside one field.
    EXPECT_EQ(ps->main.startLifetime.curveMax.interpolation, CurveInterpolation::Linear);
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime.MinValue(), 0.0f);
    const auto* spark = root->GetTransform().Find("spark")->GameObject().GetComponent<ParticleSystem>();
    ASSERT_NE(spark, nullptr);
    // The spark's delay names no mode; the pair of constants decides it.
    EXPECT_EQ(spark->main.startDelay.mode, MinMaxCurveMode::TwoConstants);
    EXPECT_FLOAT_EQ(spark->main.startDelay.MaxValue(), 0.5f);
    EXPECT_FALSE(spark->emission.enabled);
    EXPECT_FLOAT_EQ(spark->emission.rateOverTime.constant, 12.0f);

    // A copy of the live tree carries every value.
    SceneObject* copy = eng->World().Instantiate(*root);
    const auto* copied = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->main.startLifetime, ps->main.startLifetime);
    EXPECT_EQ(copied->main.startDelay, ps->main.startDelay);
    EXPECT_EQ(copied->emission.rateOverTime, ps->emission.rateOverTime);
    const auto* copiedSpark = copy->GetTransform().Find("spark")->GameObject().GetComponent<ParticleSystem>();
    EXPECT_EQ(copiedSpark->main.startDelay, spark->main.startDelay);
    EXPECT_EQ(copiedSpark->main.loop, false);
}

TEST_F(ParticleSystemTest, BadCurveRejectsTheFile) {
    std::vector<std::string> errors;
    // The second key is at time 0.5, before the first at 1. Parse accepts this, because the order
    // of keys is checked only when the world validates the template against its component types.
    const Template t = Template::Parse(R"({"objects": [{"id": 1, "name": "fx", "components": [
        {"type": "ParticleSystem", "main": {"startLifetime": {"mode": "Curve", "curve": [[1, 1], [0.5, 2]]}}}]}]})",
                                       "Effect/bad.json", errors);
    ASSERT_TRUE(errors.empty());
    EXPECT_FALSE(eng->World().Validate(t, errors));
    // One bad key must give exactly one message, which leads from the file through the object down
    // to the key's index.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Effect/bad.json: object 'fx': field 'ParticleSystem.main.startLifetime.curve[1]'"),
              std::string::npos)
        << errors[0];
}

// The steps build on each other: each one starts from the playback state the previous one left, so
// moving a block changes what the later checks see.
TEST_F(ParticleSystemTest, PlaybackWithChildren) {
    SceneObject* root = Load(kEffect);
    auto* ps = root->GetComponent<ParticleSystem>();
    auto* spark = root->GetTransform().Find("spark")->GameObject().GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->IsPlaying()) << "plays when it wakes";
    EXPECT_TRUE(spark->IsStopped()) << "playOnAwake off";

    ps->Stop();
    EXPECT_TRUE(spark->IsStopped());
    // Passing false starts this system alone and leaves the children as they are.
    ps->Play(false);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FALSE(spark->IsPlaying());
    // The root is already playing at this point; the call must still start the child.
    ps->Play();
    EXPECT_TRUE(spark->IsPlaying()) << "with children";

    // The one-shot child (no emission) stops after its largest delay plus its cycle.
    EXPECT_FLOAT_EQ(spark->PlaybackLength(), 1.5f);
    // At 60 frames a second 1.5 s is 90 frames, so the child still plays after 89 and stops on the
    // next one.
    eng->StepFrames(89);
    EXPECT_TRUE(spark->IsPlaying());
    eng->StepFrames(1);
    EXPECT_TRUE(spark->IsStopped());
    EXPECT_TRUE(ps->IsPlaying()) << "looping";

    ps->Pause();
    // The time is read after pausing and serves twice: it must not move during the pause, and must
    // grow from there after Play.
    const float t = ps->Time();
    eng->StepFrames(10);
    EXPECT_FLOAT_EQ(ps->Time(), t);
    ps->Play(false);
    eng->StepFrames(1);
    EXPECT_GT(ps->Time(), t) << "resumes where it paused";

    // Hiding the root stops playback instead of pausing it. Showing it again triggers the
    // play-on-wake start, so the time returns to 0, unlike the resume above.
    root->SetActive(false);
    EXPECT_TRUE(ps->IsStopped());
    root->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->Time(), 0.0f) << "plays afresh when shown again";
}
