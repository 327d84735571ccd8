/*
 * Checks the arithmetic that a gate applies to a year, from operand to label. One table of worked
 * rows feeds two tests: the first builds a calculator from each gate and compares its operand and
 * raw result, the second sends the same gates through a level and compares the clamped year. The
 * tests between them cover which class the factory picks, division by zero, the label text with
 * its sign, and the text form used in failure messages.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/core/CommonFunction.h"
#include "game/flow/LevelTestKit.h"
#include "game/core/Calculator.h"
#include "game/core/GateInfo.h"

namespace {

using T = ECalculateType;
using U = ETimeUnitType;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// One gate with its expected stages. Multiplication by 6 months from year 10 shows all three: 6 /
// 12 truncates to operand 0, 10 * 0 gives raw 0, and the level lifts that to 1. Keeping raw and
// clamped apart shows that the calculators may return values below 1 and that the floor belongs to
// ChangeScore.
struct Row {
    GateInfo info;
    int32_t operand;  // after CreateCalculator
    int32_t from;
    int32_t raw;      // the calculator's own result
    int32_t clamped;  // the year after ChangeScore
};

// The worked rows from year 10, the edge cases around them, and results beyond the int range,
// which saturate rather than wrap.
const Row kRows[] = {
    {{T::Addition, U::Year, 5}, 5, 10, 15, 15},
    {{T::Subtraction, U::Year, 15}, 15, 10, -5, 1},
    {{T::Multiplication, U::Year, 3}, 3, 10, 30, 30},
    {{T::Division, U::Year, 3}, 3, 10, 3, 3},
    {{T::Division, U::Year, 0}, 1, 10, 10, 10},
    {{T::Addition, U::Month, 30}, 2, 10, 12, 12},
    {{T::Addition, U::Month, 6}, 0, 10, 10, 10},
    {{T::Multiplication, U::Month, 6}, 0, 10, 0, 1},
    {{T::Division, U::Month, 6}, 1, 10, 10, 10},
    {{T::Subtraction, U::Month, 11}, 0, 10, 10, 10},
    {{T::Subtraction, U::Month, -30}, -2, 10, 12, 12},  // months truncate toward zero
    {{T::Division, U::Year, 2}, 2, 7, 3, 3},
    {{T::Division, U::Year, -2}, -2, 7, -3, 1},
    {{static_cast<T>(0), U::Year, 2}, 2, 10, 5, 5},  // unknown operations divide
    {{static_cast<T>(9), U::Year, 0}, 1, 10, 10, 10},
    {{T::Addition, U::Year, kMax}, kMax, 10, kMax, kMax},
    {{T::Multiplication, U::Year, 1000000}, 1000000, 5000, kMax, kMax},
    {{T::Multiplication, U::Year, kMin}, kMin, 3, kMin, 1},
    {{T::Subtraction, U::Year, kMin}, kMin, 10, kMax, kMax},
    {{T::Subtraction, U::Year, kMax}, kMax, -10, kMin, 1},
    {{T::Division, U::Year, -1}, -1, kMin, kMax, kMax},  // the one division that overflows
};

TEST(YearArithmetic, CalculatorsFromGateInfo) {
    for (const Row& r : kRows) {
        const auto calculator = CommonFunction::CreateCalculator(r.info);
        EXPECT_EQ(calculator->OperateNumber, r.operand) << r.info.ToString();
        EXPECT_EQ(calculator->GetResult(r.from), r.raw) << r.info.ToString() << " on " << r.from;
        // The form that keeps no calculator (the bot's, every frame) agrees.
        EXPECT_EQ(CommonFunction::CalculateResult(r.info, r.from), r.raw) << r.info.ToString() << " on " << r.from;
    }
}

TEST(YearArithmetic, FactoryPicksTheClassByOperation) {
    const auto make = [](T type) { return CommonFunction::CreateCalculator({type, U::Year, 1}); };
    // The calculator's owner is a temporary that lives until the end of the statement, so the
    // pointer from get() may be compared here but not kept.
    EXPECT_NE(dynamic_cast<Cal_Addition*>(make(T::Addition).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cal_Subtraction*>(make(T::Subtraction).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cal_Multiplication*>(make(T::Multiplication).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cal_Division*>(make(T::Division).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cal_Division*>(make(static_cast<T>(0)).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cal_Division*>(make(static_cast<T>(-3)).get()), nullptr);
}

TEST(YearArithmetic, DivisionNeverDividesByZero) {
    // Init turns 0 into 1, but a later write to the field skips that step, so GetResult has to
    // cope with zero itself: 9 stays 9.
    Cal_Division d;
    EXPECT_EQ(d.Init(0).OperateNumber, 1);
    d.OperateNumber = 0;  // set directly, past Init
    EXPECT_EQ(d.GetResult(9), 9);
}

TEST(YearArithmetic, SignsColoursAndLabels) {
    struct Case {
        GateInfo info;
        const char* label;
        bool positive;
    };
    // The sign comes from the operation and the number keeps its own, so subtracting -5 reads
    // "--5" and still counts as negative although it would raise the year. Unit 7, which is no
    // known unit, is labelled as months.
    const Case cases[] = {
        {{T::Addition, U::Month, 18}, "+18\n月", true},  // the label keeps months
        {{T::Subtraction, U::Year, 4}, "-4\n年", false},       {{T::Multiplication, U::Year, 3}, "X3\n年", true},
        {{T::Division, U::Year, 2}, "÷2\n年", false},          {{static_cast<T>(0), U::Year, 5}, "÷5\n年", false},
        {{T::Addition, static_cast<U>(7), 1}, "+1\n月", true}, {{T::Subtraction, U::Year, -5}, "--5\n年", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::GetGateNumString(c.info), c.label) << c.info.ToString();
        EXPECT_EQ(CommonFunction::IsCalculatePositive(c.info.CalculateType), c.positive) << c.info.ToString();
    }
}

TEST(YearArithmetic, TextForm) {
    EXPECT_EQ((GateInfo{T::Multiplication, U::Month, 6}).ToString(),
              "CalculateType:Multiplication TimeUnitType:Month Number:6");
    EXPECT_EQ((GateInfo{static_cast<T>(0), U::Year, -1}).ToString(), "CalculateType:0 TimeUnitType:Year Number:-1");
}

class YearArithmeticInLevel : public level_test::LevelFixture {};

TEST_F(YearArithmeticInLevel, ChangeScoreClampsEveryRowToAtLeastOne) {
    LevelController* c = MakeController();
    for (const Row& r : kRows) {
        // ChangeScore works on the current Score, so each row sets its own start; otherwise it
        // would continue from the previous row's result.
        c->Score = r.from;
        c->ChangeScore(r.info);
        EXPECT_EQ(c->Score, r.clamped) << r.info.ToString() << " on " << r.from;
        EXPECT_EQ(c->WeaponYear, r.clamped);
    }
}

}  // namespace
