// The bonus run-out: blocks, speed circles and the end, with a real runner on a real road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RunOutScene.h"
#include "engine/render/TextMesh.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/gameplay/BonusEndComponent.h"
#include "game/gameplay/BonusSpeedCicleComponent.h"
#include "game/gameplay/BonusSubtraction.h"
#include "game/gameplay/SortBonus.h"

namespace {

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using runout_test::LevelScene;

// One piece of a run-out as a designer lays it out.
struct Piece {
    enum Kind { Block, Circle, End } kind = Block;
    // The years a block asks for. Circles and the end ignore it, and the end ignores the multiple
    // too.
    int number = 0;
    float multiple = 0.0f;
};

// A run-out template: piece i stands at z = start + 5 i, each in its own container with the
// "Bonus_1" display part (gold) beside the piece; a circle also has its label there.
std::string RunOutTemplate(const std::vector<Piece>& pieces, float start) {
    // The root carries the start offset and the containers add their own 5 i, so with start 10 the
    // pieces stand at z = 10, 15, 20 and so on.
    std::string out = R"({"objects": [{"id": 1, "name": "RunOut", "transform": {"position": [0, 0, )" +
                      std::to_string(start) + R"(]}})";
    int id = 2;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        // The container takes its id first because its children name it as their parent.
        // Containers are the root's only direct children, so child i of the root is piece i, which
        // the tests rely on when they look pieces up by index.
        const int box = id++;
        out += R"(, {"id": )" + std::to_string(box) + R"(, "parent": 1, "name": "Piece)" + std::to_string(i) +
               R"(", "transform": {"position": [0, 0, )" + std::to_string(5.0f * static_cast<float>(i)) + "]}}";
        const std::string parent = R"(, "parent": )" + std::to_string(box);
        if (p.kind != Piece::End)
            out += R"(, {"id": )" + std::to_string(id++) + parent + R"(, "name": "Bonus_1", "components": [
                {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": "Materials/Gold"}]})";
        if (p.kind == Piece::Block)
            out += R"(, {"id": )" + std::to_string(id++) + parent +
                   R"(, "name": "Label", "components": [{"type": "TextMesh", "text": "x?"}]})";
        if (p.kind == Piece::Block)
            out += R"(, {"id": )" + std::to_string(id++) + parent + R"(, "name": "Pass", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 0.4]},
                {"type": "BonusSubtraction", "Number": )" +
                   std::to_string(p.number) + R"(, "Multiple": )" + std::to_string(p.multiple) + "}]}";
        // The ring's label starts as "?" so that a test can tell whether the circle has written
        // its own text. The ring has no cost in years, so the piece's number is not written.
        if (p.kind == Piece::Circle) {
            out += R"(, {"id": )" + std::to_string(id++) + parent +
                   R"(, "name": "Label", "components": [{"type": "TextMesh", "text": "?"}]})";
            out += R"(, {"id": )" + std::to_string(id++) + parent + R"(, "name": "Ring", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 0.4]},
                {"type": "BonusSpeedCicleComponent", "Multiple": )" +
                   std::to_string(p.multiple) + R"(, "speedParam": 12, "effectTime": 1}]})";
        }
        // The wall's collider is solid, unlike the triggers of the other pieces, so a runner with
        // solid colliders meets it as a collision. It gets no display part or label.
        if (p.kind == Piece::End)
            out += R"(, {"id": )" + std::to_string(id++) + parent + R"(, "name": "Wall", "components": [
                {"type": "BoxCollider", "size": [8, 3, 1]}, {"type": "BonusEndComponent"}]})";
    }
    return out + "]}";
}

// Every "UI_GAME_SHOW_MULTIPLE" heard.
struct ShownMultiples {
    std::vector<float> multiples;
    engine::Color lastColor;
    // The colour arrives as four separate channels and is put together again here. Only the latest
    // is kept, while the multiples are collected in order.
    void OnShow(float multiple, float r, float g, float b, float a) {
        multiples.push_back(multiple);
        lastColor = {r, g, b, a};
    }
};

