/*
 * Runs the runner's model holder through levels and changing years: the year picks one of three
 * models by threshold, and the colliders, speed and running effects have to follow the model
 * shown. The fixture writes a runner template, instantiates it and steps one frame so that the
 * root loads its units. After that the tests mostly call the root, which passes levels, years and
 * effects on to the holder, and an observer records each model change. A level init has to come
 * first, since it shows the starting model and clears the remembered year and the road end.
 */
#include "game/weapons/WeaponParentNode.h"
#include "game/core/Main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/feedback/EffectManager.h"
#include "game/flow/LevelController.h"
#include "game/core/PlayerData.h"
#include "game/flow/PlayerPerson.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace {

using Lines = std::vector<std::string>;

// One model of the runner template: node, figure with collider, and its effect points.
std::string Model(int id, const std::string& name, float speed, const std::vector<std::string>& effects) {
    // One model uses the ids from id up to id + 2 plus one for each effect, so 10 with three
    // effects ends at 15 and the callers' steps of 10 keep models apart.
    const std::string node = std::to_string(id), figure = std::to_string(id + 1), holder = std::to_string(id + 2);
    // Parent 3 is the Holder in RunnerTemplate, and the leading comma lets the text follow the
    // objects already in the list.
    std::string out = R"(,{"id": )" + node + R"(, "parent": 3, "name": ")" + name +
                      R"(", "components": [{"type": "WeaponNode", "Person": {"ref": )" + figure +
                      R"(, "component": "PlayerPerson"}}, {"type": "Animator", "states": ["run"]}]})" + R"(,{"id": )" +
                      figure + R"(, "parent": )" + node + R"(, "name": "Figure)" + name +
                      R"(", "components": [{"type": "PlayerPerson", "speed": )" + std::to_string(speed) +
                      R"(}, {"type": "BoxCollider", "size": [1, 1, 2]}]})" + R"(,{"id": )" + holder +
                      R"(, "parent": )" + figure + R"(, "name": "Effect"})";
    // Points start inactive, so a test can see one being switched on; their lifetime of 0.5 is the
    // length the tests later expect of an effect played without a time of its own.
    int pointId = id + 3;
    for (const std::string& effect : effects)
        out += R"(,{"id": )" + std::to_string(pointId++) + R"(, "parent": )" + holder + R"(, "name": ")" + effect +
               R"(", "active": false, "components": [{"type": "ParticleSystem",
                 "main": {"duration": 1, "loop": false, "startDelay": 0, "startLifetime": 0.5},
                 "emission": {"rateOverTime": 0}}]})";
    return out;
}

// The persistent runner: root with movement, a model holder with three eras (2: A, 20: B,
// 100: C); model C has no "BQ" point.
std::string RunnerTemplate() {
    const std::vector<std::string> full = {"jiacheng", "chongji", "BQ"};
    // Objects point at each other by id, so the Node refs 10, 20 and 30 must match the ids given
    // to Model below. The body is kinematic and without gravity, so physics does not move the
    // runner.
    return R"({"objects": [
      {"id": 1, "name": "Runner", "components": [
        {"type": "WeaponRoot", "TransRoot": {"ref": 2}, "OriginalPos": [0, 0, 0]},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "MoveControl", "defaultStartSpeed": 2, "normalIncreaseDuration": 1}]},
      {"id": 2, "parent": 1, "name": "Pivot"},
      {"id": 3, "parent": 1, "name": "Holder", "components": [
        {"type": "WeaponParentNode", "Config": {"ref": 3, "component": "GunScoreConfig"}},
        {"type": "GunScoreConfig", "WeaponObjList": [
          {"Score": 2, "Node": {"ref": 10, "component": "WeaponNode"}},
          {"Score": 20, "Node": {"ref": 20, "component": "WeaponNode"}},
          {"Score": 100, "Node": {"ref": 30, "component": "WeaponNode"}}]}]})" +
           Model(10, "A", 6.0f, full) + Model(20, "B", 8.0f, full) + Model(30, "C", 10.0f, {"jiacheng", "chongji"}) +
           "]}";
}

