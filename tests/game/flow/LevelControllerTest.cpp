/*
 * Runs the level controller through a level's life and checks what it computes and whom it tells,
 * in which order. The weapon root hears first, then the registered units, then, for a new year or
 * the road's end, the message listeners. All of them write to one journal, so a single list shows
 * their order against each other. Score and year change together through gates and enemies; the
 * run-out then lowers the year alone, and the settlement turns income, coins and the best multiple
 * into the payout.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/CurvedWorldController.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/Calculator.h"
#include "game/gameplay/Gate.h"
#include "game/flow/LevelTestKit.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using level_test::LevelFixture;
using level_test::Lines;

namespace {

// The initialiser follows the field order of GateInfo, where the unit stands before the number.
GateInfo Op(ECalculateType type, int number, ETimeUnitType unit = ETimeUnitType::Year) { return {type, unit, number}; }

class LevelControllerTest : public LevelFixture {
protected:
    // Messages enter the journal from this call on; those sent while the controller was set up
    // before it are not in it.
    void ListenToMessages() {
        recorder.journal = &journal;
        MessageCenter::AddListener(MessageID::YEAR_CHANGE_IN_LEVEL,
                                   MakeCallback<&level_test::MessageRecorder::OnYear>(&recorder));
        MessageCenter::AddListener(MessageID::LEVEL_ROAD_FINISH,
                                   MakeCallback<&level_test::MessageRecorder::OnRoadFinish>(&recorder));
    }
    level_test::MessageRecorder recorder;
};

TEST_F(LevelControllerTest, BecomesTheInstanceAndInitialisesFromThePlayersWeaponLevel) {
    PlayerData::Instance().WeaponLv->SetValue(4);
    LevelController* c = MakeController(false);
    EXPECT_EQ(LevelController::Instance(), c);
    // MakeController(false) leaves the first frame to the test, and it is that frame that runs
    // InitLevel.
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(c->WeaponLv, 4);
    // The starting score fits (level - 1) x 2: level 4 gives 6, level 2 gives 2 and level 1 gives
    // 0.
    EXPECT_EQ(c->Score, 6);
    EXPECT_EQ(c->WeaponYear, 6);
    EXPECT_EQ(c->default_coin, Const::BASE_COIN);
    EXPECT_FLOAT_EQ(c->tempMultiple, 1.0f);
    EXPECT_EQ(c->Coin(), 0);
}

TEST_F(LevelControllerTest, WeaponLevelOneStartsAtZeroAndAnyChangeGivesAtLeastOne) {
    LevelController* c = MakeController();
    EXPECT_EQ(c->Score, 0);
    EXPECT_EQ(c->WeaponYear, 0);
    // The lower limit of 1 applies to a change, not to the start: 0 + 0 is raised to 1.
    c->ChangeScore(Op(ECalculateType::Addition, 0));
    EXPECT_EQ(c->Score, 1);
    EXPECT_EQ(c->WeaponYear, 1);
}

TEST_F(LevelControllerTest, ScoreIsClampedToOneAndTheClampedYearIsDispatched) {
    LevelController* c = MakeController();
    ListenToMessages();
    c->ChangeScore(Op(ECalculateType::Addition, 4));
    journal.clear();
    // 4 - 10 = -6 is raised to 1, and the message carries the 1, not the raw result.
    c->ChangeScore(Op(ECalculateType::Subtraction, 10));
    EXPECT_EQ(c->Score, 1);
    EXPECT_EQ(journal, (Lines{"message year 1"}));
    // Straight calculators too: a negative product is clamped.
    c->ChangeScore(Cal_Multiplication().Init(-5));
    EXPECT_EQ(c->Score, 1);
}

TEST_F(LevelControllerTest, YearDispatchGoesToTheRootThenUnitsInRegistrationOrderThenTheMessage) {
    MakeRunner();
    LevelController* c = MakeController();
    // B is made before A, so an order by name would not pass.
    MakeUnit("B");
    MakeUnit("A");
    ListenToMessages();
    journal.clear();
    c->ChangeScore(Op(ECalculateType::Addition, 7));
    EXPECT_EQ(journal, (Lines{"root year 7", "B year 7", "A year 7", "message year 7"}));
}

TEST_F(LevelControllerTest, EveryPhaseReachesTheRootFirstThenTheUnits) {
    MakeRunner();
    LevelController* c = MakeController(false);
    MakeUnit("U1");
    MakeUnit("U2");
    eng->Step(1.0f / 60.0f);  // first frame: InitLevel
    c->StartLevel();
    c->FinishLevel();
    EXPECT_EQ(journal, (Lines{"root init", "U1 init", "U2 init", "root start", "U1 start", "U2 start", "root finish",
                              "U1 finish", "U2 finish"}));
}

TEST_F(LevelControllerTest, FinishRoadTellsUnitsSwitchesTheBendOffThenSendsTheMessage) {
    MakeRunner();
    LevelController* c = MakeController();
    engine::SceneObject* curve = World().CreateObject("CurvedWorld");
    // FinishRoad looks the bend up by this tag; with no tagged object it logs a warning that names
    // the tag and still sends its message.
    curve->SetTag(std::string(Const::Tags::CurveCtl));
    auto* bend = curve->AddComponent<engine::CurvedWorldController>();
    MakeUnit("U");
    ListenToMessages();
    // The bend is still on while the units hear about the road's end.
    struct BendProbe : LevelUnit {
        engine::CurvedWorldController* bend = nullptr;
        bool onWhenTold = false;
        // Reads the state during the call, since after FinishRoad the bend is off either way.
        void OnRoadFinish() override { onWhenTold = bend->Enabled(); }
    };
    auto* probe = World().CreateObject("Probe")->AddComponent<BendProbe>();
    probe->bend = bend;
    journal.clear();
    c->FinishRoad();
    EXPECT_EQ(journal, (Lines{"root road", "U road", "message road"}));
    EXPECT_TRUE(probe->onWhenTold);
    EXPECT_FALSE(bend->Enabled());
}

TEST_F(LevelControllerTest, FinishRoadWithoutABendIsReportedNotFatal) {
    LevelController* c = MakeController();
    ListenToMessages();
    c->FinishRoad();
    EXPECT_EQ(journal, (Lines{"message road"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CurveCtl"));
}

TEST_F(LevelControllerTest, UnitsRegisterOnceLeaveWhenDestroyedAndLateJoinersAreReached) {
    LevelController* c = MakeController();
    level_test::RecordingUnit* a = MakeUnit("A");
    c->AddListener(a);  // a second registration is ignored
    level_test::RecordingUnit* gone = MakeUnit("Gone");
    ASSERT_EQ(c->LevelUnits().size(), 2u);
    World().Destroy(&gone->GameObject());
    eng->Step(1.0f / 60.0f);
    ASSERT_EQ(c->LevelUnits().size(), 1u);
    c->RemoveListener(gone);  // absent: silently nothing

    // A unit created while the phase is fanned out still hears that phase.
    struct Spawner : LevelUnit {
        level_test::LevelFixture* fixture = nullptr;
        std::function<void()> spawn;
        void OnLevelStart() override {
            // exchange empties spawn before the call runs, so the spawner makes a single unit
            // however often it is told.
            if (spawn) std::exchange(spawn, nullptr)();
        }
    };
    auto* spawner = World().CreateObject("Spawner")->AddComponent<Spawner>();
    spawner->spawn = [&] { MakeUnit("Late"); };
    journal.clear();
    c->StartLevel();
    // Late joins while the list is being walked and is reached in the same pass, so the walk has
    // to cope with a list that grows under it. The spawner itself writes nothing to the journal.
    EXPECT_EQ(journal, (Lines{"A start", "Late start"}));
}

TEST_F(LevelControllerTest, UpgradesResetTheStartingYearOnlyUntilTheLevelStarts) {
    LevelController* c = MakeController();
    MakeUnit("U");
    ListenToMessages();
    journal.clear();
    // The controller hears of upgrades from PlayerData. Before the start it takes over the new
    // level and its starting score, as if set up again.
    PlayerData::Instance().UpgradeWeaponLv();  // 1 -> 2
    EXPECT_EQ(c->WeaponLv, 2);
    EXPECT_EQ(c->Score, 2);
    EXPECT_EQ(c->WeaponYear, 2);
    EXPECT_TRUE(journal.empty()) << "no dispatch for an upgrade";
    c->StartLevel();
    journal.clear();
    // Now the player is at level 3 while the running level keeps the 2 it started with.
    PlayerData::Instance().UpgradeWeaponLv();  // 2 -> 3, after the start
    EXPECT_EQ(c->WeaponLv, 2);
    EXPECT_EQ(c->Score, 2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LevelControllerTest, RunOutSubtractsFromTheShownYearRaisesTheMultipleAndSettles) {
    PlayerData::Instance().IncomeLv->SetValue(3);
    LevelController* c = MakeController();
    // Score 20 and 12 coins are the state the table starts from: the year falls 20, 15, 12, 8, and
    // 8 - 50 stops at 1.
    c->ChangeScore(Op(ECalculateType::Addition, 20));
    for (int i = 0; i < 12; ++i) c->GotCoin(1);
    ListenToMessages();
    struct Step {
        int num;
        float multiple;
        int year, coin;
        float best;
    };
    // Base (3 x 10 + 50 + 12) = 92.
    const Step steps[] = {
        {5, 1.2f, 15, 110, 1.2f},                           // floor(92 x 1.2)
        {3, 1.5f, 12, 138, 1.5f}, {4, 1.3f, 8, 138, 1.5f},  // a lower multiple keeps the best one
        {50, 0.0f, 1, 138, 1.5f},                           // never below 1; a block without a multiple keeps it
        {0, 4.0f, 1, 368, 4.0f},                            // floor(92 x 4)
        {0, 0.0f, 1, 368, 4.0f},                            // the end piece: year and multiple kept, coin recomputed
    };
    for (const Step& s : steps) {
        journal.clear();
        // A run-out block lowers WeaponYear, not Score. It sends one year message even when the
        // year stays as it was, as in the last two steps.
        c->BonusSubtraction(s.num, s.multiple);
        EXPECT_EQ(c->WeaponYear, s.year) << s.num << " x" << s.multiple;
        EXPECT_EQ(c->Coin(), s.coin) << s.num << " x" << s.multiple;
        EXPECT_FLOAT_EQ(c->tempMultiple, s.best);
        EXPECT_EQ(journal, (Lines{"message year " + std::to_string(s.year)}));
    }
    EXPECT_EQ(c->Score, 20) << "the run-out leaves Score alone";
}

TEST_F(LevelControllerTest, SettlementFormula) {
    struct Case {
        int incomeLv, coins;
        float multiple;
        int expected;
    };
    // The sum is (income level x 10 + 50 + coins) x multiple, rounded down; without a multiple the
    // factor stays 1. The fifth case, 180 x 1e7 = 1.8e9, still fits a 32-bit int but lies above
    // the cap. Infinity does not fit, so the cut has to come before the conversion to int, which
    // would be undefined.
    const Case cases[] = {
        {3, 12, 4.0f, 368},  // the worked example
        {1, 0, 0.0f, 60},    // no multiple: income x 10 + 50
        {2, 7, 1.0f, 77},
        {1, 10, 1.3f, 91},                    // floor(70 x 1.3)
        {13, 0, 1e7f, Const::MAXSETTLEMENT},  // cut to the cap
        {1, 0, std::numeric_limits<float>::infinity(), Const::MAXSETTLEMENT},
    };
    for (const Case& k : cases) {
        PlayerData::Instance().IncomeLv->SetValue(k.incomeLv);
        LevelController* c = MakeController();
        for (int i = 0; i < k.coins; ++i) c->GotCoin(1);
        c->BonusSubtraction(0, k.multiple);
        EXPECT_EQ(c->Coin(), k.expected) << k.incomeLv << " " << k.coins << " x" << k.multiple;
        // The controller adds up its coins in default_coin, so each case needs a new one; the
        // income level stays in PlayerData and is set again instead.
        World().Destroy(&c->GameObject());
        eng->Step(1.0f / 60.0f);
    }
}

TEST_F(LevelControllerTest, CoinsGoToThePurseAtOnceAndToTheSettlementBase) {
    PlayerData::Instance().Coin->SetValue(100);
    LevelController* c = MakeController();
    c->GotCoin(5);
    c->GotCoin(3);
    EXPECT_EQ(PlayerData::Instance().Coin->GetValue(), 108);
    EXPECT_EQ(c->default_coin, Const::BASE_COIN + 8);
    c->EnemyDie(nullptr);
    EXPECT_EQ(c->DieEnemyCount(), 1);
}

TEST_F(LevelControllerTest, FinishLevelHandsTheCoinsToTheLevelFlow) {
    LevelController* c = MakeController();
    c->BonusSubtraction(0, 2.0f);  // (10 + 50) x 2
    int handed = -1;
    // FlowLink() is shared by all controllers, and this handler refers to a local variable, so it
    // is taken out again below before the test ends.
    LevelController::FlowLink().finishLevel = [&](int coin) { handed = coin; };
    c->FinishLevel();
    EXPECT_EQ(handed, 120);

    LevelController::FlowLink() = {};
    // Without a flow the payout is logged at Info, so the filter is set to let that line through
    // to the capture. The second finish reports the same 120, since the payout is kept.
    engine::Log::SetFilter(engine::LogLevel::Info);
    c->FinishLevel();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "120 coins"));
}

// Each finished level is on disk at once: a process killed before the next one keeps it.
TEST_F(LevelControllerTest, FinishLevelSavesTheStore) {
    LevelController* c = MakeController();
    c->GotCoin(7);
    const int coins = PlayerData::Instance().Coin->GetValue();
    c->FinishLevel();
    // The test does not flush the store itself, so FinishLevel has to have written the coins for a
    // second store on the same file to find them. The -1 would show a missing key.
    engine::KeyValueStore reopened(eng->Store().Path());
    EXPECT_EQ(reopened.GetInt("Coin", -1), coins);
}

TEST_F(LevelControllerTest, ObserversSeeEveryChangeWithItsCause) {
    PlayerData::Instance().IncomeLv->SetValue(1);
    LevelController* c = MakeController(false);
    level_test::RecordingObserver observer;
    // Added before the first frame, or the init line would be missed.
    c->AddObserver(observer);
    eng->Step(1.0f / 60.0f);
    PlayerData::Instance().UpgradeWeaponLv();
    c->StartLevel();
    // 18 months count as one whole year, so 2 becomes 3; the remaining 6 months are dropped.
    c->ChangeScore(Op(ECalculateType::Addition, 18, ETimeUnitType::Month), YearChangeCause::Gate);
    c->ChangeScore(Cal_Multiplication().Init(3), YearChangeCause::Enemy);
    c->GotCoin(2);
    c->FinishRoad();
    // The settlement is (1 x 10 + 50 + 2 coins) x 1.5 = 93, and the year goes from 9 to 7.
    c->BonusSubtraction(2, 1.5f);
    c->FinishLevel();
    c->RemoveObserver(observer);
    c->ChangeScore(Op(ECalculateType::Addition, 1));
    EXPECT_EQ(observer.lines,
              (Lines{"init lv 1 year 0", "upgrade 0->2 CalculateType:Addition TimeUnitType:Year Number:2", "started 2",
                     "gate 2->3 CalculateType:Addition TimeUnitType:Month Number:18",
                     "enemy 3->9 CalculateType:Multiplication TimeUnitType:Year Number:3", "coin 2 base 52", "road",
                     "runout 9->7 CalculateType:Subtraction TimeUnitType:Year Number:2",
                     "bonus 2 x1.500000 best 1.500000 coin 93", "finished 93"}));
}

TEST_F(LevelControllerTest, ProgressIsTheRunnersForwardPositionOverTheFinish) {
    WeaponRoot* root = MakeRunner();
    LevelController* c = MakeController();
    EXPECT_FLOAT_EQ(c->GetLevelProgress(), 0.0f) << "finish position not known yet";
    // Until this is set, progress reads 0 instead of a quotient with an unknown finish. After it,
    // 50 / 200 = 0.25.
    c->FinishPosZ = 200.0f;
    root->GetTransform().SetLocalPosition({0, 0, 50});
    EXPECT_FLOAT_EQ(c->GetLevelProgress(), 0.25f);
}

TEST_F(LevelControllerTest, TheSceneControllerWakesBeforeItsUnitsWhateverTheFileOrder) {
    // The place in this list is the index LoadSceneNow takes: 0 is Boot, 1 is Level and 2 is
    // Level2.
    eng.Content().Write("build.json", R"({"scenes": ["Boot", "Level", "Level2"], "layers": ["Default"]})");
    eng.Content().Write("Scenes/Boot.json", R"({"objects": []})");
    // The gate comes first in the file; the controller must still be there when it wakes.
    const char* level = R"({"objects": [
        {"id": 1, "name": "Gate", "components": [{"type": "Gate"}]},
        {"id": 2, "name": "LevelController", "components": [{"type": "LevelController"}]}
    ]})";
    eng.Content().Write("Scenes/Level.json", level);
    eng.Content().Write("Scenes/Level2.json", level);
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(eng->LoadSceneNow(1));
    LevelController* first = LevelController::Instance();
    ASSERT_NE(first, nullptr);
    // A Ref turns empty when its object is destroyed; the raw pointer would tell nothing once the
    // next scene is loaded.
    const engine::Ref<LevelController> firstRef(first);
    ASSERT_EQ(first->LevelUnits().size(), 1u);
    EXPECT_NE(dynamic_cast<Gate*>(first->LevelUnits()[0].Get()), nullptr);

    // The next level scene's controller replaces it, and its units register with the new one.
    ASSERT_TRUE(eng->LoadSceneNow(2));
    LevelController* second = LevelController::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstRef) << "the first level scene is gone";
    EXPECT_EQ(second->LevelUnits().size(), 1u);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "no LevelController"));
}

TEST_F(LevelControllerTest, AUnitWithoutAControllerSaysSo) {
    MakeUnit("Lonely");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Lonely'"));
}

}  // namespace
