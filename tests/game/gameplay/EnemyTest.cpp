/*
 * Checks how Enemy reacts to the level: its outfit follows the year, its animator and patrol
 * follow the level's phases, and a runner's contact changes the score once. EnemyTest builds
 * enemies in code with a small outfit table and drives them through a LevelController, mostly by
 * calling the level steps and OnTriggerEnter directly. EnemyOnTheRoadTest uses the game's own
 * runner and table and lets physics find the contact. Enemies have to exist before the frame that
 * runs the level init, and the level has to be started before contacts and year changes are
 * judged. Results are read from components, observer lines, logged errors and recorded sounds.
 */
#include "game/gameplay/Enemy.h"
#include "game/core/Main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenSystem.h"
#include "game/config/ScriptConfigManager.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/LevelTestKit.h"
#include "game/gameplay/EnemyColor.h"
#include "game/gameplay/EnemyCutBodyNew.h"
#include "game/gameplay/PatrolComponent.h"
#include "support/TestEngine.h"

namespace {

using level_test::Lines;
using T = ECalculateType;
using U = ETimeUnitType;
using testing_support::kFrame;

// Adds what the enemy reports to the level observer's record.
class EnemyObserver : public level_test::RecordingObserver {
public:
    // The base class already records the score changes, so a contact leaves an "enemy" line
    // followed by this one. The number is the level's running total of enemies hit, not a count
    // for one enemy.
    void OnEnemyHit(int enemiesHit) override { lines.push_back("hit " + std::to_string(enemiesHit)); }
};

// An enemy built as a designer would: a trigger and a body-state component on the enemy, one
// body (animator, rigid body) and one hat per outfit below it, only outfit 0 shown.
struct EnemyParts {
    Enemy* enemy = nullptr;
    engine::BoxCollider* trigger = nullptr;
    EnemyCutBodyNew* cut = nullptr;
    PatrolComponent* patrol = nullptr;
    std::vector<engine::SceneObject*> bodies;
    std::vector<engine::SceneObject*> hats;

    // The index is not checked, so it must be below the number of outfits the enemy was built
    // with.
    engine::Animator* AnimatorOf(int outfit) const { return bodies[outfit]->GetComponent<engine::Animator>(); }
    engine::Rigidbody* BodyOf(int outfit) const { return bodies[outfit]->GetComponent<engine::Rigidbody>(); }
    // The outfits whose items are all active, in order.
    std::vector<int> Shown() const {
        // An outfit counts as shown when both its body and its hat are active, so one that is half
        // switched on is left out.
        std::vector<int> shown;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->ActiveSelf() && hats[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
};

// Differs from 0, so the speed checks can tell a walking animator from a standing or frozen one.
constexpr float kDesignedSpeed = 1.5f;

class EnemyTest : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::EnsurePhysics(*eng);
        engine::EnsureTweens(*eng);
        // Outfits from year 0, 100 and 500.
        ScriptConfigManager::ReleaseInstance();
        // The second value of a row is the first year it applies to and the third is the outfit
        // index. Year 499 is past 100 but short of 500, so it gives outfit 1. Releasing the
        // instance first drops settings left from an earlier test.
        ScriptConfigManager::Instance().EnemyClothesConfig.enemyClothesDatas = {{0, 0, 0}, {0, 100, 1}, {0, 500, 2}};
        // The real hit sound, so that what the enemy plays can be counted.
        std::filesystem::create_directories(eng.Content().Path() / "Sound");
        // Without options copy_file throws if the target exists, so the content folder must not
        // hold this sound yet.
        std::filesystem::copy_file(testing_support::ProjectContent() / "Sound/BeHit.wav",
                                   eng.Content().Path() / "Sound/BeHit.wav");
        World().CreateObject("Main");
        SoundManager::Instance()->Initialize();
    }
    void TearDown() override {
        ScriptConfigManager::ReleaseInstance();
        LevelFixture::TearDown();
    }