// Every model change as "<from>-><to> <effect>".
class ChangeRecorder : public WeaponModelObserver {
public:
    Lines lines;
    std::vector<WeaponModelChange> raw;
    void OnWeaponModelChanged(const WeaponModelChange& change) override {
        // The names are copied into strings at once, and a dash marks a change without an effect.
        lines.push_back(std::string(change.fromModel) + "->" + std::string(change.toModel) + " " +
                        (change.effect.empty() ? std::string("-") : std::string(change.effect)));
        // Kept for the fields the text leaves out, frame and year.
        raw.push_back(change);
    }
};

// A skill side under the test's control: invincibility is a plain switch, and level starts and
// ends are counted.
class FixedSkills : public WeaponSkillSeam {
public:
    bool invincible = false;
    int starts = 0, ends = 0;
    void OnLevelStart() override { ++starts; }
    void OnLevelEnd() override { ++ends; }
    bool HasInvincibleSkill() const override { return invincible; }
};

// A loaded runner with an observer on its holder. SetUp ends before any level init, so no model is
// shown yet.
class WeaponModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be written before ReadBuildList reads it; the template likewise before
        // LoadTemplate.
        eng.Content().Write("build.json", R"({"scenes": ["Boot"], "layers": ["Default", "Level", "Player"]})");
        eng.Content().Write("Prefabs/Runner.json", RunnerTemplate());
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        eng->World().CreateObject("Main");
        std::shared_ptr<const engine::Template> tmpl = eng->Resources().LoadTemplate("Prefabs/Runner");
        ASSERT_NE(tmpl, nullptr);
        runner = eng->World().Instantiate(*tmpl);
        ASSERT_NE(runner, nullptr);
        root = runner->GetComponent<WeaponRoot>();
        holder = runner->GetComponentInChildren<WeaponParentNode>();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(holder, nullptr);
        Frame();  // the root's first frame loads the units
        effects = EffectManager::Instance();
        holder->AddModelObserver(&changes);
    }
    void TearDown() override {
        // The members are destroyed in reverse order, so the recorder goes before the engine that
        // owns the holder; it must be taken off the list first. The check is for a SetUp that
        // failed early, after which TearDown still runs.
        if (holder) holder->RemoveModelObserver(&changes);
    }

    void Frame() { eng->Step(1.0f / 60.0f); }
    void RunFor(double seconds) {
        // The small margin avoids an extra frame when the summed steps of 1/60 end just short of
        // the target time.
        const double end = eng->Time().time + seconds;
        while (eng->Time().time < end - 1e-6) Frame();
    }
    std::string Shown() const {
        WeaponNode* node = holder->CurWeapon.Get();
        return node ? node->GameObject().Name() : "none";
    }
    engine::SceneObject* Point(const std::string& model, const std::string& effect) const {
        // Goes by names, for example Holder/A/FigureA/Effect/BQ, and also finds points that are
        // switched off.
        engine::Transform* t = runner->GetTransform().Find("Holder/" + model + "/Figure" + model + "/Effect/" + effect);
        return t ? &t->GameObject() : nullptr;
    }
    const EffectManager::Effect* Running(const std::string& name) const {
        // The result points into the manager's own list, so a test fetches it again after a model
        // change or after frames have run.
        for (const EffectManager::Effect& e : effects->Effects())
            if (e.name == name) return &e;
        return nullptr;
    }
    // Starts a level as the controller would, with no controller in the scene (year 0).
    // The observer's record starts after it.
    void StartLevel() {
        root->OnLevelInit();
        root->OnLevelStart();
        // Drops the change made by the init itself. The recorder is assigned to, not replaced, so
        // the address the holder knows stays valid.
        changes = {};
    }

    testing_support::TestEngine eng;
    // Built after the engine, so it holds what is logged from SetUp on.
    engine::LogCapture log;
    engine::SceneObject* runner = nullptr;
    WeaponRoot* root = nullptr;
    WeaponParentNode* holder = nullptr;
    EffectManager* effects = nullptr;
    ChangeRecorder changes;
};

