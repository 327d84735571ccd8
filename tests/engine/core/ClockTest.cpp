/*
 * Checks that the clock yields only dates within the supported years and that date texts and dates
 * convert both ways. A Clock is either fixed with SetFixed, moved on with Advance, or left to read
 * the system time. Values beyond the range are pulled to the nearest end when read, with one
 * logged error however often Now is called.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

using engine::Clock;
using engine::DateTime;

// Every date the clock hands out is written as a text that reads back as the same date.
TEST(Clock, ADeviceClockOutsideTheSupportedYearsReadsAsTheirNearestEnd) {
    struct Case {
        DateTime set;
        DateTime read;
    };
    // Pairs a date to set with the date to read back. Dates already in range, including both ends,
    // must come back unchanged; INT_MAX and -400 check that extreme years do not upset the
    // calculation.
    const Case cases[] = {
        {{9999, 12, 31, 23, 59, 59}, DateTime::MaxSupported}, {{9999, 6, 1, 8, 0, 0}, {9999, 6, 1, 8, 0, 0}},
        {{10000, 1, 1, 0, 0, 0}, DateTime::MaxSupported},     {{10240, 3, 4, 5, 6, 7}, DateTime::MaxSupported},
        {{275817, 1, 1, 0, 0, 0}, DateTime::MaxSupported},    {{INT_MAX, 1, 1, 0, 0, 0}, DateTime::MaxSupported},
        {{1, 1, 1, 0, 0, 0}, DateTime::MinSupported},         {{0, 12, 31, 23, 59, 59}, DateTime::MinSupported},
        {{-400, 1, 1, 0, 0, 0}, DateTime::MinSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.ToText());
        // A fresh clock for each case starts the once-only error anew. Now is read twice below, so
        // a message on each read would give a count of 2.
        Clock clock;
        engine::LogCapture log;
        clock.SetFixed(c.set);
        const DateTime now = clock.Now();
        EXPECT_EQ(now, c.read);
        EXPECT_EQ(clock.Now(), c.read);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.read == c.set ? 0u : 1u) << "said once";
        DateTime back;
        ASSERT_TRUE(DateTime::Parse(now.ToText(), back)) << now.ToText();
        EXPECT_EQ(back, now);
        // The short text has no time of day, so it is compared with the date part alone.
        ASSERT_TRUE(DateTime::Parse(now.ToShortDateText(), back));
        EXPECT_EQ(back, now.Date());
    }
}

TEST(Clock, AdvancingPastTheLastSecondStaysThere) {
    Clock clock;
    engine::LogCapture log;
    clock.SetFixed(DateTime{9999, 12, 31, 23, 59, 58});
    clock.Advance(1);
    EXPECT_EQ(clock.Now(), DateTime::MaxSupported);
    // The first advance ends exactly on the last second and logs nothing. This one goes 400 days
    // beyond it, which accounts for the single error.
    clock.Advance(86400 * 400);
    EXPECT_EQ(clock.Now(), DateTime::MaxSupported);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(Clock, TheSystemClockIsInsideTheSupportedYears) {
    const DateTime now = Clock{}.Now();
    EXPECT_TRUE(now.IsValid());
    EXPECT_GE(now, DateTime::MinSupported);
    EXPECT_LE(now, DateTime::MaxSupported);
}

// The texts stored today keep reading; texts of later years never did and still do not.
TEST(DateTimeText, TextsOfTheSupportedYearsReadBackAndNoOthers) {
    struct Case {
        const char* text;
        bool reads;
    };
    // The time may be left out, but what is given must be exact: 29 February needs a leap year,
    // hour 24 is refused, and so is a trailing space.
    const Case cases[] = {
        {"2026/12/22 10:00:00", true},  {"2026/12/22", true},         {"9999/12/31 23:59:59", true},
        {"1/1/1 0:00:00", true},        {"2024/2/29", true},          {"2023/2/29", false},
        {"10000/1/1", false},           {"10240/1/1 0:00:00", false}, {"0/1/1", false},
        {"2026/12/22 24:00:00", false}, {"2026/12/22 ", false},
    };
    for (const Case& c : cases) {
        DateTime parsed;
        EXPECT_EQ(DateTime::Parse(c.text, parsed), c.reads) << c.text;
    }
}

}  // namespace
