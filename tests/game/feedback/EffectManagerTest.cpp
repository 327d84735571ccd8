/*
 * Tests how EffectManager shows effect objects and hides them again in game time. PlayEffect shows
 * a model's effect point and records it under the object's name with an end time; while a level
 * runs, each frame hides and drops the entries whose end time has passed. The name is the key, so
 * the same effect on another model takes over the running entry. OnLevelStart clears the list and
 * OnLevelEnd hides what is left. The tests step the engine in frames of 1/60 second and read the
 * outcome from the objects' active flags and the manager's list.
 */
#include "game/feedback/EffectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace {

using testing_support::TestEngine;

// Asks for another effect whenever its object is shown or hidden.
class ChainedEffect : public engine::Component {
public:
    // While it is null, showing or hiding the object asks for nothing.
    engine::Transform* next = nullptr;
    void OnEnable() override { Play(); }
    void OnDisable() override { Play(); }

private:
    void Play() {
        if (next) EffectManager::Instance()->PlayEffect(*next, 1.0f, false);
    }
};

// Selects the particle set-up of a point: Burst has no emission over time, Continuous has some but
// does not loop, Looping repeats, and None adds no particle system at all.
enum class Particles { None, Burst, Continuous, Looping };

class EffectManagerTest : public ::testing::Test {
protected:
    EffectManagerTest() {
        eng->World().CreateObject("Main");
        effects = EffectManager::Instance();
        modelA = eng->World().CreateObject("ModelA");
        modelB = eng->World().CreateObject("ModelB");
    }

    // An inactive effect point of a model, as the weapon models carry them.
    engine::Transform& Point(engine::SceneObject* model, const std::string& name,
                             Particles particles = Particles::Burst) {
        engine::SceneObject* point = eng->World().CreateObject(name, &model->GetTransform());
        // Deactivated before components are added, so a point can only become visible through the
        // manager.
        point->SetActive(false);
        if (particles != Particles::None) {
            auto* ps = point->AddComponent<engine::ParticleSystem>();
            // The three times differ so that the sums can be told apart: 0.2 + 1.5 = 1.7 for a
            // burst and 0.2 + 3.0 = 3.2 for a continuous effect.
            ps->main.startDelay = 0.2f;
            ps->main.startLifetime = 1.5f;
            ps->main.duration = 3.0f;
            ps->main.loop = particles == Particles::Looping;
            ps->emission.rateOverTime = particles == Particles::Burst ? 0.0f : 10.0f;
        }
        return point->GetTransform();
    }
    // Reads the object's own flag, so the state of the model above it does not matter.
    static bool Shown(engine::Transform& point) { return point.GameObject().ActiveSelf(); }
    float Now() { return static_cast<float>(eng->Time().time); }
    // Stops at the first frame at or after the given time, up to one frame late. The tests
    // therefore check about 0.05 seconds, three frames, to either side of an expiry.
    void RunUntil(double time) {
        while (eng->Time().time < time) eng->Step(1 / 60.0f);
    }
    // Points into the manager's own list, so the result has to be read before the next play or
    // sweep changes that list.
    const EffectManager::Effect* Find(const std::string& name) const {
        for (const auto& e : effects->Effects())
            if (e.name == name) return &e;
        return nullptr;
    }

    TestEngine eng;
    EffectManager* effects = nullptr;
    engine::SceneObject* modelA = nullptr;
    engine::SceneObject* modelB = nullptr;
};