TEST_F(WeaponModelsTest, LoadingParksEveryModelAndHandsTheThresholdsToTheRoot) {
    EXPECT_EQ(root->GetYearList(), (std::vector<int>{2, 20, 100}));
    ASSERT_EQ(holder->WeaponNodes().size(), 3u);
    for (const engine::Ref<WeaponNode>& node : holder->WeaponNodes()) {
        // After loading all three models wait aside with their colliders off, and none is current.
        EXPECT_FLOAT_EQ(node->GetTransform().LocalPosition().x, WeaponNode::kOutOfSightX) << node->GameObject().Name();
        ASSERT_NE(node->Person.Get(), nullptr);
        EXPECT_FALSE(node->Person->mCollider->Enabled());
    }
    EXPECT_EQ(holder->CurWeapon.Get(), nullptr);
    // A record of any level fails the test and shows its text, so a well-formed template must load
    // in silence.
    for (const engine::LogRecord& r : log.Records()) ADD_FAILURE() << r.message;
}

TEST_F(WeaponModelsTest, TheModelShownForAYear) {
    StartLevel();
    struct Case {
        int year;
        const char* model;
    };
    // The first entry is the default below every threshold.
    for (const Case& c :
         {Case{1, "A"}, Case{19, "A"}, Case{20, "B"}, Case{99, "B"}, Case{100, "C"}, Case{5000, "C"}, Case{2, "A"}}) {
        // Thresholds are inclusive: 19 still gives A and 20 gives B. The last case drops from 5000
        // to 2, so the choice cannot depend on years only rising.
        root->OnWeaponYearChange(c.year);
        EXPECT_EQ(Shown(), c.model) << "year " << c.year;
        for (const engine::Ref<WeaponNode>& node : holder->WeaponNodes()) {
            // The model at x = 0, the enabled collider and the enabled animator must all belong to
            // the current model.
            const bool shown = node.Get() == holder->CurWeapon.Get();
            EXPECT_FLOAT_EQ(node->GetTransform().LocalPosition().x, shown ? 0.0f : WeaponNode::kOutOfSightX)
                << "year " << c.year << " model " << node->GameObject().Name();
            EXPECT_EQ(node->Person->mCollider->Enabled(), shown);
            EXPECT_EQ(node->GameObject().GetComponent<engine::Animator>()->Enabled(), shown);
            EXPECT_TRUE(node->GameObject().ActiveSelf()) << "models are moved aside, never deactivated";
        }
    }
}

TEST_F(WeaponModelsTest, ShowingAModelGivesTheRunnerItsSpeed) {
    StartLevel();
    auto* move = runner->GetComponent<MoveControl>();
    // Model A's figure has speed 6, and the level start has already shown it; year 25 brings B
    // with 8.
    EXPECT_FLOAT_EQ(move->defaultSpeed, 6.0f);
    root->OnWeaponYearChange(25);
    EXPECT_FLOAT_EQ(move->defaultSpeed, 8.0f);
}

