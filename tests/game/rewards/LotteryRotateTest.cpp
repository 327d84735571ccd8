/*
 * Turns the lottery needle by hand over five multiplier zones and checks which zone it reports.
 * At() sets the handle's angle and runs one Update, which moves the current index by at most one
 * zone. The index therefore depends on earlier readings as well as on the angle, and Restart()
 * sets it back to zone 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"
#include "game/rewards/LotteryRotate.h"
#include "support/TestEngine.h"

namespace {

// Zones run from 32 down to -32, so 328 must be read as 328 - 360 = -32. This is no plain wrap
// into -180..180, since 200 stays 200 instead of becoming -160.
TEST(LotteryRotateAngle, ReadsAnglesAroundZeroAsTheZonesExpect) {
    struct Case {
        float z, read;
    };
    for (const Case c :
         {Case{350, -10}, Case{20, 20}, Case{200, 200}, Case{32, 32}, Case{33, 33}, Case{328, -32}, Case{0, 0}})
        EXPECT_FLOAT_EQ(LotteryRotate::NormaliseAngle(c.z), c.read) << c.z;
}

// A needle over five zones: x2 (32..18), x3 (18..6), x5 (6..-6), x3 (-6..-18), x2 (-18..-32).
class Needle : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World& w = eng->World();
        engine::SceneObject* obj = w.CreateObject("Lottery");
        handle = w.CreateObject("Handle", &obj->GetTransform());
        needle = obj->AddComponent<LotteryRotate>();
        needle->_handle = handle;
        needle->_tweenAnim.duration = 1000.0f;  // the test turns the needle itself
        // Ordered from high to low angle, with neighbours sharing a boundary. The index steps
        // through this order, so it must not be shuffled.
        for (auto [hi, lo, k] :
             {std::tuple{32.f, 18.f, 2}, {18.f, 6.f, 3}, {6.f, -6.f, 5}, {-6.f, -18.f, 3}, {-18.f, -32.f, 2}})
            needle->_lotteryItems.push_back({{hi, lo}, k});
        needle->OnMultiChange.AddListener([this](int k) { reported.push_back(k); });
        eng->StepFrames(1);
    }
    void At(float z) {
        handle->GetTransform().SetLocalEulerAngles({0, 0, z});
        needle->Update();
    }
    testing_support::TestEngine eng;
    engine::SceneObject* handle = nullptr;
    LotteryRotate* needle = nullptr;
    std::vector<int> reported;
};

TEST_F(Needle, RestartReportsZoneZeroAtOnce) {
    needle->Restart();
    // 2 is the multiplier of zone 0, not an index, and it arrives without any Update.
    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_TRUE(needle->IsPlaying());
    EXPECT_EQ(needle->CurIndex(), 0);
}

TEST_F(Needle, ZoneBoundariesBelongToTheZoneTheyClose) {
    needle->Restart();
    struct Case {
        float z;
        int index;
    };
    // From zone 0 downward, one frame each: a boundary value stays in the zone it bounds.
    for (const Case c : {Case{18.0f, 0}, Case{17.9f, 1}, Case{6.0f, 1}, Case{5.9f, 2}, Case{-6.0f, 2}, Case{-6.1f, 3},
                         Case{-17.0f, 3}, Case{6.5f, 2}, Case{6.5f, 1}}) {
        // The index carries over, so the order of cases matters. From zone 3, 6.5 lies two zones
        // up and takes two frames: first 2, then 1.
        At(c.z);
        EXPECT_EQ(needle->CurIndex(), c.index) << c.z;
    }
}

TEST_F(Needle, AFastSwingCrossesOneZonePerFrameAndStaysWithinTheZones) {
    needle->Restart();
    // Drops the 2 that Restart reported, leaving the reports of the swing.
    reported.clear();
    // Four frames walk from zone 0 to 4; the other two must report nothing.
    for (int frame = 0; frame < 6; ++frame) At(-31.0f);
    EXPECT_EQ(reported, (std::vector<int>{3, 5, 3, 2})) << "one step a frame, then it rests on the last zone";
    EXPECT_EQ(needle->CurIndex(), 4);
    for (float z : {-31.9f, -31.9f}) {
        At(z);
        EXPECT_EQ(needle->CurIndex(), 4) << "on the last zone it stays";
    }
    // Just the bounds are checked here, as these angles lie outside every zone.
    for (float z : {40.0f, 90.0f, 180.0f, 270.0f, -40.0f}) {
        At(z);
        EXPECT_GE(needle->CurIndex(), 0) << z;
        EXPECT_LE(needle->CurIndex(), 4) << z << ": beyond the zones the index stays within them";
    }
}

TEST_F(Needle, APausedNeedleReadsNothingAndCloseHidesIt) {
    needle->Restart();
    needle->Pause();
    // If read, -20 would move the index from 0 to 1.
    At(-20.0f);
    EXPECT_EQ(needle->CurIndex(), 0);
    needle->Close();
    EXPECT_FALSE(needle->GameObject().ActiveSelf());
    needle->Restart();
    EXPECT_TRUE(needle->GameObject().ActiveSelf());
}

}  // namespace
