#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A local calendar date-time, second precision.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Seconds since 1970-01-01 00:00:00 of the same (local) calendar; no time zone involved.
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t seconds);
    DateTime AddSeconds(int64_t s) const { return FromSeconds(ToSeconds() + s); }
    DateTime AddDays(int days) const { return AddSeconds(int64_t{days} * 86400); }
    DateTime Date() const { return DateTime{year, month, day, 0, 0, 0}; }
    int DayOfYear() const;

    // "yyyy/M/d H:mm:ss" and "yyyy/M/d", the device culture's texts.
    std::string ToText() const;
    std::string ToShortDateText() const;
    // Accepts "yyyy/M/d H:mm:ss" and "yyyy/M/d"; false on anything else or an impossible date.
    static bool Parse(const std::string& text, DateTime& out);

    // The years 1 to 9999: every text of such a date reads back, and yyyymmdd fits an int.
    static const DateTime MinSupported;
    static const DateTime MaxSupported;
    bool IsValid() const;
    auto operator<=>(const DateTime&) const = default;
};

inline constexpr DateTime DateTime::MinSupported{1, 1, 1, 0, 0, 0};
inline constexpr DateTime DateTime::MaxSupported{9999, 12, 31, 23, 59, 59};

int DaysInMonth(int year, int month);

// The local date-time as a service: the system clock unless a test sets it.
//
// A clock the player or the device set outside the supported years reads as the nearest end
// of them (9999/12/31 23:59:59 or 1/1/1 0:00:00), said once in the log: every date the game
// stores then reads back, and a day never comes round twice because its text cannot be read.
class Clock {
public:
    DateTime Now() const;
    void SetFixed(const DateTime& now) { fixed_ = now; }
    void Advance(int64_t seconds);
    void UseSystemTime() { fixed_.reset(); }
    bool IsFixed() const { return fixed_.has_value(); }

    // `time` held within the supported years.
    static DateTime Supported(const DateTime& time);

private:
    DateTime Held(const DateTime& time) const;

    std::optional<DateTime> fixed_;
    mutable bool reportedOutOfRange_ = false;
};

}  // namespace engine
