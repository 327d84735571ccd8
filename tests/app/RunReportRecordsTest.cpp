// The run report's per-level records: kept whole however many events a level has, and skill
// names kept by the report itself (the texts it is told with go away after the call).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/RunReport.h"
#include "game/core/GateInfo.h"
#include "game/gameplay/ESkillType.h"
#include "support/TestEngine.h"

namespace {

TEST(RunReportRecords, SkillNamesOutliveTheTextsTheyCameIn) {
    testing_support::TestEngine eng;
    app::RunReport report(1);
    report.BeginLevel(1, 1, 0);
    const auto at = [&](int64_t frame) { eng->Time().frameCount = frame; };
    const auto tell = [&](bool start, std::string name) {  // a text of its own, gone after the call
        if (start) report.OnSkillStarted(name, 1.0f);
        else report.OnSkillEnded(name);
    };
    at(10);
    tell(true, std::string(SkillTypeName(ESkillType::AcceleratedSpeed)));
    at(20);
    tell(true, "a skill of a newer version with a long name");
    at(30);
    tell(true, std::string(SkillTypeName(ESkillType::AcceleratedSpeed)));  // picked up again
    at(40);
    tell(false, std::string(SkillTypeName(ESkillType::AcceleratedSpeed)));
    at(50);
    tell(false, "a skill of a newer version with a long name");
    const nlohmann::json skills = nlohmann::json::parse(report.ToJson(50, 0.0))["levels"][0]["skills"];
    EXPECT_EQ(skills, nlohmann::json::parse(R"([
        {"type": "AcceleratedSpeed", "startFrame": 10},
        {"type": "a skill of a newer version with a long name", "startFrame": 20, "endFrame": 50},
        {"type": "AcceleratedSpeed", "startFrame": 30, "endFrame": 40}
    ])"));
}

// Room is made for a level's events before its play; a level with more keeps every one.
TEST(RunReportRecords, ALevelWithManyEventsKeepsThemAll) {
    testing_support::TestEngine eng;
    app::RunReport report(1);
    report.BeginLevel(1, 1, 0);
    const GateInfo op{ECalculateType::Addition, ETimeUnitType::Year, 1};
    constexpr int kEvents = 1000;
    for (int i = 0; i < kEvents; ++i) {
        eng->Time().frameCount = i;
        report.OnYearChanged(i, i + 1, op, "gate");
        report.OnCoinChanged(1, i + 1, "levelCoin");
    }
    report.BeginLevel(2, 1, kEvents);
    report.OnYearChanged(0, 1, op, "pickup");
    const nlohmann::json json = nlohmann::json::parse(report.ToJson(kEvents, 0.0));
    ASSERT_EQ(json["levels"].size(), 2u);
    ASSERT_EQ(json["levels"][0]["yearChanges"].size(), static_cast<size_t>(kEvents));
    EXPECT_EQ(json["levels"][0]["yearChanges"][kEvents - 1]["year"], kEvents);
    EXPECT_EQ(json["levels"][0]["gatesPassed"], kEvents);
    EXPECT_EQ(json["levels"][1]["yearChanges"].size(), 1u);
    EXPECT_EQ(report.CoinLedger().size(), static_cast<size_t>(kEvents));
}

}  // namespace