    // Enemy is added after the trigger, the body-state component, the patrol and the outfits, and
    // its fields are filled in before the next frame, so the level init sees a finished enemy. The
    // caller must create the controller itself and step the engine afterwards.
    EnemyParts MakeEnemy(bool patrolling, glm::vec3 position = {0.0f, 0.0f, 10.0f}, int outfits = 3) {
        EnemyParts parts;
        engine::SceneObject* o = World().CreateObject("Enemy");
        o->GetTransform().SetLocalPosition(position);
        parts.trigger = o->AddComponent<engine::BoxCollider>();
        parts.trigger->isTrigger = true;
        parts.cut = o->AddComponent<EnemyCutBodyNew>();
        if (patrolling) {
            parts.patrol = o->AddComponent<PatrolComponent>();
            // The road's right edge is then at x = 4 / 2 = 2, the value the patrol path is checked
            // against.
            parts.patrol->roadWidth = 4.0f;
            parts.patrol->duration = 4.0f;
        }
        std::vector<::EnemyClothes> clothes;
        for (int i = 0; i < outfits; ++i) {
            engine::SceneObject* body = World().CreateObject("Body" + std::to_string(i), &o->GetTransform());
            auto* animator = body->AddComponent<engine::Animator>();
            animator->speed = kDesignedSpeed;
            animator->states = {"idle"};
            // Without gravity a body stays where it was placed instead of falling during the
            // frames a test steps through.
            body->AddComponent<engine::Rigidbody>()->useGravity = false;
            engine::SceneObject* hat = World().CreateObject("Hat" + std::to_string(i), &o->GetTransform());
            if (i > 0) {
                body->SetActive(false);
                hat->SetActive(false);
            }
            parts.bodies.push_back(body);
            parts.hats.push_back(hat);
            clothes.push_back({{body, hat}});
        }
        parts.enemy = o->AddComponent<Enemy>();
        parts.enemy->BoxCollider = parts.trigger;
        // With no outfits there is no body 0 to index, so the animator field stays unset; the test
        // of an enemy without outfits uses this.
        if (outfits > 0) parts.enemy->Animator = parts.AnimatorOf(0);
        parts.enemy->EnemyClothes = clothes;
        parts.enemy->info = {T::Subtraction, U::Year, 5};
        return parts;
    }

    // Controller first, then the enemy; the first frame runs the level init.
    EnemyParts InitLevelWith(bool patrolling, glm::vec3 position = {0.0f, 0.0f, 10.0f}) {
        controller = MakeController(false);
        EnemyParts parts = MakeEnemy(patrolling, position);
        eng->Step(kFrame);
        return parts;
    }

    // Sets the year directly and announces it, without going through ChangeScore, so a test can
    // jump to any year, also backwards.
    void ShowYear(int year) {
        controller->WeaponYear = year;
        controller->DispatchYearChange();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Step(kFrame);
    }
    // Made on first use and then kept, so repeated contacts in one test come from the same
    // collider. It has no rigid body; the tests hand it to OnTriggerEnter themselves.
    engine::BoxCollider* Runner() {
        if (!runner) runner = World().CreateObject("Runner")->AddComponent<engine::BoxCollider>();
        return runner;
    }
    // Errors the enemy's components logged (a runner-less level logs its own).
    Lines EnemyErrors() const {
        Lines errors;
        // Keeps errors whose message starts with one of two prefixes. "Enemy" also matches
        // components whose names begin that way, such as EnemyColor and EnemyCutBodyNew.
        for (const engine::LogRecord& r : log.Records())
            if (r.level == engine::LogLevel::Error &&
                (r.message.starts_with("Enemy") || r.message.starts_with("PatrolComponent")))
                errors.push_back(r.message);
        return errors;
    }
    size_t HitSounds() { return engine::EnsureAudio(*eng).Recorder()->CountOf("BeHit"); }