TEST_F(EffectManagerTest, LifetimeIsTheGivenTimeOrTheParticleDuration) {
    struct Case {
        const char* name;
        Particles particles;
        float lifetime;
        float expected;
    };
    // An expected -1 puts the end time one second before now, so such an effect is already over
    // and goes in the next sweep. A given lifetime takes precedence: the looping "skill" lasts 4
    // seconds.
    const Case cases[] = {
        {"burst", Particles::Burst, 0.0f, 1.7f},            // start delay + start lifetime
        {"continuous", Particles::Continuous, 0.0f, 3.2f},  // start delay + the cycle
        {"looping", Particles::Looping, 0.0f, -1.0f},       // never plays out by itself
        {"empty", Particles::None, 0.0f, -1.0f},           {"skill", Particles::Looping, 4.0f, 4.0f},
    };
    effects->OnLevelStart();
    // Moves the clock off zero; otherwise an end time that left out the current time would pass as
    // well.
    eng->Step(1 / 60.0f);
    for (const Case& c : cases) {
        engine::Transform& point = Point(modelA, c.name, c.particles);
        const float now = Now();
        effects->PlayEffect(point, c.lifetime, false);
        EXPECT_TRUE(Shown(point)) << c.name;
        ASSERT_NE(Find(c.name), nullptr) << c.name;
        EXPECT_NEAR(Find(c.name)->endTime, now + c.expected, 1e-4f) << c.name;
    }
}

TEST_F(EffectManagerTest, ExpiredEffectsAreHiddenOnTheNextLevelFrame) {
    engine::Transform& burst = Point(modelA, "xishou");
    engine::Transform& looping = Point(modelA, "jiacheng", Particles::Looping);
    effects->OnLevelStart();
    effects->PlayEffect(burst, 0.0f, false);
    effects->PlayEffect(looping, 0.0f, false);
    const double start = eng->Time().time;

    // The looping effect was given no lifetime and its end time already lies in the past, so a
    // single frame removes it while the burst stays.
    eng->Step(1 / 60.0f);
    EXPECT_FALSE(Shown(looping));
    EXPECT_FALSE(effects->isPlaying("jiacheng"));
    EXPECT_TRUE(Shown(burst));

    // 1.65 and 1.75 lie on either side of the burst's 1.7 seconds.
    RunUntil(start + 1.65);
    EXPECT_TRUE(effects->isPlaying("xishou"));
    RunUntil(start + 1.75);
    EXPECT_FALSE(Shown(burst));
    EXPECT_TRUE(effects->Effects().empty());
}

TEST_F(EffectManagerTest, ReplayingRestartsTheLifetimeFromNow) {
    engine::Transform& boost = Point(modelA, "BQ", Particles::Looping);
    effects->OnLevelStart();
    const double start = eng->Time().time;
    effects->PlayEffect(boost, 5.0f, false);
    RunUntil(start + 2.0);
    // Played again at about 2 seconds with a lifetime of 1, it must end at about 3 and not at the
    // earlier 5. The list still holds one entry, because the name is the same.
    effects->PlayEffect(boost, 1.0f, false);  // a shorter lifetime shortens it
    ASSERT_EQ(effects->Effects().size(), 1u);

    RunUntil(start + 2.95);
    EXPECT_TRUE(Shown(boost));
    RunUntil(start + 3.05);
    EXPECT_FALSE(Shown(boost));
    EXPECT_FALSE(effects->isPlaying("BQ"));
}

TEST_F(EffectManagerTest, ARunningEffectMovesToTheNextModelAndKeepsItsEndTime) {
    engine::Transform& oldPoint = Point(modelA, "XTS", Particles::Looping);
    engine::Transform& newPoint = Point(modelB, "XTS", Particles::Looping);
    effects->OnLevelStart();
    effects->PlayEffect(oldPoint, 5.0f, false);
    const float end = Find("XTS")->endTime;
    eng->StepFrames(30);

    // With the flag set, the lifetime of 0 is not applied. If it were, this looping effect would
    // get an end time in the past instead of keeping its 5 seconds.
    effects->PlayEffect(newPoint, 0.0f, true);
    EXPECT_FALSE(Shown(oldPoint));
    EXPECT_TRUE(Shown(newPoint));
    ASSERT_EQ(effects->Effects().size(), 1u);
    EXPECT_EQ(effects->Effects().front().obj.Get(), &newPoint.GameObject());
    // Compared exactly, as the end time must be carried over and not worked out again.
    EXPECT_EQ(effects->Effects().front().endTime, end);

    // Without the flag the move also restarts the lifetime.
    effects->PlayEffect(oldPoint, 2.0f, false);
    EXPECT_TRUE(Shown(oldPoint));
    EXPECT_FALSE(Shown(newPoint));
    EXPECT_NEAR(Find("XTS")->endTime, Now() + 2.0f, 1e-4f);
}

