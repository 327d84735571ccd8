/*
 * Checks the numbers ExtendParticles derives from particle settings, from the bottom up. First
 * come the highest and lowest value of a curve, then the duration of one system, which builds on
 * those bounds, then the longest duration over an object tree. A result of -1 stands for a loop
 * that is not allowed and also for an object with no system to ask, while 0 means that emission is
 * off.
 */
#include "game/feedback/ExtendParticles.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/MinMaxCurve.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace {

using engine::AnimationCurve;
using engine::MinMaxCurve;
using engine::MinMaxCurveMode;
using engine::ParticleSystem;

// lowest() is the most negative float; min() would be the smallest positive normal one. A curve
// without keys is expected to give these two neutral values back.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

// Places the keys at times 0, 1, 2 and so on: t++ hands over the old value, so Keys({0.2f, 3.0f,
// -1.0f}) has its 3.0 at time 1.
AnimationCurve Keys(std::initializer_list<float> values) {
    AnimationCurve c;
    float t = 0.0f;
    for (float v : values) c.keys.push_back({t++, v, 0.0f, 0.0f});
    return c;
}

TEST(ExtendParticlesTest, CurveBoundsByMode) {
    MinMaxCurve unknown;
    // 42 is expected to match no mode, so both functions have to take their fallback and return
    // -1.
    unknown.mode = static_cast<MinMaxCurveMode>(42);
    struct Case {
        const char* what;
        MinMaxCurve curve;
        float max, min;
    };
    const Case cases[] = {
        {"constant", MinMaxCurve(2.5f), 2.5f, 2.5f},
        {"two constants", MinMaxCurve::TwoConstants(0.5f, 1.5f), 1.5f, 0.5f},
        // Key values as they are: the multiplier is not applied.
        {"curve", MinMaxCurve::Curve(10.0f, Keys({0.2f, 3.0f, -1.0f})), 3.0f, -1.0f},
        {"two curves", MinMaxCurve::TwoCurves(10.0f, Keys({1.0f, 2.0f}), Keys({-4.0f, 6.0f})), 6.0f, -4.0f},
        {"curve without keys", MinMaxCurve::Curve(1.0f, AnimationCurve{}), kLowest, kHighest},
        {"unknown mode", unknown, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // Exact comparison works because the results are stored values passed through, not sums.
        // With two curves both count for both bounds: the 6 and the -4 come from the second one.
        EXPECT_EQ(ExtendParticles::GetMaxValue(c.curve), c.max) << c.what;
        EXPECT_EQ(ExtendParticles::GetMinValue(c.curve), c.min) << c.what;
    }
}

class ParticleDurationTest : public ::testing::Test {
protected:
    ParticleSystem& System(engine::SceneObject* on, float delay, float life, float duration, float rate, bool loop) {
        auto* ps = on->AddComponent<ParticleSystem>();
        ps->main.startDelay = delay;
        ps->main.startLifetime = life;
        ps->main.duration = duration;
        ps->main.loop = loop;
        ps->emission.rateOverTime = rate;
        return *ps;
    }
    engine::SceneObject* Object(const char* name, engine::SceneObject* parent = nullptr) {
        return eng->World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    }

    testing_support::TestEngine eng;
};

TEST_F(ParticleDurationTest, DurationOfOneSystem) {
    struct Case {
        const char* what;
        MinMaxCurve delay, life, rate;
        float duration;
        bool loop, allowLoop, emits;
        float expected;
    };
    // The expected value is the largest delay plus the largest life or, when the smallest rate is
    // above 0, plus the longer of life and cycle: 0.2 + max(1.5, 3.0) = 3.2. Switched-off emission
    // wins over looping: the last case loops without permission and still gives 0, not -1.
    const Case cases[] = {
        {"burst only", 0.2f, 1.5f, 0.0f, 3.0f, false, false, true, 1.7f},
        {"continuous, cycle longer than life", 0.2f, 1.5f, 10.0f, 3.0f, false, false, true, 3.2f},
        {"continuous, life longer than cycle", 0.0f, 4.0f, 10.0f, 1.0f, false, false, true, 4.0f},
        {"random ranges use their maxima", MinMaxCurve::TwoConstants(0.1f, 0.3f), MinMaxCurve::TwoConstants(1.0f, 2.0f),
         0.0f, 3.0f, false, false, true, 2.3f},
        {"a rate that can reach 0 counts as burst-only", 0.0f, 1.0f, MinMaxCurve::TwoConstants(0.0f, 5.0f), 3.0f, false,
         false, true, 1.0f},
        {"looping", 0.2f, 1.5f, 10.0f, 3.0f, true, false, true, -1.0f},
        {"looping allowed", 0.2f, 1.5f, 10.0f, 3.0f, true, true, true, 3.2f},
        {"emission off", 0.2f, 1.5f, 10.0f, 3.0f, true, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        // System() takes plain floats, so the zeros are placeholders which the curves of the case
        // replace before anything is measured.
        ParticleSystem& ps = System(Object(c.what), 0.0f, 0.0f, c.duration, 0.0f, c.loop);
        ps.main.startDelay = c.delay;
        ps.main.startLifetime = c.life;
        ps.emission.rateOverTime = c.rate;
        ps.emission.enabled = c.emits;
        EXPECT_NEAR(ExtendParticles::GetDuration(ps, c.allowLoop), c.expected, 1e-5f) << c.what;
    }
}

TEST_F(ParticleDurationTest, LongestSystemOfAnObjectTree) {
    engine::SceneObject* root = Object("root");
    System(root, 0.0f, 1.0f, 1.0f, 0.0f, false);  // 1
    engine::SceneObject* child = Object("child", root);
    System(child, 0.5f, 2.0f, 1.0f, 0.0f, false);  // 2.5
    engine::SceneObject* looping = Object("looping", root);
    System(looping, 0.0f, 1.0f, 9.0f, 5.0f, true);  // -1, or 9 when loops count
    engine::SceneObject* hidden = Object("hidden", child);
    System(hidden, 0.0f, 7.0f, 1.0f, 0.0f, false);  // 7, only with inactive ones
    hidden->SetActive(false);

    // The three flags are, in order: look at children too, count inactive objects, let loops
    // count. With loops counted the looping child gives 0 + max(1, 9) = 9 and beats 2.5.
    EXPECT_FLOAT_EQ(ExtendParticles::GetParticleDuration(*root, false, false, false), 1.0f);
    EXPECT_FLOAT_EQ(ExtendParticles::GetParticleDuration(*root, true, false, false), 2.5f);
    EXPECT_FLOAT_EQ(ExtendParticles::GetParticleDuration(*root, true, true, false), 7.0f);
    EXPECT_FLOAT_EQ(ExtendParticles::GetParticleDuration(*root, true, false, true), 9.0f);
}

TEST_F(ParticleDurationTest, ObjectsWithoutSystemsGiveMinusOne) {
    engine::SceneObject* empty = Object("empty");
    engine::SceneObject* parent = Object("parent");
    System(Object("child", parent), 0.0f, 1.0f, 1.0f, 0.0f, false);
    EXPECT_EQ(ExtendParticles::GetParticleDuration(*empty, true, false, false), -1.0f);
    EXPECT_EQ(ExtendParticles::GetParticleDuration(*empty, false, false, false), -1.0f);
    EXPECT_EQ(ExtendParticles::GetParticleDuration(*parent, false, false, false), -1.0f);  // only its own
    // An inactive tree has no active systems to ask.
    parent->SetActive(false);
    // The child's own active flag is still on; it drops out because its parent is off.
    EXPECT_EQ(ExtendParticles::GetParticleDuration(*parent, true, false, false), -1.0f);
    EXPECT_EQ(ExtendParticles::GetParticleDuration(*parent, true, true, false), 1.0f);
}

}  // namespace
