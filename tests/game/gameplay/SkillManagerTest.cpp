// Timed skills on a real runner: the pickups, overlapping skills and their collider rules, the
// magnet, and the guard against changes while the skill list is walked.
#include "game/gameplay/SkillManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunOutScene.h"
#include "game/gameplay/AcceleratedSpeedUnitComponent.h"
#include "game/gameplay/Coin.h"
#include "game/gameplay/InvincibleComponent.h"
#include "game/gameplay/MagnetComponent.h"
#include "game/gameplay/SpeedUnitComponent.h"

namespace {

using runout_test::kModelSpeed;
using runout_test::LevelScene;
using Lines = std::vector<std::string>;

// One pickup item on the road at z = 4, as a designer writes it.
std::string ItemTemplate(const std::string& component) {
    // The box is 1 deep around z = 4, so its near face lies at z = 3.5. The figure reaches 0.5
    // ahead of the runner and meets it when the runner is near z = 3. The component text follows a
    // comma inside the array and must therefore be a complete JSON object.
    return R"({"objects": [{"id": 1, "name": "Item", "transform": {"position": [0, 0.5, 4]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, )" +
           component + "]}]}";
}

// A missing effect point counts as not shown, so a misspelt name makes the positive checks fail
// but lets a negative check pass.
bool EffectShown(const LevelScene& s, const std::string& name) {
    const engine::Transform* point = s.figure->GetTransform().Find("Effect/" + name);
    return point && point->GameObject().ActiveSelf();
}

// The target speed the runner is driven towards.
float Target(const MoveControl& move) { return move.isActiveAcceleration ? move.skillAcceleration : move.defaultSpeed; }

TEST(SkillItems, ThePlayerDrivingThroughAnItemStartsItsSkillWhichEndsOnTime) {
    struct Case {
        const char* component;
        ESkillType type;
        std::vector<std::string> effects;
        bool triggerOnly;
        float target;  // while it runs
    };
    // A speed item sets its own 14 as the target, while an added-speed item puts 5 on top of the
    // model's 8 and gives 13. The other two leave the target at 8, and the magnet alone leaves the
    // figure's collider solid.
    const Case cases[] = {
        {R"({"type": "SpeedUnitComponent", "speedParam": 14, "effectTime": 1.5})",
         ESkillType::Speed,
         {"BQ", "WY"},
         true,
         14.0f},
        {R"({"type": "AcceleratedSpeedUnitComponent", "speedParam": 5, "effectTime": 1.5})",
         ESkillType::AcceleratedSpeed,
         {"BQ", "WY"},
         true,
         kModelSpeed + 5.0f},
        {R"({"type": "InvincibleComponent", "effectTime": 1.5})", ESkillType::Invincible, {"FHZ"}, true, kModelSpeed},
        {R"({"type": "MagnetComponent", "radius": 6, "effectTime": 1.5})",
         ESkillType::Magnet,
         {"XTS"},
         false,
         kModelSpeed},
    };
    for (const Case& c : cases) {
        const std::string name(SkillTypeName(c.type));
        // A new scene for each case, so the log, the observer's reports and the skill list hold
        // nothing from the case before.
        LevelScene s;
        engine::SceneObject* item = s.Make("Prefabs/Item", ItemTemplate(c.component));
        ASSERT_NE(item, nullptr) << name;
        s.Start(10);
        EXPECT_TRUE(s.Skills().LevelStarted()) << "the weapon root starts the skill service";
        double picked = -1.0;
        // The runner has to drive into the item, so the moment of pickup isn't known beforehand.
        // The loop notes the first frame on which the skill is listed and gives up at 3 seconds of
        // engine time, so a pickup that fails can't hang the test.
        while (picked < 0.0 && s.Now() < 3.0) {
            s.Frame();
            if (s.Skills().HasSkill(c.type)) picked = s.Now();
        }
        ASSERT_GE(picked, 0.0) << name << " never started";
        EXPECT_FALSE(item->ActiveSelf()) << name << ": the item leaves the road";
        EXPECT_EQ(s.TriggerOnly(), c.triggerOnly) << name;
        EXPECT_FLOAT_EQ(Target(*s.move), c.target) << name;
        for (const std::string& effect : c.effects) EXPECT_TRUE(EffectShown(s, effect)) << name << " " << effect;
        EXPECT_EQ(s.Skills().IsMagnet(), c.type == ESkillType::Magnet) << name;
        if (c.type == ESkillType::Magnet) {
            EXPECT_FLOAT_EQ(s.Skills().MagnetRadius(), 6.0f);
        }

        // The effect lasts 1.5 seconds. The checks fall about 1.4 and 1.6 seconds after the
        // pickup, which leaves several frames of 1/60 second on either side of the end.
        s.RunFor(1.4);
        EXPECT_TRUE(s.Skills().HasSkill(c.type)) << name << " still runs before its end";
        s.RunFor(0.2);
        EXPECT_FALSE(s.Skills().HasSkill(c.type)) << name << " ended";
        EXPECT_FALSE(s.TriggerOnly()) << name;
        EXPECT_FLOAT_EQ(Target(*s.move), kModelSpeed) << name;
        EXPECT_FALSE(s.Skills().IsMagnet()) << name;
        EXPECT_TRUE(s.log.Contains(engine::LogLevel::Info, "技能：" + name + "结束 ")) << name;
        // Comparing the whole list also proves that the skill was reported as started and ended
        // just once. The "1.5" is the first three characters of the printed effect time.
        EXPECT_EQ(s.observer.skills, (Lines{"start " + name + " 1.5", "end " + name}));
    }
}

// The crate starts at z = 2 and covers about 9 units in 0.3 seconds, well past the item at 4. Even
// at its full speed of 8 the runner would cover 2.4 in that time, which puts the figure's front at
// 2.9, short of the item's near face at 3.5. The crate is thus the one thing that enters the
// trigger.
TEST(SkillItems, AnItemEnteredByAnotherColliderStaysOnTheRoad) {
    LevelScene s;
    engine::SceneObject* item =
        s.Make("Prefabs/Item", ItemTemplate(R"({"type": "InvincibleComponent", "effectTime": 3})"));
    ASSERT_NE(item, nullptr);
    s.Start(10);
    engine::SceneObject* crate = s.W().CreateObject("Crate");
    crate->GetTransform().SetPosition({0.0f, 0.5f, 2.0f});
    crate->AddComponent<engine::BoxCollider>();
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->useGravity = false;
    crateBody->SetVelocity({0.0f, 0.0f, 30.0f});
    s.RunFor(0.3);
    ASSERT_GT(crate->GetTransform().Position().z, 6.0f) << "the crate went through";
    EXPECT_TRUE(item->ActiveSelf());
    EXPECT_FALSE(s.Skills().HasSkill(ESkillType::Invincible));
}

TEST(SkillManager, StartsNeedThePlayerAndTheirValues) {
    LevelScene s;
    s.Start(10);
    engine::SceneObject* other = s.W().CreateObject("Enemy");
    other->SetTag("Enemy");
    // The two values are complete here, so the wrong tag is the reason nothing starts. The next
    // two calls fail for a null object and for the type none.
    s.Skills().ItemTrigger(ESkillType::Speed, other, {14.0f, 2.0f});
    s.Skills().ItemTrigger(ESkillType::Invincible, nullptr, {2.0f});
    s.Skills().ItemTrigger(ESkillType::none, &s.figure->GameObject(), {});
    EXPECT_TRUE(s.Skills().Skills().empty());
    EXPECT_FALSE(s.move->isActiveAcceleration);

    // The player is right this time, but the list has the radius without the effect time. The
    // request is refused with an error and nothing is listed.
    s.Skills().ItemTrigger(ESkillType::Magnet, &s.figure->GameObject(), {6.0f});
    EXPECT_TRUE(s.log.Contains(engine::LogLevel::Error, "skill Magnet needs 2 values, got 1"));
    EXPECT_TRUE(s.Skills().Skills().empty());
}

// Skills picked up at given times, and the runner's state at given times after the first.
TEST(SkillManager, OverlappingSkillsFollowTheColliderAndSpeedRules) {
    // Times count in seconds from the start of the run. Pickups and checks must each be listed in
    // rising order, because the loop below walks them with indices that never go back.
    struct Pickup {
        double at;
        ESkillType type;
        float value;  // speed (ignored by invincibility)
        float effectTime;
    };
    struct Check {
        double at;
        bool triggerOnly;
        float target;
    };
    struct Case {
        const char* what;
        std::vector<Pickup> pickups;
        std::vector<Check> checks;
    };
    const float model = kModelSpeed;
    // In the first case invincibility lasts until 4 and the speed skill from 0.5 to 1.5. At 1.0
    // the target is 14; at 1.7 it is back at 8 with the colliders still trigger-only; at 4.2 they
    // are solid. In the fourth case the speed skill's end at 1.5 also cancels what the added-speed
    // skill had set, though that one was timed to last until 3. The checks keep a distance from
    // the ends so that frame rounding can't decide them.
    const std::vector<Case> cases = {
        {"a speed skill ending while invincible leaves the colliders trigger-only",
         {{0.0, ESkillType::Invincible, 0, 4}, {0.5, ESkillType::Speed, 14, 1}},
         {{1.0, true, 14}, {1.7, true, model}, {4.2, false, model}}},
        {"invincibility ending during a speed skill keeps them trigger-only; the speed end makes them solid",
         {{0.0, ESkillType::Speed, 14, 3}, {0.5, ESkillType::Invincible, 0, 1}},
         {{1.7, true, 14}, {3.2, false, model}}},
        {"two speed pickups: the second item's speed and end, even an earlier end",
         {{0.0, ESkillType::Speed, 14, 5}, {1.0, ESkillType::Speed, 18, 1}},
         {{1.5, true, 18}, {2.2, false, model}, {5.2, false, model}}},
        {"a speed skill ending while an added-speed skill runs drops the target to the model speed",
         {{0.0, ESkillType::AcceleratedSpeed, 5, 3}, {0.5, ESkillType::Speed, 14, 1}},
         {{0.2, true, model + 5}, {1.0, true, 14}, {1.7, false, model}, {3.2, false, model}}},
        {"re-picking invincibility moves its end, here earlier",
         {{0.0, ESkillType::Invincible, 0, 5}, {1.0, ESkillType::Invincible, 0, 1}},
         {{1.5, true, model}, {2.2, false, model}}},
    };
    for (const Case& c : cases) {
        LevelScene s;
        s.Start(10);
        const double start = s.Now();
        size_t nextPickup = 0, nextCheck = 0;
        while (nextCheck < c.checks.size()) {
            const double t = s.Now() - start;
            // Pickups due on a frame are applied before that frame's checks. The small tolerance
            // absorbs the rounding error that builds up when steps of 1/60 second are summed;
            // without it an event could slip by one frame.
            for (; nextPickup < c.pickups.size() && c.pickups[nextPickup].at <= t + 1e-6; ++nextPickup) {
                const Pickup& p = c.pickups[nextPickup];
                // Invincibility takes its effect time as its single value, whereas the speed
                // skills take the speed first and the time second.
                if (p.type == ESkillType::Invincible)
                    s.Skills().ItemTrigger(p.type, &s.figure->GameObject(), {p.effectTime});
                else s.Skills().ItemTrigger(p.type, &s.figure->GameObject(), {p.value, p.effectTime});
            }
            for (; nextCheck < c.checks.size() && c.checks[nextCheck].at <= t + 1e-6; ++nextCheck) {
                const Check& k = c.checks[nextCheck];
                EXPECT_EQ(s.TriggerOnly(), k.triggerOnly) << c.what << " at " << k.at;
                EXPECT_FLOAT_EQ(Target(*s.move), k.target) << c.what << " at " << k.at;
            }
            s.Frame();
        }
        EXPECT_LE(s.Skills().Skills().size(), 2u) << c.what << ": one entry per type";
    }
}

// Hands level start and end to the real service, and tries to start a skill each time the end
// of a speed skill asks whether invincibility runs (that is, while the skill list is walked).
class ReentrantSeam : public WeaponSkillSeam {
public:
    // Neither pointer is owned. Both must be set before the seam is installed and the level
    // started, since the calls below use them unchecked.
    SkillManager* skills = nullptr;
    engine::SceneObject* player = nullptr;
    mutable int attempts = 0;
    // Passed on to the real service, which would otherwise not hear of the level's start through
    // the replaced seam, and its skills would not run out.
    void OnLevelStart() override { skills->OnLevelStart(); }
    void OnLevelEnd() override { skills->OnLevelEnd(); }
    // The start is attempted before the question is answered, so the answer would already include
    // invincibility if the attempt had gone through. The method is const, hence the mutable
    // counter.
    bool HasInvincibleSkill() const override {
        ++attempts;
        skills->InvincibleObj(player, 5.0f);
        return skills->HasInvincibleSkill();
    }
};

TEST(SkillManager, AStartAttemptedWhileTheSkillListIsWalkedIsDroppedWhole) {
    LevelScene s;
    ReentrantSeam seam;
    seam.skills = &s.Skills();
    seam.player = &s.figure->GameObject();
    // Installed before Start, so that the level start already passes through the seam.
    s.root->SetSkillSeam(&seam);
    s.Start(10);
    s.Skills().SpeedChange(seam.player, 14.0f, 1.0f);
    // The speed skill lasts 1 second, so its end falls within this run and asks about
    // invincibility once. That is the one attempt counted below.
    s.RunFor(1.2);
    EXPECT_EQ(seam.attempts, 1);
    EXPECT_TRUE(s.log.Contains(engine::LogLevel::Warning, "skill Invincible dropped"));
    EXPECT_FALSE(s.Skills().HasSkill(ESkillType::Invincible));
    EXPECT_FALSE(s.TriggerOnly()) << "the dropped start did not make the runner invincible for good";
    EXPECT_FALSE(EffectShown(s, "FHZ"));

    // The same kind of call succeeds now, which shows that the refusal was tied to the walk and
    // left no lasting block.
    s.Skills().InvincibleObj(seam.player, 1.0f);
    EXPECT_TRUE(s.Skills().HasSkill(ESkillType::Invincible)) << "outside the walk a start goes ahead";
    // The seam is declared after the scene and is therefore destroyed first. Without this line the
    // root would keep a dangling pointer while the scene is torn down.
    s.root->SetSkillSeam(nullptr);
}

TEST(SkillManager, SkillsStillListedAtTheLevelEndEndOnTheNextLevelsFirstFrame) {
    LevelScene s;
    s.Start(10);
    s.Skills().SpeedChange(&s.figure->GameObject(), 14.0f, 1.0f);
    s.RunFor(0.3);
    s.level->FinishLevel();
    EXPECT_FALSE(s.Skills().LevelStarted());
    // The skill was due to end after 1 second, and by now about 2.3 have passed. It stays listed
    // because endings are not handled between levels; the first frame after the next StartLevel
    // catches up.
    s.RunFor(2.0);
    EXPECT_TRUE(s.Skills().HasSkill(ESkillType::Speed)) << "no level runs: nothing ends";
    s.level->StartLevel();
    s.Frame();
    EXPECT_FALSE(s.Skills().HasSkill(ESkillType::Speed));
    EXPECT_FALSE(s.move->isActiveAcceleration);
}

// Coins tagged "Coin" around a runner held still, placed by horizontal offset and height.
class MagnetTest : public ::testing::Test {
protected:
    // The order around Start matters, as the coins are listed at level start. Near, Far and
    // HiddenLater exist and are active then, WokenLater is inactive, and Late is not yet made.
    // Near is about 5.75 away in space but 4.9 on the ground plane, so with a radius of 5 it tells
    // the two ways of measuring apart.
    void SetUp() override {
        near_ = MakeCoin("Near", {4.9f, 3.0f, 0.0f});  // within 5 on the horizontal plane, higher up
        far_ = MakeCoin("Far", {5.1f, 0.0f, 0.0f});
        hidden_ = MakeCoin("HiddenLater", {1.0f, 0.0f, 0.0f});
        woken_ = MakeCoin("WokenLater", {0.0f, 0.0f, 1.0f});
        woken_->GameObject().SetActive(false);
        s.Start(10);
        // Held still: the distances stay as placed.
        s.body->isKinematic = true;
        s.body->SetVelocity(glm::vec3(0.0f));
        late_ = MakeCoin("Late", {-1.0f, 0.0f, 0.0f});
        hidden_->GameObject().SetActive(false);
        woken_->GameObject().SetActive(true);
    }
    // The offset counts from where the runner stands at the time of the call. The coin has no
    // parent, so it would not move along with the runner.
    Coin* MakeCoin(const std::string& name, glm::vec3 offset) {
        engine::SceneObject* o = s.W().CreateObject(name);
        o->SetTag("Coin");
        o->GetTransform().SetPosition(s.runner->GetTransform().Position() + offset);
        return o->AddComponent<Coin>();
    }
    // Starts the magnet directly, without an item or a contact, so a test can choose the radius
    // and the moment.
    void StartMagnet(float radius, float effectTime) {
        s.Skills().Magnet(&s.figure->GameObject(), SkillManager::kCoinTag, radius, effectTime);
    }

