// The run report's steering figures per level: written once the level has them, whatever else
// the level's record holds, and left out before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunReport.h"
#include "support/TestEngine.h"

namespace {

TEST(RunReportSteering, EachLevelCarriesItsFiguresOnceItHasThem) {
    testing_support::TestEngine eng;
    app::RunReport report(1);
    app::LevelRecord& played = report.BeginLevel(1, 2, 0);  // no start bonus settled, no settlement
    played.fingerTravelPx = 1234.56;
    played.runnerTravel = 13.71749;
    app::LevelRecord& bonus = report.BeginLevel(2, 3, 100);
    bonus.startBonusKind = "years";
    bonus.startBonusValue = 30;
    bonus.fingerTravelPx = 90.0;
    bonus.runnerTravel = 1.0;
    report.BeginLevel(3, 4, 200);  // not finished: no figures yet
    const nlohmann::json levels = nlohmann::json::parse(report.ToJson(300, 0.0))["levels"];
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels[0]["fingerTravelPx"].get<double>(), 1234.6) << "a tenth of a pixel";
    EXPECT_DOUBLE_EQ(levels[0]["runnerTravel"].get<double>(), 13.717) << "a thousandth of a road unit";
    EXPECT_DOUBLE_EQ(levels[1]["fingerTravelPx"].get<double>(), 90.0);
    EXPECT_DOUBLE_EQ(levels[1]["runnerTravel"].get<double>(), 1.0);
    EXPECT_FALSE(levels[2].contains("fingerTravelPx"));
    EXPECT_FALSE(levels[2].contains("runnerTravel"));
}

}  // namespace
