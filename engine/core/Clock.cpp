/*
 * Turns calendar dates into seconds and back, writes and reads their text, and serves the current
 * local time. Date arithmetic goes through a day number counted from 1970-01-01, so adding seconds
 * crosses months and leap years without special cases. Whatever Now returns, from the system or a
 * fixed time, has passed through Held, which clamps it to the supported years. Parse likewise lets
 * through only dates that IsValid accepts.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day comes last in its year; January and February belong
    // to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The -399 makes the division round down for negative
    // years: -1 falls in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since March 1, with March as month 0: for April 1, (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from March 1 of year 0, so that date gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365, so the last day of an era, 146096, still
    // falls in year 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift in
    // DaysFromCivil.
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}
}  // namespace

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
           minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t seconds) {
    // Rounds down for times before 1970, so the rest is never negative: -1 gives day -1 and rest
    // 86399, which is 1969/12/31 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int DateTime::DayOfYear() const {
    // Counts from 1: January 1 is 1, and December 31 of a leap year is 366.
    return static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                            DaysFromCivil(year, 1, 1)) +
           1;
}

bool DateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::string DateTime::ToText() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::string DateTime::ToShortDateText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%d", year, month, day);
    return buf;
}

namespace {
// Takes a whole number off the front of `rest`: digits (an optional '-' first), no spaces, and
// none that overflow an int (a stored or recorded text may hold anything).
bool TakeNumber(std::string_view& rest, int& out) {
    // from_chars takes neither leading spaces nor a plus sign, and reports overflow as an error.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (error != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    return true;
}

bool TakeChar(std::string_view& rest, char c) {
    if (rest.empty() || rest.front() != c) return false;
    rest.remove_prefix(1);
    return true;
}
}  // namespace

bool DateTime::Parse(const std::string& text, DateTime& out) {
    // Filled apart from out, which stays unchanged on failure. A date without a time keeps hour,
    // minute and second at 0.
    DateTime t;
    std::string_view rest = text;
    if (!TakeNumber(rest, t.year) || !TakeChar(rest, '/') || !TakeNumber(rest, t.month) || !TakeChar(rest, '/') ||
        !TakeNumber(rest, t.day))
        return false;
    if (!rest.empty() && (!TakeChar(rest, ' ') || !TakeNumber(rest, t.hour) || !TakeChar(rest, ':') ||
                          !TakeNumber(rest, t.minute) || !TakeChar(rest, ':') || !TakeNumber(rest, t.second)))
        return false;
    // Refuses trailing text and impossible dates such as 2023/2/29.
    if (!rest.empty() || !t.IsValid()) return false;
    out = t;
    return true;
}

DateTime Clock::Supported(const DateTime& time) {
    // The comparison goes field by field from the year down, which is the order of time.
    return std::clamp(time, DateTime::MinSupported, DateTime::MaxSupported);
}

DateTime Clock::Held(const DateTime& time) const {
    const DateTime held = Supported(time);
    if (held != time && !reportedOutOfRange_) {
        // Mutable, so that the const Now can remember it has logged and does not repeat the error
        // at each call.
        reportedOutOfRange_ = true;
        Log::Error("Clock", "the clock reads " + time.ToText() + ", outside the years " +
                                std::to_string(DateTime::MinSupported.year) + " to " +
                                std::to_string(DateTime::MaxSupported.year) + "; the game goes on at " + held.ToText());
    }
    return held;
}

DateTime Clock::Now() const {
    if (fixed_) return Held(*fixed_);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A time whose year does not fit the calendar's fields cannot be read: far in the future
    // or the past, by the sign of the count.
    if (!localtime_r(&now, &local))
        return Held(now < 0 ? DateTime{0, 1, 1, 0, 0, 0} : DateTime{INT_MAX, 1, 1, 0, 0, 0});
    // tm_year counts from 1900 and is widened before the sum is checked, as it could overflow an
    // int; tm_mon counts from 0.
    return Held(DateTime{static_cast<int>(int64_t{local.tm_year} + 1900 > INT_MAX ? INT_MAX : local.tm_year + 1900),
                         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

// Leaves the clock fixed at the result, even if it followed the system before, until UseSystemTime
// is called.
void Clock::Advance(int64_t seconds) { fixed_ = Now().AddSeconds(seconds); }

}  // namespace engine
