// The performance table's row expressions (tools/perf_table.py): patterns over benchmark
// names, max of a single match, a missing figure shown as such, and the shipped rows parse.
#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"
#include "support/TestEngine.h"

namespace {

// Runs Python with tools/ on the path; the script prints what the test compares.
testing_support::CommandResult Python(const testing_support::TempDir& dir, const std::string& script) {
    dir.Write("check.py", "import sys\nsys.path.insert(0, '" + std::string(ERA_SOURCE_DIR) + "/tools')\n" + script);
    return testing_support::RunCommand("python3 " + (dir.Path() / "check.py").string() + " 2>&1");
}

}  // namespace

TEST(PerfTable, PatternsSingleMatchesAndMissingFigures) {
    testing_support::TempDir dir;
    const auto r = Python(dir, R"py(
import perf_table as t
values = {"lf": {"BM_WholeLevel/1": {"m": 4.0}, "BM_WholeLevel/2": {"m": 6.5}, "BM_Far/1": {"m": 9.0}},
          "run": {"shots": {"s": 2.0}}}
print(t.evaluate("max({lf/BM_WholeLevel/*/m})", values))
print(t.evaluate("min({lf/BM_WholeLevel/*/m})", values))
print(t.evaluate("max({lf/BM_Far/*/m})", values))
print(t.evaluate("{lf/BM_Far/1/m} / {run/shots/s}", values))
for missing in ("max({lf/BM_None/*/m})", "{lf/BM_WholeLevel/1/other}"):
    try:
        t.evaluate(missing, values)
        print("found")
    except LookupError as e:
        print("missing", e)
rows = t.read_rows(t.HERE + "/perf_rows.txt")
print(len(rows) > 10, all(goal == "-" or t.met(goal, 0.0) in ("yes", "NO") for _, _, goal, _ in rows))
)py");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output,
              "6.5\n4.0\n9.0\n4.5\n"
              "missing lf/BM_None/*/m\nmissing lf/BM_WholeLevel/1/other\n"
              "True True\n");
}