TEST_F(WeaponModelsTest, ModelChangesPlayLevelUpOrDownUntilTheRoadEnds) {
    StartLevel();
    struct Step {
        int year;
        bool roadFinishFirst;
        const char* model;
        const char* effect;  // on the new model, or "" for none
    };
    // The effect follows the remembered year, not the models: 19 after 30 is a step down, 25 after
    // 19 a step up. The 30 row shows no change, yet its year is what the next row compares with.
    const Step steps[] = {
        {25, false, "B", "jiacheng"},  // the first change compares with 0: a level-up
        {30, false, "B", ""},          // same model: nothing, but the year is remembered
        {19, false, "A", "chongji"},  {25, false, "B", "jiacheng"},
        {19, true, "A", ""},  // in the run-out the model follows silently
        {5000, false, "C", ""},
    };
    for (const Step& s : steps) {
        // Nothing in the loop takes the road end back, so it also silences the 5000 row.
        if (s.roadFinishFirst) root->OnRoadFinish();
        // No frame runs inside the loop, so time stands still and the list can be compared before
        // and after the change.
        const size_t before = effects->Effects().size();
        root->OnWeaponYearChange(s.year);
        EXPECT_EQ(Shown(), s.model) << "year " << s.year;
        EXPECT_EQ(holder->DefaultYear(), s.year);
        if (*s.effect) {
            const EffectManager::Effect* e = Running(s.effect);
            ASSERT_NE(e, nullptr) << "year " << s.year;
            EXPECT_EQ(e->obj.Get(), Point(s.model, s.effect)) << "plays on the new model's point";
            EXPECT_TRUE(Point(s.model, s.effect)->ActiveSelf());
            EXPECT_NEAR(e->endTime, eng->Time().time + 0.5, 1e-4) << "its particle duration";
        } else {
            EXPECT_EQ(effects->Effects().size(), before) << "year " << s.year;
        }
    }
    // Six years give five entries, because 30 kept model B; the two changes after the road end are
    // still reported, without an effect.
    EXPECT_EQ(changes.lines, (Lines{"A->B jiacheng", "B->A chongji", "A->B jiacheng", "B->A -", "A->C -"}));
}

TEST_F(WeaponModelsTest, ALevelInitResetsTheRoadEndAndTheRememberedYear) {
    StartLevel();
    // Leaves model C, year 150 and a finished road behind for the second init to clear.
    root->OnWeaponYearChange(150);
    root->OnRoadFinish();
    root->OnLevelFinish();

    StartLevel();
    EXPECT_FALSE(holder->IsRoadFinish());
    EXPECT_EQ(holder->DefaultYear(), 0);
    EXPECT_EQ(Shown(), "A") << "without a level controller the holder starts from year 0";
    for (const char* effect : {"jiacheng", "chongji", "BQ"}) EXPECT_FALSE(Point("A", effect)->ActiveSelf()) << effect;
    // 30 is compared with 0 again; against the old 150 it would have been a step down with the
    // other effect.
    root->OnWeaponYearChange(30);
    EXPECT_NE(Running("jiacheng"), nullptr) << "effects play again after the reset";
}

TEST_F(WeaponModelsTest, ARunningEffectMovesToTheNewModelAndKeepsItsEndTime) {
    StartLevel();
    root->PlayEffect("BQ", 5.0f);
    const EffectManager::Effect* bq = Running("BQ");
    ASSERT_NE(bq, nullptr);
    // Copied as a number, since the entry itself is looked up anew after the model change.
    const float end = bq->endTime;
    RunFor(1.0);

    root->OnWeaponYearChange(25);
    bq = Running("BQ");
    ASSERT_NE(bq, nullptr);
    EXPECT_EQ(bq->obj.Get(), Point("B", "BQ"));
    EXPECT_TRUE(Point("B", "BQ")->ActiveSelf());
    EXPECT_FALSE(Point("A", "BQ")->ActiveSelf());
    // A restart would have put the end a second later, after the one second already run.
    EXPECT_FLOAT_EQ(bq->endTime, end) << "moved, not restarted";
    // Points of effects that are not running stay hidden on the new model.
    EXPECT_FALSE(Point("B", "chongji")->ActiveSelf());

    // Model C has no point of that name: the effect is not shown on it.
    root->OnWeaponYearChange(200);
    EXPECT_EQ(Shown(), "C");
    // The holder's points are now those of C, but the effect stays in the manager's list with its
    // object on B.
    for (const EffectPoint& p : holder->EffectPoints()) EXPECT_NE(p.name, "BQ");
    root->PlayEffect("BQ", 5.0f);
    EXPECT_EQ(Running("BQ")->obj.Get(), Point("B", "BQ")) << "a name the model lacks plays nothing";

    // This brings the time to about 5.5 s after the first call. The effect was to end at 5 s; had
    // the refused second call counted, it would run until 6 s.
    RunFor(4.5);
    EXPECT_EQ(Running("BQ"), nullptr) << "it still ends at its original time";
}