TEST(BonusRunOutRules, AYearPaysForAPieceOnlyWhileYearsLast) {
    struct Case {
        int year, number;
        bool pays;
    };
    // The cases fit one rule: the year must be at least 2 and at least the number asked for. So 10
    // pays for 10 and 2 pays for 2, but 1 does not pay for 1.
    const Case cases[] = {
        {11, 10, true},                                // one year left after it
        {10, 10, true},                                // exactly the years it asks for
        {9, 10, false}, {3, 50, false}, {2, 0, true},  // a circle costs nothing while the year is not spent
        {1, 0, false},                                 // a spent year pays for nothing
        {1, 1, false},                                 // a year of 1 never pays, not even a block of 1
        {2, 2, true},   {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BonusSubtraction::YearPays(c.year, c.number), c.pays) << c.year << " for " << c.number;
}

// The pieces' own rules, each piece entered once by the runner's collider.
TEST(BonusRunOutRules, PiecesSpendTheYearAndRaiseTheMultipleOnlyWhenPaid) {
    struct Case {
        const char* what;
        int year;
        std::vector<Piece> pieces;
        // Never below 1: a year that cannot pay for a block is spent down to 1, not to 0 or a
        // negative value.
        int yearAfter;
        // The best multiple starts at 1, so a run that earns nothing still settles at 1.
        float best;
        std::vector<float> shown;  // the interface hears only multiples earned
    };
    // Third case traced: 30 - 10 = 20 earns 1.2, then 20 cannot pay 50 and drops to 1, and a year
    // of 1 earns neither the circle's 2 nor the last block's 3. In the fourth, 11 pays 10 and the
    // 1 left over is already a spent year.
    const std::vector<Case> cases = {
        {"the best multiple stays; the last shown is the last block",
         100,
         {{Piece::Block, 5, 1.2f}, {Piece::Block, 5, 1.5f}, {Piece::Block, 5, 1.3f}},
         85,
         1.5f,
         {1.2f, 1.5f, 1.3f}},
        {"a block without a multiple keeps it (at least 1)", 100, {{Piece::Block, 5, 0.0f}}, 95, 1.0f, {0.0f}},
        {"a block the year cannot pay takes what is left and raises nothing",
         30,
         {{Piece::Block, 10, 1.2f}, {Piece::Block, 50, 1.5f}, {Piece::Circle, 0, 2.0f}, {Piece::Block, 1, 3.0f}},
         1,
         1.2f,
         {1.2f}},
        {"a block leaving exactly one year counts; nothing after it does",
         11,
         {{Piece::Block, 10, 1.2f}, {Piece::Circle, 0, 1.4f}},
         1,
         1.2f,
         {1.2f}},
        {"a circle costs no years", 50, {{Piece::Circle, 0, 1.5f}, {Piece::Block, 10, 1.2f}}, 40, 1.5f, {1.5f, 1.2f}},
        {"arriving with year 1 earns nothing", 1, {{Piece::Circle, 0, 5.0f}, {Piece::Block, 0, 5.0f}}, 1, 1.0f, {}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so that year, best multiple and braking start anew. The
        // pieces are entered by direct calls in layout order, so the distance to the run-out plays
        // no part.
        LevelScene s;
        engine::SceneObject* runOut = s.Make("Prefabs/RunOut", RunOutTemplate(c.pieces, 50.0f));
        ASSERT_NE(runOut, nullptr);
        ShownMultiples shown;
        MessageCenter::AddListener(MessageID::UI_GAME_SHOW_MULTIPLE, MakeCallback<&ShownMultiples::OnShow>(&shown));
        s.Start(c.year);
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // A container holds at most one of the two components, so just one of the lookups
            // below finds something.
            const engine::SceneObject& box = runOut->GetTransform().GetChild(static_cast<int>(i))->GameObject();
            if (auto* block = box.GetComponentInChildren<BonusSubtraction>()) block->OnTriggerEnter(*s.figure);
            if (auto* circle = box.GetComponentInChildren<BonusSpeedCicleComponent>())
                circle->OnTriggerEnter(*s.figure);
        }
        EXPECT_EQ(s.level->WeaponYear, c.yearAfter) << c.what;
        EXPECT_FLOAT_EQ(s.level->tempMultiple, c.best) << c.what;
        EXPECT_EQ(shown.multiples, c.shown) << c.what;
        // The expected brake follows from the year alone: it holds for a year spent on the way as
        // well as for a runner arriving with 1.
        EXPECT_EQ(s.move->IsDecreasing(), c.yearAfter == 1) << c.what << ": only a spent year makes the runner brake";
        EXPECT_EQ(s.level->Score, c.year) << c.what << ": the run-out leaves Score alone";
    }
}

TEST(BonusRunOutRules, PiecesShowTheirSiblingsColourAndTheCircleItsMultiple) {
    LevelScene s;
    engine::SceneObject* runOut =
        s.Make("Prefabs/RunOut", RunOutTemplate({{Piece::Block, 1, 1.2f}, {Piece::Circle, 0, 1.5f}}, 50.0f));
    ASSERT_NE(runOut, nullptr);
    auto* block = runOut->GetComponentInChildren<BonusSubtraction>();
    auto* circle = runOut->GetComponentInChildren<BonusSpeedCicleComponent>();
    ASSERT_TRUE(block && circle);
    // The colour expected from the gold material of the "Bonus_1" sibling. The comparisons allow a
    // small tolerance because the channels are floats.
    const engine::Color gold{1.0f, 0.8f, 0.0f, 1.0f};
    EXPECT_NEAR(block->DisplayColor().g, gold.g, 1e-3f);
    EXPECT_NEAR(circle->DisplayColor().r, gold.r, 1e-3f);
    ASSERT_NE(circle->Label(), nullptr);
    // The label is already written when the template has been instantiated, before the level
    // starts.
    EXPECT_EQ(circle->Label()->text, "x1.5");

    ShownMultiples shown;
    MessageCenter::AddListener(MessageID::UI_GAME_SHOW_MULTIPLE, MakeCallback<&ShownMultiples::OnShow>(&shown));
    // A year of 10 easily pays the block's 1, which is needed because an unpaid block sends no
    // message and lastColor would stay unset.
    s.Start(10);
    block->OnTriggerEnter(*s.figure);
    EXPECT_NEAR(shown.lastColor.g, gold.g, 1e-3f) << "shown in the block's colour";
    EXPECT_EQ(shown.lastColor.a, 1.0f);
}

TEST(BonusRunOutRules, CircleLabelHasOneDecimal) {
    struct Case {
        float multiple;
        const char* label;
    };
    // The text is rounded, not cut: 2.94 gives 2.9 but 2.99 gives 3.0. Rounding can carry into a
    // new digit, so 9999.96 becomes 10,000.0, and thousands are separated by a comma.
    const Case cases[] = {{1.5f, "x1.5"},  {2.0f, "x2.0"},  {1.8f, "x1.8"},  {1234.5f, "x1,234.5"},  {2.99f, "x3.0"},
                          {2.95f, "x3.0"}, {2.94f, "x2.9"}, {0.05f, "x0.1"}, {9999.96f, "x10,000.0"}};
    for (const Case& c : cases) {
        LevelScene s;
        engine::SceneObject* runOut = s.Make("Prefabs/RunOut", RunOutTemplate({{Piece::Circle, 0, c.multiple}}, 50.0f));
        ASSERT_NE(runOut, nullptr);
        EXPECT_EQ(runOut->GetComponentInChildren<BonusSpeedCicleComponent>()->Label()->text, c.label);
    }
}

TEST(BonusRunOutRules, APieceWithoutItsDisplayPartIsReportedAndShownWhite) {
    LevelScene s;
    // Neither piece has a "Bonus_1" beside it and there is no TextMesh below the holder. The
    // template must still instantiate, with the gaps reported in the log and white as the fallback
    // colour.
    engine::SceneObject* lone = s.Make("Prefabs/Lone", R"({"objects": [
      {"id": 1, "name": "Holder"},
      {"id": 2, "parent": 1, "name": "Pass", "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "BonusSubtraction", "Number": 1, "Multiple": 2}]},
      {"id": 3, "parent": 1, "name": "Ring", "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "BonusSpeedCicleComponent", "Multiple": 2}]}]})");
    ASSERT_NE(lone, nullptr);
    EXPECT_TRUE(s.log.Contains(engine::LogLevel::Error, "Holder(Clone)/Pass': no sibling \"Bonus_1\""));
    EXPECT_TRUE(s.log.Contains(engine::LogLevel::Error, "Ring': no TextMesh below its parent"));
    EXPECT_EQ(lone->GetComponentInChildren<BonusSubtraction>()->DisplayColor(), engine::Color::White());
}

// Driven through by the runner itself: the first entry counts, the collider then stays off.
TEST(BonusRunOut, EachPieceCountsOnce) {
    LevelScene s;
    engine::SceneObject* runOut =
        s.Make("Prefabs/RunOut", RunOutTemplate({{Piece::Block, 10, 1.5f}, {Piece::Circle, 0, 2.0f}}, 10.0f));
    ASSERT_NE(runOut, nullptr);
    // With start 10 the block stands at z = 10 and the circle at z = 15. Passing z = 20 below
    // therefore proves that the runner went through both.
    const BonusSubtraction* block = runOut->GetComponentInChildren<BonusSubtraction>();
    const BonusSpeedCicleComponent* circle = runOut->GetComponentInChildren<BonusSpeedCicleComponent>();
    ASSERT_TRUE(block && block->Label() && circle && circle->Label());
    EXPECT_TRUE(block->Label()->Enabled() && circle->Label()->Enabled()) << "labels show until passed";
    s.Start(100);
    s.RunFor(4.0);
    ASSERT_GT(s.Z(), 20.0f);
    EXPECT_EQ(s.observer.blocks, 2);
    // The HUD shows the multiple reached; a passed piece's label would only sweep over the runner.
    EXPECT_FALSE(block->Label()->Enabled());
    EXPECT_FALSE(circle->Label()->Enabled());
    // Only the block costs years: 100 - 10 = 90. The circle raises the multiple from 1.5 to 2 for
    // free.
    EXPECT_EQ(s.level->WeaponYear, 90);
    EXPECT_FLOAT_EQ(s.level->tempMultiple, 2.0f);
    EXPECT_EQ(s.observer.skills, (std::vector<std::string>{"start Speed 1.0", "end Speed"}))
        << "the circle's speed skill ran its second";

    // The runner comes back through both pieces.
    s.runner->GetTransform().SetPosition({0.0f, 0.5f, 5.0f});
    // From z = 5 both pieces lie ahead again, so a collider switched back on would be entered a
    // second time and take the year to 80.
    s.RunFor(3.0);
    EXPECT_EQ(s.observer.blocks, 2) << "no second count";
    EXPECT_EQ(s.level->WeaponYear, 90);
}

// The run-out as the levels lay it out, reached with every kind of year: the level always ends
// (at the end block, or where the braking runner stops), and more years never earn less.
TEST(BonusRunOut, MoreYearsNeverEarnALowerMultipleAndYearOneNeverTheTop) {
    // Costs and multiples both grow along the road, apart from the free circle between 60 and 100.
    // Starting at 12, the end block stands at z = 12 + 5 x 11 = 67.
    const std::vector<Piece> layout = {
        {Piece::Block, 10, 1.2f},  {Piece::Block, 20, 1.5f},  {Piece::Block, 40, 1.8f},  {Piece::Block, 60, 2.0f},
        {Piece::Circle, 0, 2.2f},  {Piece::Block, 100, 2.5f}, {Piece::Block, 170, 3.0f}, {Piece::Block, 250, 3.5f},
        {Piece::Block, 350, 4.0f}, {Piece::Block, 500, 4.5f}, {Piece::Block, 800, 5.0f}, {Piece::End, 0, 0.0f},
    };
    const float top = 5.0f;
    struct Case {
        int year;
        float expected;
    };
    // Block k is paid while the year is at least the sum of the costs up to it (10, 30, 70, 130,
    // 230, 400, 650, 1000, 1500, 2300); the circle needs two years more than the blocks before it
    // (a year of 1 left pays for nothing).
    const Case cases[] = {{1, 1.0f},    {9, 1.0f},    {10, 1.2f},   {30, 1.5f},  {130, 2.0f},
                          {131, 2.0f},  {132, 2.2f},  {230, 2.5f},  {649, 3.0f}, {650, 3.5f},
                          {1000, 4.0f}, {2299, 4.5f}, {2300, 5.0f}, {5000, 5.0f}};
    // The check against the previous multiple works because the cases are listed with rising
    // years. Keep that order when adding one.
    float previous = 0.0f;
    for (const Case& c : cases) {
        LevelScene s;
        ASSERT_NE(s.Make("Prefabs/RunOut", RunOutTemplate(layout, 12.0f)), nullptr);
        s.Start(c.year);
        s.RunToFinish();
        // Asserted before handedCoins[0] is read. The list is empty when the level never ends and
        // longer than one when it ends twice.
        ASSERT_EQ(s.handedCoins.size(), 1u) << "year " << c.year << ": the level ends once";
        EXPECT_FLOAT_EQ(s.level->tempMultiple, c.expected) << "year " << c.year;
        // The settlement base here is 60 coins, multiplied and rounded down: a year of 10 gives 60
        // x 1.2 = 72, a year of 1 gives 60.
        EXPECT_EQ(s.handedCoins[0], static_cast<int>(std::floor(60.0f * c.expected))) << "year " << c.year;
        EXPECT_GE(s.level->tempMultiple, previous) << "year " << c.year;
        EXPECT_FALSE(s.root->IsLevelStart());
        previous = s.level->tempMultiple;
        if (c.year == 1) {
            EXPECT_LT(s.level->tempMultiple, top);
        }
    }
    // After the loop this holds the result of the largest year, 5000, which pays for every block.
    EXPECT_FLOAT_EQ(previous, top) << "the top multiple is reachable";
}

TEST(BonusRunOut, ASpentYearBrakesTheRunnerToAStopWhichEndsTheLevel) {
    LevelScene s;
    ASSERT_NE(
        s.Make("Prefabs/RunOut",
               RunOutTemplate(
                   {{Piece::Block, 10, 1.5f}, {Piece::Block, 20, 3.0f}, {Piece::Block, 1, 9.0f}, {Piece::End, 0, 0.0f}},
                   10.0f)),
        nullptr);
    // 15 pays the first block and leaves 5, too few for the 20 of the second. The third block asks
    // for just 1 year and offers 9, so it would show up in the coins if a spent year still earned
    // anything.
    s.Start(15);
    while (!s.move->IsDecreasing() && s.Now() < 5.0) s.Frame();
    // The loop above also stops after 5 seconds, so a runner that never brakes fails here instead
    // of hanging the test.
    ASSERT_TRUE(s.move->IsDecreasing()) << "the second block is out of reach: 5 years left of 15";
    // The second block is centred at z = 15 and is entered at its near side, so the limit lies a
    // little before it.
    EXPECT_GT(s.Z(), 14.0f) << "latched at the second block";
    EXPECT_EQ(s.level->WeaponYear, 1);
    // A speed skill picked up while braking changes nothing.
    s.Skills().SpeedChange(&s.figure->GameObject(), 20.0f, 5.0f);
    // The braking time is measured from here. The loop allows 5 seconds so that a slow stop fails
    // the 2 second check below rather than being cut off.
    const double latched = s.Now();
    while (s.handedCoins.empty() && s.Now() < latched + 5.0) {
        // The speed is read before and after each frame to show that it never rises, despite the
        // speed skill. The frame that ends the level is left out of the comparison.
        const float before = s.move->GetUpdateSpeed();
        s.Frame();
        if (s.handedCoins.empty()) {
            ASSERT_LE(s.move->GetUpdateSpeed(), before + 1e-4f) << "only slower";
        }
    }
    ASSERT_EQ(s.handedCoins.size(), 1u) << "the stopped runner ends the level";
    EXPECT_LT(s.Now() - latched, 2.0) << "about a second of braking";
    EXPECT_EQ(s.handedCoins[0], 90) << "(10 + 50) x 1.5, the multiple reached";
    EXPECT_FALSE(s.root->IsLevelStart());
    // The end block at z = 25 logs this text when its trigger is used. Its absence, together with
    // the single settlement, supports that the level ended where the runner stopped.
    EXPECT_FALSE(s.log.Contains("末尾Trigger 已执行")) << "not through the end's trigger";
}

// The settlement example: income level 3, 12 coins picked up, best multiple 4 gives 368.
TEST(BonusRunOut, TheEndBlockSettlesWithTheMultipleReached) {
    LevelScene s(3);
    ASSERT_NE(
        s.Make(
            "Prefabs/RunOut",
            RunOutTemplate(
                {{Piece::Block, 10, 2.0f}, {Piece::Block, 10, 4.0f}, {Piece::Block, 10, 1.5f}, {Piece::End, 0, 0.0f}},
                10.0f)),
        nullptr);
    s.Start(100);
    // The coins are credited after the start and before the drive, so they are part of the amount
    // that gets multiplied.
    for (int i = 0; i < 12; ++i) s.level->GotCoin(1);
    s.RunToFinish();
    // 368 is 92 x 4. Settling with the last block's 1.5 instead of the best multiple would give
    // 138.
    ASSERT_EQ(s.handedCoins, (std::vector<int>{368}));
    EXPECT_EQ(s.observer.finishCoin, 368);
    EXPECT_FLOAT_EQ(s.observer.bestMultiple, 4.0f);
    EXPECT_EQ(s.observer.blocks, 4) << "three blocks and the end's own step";
    // Three blocks of 10 years each: 100 - 30 = 70. The end's own step is counted as a block but
    // costs nothing.
    EXPECT_EQ(s.level->WeaponYear, 70);
}

// Solid runner colliders meet the end through the collision; trigger-only ones (a skill runs)
// through the trigger, which logs. Either way the level ends once.
TEST(BonusRunOut, TheEndIsReachedThroughTheTriggerOrTheCollision) {
    struct Case {
        bool invincible;
        bool logged;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        LevelScene s;
        ASSERT_NE(s.Make("Prefabs/RunOut", RunOutTemplate({{Piece::End, 0, 0.0f}}, 10.0f)), nullptr);
        s.Start(50);
        // The skill must begin after the start and outlast the drive, so that the runner's
        // colliders are still triggers when it reaches the wall.
        if (c.invincible) s.Skills().InvincibleObj(&s.figure->GameObject(), 30.0f);
        // Confirms the precondition of the case: without it both rounds could reach the end the
        // same way and the test would still look complete.
        ASSERT_EQ(s.TriggerOnly(), c.invincible);
        s.RunToFinish(6.0);
        // No piece raises the multiple on this road, so the base of 60 is settled at 1.
        EXPECT_EQ(s.handedCoins, (std::vector<int>{60})) << "invincible " << c.invincible;
        EXPECT_EQ(s.log.Contains(engine::LogLevel::Info, "末尾Trigger 已执行 :"), c.logged)
            << "invincible " << c.invincible;
        // The wall is centred at z = 10 and 1 deep. In the trigger case nothing solid holds the
        // runner back, so ending the level has to stop it.
        EXPECT_LT(s.Z(), 12.0f) << "the runner stops at the end";
        s.RunFor(1.0);
        EXPECT_EQ(s.handedCoins.size(), 1u) << "no second end";
    }
}

TEST(BonusRunOut, OnlyThePlayerEndsTheLevel) {
    LevelScene s;
    engine::SceneObject* runOut = s.Make("Prefabs/RunOut", RunOutTemplate({{Piece::End, 0, 0.0f}}, 30.0f));
    ASSERT_NE(runOut, nullptr);
    s.Start(50);
    engine::SceneObject* crate = s.W().CreateObject("Crate");
    // The crate starts 4 units before the wall and moves at 10 units a second, so it arrives well
    // within the one second run. It has no tag, which is the only thing that should keep the level
    // going.
    crate->GetTransform().SetPosition({0.0f, 0.5f, 26.0f});
    crate->AddComponent<engine::BoxCollider>();
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->useGravity = false;
    crateBody->SetVelocity({0.0f, 0.0f, 10.0f});
    s.RunFor(1.0);
    EXPECT_TRUE(s.handedCoins.empty()) << "an untagged body hits the end and nothing happens";
    // Checked as well as the coins, since a level could stop without handing any over.
    EXPECT_TRUE(s.root->IsLevelStart());
}

TEST(SortBonus, LinesChildrenUpAtTheInterval) {
    testing_support::TestEngine eng;
    engine::SceneObject* row = eng->World().CreateObject("Row");
    for (int i = 0; i < 3; ++i) eng->World().CreateObject("B" + std::to_string(i), &row->GetTransform());
    auto* sort = row->AddComponent<SortBonus>();
    EXPECT_EQ(sort->Interval, 5.0f);
    // Differs from the default of 5, so the positions below show that the field is read when
    // sorting: child 2 stands at 2 x 4 = 8.
    sort->Interval = 4.0f;
    sort->Sort();
    EXPECT_EQ(row->GetTransform().GetChild(2)->LocalPosition(), glm::vec3(0.0f, 0.0f, 8.0f));
    // Runs on the row already sorted along z. The expected z of 0 shows that the whole local
    // position is replaced, not just x.
    sort->SortRight();
    EXPECT_EQ(row->GetTransform().GetChild(0)->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(row->GetTransform().GetChild(1)->LocalPosition(), glm::vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(row->GetTransform().GetChild(2)->LocalPosition(), glm::vec3(8.0f, 0.0f, 0.0f));
}

}  // namespace