    LevelController* controller = nullptr;
    engine::BoxCollider* runner = nullptr;
};

TEST_F(EnemyTest, OutfitFollowsTheYearThroughTheOutfitTable) {
    EnemyParts e = InitLevelWith(false);
    controller->StartLevel();
    struct Case {
        int year;
        int outfit;
    };
    // The years sit on both sides of the limits (99 and 100, 499 and 500) and also run backwards.
    // After 10000 has shown outfit 2, year 5 must bring back outfit 0, so the choice depends on
    // the year alone and not on the last outfit.
    for (const Case c : {Case{99, 0}, Case{100, 1}, Case{10000, 2}, Case{5, 0}, Case{500, 2}, Case{499, 1}}) {
        SCOPED_TRACE("year " + std::to_string(c.year));
        ShowYear(c.year);
        EXPECT_EQ(e.enemy->Index, c.outfit);
        EXPECT_EQ(e.Shown(), std::vector<int>{c.outfit}) << "exactly the outfit's items are shown";
        EXPECT_EQ(e.enemy->Animator.Get(), e.AnimatorOf(c.outfit));
        EXPECT_EQ(e.cut->IntactBody.Get(), e.BodyOf(c.outfit));
        // The shown outfit's rigid body is also the intact body of the cut component, and it has
        // to be at rest while the enemy is whole.
        EXPECT_TRUE(e.BodyOf(c.outfit)->IsSleeping());
    }
    EXPECT_EQ(EnemyErrors(), Lines{});
}

TEST_F(EnemyTest, AYearWithTheOutfitAlreadyShownRestartsNothing) {
    EnemyParts e = InitLevelWith(true);
    controller->StartLevel();
    Frames(30);
    // The handle is kept so that the checks below can tell whether the same tween is still running
    // or a new one has taken its place.
    const engine::Tween walk = e.patrol->pathTween;
    ASSERT_TRUE(walk.IsActive());
    const float x = e.enemy->GetTransform().LocalPosition().x;
    const float stateTime = e.AnimatorOf(0)->StateTime();
    ASSERT_GT(x, 0.5f) << "walking to the right edge";

    ShowYear(50);  // still outfit 0
    EXPECT_EQ(e.patrol->pathTween, walk);
    EXPECT_EQ(e.patrol->path.front(), glm::vec3(2.0f, 0.0f, 10.0f)) << "the path was not rebuilt";
    Frames(1);
    EXPECT_GT(e.enemy->GetTransform().LocalPosition().x, x) << "the walk carries on";
    EXPECT_GT(e.AnimatorOf(0)->StateTime(), stateTime);

    // Another outfit restarts the walk from where the enemy is, with the new body's animator.
    ShowYear(100);
    EXPECT_FALSE(walk.IsActive());
    EXPECT_TRUE(e.patrol->IsPatrolling());
    EXPECT_EQ(e.patrol->mAnimator.Get(), e.AnimatorOf(1));
    // The new path ends at the enemy's position at the moment of the change, so the walk is a loop
    // closed at that point rather than at the place where the enemy was first set down.
    EXPECT_EQ(e.patrol->path.back(), e.enemy->GetTransform().LocalPosition());
    EXPECT_EQ(e.AnimatorOf(1)->speed, kDesignedSpeed);
}

// The animator's speed through the level: standing enemies never move, patrolling ones walk
// at the designed speed until the road end, whatever outfit they wear.
TEST_F(EnemyTest, AnimatorSpeedFollowsStandingOrPatrolling) {
    controller = MakeController(false);
    struct Case {
        const char* name;
        EnemyParts e;
        float walking;  // speed from level init until the road end
    };
    // Both enemies are made before the first step, so one level init and each later phase reach
    // them together.
    Case cases[] = {{"standing", MakeEnemy(false, {1.0f, 0.0f, 10.0f}), 0.0f},
                    {"patrolling", MakeEnemy(true, {-1.0f, 0.0f, 20.0f}), kDesignedSpeed}};
    const auto check = [&](const char* phase, int outfit, bool frozen) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + phase);
            // By the second level init the standing enemy's animator is already at 0. Reading the
            // designed speed from it again would lose the 1.5, so the stored value has to survive
            // being initialised twice.
            EXPECT_EQ(c.e.enemy->defaultSpeed, kDesignedSpeed);
            // Once frozen, the speed is 0 for both enemies; before that each keeps its own value,
            // also on the animator of a newly shown outfit.
            EXPECT_EQ(c.e.AnimatorOf(outfit)->speed, frozen ? 0.0f : c.walking);
        }
    };
    eng->Step(kFrame);
    check("level init", 0, false);
    controller->InitLevel(1);  // the level flow may initialise twice
    check("second level init", 0, false);
    controller->StartLevel();
    check("level start", 0, false);
    EXPECT_FALSE(cases[0].e.patrol);
    EXPECT_TRUE(cases[1].e.patrol->IsPatrolling());
    ShowYear(200);
    check("next outfit", 1, false);

    controller->FinishRoad();
    check("road end", 1, true);
    ShowYear(600);  // the run-out still changes the outfit, and the enemy stays frozen
    check("outfit after the road end", 2, true);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.e.enemy->isEnd);
        EXPECT_EQ(c.e.Shown(), std::vector<int>{2});
    }
    EXPECT_FALSE(cases[1].e.patrol->IsPatrolling());
}

