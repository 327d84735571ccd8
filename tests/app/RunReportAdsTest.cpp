// The run report's rewarded-video list: each result is paired with its own request by id and
// key, whatever the order the replies came in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunReport.h"
#include "support/TestEngine.h"

namespace {

TEST(RunReportAds, ResultsPairWithTheirOwnRequestsInAnyOrder) {
    testing_support::TestEngine eng;
    app::RunReport report(1);
    const auto at = [&](int64_t frame) { eng->Time().frameCount = frame; };
    at(10);
    report.OnAwardVideoRequested(1, "boxone");
    at(20);
    report.OnAwardVideoRequested(2, "startreward");
    at(30);
    report.OnAwardVideoEnded(2, "startreward", AwardVideoResult::Rewarded);
    at(40);
    report.OnAwardVideoEnded(1, "boxone", AwardVideoResult::Failed);
    at(50);
    report.OnAwardVideoEnded(7, "roulette", AwardVideoResult::Failed);  // asked before the report listened
    const nlohmann::json ads = nlohmann::json::parse(report.ToJson(50, 0.0))["adRequests"];
    EXPECT_EQ(ads, nlohmann::json::parse(R"([
        {"frame": 10, "request": 1, "key": "boxone", "result": "failed", "resultFrame": 40},
        {"frame": 20, "request": 2, "key": "startreward", "result": "rewarded", "resultFrame": 30},
        {"frame": 50, "request": 7, "key": "roulette", "result": "failed", "resultFrame": 50}
    ])"));
}

}  // namespace