    LevelScene s;
    Coin* near_ = nullptr;
    Coin* far_ = nullptr;
    Coin* hidden_ = nullptr;
    Coin* woken_ = nullptr;
    Coin* late_ = nullptr;
};

TEST_F(MagnetTest, CandidatesAreFixedWhenItStartsAndTheRadiusIsHorizontal) {
    StartMagnet(5.0f, 3.0f);
    std::vector<Coin*> candidates;
    for (const engine::Ref<Coin>& c : s.Skills().MagnetCandidates()) candidates.push_back(c.Get());
    // HiddenLater was listed at level start but is inactive now, so it drops out. Far is a
    // candidate although 5.1 is beyond the radius: distance is tested while the magnet runs, not
    // when the candidates are gathered.
    EXPECT_EQ(candidates, (std::vector<Coin*>{near_, far_})) << "listed at level start and still active";
    s.Frame();
    EXPECT_TRUE(near_->isFollow) << "4.9 away on the ground plane, whatever the height";
    EXPECT_FALSE(far_->isFollow);
    EXPECT_FALSE(late_->isFollow) << "created after the level started";
    EXPECT_FALSE(woken_->isFollow) << "inactive at level start";

    far_->GetTransform().SetPosition(s.runner->GetTransform().Position() + glm::vec3(3.0f, 0.0f, 0.0f));
    s.Frame();
    EXPECT_TRUE(far_->isFollow) << "a candidate coming within the radius is pulled";

    // Starting again gathers from the list of level start: the coins made or woken since stay out.
    StartMagnet(5.0f, 3.0f);
    EXPECT_EQ(s.Skills().MagnetCandidates().size(), 2u);
}

TEST_F(MagnetTest, PullingStopsAtItsEndButFlyingCoinsFlyOn) {
    StartMagnet(5.0f, 0.5f);
    s.Frame();
    ASSERT_TRUE(near_->isFollow);
    // Together with the frame before, this passes the magnet's 0.5 seconds, so Far is moved into
    // range after the end.
    s.RunFor(0.6);
    EXPECT_FALSE(s.Skills().IsMagnet());
    far_->GetTransform().SetPosition(s.runner->GetTransform().Position() + glm::vec3(3.0f, 0.0f, 0.0f));
    s.Frame();
    EXPECT_FALSE(far_->isFollow) << "the magnet has ended";
    // Near may have reached the runner and been collected already, so either state is accepted.
    EXPECT_TRUE(near_->isFollow || !near_->GameObject().ActiveSelf()) << "the pulled coin flies on";
}

// The magnet is given 10 seconds and the test runs for 6.5, so the effect's time running out can't
// be what keeps the coin from being pulled again.
TEST_F(MagnetTest, ACoinTheMagnetCollectedIsNotPulledAgain) {
    // The count is taken as a base, so the test doesn't depend on how many coins a level starts
    // with. Near should add exactly one, and Far stays outside the radius because the runner is
    // held still.
    const int base = s.level->default_coin;
    StartMagnet(5.0f, 10.0f);
    s.RunFor(3.0);  // flies in at its pull rate and is collected
    ASSERT_FALSE(near_->GameObject().ActiveSelf());
    EXPECT_EQ(s.level->default_coin, base + 1);
    s.RunFor(0.5);
    EXPECT_FALSE(near_->isFollow);
    // The level end shows collected coins again; none of them may fly in and pay twice.
    s.level->FinishLevel();
    near_->Clear();
    s.RunFor(3.0);
    EXPECT_EQ(s.level->default_coin, base + 1);
}

TEST_F(MagnetTest, WithoutObjectsOfTheTagThereIsNoMagnet) {
    // The tag is passed directly because StartMagnet always uses the coin tag. When no object is
    // found the start leaves no trace: neither the magnet state nor an entry in the skill list.
    s.Skills().Magnet(&s.figure->GameObject(), "Gem", 5.0f, 3.0f);
    EXPECT_TRUE(s.log.Contains("场景物件暂时没检测tag为：Gem 的物体"));
    EXPECT_FALSE(s.Skills().IsMagnet());
    EXPECT_FALSE(s.Skills().HasSkill(ESkillType::Magnet));
}

}  // namespace