TEST_F(EnemyTest, ContactChangesTheYearOnceAndAfterTheRoadEndOnlySounds) {
    controller = MakeController(false);
    EnemyParts first = MakeEnemy(false, {0.0f, 0.0f, 10.0f});
    EnemyParts second = MakeEnemy(false, {0.0f, 0.0f, 20.0f});
    eng->Step(kFrame);
    controller->StartLevel();
    // Raises the score to 10 before the observer is added, so this change leaves no line in the
    // record and the enemy's subtraction of 5 ends at 5.
    controller->ChangeScore(GateInfo{T::Addition, U::Year, 10});
    EnemyObserver observer;
    controller->AddObserver(observer);

    first.enemy->OnTriggerEnter(*Runner());
    first.enemy->OnTriggerEnter(*Runner());  // a second entry, as from another collider of the runner
    EXPECT_EQ(controller->Score, 5);
    EXPECT_EQ(observer.lines, (Lines{"enemy 10->5 CalculateType:Subtraction TimeUnitType:Year Number:5", "hit 1"}));
    // Switching the trigger off and remembering the hit go together; the second call above
    // bypasses physics, so it has to be turned away by the enemy itself.
    EXPECT_FALSE(first.trigger->Enabled()) << "disarmed";
    EXPECT_TRUE(first.enemy->IsHit());
    EXPECT_EQ(HitSounds(), 1u);

    controller->FinishRoad();
    observer.lines.clear();
    second.enemy->OnTriggerEnter(*Runner());
    EXPECT_EQ(controller->Score, 5) << "no year change after the road end";
    // There is no "enemy" line this time, since the score was left alone, but the hit still raises
    // the level's total to 2.
    EXPECT_EQ(observer.lines, (Lines{"hit 2"}));
    EXPECT_FALSE(second.trigger->Enabled());
    EXPECT_EQ(HitSounds(), 2u) << "the hit still sounds";
    EXPECT_EQ(controller->DieEnemyCount(), 2);
    // The observer is a local object registered by reference and the controller outlives this
    // function, so it is taken off the list before it goes out of scope.
    controller->RemoveObserver(observer);
}

TEST_F(EnemyTest, ItsOwnPartsNeverHitIt) {
    EnemyParts e = InitLevelWith(false);
    controller->StartLevel();
    controller->ChangeScore(GateInfo{T::Addition, U::Year, 10});
    // This collider sits on a child of the enemy, while the next contact uses the enemy's own
    // trigger. Neither may count, or an enemy could use up its single hit on itself.
    auto* bodyCollider = e.bodies[0]->AddComponent<engine::BoxCollider>();
    e.enemy->OnTriggerEnter(*bodyCollider);
    e.enemy->OnTriggerEnter(*e.trigger);
    EXPECT_EQ(controller->Score, 10);
    EXPECT_TRUE(e.trigger->Enabled());
    EXPECT_FALSE(e.enemy->IsHit());
    EXPECT_EQ(HitSounds(), 0u);
}

// The runner's body drives through the trigger with real physics, back and forth: one hit.
TEST_F(EnemyTest, ARunnerDrivingThroughIsHitOnce) {
    // The car starts at the origin and the enemy stands at z = 3, so the first run crosses the
    // trigger forwards and the second comes back through the same place. One hit takes the score
    // from 20 to 15; a second would give 10.
    EnemyParts e = InitLevelWith(false, {0.0f, 0.0f, 3.0f});
    controller->StartLevel();
    controller->ChangeScore(GateInfo{T::Addition, U::Year, 20});
    engine::SceneObject* car = World().CreateObject("Car");
    // The car's collider is solid and the enemy's is the trigger. With gravity off, the car keeps
    // to the line through the enemy.
    car->AddComponent<engine::BoxCollider>()->isTrigger = false;
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({0.0f, 0.0f, 10.0f});
    Frames(40);
    body->SetVelocity({0.0f, 0.0f, -10.0f});
    Frames(40);
    EXPECT_EQ(controller->Score, 15);
    EXPECT_EQ(controller->DieEnemyCount(), 1);
    EXPECT_EQ(HitSounds(), 1u);
}

