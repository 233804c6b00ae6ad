// The schedule evaluation on the days the clocks change, in Berlin and New York.
#include <gtest/gtest.h>

#include "schedule/LocalTime.h"
#include "schedule/Scheduler.h"
#include "tests/schedule/SchedulerFixture.h"

namespace {
struct DayAfterCase {
    const char* zone;
    const char* days;
    const char* evaluatedAtUtc;
    const char* nextSendUtc;
};

// A window from 9:00 AM to 5:00 PM. 2026: Berlin changes on 29 March and 25 October, New York on
// 8 March and 1 November, all Sundays.
const DayAfterCase kDaysAfter[] = {
    // Evaluated after the window on the day of the change: Monday 9:00 in the new time.
    {"Europe/Berlin", "MoTuWeThFrSaSu", "2026-03-29 16:00:00", "2026-03-30 07:00:00"},
    {"Europe/Berlin", "MoTuWeThFrSaSu", "2026-10-25 17:00:00", "2026-10-26 08:00:00"},
    {"America/New_York", "MoTuWeThFrSaSu", "2026-03-08 22:00:00", "2026-03-09 13:00:00"},
    {"America/New_York", "MoTuWeThFrSaSu", "2026-11-01 23:00:00", "2026-11-02 14:00:00"},
    // Evaluated the evening before: Sunday 9:00 in the new time.
    {"Europe/Berlin", "MoTuWeThFrSaSu", "2026-03-28 17:00:00", "2026-03-29 07:00:00"},
    {"Europe/Berlin", "MoTuWeThFrSaSu", "2026-10-24 16:00:00", "2026-10-25 08:00:00"},
    {"America/New_York", "MoTuWeThFrSaSu", "2026-03-07 23:00:00", "2026-03-08 13:00:00"},
    {"America/New_York", "MoTuWeThFrSaSu", "2026-10-31 22:00:00", "2026-11-01 14:00:00"},
    // Mondays only, from Friday: two days across the change.
    {"Europe/Berlin", "Mo", "2026-03-27 17:00:00", "2026-03-30 07:00:00"},
    {"Europe/Berlin", "Mo", "2026-10-23 16:00:00", "2026-10-26 08:00:00"},
    {"America/New_York", "Mo", "2026-03-06 23:00:00", "2026-03-09 13:00:00"},
    {"America/New_York", "Mo", "2026-10-30 22:00:00", "2026-11-02 14:00:00"},
    // A week from Monday to Monday across the change.
    {"Europe/Berlin", "Mo", "2026-03-23 17:00:00", "2026-03-30 07:00:00"},
    {"America/New_York", "Mo", "2026-10-26 22:00:00", "2026-11-02 14:00:00"},
};

TEST(DaylightSavingTest, ANineOClockWindowAfterAChangeOpensAtNineLocalTime) {
    for (const DayAfterCase& c : kDaysAfter) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.evaluatedAtUtc);
        SchedulerFixture f(c.zone);
        CSchedule& s = f.Add(c.days, 9, 0, 17, 0, 1, 0, 0);
        f.clock.Set(Utc(c.evaluatedAtUtc));
        f.scheduler.Reschedule();
        ASSERT_EQ(f.active, &s);
        EXPECT_EQ(UtcText(s.m_timeNext), c.nextSendUtc);
        EXPECT_EQ(s.GetNextText(), "9:00:00 AM");
        EXPECT_EQ(s.GetStartText(), "9:00 AM");
        EXPECT_EQ(s.GetStopText(), "5:00 PM");
    }
}

struct NightCase {
    const char* what;
    const char* zone;
    int startHour, startMinute, stopHour, stopMinute;
    const char* fromUtc;  // before the window, the evening before
    const char* untilUtc;
    std::vector<const char*> sendsUtc;
};