TEST_F(EffectManagerTest, NothingExpiresBetweenLevels) {
    engine::Transform& hit = Point(modelA, "chongji_hong", Particles::Looping);
    effects->PlayEffect(hit, 0.0f, false);  // before any level: ends at once, but nobody sweeps
    eng->StepFrames(10);
    EXPECT_TRUE(Shown(hit));
    EXPECT_TRUE(effects->isPlaying("chongji_hong"));

    // A new level forgets the list without touching the objects.
    effects->OnLevelStart();
    EXPECT_FALSE(effects->isPlaying("chongji_hong"));
    eng->StepFrames(2);
    EXPECT_TRUE(Shown(hit));
}

TEST_F(EffectManagerTest, LevelEndHidesEverythingNewestFirst) {
    engine::Transform& boost = Point(modelA, "BQ", Particles::Looping);
    engine::Transform& trail = Point(modelA, "WY", Particles::Looping);
    effects->OnLevelStart();
    effects->PlayEffect(boost, 10.0f, false);
    effects->PlayEffect(trail, 10.0f, false);
    // Six frames of 1/60 second bring the clock to 0.1, the number expected at the end of each
    // message.
    eng->StepFrames(6);

    // Opened only now, so that the records hold nothing but the messages of the level end.
    engine::LogCapture log;
    effects->OnLevelEnd();
    EXPECT_FALSE(effects->LevelStarted());
    EXPECT_FALSE(Shown(boost));
    EXPECT_FALSE(Shown(trail));
    EXPECT_TRUE(effects->Effects().empty());
    const std::string prefixes[] = {"特效：WY结束 ", "特效：BQ结束 "};
    ASSERT_EQ(log.Records().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::string& message = log.Records()[i].message;
        // Fatal, because std::stod would throw on a message that does not continue with a number.
        ASSERT_EQ(message.rfind(prefixes[i], 0), 0u) << message;
        EXPECT_NEAR(std::stod(message.substr(prefixes[i].size())), 0.1, 1e-6) << message;  // the game time
    }
}

TEST_F(EffectManagerTest, RequestsMadeWhileTheListIsWalkedAreDropped) {
    engine::Transform& first = Point(modelA, "fangshe");
    engine::Transform& chained = Point(modelA, "shouji");
    // The object is inactive, so its OnEnable does not run until the manager shows it, and by then
    // next has been set.
    first.GameObject().AddComponent<ChainedEffect>()->next = &chained;
    effects->OnLevelStart();

    effects->PlayEffect(first, 0.5f, false);  // showing it asks for the chained one
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(chained));
    EXPECT_FALSE(effects->isPlaying("shouji"));

    // The lifetime of 0.5 has run out by now. The sweep hides the object, whose OnDisable calls
    // PlayEffect while the list is still being walked.
    RunUntil(0.55);  // hiding it in the sweep asks again
    EXPECT_FALSE(Shown(first));
    EXPECT_FALSE(effects->isPlaying("shouji"));

    effects->PlayEffect(chained, 0.5f, false);  // outside a walk requests work
    EXPECT_TRUE(effects->isPlaying("shouji"));
    EXPECT_TRUE(Shown(chained));
}

TEST_F(EffectManagerTest, EffectsOfDestroyedModelsAreSweptWithoutTheirObjects) {
    engine::Transform& point = Point(modelA, "xishou");
    effects->OnLevelStart();
    effects->PlayEffect(point, 0.1f, false);
    // The effect point is a child of the model and goes with it, so only the manager's list is
    // examined from here on.
    eng->World().Destroy(modelA);
    RunUntil(0.2);
    EXPECT_TRUE(effects->Effects().empty());
}

}  // namespace