TEST_F(EnemyTest, OutfitsTheEnemyDoesNotHaveAreReported) {
    EnemyParts e = InitLevelWith(false);
    controller->StartLevel();
    // The added row asks for outfit 7 from year 1000, while the enemy has outfits 0 to 2. The
    // request is logged and the outfit already shown stays on.
    ScriptConfigManager::Instance().EnemyClothesConfig.enemyClothesDatas.push_back({0, 1000, 7});
    ShowYear(1000);
    EXPECT_EQ(e.enemy->Index, 0);
    EXPECT_EQ(e.Shown(), std::vector<int>{0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outfit 7 is asked for, but field 'EnemyClothes' has 3"));

    // No outfits at all: reported, nothing breaks, and contact still works.
    log.Clear();
    EnemyParts bare = MakeEnemy(true, {0.0f, 0.0f, 20.0f}, 0);
    // The init of the first frame ran before this enemy existed, so the level is initialised and
    // started again to include it.
    controller->InitLevel(1);
    controller->StartLevel();
    ShowYear(200);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field 'EnemyClothes' has no outfit 0"));
    EXPECT_FALSE(bare.patrol->IsPatrolling()) << "no animator, no patrol";
    bare.enemy->OnTriggerEnter(*Runner());
    EXPECT_TRUE(bare.enemy->IsHit());
}

TEST_F(EnemyTest, EnemiesFromContent) {
    eng.Content().Write("build.json", R"({"scenes": ["Boot"], "layers": ["Default", "Level", "Player"]})");
    eng.Content().Write("Materials/Skin.json", R"({"name": "Skin", "color": "#E0B090"})");
    // A "ref" names an object by its id within this template; with "component" it means that
    // object's component, without it the object itself. The second outfit is Body1 alone, with
    // neither a hat nor a rigid body, and switching to it must still log no error.
    eng.Content().Write("Prefabs/Guard.json", R"({"objects": [
      {"id": 1, "name": "Guard", "layer": "Level", "transform": {"position": [1.2, 0, 40]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1]},
        {"type": "EnemyCutBodyNew"},
        {"type": "PatrolComponent", "roadWidth": 4, "duration": 6, "rotateDuration": 0.25},
        {"type": "EnemyColor", "Renderers": [{"ref": 3, "component": "MeshRenderer"}], "RandomColors": ["#C0392B", "#2E86C1"]},
        {"type": "Enemy", "BoxCollider": {"ref": 1, "component": "BoxCollider"},
         "Animator": {"ref": 2, "component": "Animator"},
         "info": {"CalculateType": "Subtraction", "TimeUnitType": "Year", "Number": 8},
         "EnemyClothes": [{"ClothesItems": [{"ref": 2}, {"ref": 3}]}, {"ClothesItems": [{"ref": 4}]}]}]},
      {"id": 2, "parent": 1, "name": "Body0", "components": [
        {"type": "Animator", "speed": 1.2, "states": ["walk_left", "walk_right"],
         "parameters": [{"name": "isLeft", "type": "Bool"}]},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
      {"id": 3, "parent": 1, "name": "Hat0", "components": [
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": "Materials/Skin"}]},
      {"id": 4, "parent": 1, "name": "Body1", "active": false, "components": [
        {"type": "Animator", "speed": 1.2, "states": ["walk_left", "walk_right"],
         "parameters": [{"name": "isLeft", "type": "Bool"}]}]}
    ]})");
    std::vector<std::string> errors;
    // Read before the guard is loaded, since the guard is placed on the "Level" layer that this
    // list declares.
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    // Every outfit the table can ask for must be the guard's own (two of them), or the level is a
    // content error.
    ScriptConfigManager::Instance().EnemyClothesConfig.enemyClothesDatas = {{0, 0, 0}, {0, 100, 1}};
    controller = MakeController(false);
    auto guard = eng->Resources().LoadTemplate("Prefabs/Guard");
    ASSERT_TRUE(guard);
    engine::SceneObject* o = World().Instantiate(*guard);
    Frames(1);
    auto* enemy = o->GetComponent<Enemy>();
    auto* walk = o->GetComponent<PatrolComponent>();
    ASSERT_TRUE(enemy && walk);
    ASSERT_EQ(enemy->EnemyClothes.size(), 2u);
    EXPECT_EQ(enemy->info, (GateInfo{T::Subtraction, U::Year, 8}));
    EXPECT_EQ(walk->rotateDuration, 0.25f);
    // The template gives Enemy no patrol reference, so the component has found the one on its own
    // object.
    EXPECT_EQ(enemy->patrol.Get(), walk);
    controller->StartLevel();
    EXPECT_TRUE(walk->IsPatrolling());
    // The guard starts at x = 1.2 on a road whose right edge is at 2 and first walks straight to
    // the right, so isLeft is false and the state is "walk_right".
    EXPECT_TRUE(walk->straight);
    EXPECT_FALSE(walk->isLeft);
    EXPECT_EQ(enemy->Animator->CurrentStateName(), "walk_right");
    ShowYear(150);
    EXPECT_TRUE(o->GetTransform().Find("Body1")->GameObject().ActiveSelf());
    EXPECT_FALSE(o->GetTransform().Find("Hat0")->GameObject().ActiveSelf());
    // The hat is switched off by now, but it was active on the first frame, when the colour was
    // picked, and its renderer still reports that colour.
    const engine::Color color =
        o->GetTransform().Find("Hat0")->GameObject().GetComponent<engine::MeshRenderer>()->EffectiveColor();
    const std::vector<engine::Color>& colors = o->GetComponent<EnemyColor>()->RandomColors;
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_TRUE(color == colors[0] || color == colors[1]);
    EXPECT_EQ(EnemyErrors(), Lines{});
}

// The game's own runner ("PersonParent") and outfit table, with an enemy on its way.
class EnemyOnTheRoadTest : public ::testing::Test {
protected:
    // Clears messages and shared instances left by other tests before anything uses them.
    // PlayerData is linked and initialised first, and the outfit table is loaded through
    // Initialize instead of being written by hand. The closing step gives the runner one frame in
    // the world before a test moves it.
    void SetUp() override {
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        ScriptConfigManager::ReleaseInstance();
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        engine::EnsurePhysics(*eng);
        engine::EnsureTweens(*eng);
        eng->World().CreateObject("Main");
        SoundManager::Instance()->Initialize();
        ScriptConfigManager::Instance().Initialize();
        auto person = eng->Resources().LoadTemplate("PersonParent");
        ASSERT_TRUE(person);
        runner = eng->World().Instantiate(*person)->GetTransform().Find("Runner");
        ASSERT_NE(runner, nullptr);
        eng->Step(kFrame);
    }
    // The message center and the two instances are global, so they would carry over into the next
    // test if they were not reset here.
    void TearDown() override {
        ScriptConfigManager::ReleaseInstance();
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
    }

    // Declared before the engine, so it also records what is logged while the engine is built and
    // torn down.
    engine::LogCapture log;
    testing_support::TestEngine eng{true};
    engine::Transform* runner = nullptr;
};

TEST_F(EnemyOnTheRoadTest, TheRunnerDrivingIntoAnEnemyShowsTheHitOnItsModel) {
    LevelController* controller = eng->World().CreateObject("LevelController")->AddComponent<LevelController>();
    engine::SceneObject* o = eng->World().CreateObject("Enemy");
    o->GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    auto* trigger = o->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // The box reaches from z = 2 - 0.3 = 1.7 to 2.3 and from the ground up to y = 2.
    trigger->center = {0.0f, 1.0f, 0.0f};
    trigger->size = {1.0f, 2.0f, 0.6f};
    engine::SceneObject* body = eng->World().CreateObject("Body", &o->GetTransform());
    body->AddComponent<engine::Animator>();
    auto* enemy = o->AddComponent<Enemy>();
    enemy->BoxCollider = trigger;
    enemy->EnemyClothes = {{{body}}};
    enemy->info = {T::Subtraction, U::Year, 6};
    // This frame runs the level init, so it has to come after the enemy's fields are set and
    // before StartLevel.
    eng->Step(kFrame);
    controller->StartLevel();
    controller->ChangeScore(GateInfo{T::Addition, U::Year, 20});
    EnemyObserver observer;
    controller->AddObserver(observer);

    for (int frame = 0; frame < 40; ++frame) {  // 4 units forward, through the enemy
        // The step of 0.1 is much smaller than the trigger's depth of 0.6, so the runner cannot
        // jump across it between two frames.
        runner->SetPosition(runner->Position() + glm::vec3(0.0f, 0.0f, 0.1f));
        eng->Step(kFrame);
    }
    // A single subtraction gives 20 - 6 = 14, although the runner overlaps the trigger for several
    // frames.
    EXPECT_EQ(controller->Score, 14);
    EXPECT_EQ(observer.lines, (Lines{"enemy 20->14 CalculateType:Subtraction TimeUnitType:Year Number:6", "hit 1"}));
    EXPECT_TRUE(EffectManager::Instance()->isPlaying("chongji_hong"));
    EXPECT_EQ(engine::EnsureAudio(*eng).Recorder()->CountOf("BeHit"), 1u);
    EXPECT_FALSE(trigger->Enabled());
    controller->RemoveObserver(observer);
}

}  // namespace