// Every day, once an hour. The sends are as far apart as the interval says, whatever the clock
// shows; the window runs from the first time the clock shows its start to the first time it
// shows its stop, and a start the clock skips opens the window when the clock jumps.
const NightCase kNights[] = {
    {"Berlin, spring: 2:00 to 3:00 skipped",
     "Europe/Berlin",
     1,
     0,
     4,
     0,
     "2026-03-28 20:00:00",
     "2026-03-29 04:00:00",
     {"2026-03-29 00:00:00", "2026-03-29 01:00:00", "2026-03-29 02:00:00"}},  // 1, 3, 4 o'clock
    {"Berlin, autumn: 2:00 to 3:00 twice",
     "Europe/Berlin",
     1,
     0,
     4,
     0,
     "2026-10-24 20:00:00",
     "2026-10-25 04:00:00",
     {"2026-10-24 23:00:00", "2026-10-25 00:00:00", "2026-10-25 01:00:00", "2026-10-25 02:00:00",
      "2026-10-25 03:00:00"}},  // 1, 2, 2 again, 3, 4 o'clock
    {"New York, spring: 2:00 to 3:00 skipped",
     "America/New_York",
     1,
     0,
     4,
     0,
     "2026-03-08 01:00:00",
     "2026-03-08 09:00:00",
     {"2026-03-08 06:00:00", "2026-03-08 07:00:00", "2026-03-08 08:00:00"}},
    {"New York, autumn: 1:00 to 2:00 twice",
     "America/New_York",
     1,
     0,
     4,
     0,
     "2026-11-01 01:00:00",
     "2026-11-01 10:00:00",
     {"2026-11-01 05:00:00", "2026-11-01 06:00:00", "2026-11-01 07:00:00", "2026-11-01 08:00:00",
      "2026-11-01 09:00:00"}},  // 1, 1 again, 2, 3, 4 o'clock
    {"Berlin, spring: start skipped",
     "Europe/Berlin",
     2,
     30,
     5,
     0,
     "2026-03-28 20:00:00",
     "2026-03-29 05:00:00",
     {"2026-03-29 01:00:00", "2026-03-29 02:00:00", "2026-03-29 03:00:00"}},  // 3, 4, 5 o'clock
    {"Berlin, spring: stop skipped",
     "Europe/Berlin",
     0,
     30,
     2,
     30,
     "2026-03-28 20:00:00",
     "2026-03-29 05:00:00",
     {"2026-03-28 23:30:00", "2026-03-29 00:30:00"}},  // 0:30 and 1:30; the window ends at 3:00
    {"Berlin, autumn: start twice",
     "Europe/Berlin",
     2,
     30,
     5,
     0,
     "2026-10-24 20:00:00",
     "2026-10-25 05:00:00",
     {"2026-10-25 00:30:00", "2026-10-25 01:30:00", "2026-10-25 02:30:00",
      "2026-10-25 03:30:00"}},  // 2:30, 2:30 again, 3:30, 4:30
    {"New York, spring: start skipped",
     "America/New_York",
     2,
     30,
     5,
     0,
     "2026-03-08 01:00:00",
     "2026-03-08 10:00:00",
     {"2026-03-08 07:00:00", "2026-03-08 08:00:00", "2026-03-08 09:00:00"}},  // 3, 4, 5 o'clock
    {"New York, autumn: start twice",
     "America/New_York",
     1,
     30,
     3,
     0,
     "2026-11-01 01:00:00",
     "2026-11-01 09:00:00",
     {"2026-11-01 05:30:00", "2026-11-01 06:30:00", "2026-11-01 07:30:00"}},  // 1:30 twice, 2:30
    {"Berlin, past midnight across the spring change",
     "Europe/Berlin",
     23,
     0,
     3,
     30,
     "2026-03-28 20:00:00",
     "2026-03-29 03:00:00",
     {"2026-03-28 22:00:00", "2026-03-28 23:00:00", "2026-03-29 00:00:00",
      "2026-03-29 01:00:00"}},  // 23, 0, 1, 3 o'clock; 3:30 is 01:30
};

// Lets the evaluation run the night as the timer would: each firing sends and evaluates again.
std::vector<std::string> RunNight(SchedulerFixture& f, std::time_t until) {
    std::vector<std::string> sends;
    f.scheduler.Reschedule();
    while (f.timer.m_nArmed && f.clock.Now() + *f.timer.m_nArmed / 1000 <= until) {
        EXPECT_EQ(*f.timer.m_nArmed % 1000, 0);
        f.clock.Advance(*f.timer.m_nArmed / 1000);
        // What the timer handler relies on: a due send of the active schedule.
        EXPECT_TRUE(f.active != nullptr && f.active->m_bPending);
        EXPECT_EQ(f.active->m_timeNext, f.clock.Now());
        sends.push_back(UtcText(f.clock.Now()));
        f.scheduler.Reschedule();
    }
    return sends;
}

TEST(DaylightSavingTest, WindowsHoldingTheSkippedOrRepeatedHourLoseAndDoubleNoSend) {
    for (const NightCase& c : kNights) {
        SCOPED_TRACE(c.what);
        SchedulerFixture f(c.zone);
        CSchedule& s =
            f.Add("MoTuWeThFrSaSu", c.startHour, c.startMinute, c.stopHour, c.stopMinute, 1, 0, 0);
        const std::string startText = s.GetStartText();
        const std::string stopText = s.GetStopText();
        f.clock.Set(Utc(c.fromUtc));
        EXPECT_EQ(RunNight(f, Utc(c.untilUtc)),
                  std::vector<std::string>(c.sendsUtc.begin(), c.sendsUtc.end()));
        // The record keeps its times of day, so the day after is an ordinary day.
        EXPECT_EQ(s.GetStartText(), startText);
        EXPECT_EQ(s.GetStopText(), stopText);
        EXPECT_EQ(LocalTimeOfDay(s.m_timeNext), c.startHour * 3600 + c.startMinute * 60);
    }
}
}  // namespace
