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

    bool IsValid() const;
    auto operator<=>(const DateTime&) const = default;
};

int DaysInMonth(int year, int month);

// The local date-time as a service: the system clock unless a test sets it.
class Clock {
public:
    DateTime Now() const;
    void SetFixed(const DateTime& now) { fixed_ = now; }
    void Advance(int64_t seconds);
    void UseSystemTime() { fixed_.reset(); }
    bool IsFixed() const { return fixed_.has_value(); }

private:
    std::optional<DateTime> fixed_;
};

}  // namespace engine
