#include "schedule/LocalTime.h"

#include <gtest/gtest.h>

#include "tests/schedule/SchedulerFixture.h"

namespace {
using namespace std::chrono;

struct InstantCase {
    const char* zone;
    year_month_day date;
    int timeOfDay;
    const char* expectedUtc;
};

// The days the clocks change in 2026: Berlin 29 March and 25 October, New York 8 March and
// 1 November.
const InstantCase kInstants[] = {
    // Ordinary days on both sides of the changes.
    {"Europe/Berlin", 2026y / March / 28, 9 * 3600, "2026-03-28 08:00:00"},
    {"Europe/Berlin", 2026y / March / 30, 9 * 3600, "2026-03-30 07:00:00"},
    {"America/New_York", 2026y / November / 2, 9 * 3600, "2026-11-02 14:00:00"},
    // Before and after the change on the day itself.
    {"Europe/Berlin", 2026y / March / 29, 3600 + 59 * 60 + 59, "2026-03-29 00:59:59"},
    {"Europe/Berlin", 2026y / March / 29, 3 * 3600, "2026-03-29 01:00:00"},
    // Skipped: the instant the clock jumps.
    {"Europe/Berlin", 2026y / March / 29, 2 * 3600, "2026-03-29 01:00:00"},
    {"Europe/Berlin", 2026y / March / 29, 2 * 3600 + 30 * 60, "2026-03-29 01:00:00"},
    {"America/New_York", 2026y / March / 8, 2 * 3600 + 30 * 60, "2026-03-08 07:00:00"},
    // Shown twice: the first time.
    {"Europe/Berlin", 2026y / October / 25, 2 * 3600 + 30 * 60, "2026-10-25 00:30:00"},
    {"Europe/Berlin", 2026y / October / 25, 3 * 3600, "2026-10-25 02:00:00"},
    {"America/New_York", 2026y / November / 1, 3600 + 30 * 60, "2026-11-01 05:30:00"},
    {"America/New_York", 2026y / November / 1, 2 * 3600, "2026-11-01 07:00:00"},
};

TEST(LocalTimeTest, ADateAndATimeOfDayFollowTheDaysOwnRule) {
    for (const InstantCase& c : kInstants) {
        CTimeZoneScope zone(c.zone);
        const std::time_t when = LocalInstant(sys_days{c.date}, c.timeOfDay);
        EXPECT_EQ(UtcText(when), c.expectedUtc) << c.zone << " " << c.timeOfDay;
        EXPECT_EQ(LocalDateOf(when), sys_days{c.date}) << c.zone << " " << c.timeOfDay;
    }
}

TEST(LocalTimeTest, WeekdaysCountFromSunday) {
    EXPECT_EQ(WeekdayOf(sys_days{2026y / June / 7}), 0);
    EXPECT_EQ(WeekdayOf(sys_days{2026y / June / 13}), 6);
    CTimeZoneScope zone("America/New_York");
    // Late evening in New York is already the next day in UTC.
    const std::time_t evening = Utc("2026-06-03 02:30:00");
    EXPECT_EQ(LocalDateOf(evening), sys_days{2026y / June / 2});
    EXPECT_EQ(LocalTimeOfDay(evening), 22 * 3600 + 30 * 60);
}
}  // namespace