TEST_F(WeaponModelsTest, AnEffectNameTheModelLacksDoesNothing) {
    StartLevel();
    root->PlayEffect("no-such-effect", 1.0f);
    holder->PlayEffect("", 0.0f, false);
    EXPECT_TRUE(effects->Effects().empty());
    // An unknown effect name is no error, so nothing may be logged either.
    for (const engine::LogRecord& r : log.Records()) ADD_FAILURE() << r.message;
}

TEST_F(WeaponModelsTest, AnInactiveHolderShowsTheYearZeroModelAndIgnoresTheYear) {
    StartLevel();
    root->OnWeaponYearChange(150);
    // The holder's own switch, which goes back to the model of year 0; though this is a step down
    // from C, it plays no effect.
    holder->SetActive(false);
    EXPECT_FALSE(holder->IsActive);
    EXPECT_EQ(Shown(), "A");
    // 30 would pick B on an active holder; here just the year is stored, and the record below gets
    // no entry for it.
    root->OnWeaponYearChange(30);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(holder->DefaultYear(), 30) << "the year is still remembered";
    EXPECT_EQ(changes.lines, (Lines{"A->C jiacheng", "C->A -"}));
}

TEST_F(WeaponModelsTest, CollidersGoTriggerOnlyWhileBoostedOrInvincible) {
    FixedSkills skills;
    root->SetSkillSeam(&skills);
    // Counts the models whose collider is a trigger. Anything between 0 and 3 means the state did
    // not reach all of them, hidden ones included.
    auto triggerOnly = [&] {
        int n = 0;
        for (const engine::Ref<WeaponNode>& node : holder->WeaponNodes()) n += node->Person->mCollider->isTrigger;
        if (n != 0 && n != 3) ADD_FAILURE() << "models disagree";
        return n == 3;
    };
    // Set beforehand, so that the solid colliders after the level start prove a reset and not just
    // an untouched default.
    holder->SetColliderState(true);
    StartLevel();
    EXPECT_FALSE(triggerOnly()) << "a level starts solid";
    EXPECT_EQ(skills.starts, 1);

    root->ChangeSpeedBySkill(5.0f, true);
    EXPECT_TRUE(triggerOnly());
    // The shown model's speed of 6 plus the skill's 5.
    EXPECT_FLOAT_EQ(runner->GetComponent<MoveControl>()->skillAcceleration, 11.0f);
    skills.invincible = true;
    // The boost ends while the skill side still reports invincibility, so the end has to ask it
    // before making the colliders solid.
    root->EndSpeedSkill();
    EXPECT_TRUE(triggerOnly()) << "invincibility still runs";
    skills.invincible = false;
    // A second boost is needed to reach its end again, this time with no invincibility left.
    root->ChangeSpeedBySkill(5.0f, false);
    root->EndSpeedSkill();
    EXPECT_FALSE(triggerOnly());

    root->Invincible(true);
    EXPECT_TRUE(triggerOnly());
    root->Invincible(false);
    EXPECT_FALSE(triggerOnly());

    root->OnLevelFinish();
    EXPECT_EQ(skills.ends, 1);
    // The skills live on this test's stack and the root outlives them, so the pointer is taken
    // back before they go.
    root->SetSkillSeam(nullptr);
}

TEST_F(WeaponModelsTest, ObserversSeeFrameNamesAndYearAndMayLeaveWhileNotified) {
    StartLevel();
    root->OnWeaponYearChange(25);
    ASSERT_EQ(changes.raw.size(), 1u);
    // No step has run since the change, so the frame counter still has the value noted with it.
    EXPECT_EQ(changes.raw[0].frame, eng->Time().frameCount);
    EXPECT_EQ(changes.raw[0].year, 25);

    // Removes itself from inside the callback, while the holder is going through its observers;
    // the ones after it must still be called.
    struct Leaver : WeaponModelObserver {
        WeaponParentNode* holder = nullptr;
        int calls = 0;
        void OnWeaponModelChanged(const WeaponModelChange&) override {
            ++calls;
            holder->RemoveModelObserver(this);
        }
    } leaver;
    leaver.holder = holder;
    ChangeRecorder later;
    holder->AddModelObserver(&leaver);
    holder->AddModelObserver(&later);
    holder->AddModelObserver(&later);  // once only
    // Year 5 follows 25 and goes down to A, 150 goes up to C. The leaver sees the first change,
    // and the later observer sees both, once each despite being added twice.
    root->OnWeaponYearChange(5);
    root->OnWeaponYearChange(150);
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(later.lines, (Lines{"B->A chongji", "A->C jiacheng"}));
    // A local too, so it has to leave before the test returns; the leaver has already taken itself
    // off.
    holder->RemoveModelObserver(&later);
}

TEST_F(WeaponModelsTest, ARoundThroughTheLevelController) {
    // The message center and player data are shared by the whole process, so they are cleared here
    // and again at the end to keep tests apart.
    Extend::Event::MessageCenter::Clear();
    PlayerData::ReleaseInstance();
    Main::LinkPlayerData(PlayerData::Instance());
    PlayerData::Instance().Initialize();
    PlayerData::Instance().WeaponLv->SetValue(11);  // starts at year 20

    LevelController* level = eng->World().CreateObject("LevelController")->AddComponent<LevelController>();
    Frame();  // the controller's first frame prepares the level
    EXPECT_EQ(level->WeaponYear, 20);
    EXPECT_EQ(Shown(), "B") << "level init shows the model of the starting year";
    // StartLevel of the fixture is not used here, so the record keeps the init's own change: an
    // empty former model and no effect.
    EXPECT_EQ(changes.lines, (Lines{"->B -"}));

    level->StartLevel();
    // 20 * 5 = 100 lands exactly on the threshold of C.
    level->ChangeScore(GateInfo{ECalculateType::Multiplication, ETimeUnitType::Year, 5});
    EXPECT_EQ(Shown(), "C");
    EXPECT_NE(Running("jiacheng"), nullptr);
    level->FinishRoad();
    // 100 - 90 leaves 10, below the 20 that B needs, so the model falls back two steps at once.
    level->BonusSubtraction(90, 2.0f);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(Running("chongji"), nullptr) << "no effect after the road end";
    level->FinishLevel();
    EXPECT_TRUE(effects->Effects().empty()) << "the level end hides every effect";
    // A few more frames show that nothing changes the model after the level end.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(changes.lines, (Lines{"->B -", "B->C jiacheng", "C->A -"}));

    // The controller is destroyed and given a frame before the shared state is cleared again.
    eng->World().Destroy(&level->GameObject());
    Frame();
    Extend::Event::MessageCenter::Clear();
    PlayerData::ReleaseInstance();
}

TEST(WeaponHolderContent, AHolderWithoutConfigIsReportedAndShowsNothing) {
    testing_support::TestEngine eng;
    engine::LogCapture log;
    engine::SceneObject* runner = eng->World().CreateObject("Runner");
    WeaponRoot* root = runner->AddComponent<WeaponRoot>();
    auto* holder = eng->World().CreateObject("Holder", &runner->GetTransform())->AddComponent<WeaponParentNode>();
    // The holder finds its Config missing in this first frame and names the object and the field
    // in the error.
    eng->Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Holder': field 'Config'"));
    // With no models to choose from, init, year and effect calls must each pass without effect and
    // leave no current model.
    root->OnLevelInit();
    root->OnWeaponYearChange(40);
    root->PlayEffect(Const::Effect::LevelUp, 0.0f);
    EXPECT_EQ(holder->CurWeapon.Get(), nullptr);
}

}  // namespace
