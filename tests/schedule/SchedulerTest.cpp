/*
 * Checks which schedule the evaluator picks, when it sends next, and what it does to the timer and
 * the bar. Each test sets the clock, calls Reschedule and reads the results from the fixture's
 * recorders. The table covers windows on one day, past midnight and across the weekend; the tests
 * after it cover the one-second pause within an evaluation, schedules that cannot send, ties
 * between schedules and repeated evaluations.
 */
#include "schedule/Scheduler.h"

#include <gtest/gtest.h>

#include "tests/schedule/SchedulerFixture.h"

namespace {
// The week of Monday 1 June 2026 in New York.
struct NextSendCase {
    const char* what;
    const char* days;
    // A stop earlier than the start, or equal to it, falls on the following day; the day names
    // refer to the day the window starts.
    int startHour, startMinute, stopHour, stopMinute;
    int hours, minutes, seconds;
    // Both times are local text, read with LocalTime while the fixture's zone is in force.
    const char* evaluatedAt;
    const char* nextSend;
    const char* barText;
};

// Sends are counted from the window's start in whole intervals, and the start itself is a send.
// Every 2 hours from 9:00 gives 11, 13, 15 and 17:00, and a send on the stop still counts; every 3
// hours gives 12 and 15:00, then 18:00 is too late, so the next enabled day follows. Past midnight
// the count still runs from the evening before: 22:00 plus eight times 25 minutes is 1:20, where
// counting from midnight would give 1:15. Equal start and stop last 24 hours, so the sixth 4-hour
// step from Tuesday 9:00 is Wednesday 9:00.
const NextSendCase kNextSends[] = {
    {"open window", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-02 10:20:00",
     "2026-06-02 11:00:00", "Tue, 11:00:00 AM"},
    {"before the window", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-02 07:00:00",
     "2026-06-02 09:00:00", "Tue, 9:00:00 AM"},
    {"window over", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-02 17:30:00",
     "2026-06-03 09:00:00", "Wed, 9:00:00 AM"},
    {"Friday evening", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-05 17:30:00",
     "2026-06-08 09:00:00", "Mon, 9:00:00 AM"},
    {"Saturday in the window's hours", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-06 10:00:00",
     "2026-06-08 09:00:00", "Mon, 9:00:00 AM"},
    {"Sunday's last seconds", "MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0, "2026-06-07 23:59:59",
     "2026-06-08 09:00:00", "Mon, 9:00:00 AM"},
    {"not enabled today, in the hours", "We", 9, 0, 17, 0, 1, 0, 0, "2026-06-02 10:00:00",
     "2026-06-03 09:00:00", "Wed, 9:00:00 AM"},
    {"only Tuesday, after the window", "Tu", 9, 0, 17, 0, 1, 0, 0, "2026-06-02 18:00:00",
     "2026-06-09 09:00:00", "Tue, 9:00:00 AM"},
    {"interval longer than the window", "MoTuWeThFr", 9, 0, 9, 30, 1, 0, 0, "2026-06-02 08:00:00",
     "2026-06-02 09:00:00", "Tue, 9:00:00 AM"},
    {"interval longer than the window, sent", "MoTuWeThFr", 9, 0, 9, 30, 1, 0, 0,
     "2026-06-02 09:10:00", "2026-06-03 09:00:00", "Wed, 9:00:00 AM"},
    {"last send on the stop time", "MoTuWeThFr", 9, 0, 17, 0, 2, 0, 0, "2026-06-02 16:00:00",
     "2026-06-02 17:00:00", "Tue, 5:00:00 PM"},
    {"no send left before the stop", "MoTuWeThFr", 9, 0, 17, 0, 3, 0, 0, "2026-06-02 15:30:00",
     "2026-06-03 09:00:00", "Wed, 9:00:00 AM"},
    {"odd interval", "MoTuWeThFr", 9, 0, 17, 0, 0, 7, 30, "2026-06-02 09:20:00",
     "2026-06-02 09:22:30", "Tue, 9:22:30 AM"},
    // Friday from 10 PM to 2 AM.
    {"past midnight: yesterday's window open", "Fr", 22, 0, 2, 0, 1, 0, 0, "2026-06-06 01:00:00",
     "2026-06-06 02:00:00", "Sat, 2:00:00 AM"},
    {"past midnight: every 25 minutes", "Fr", 22, 0, 2, 0, 0, 25, 0, "2026-06-06 01:00:00",
     "2026-06-06 01:20:00", "Sat, 1:20:00 AM"},
    {"past midnight: before the start", "Fr", 22, 0, 2, 0, 1, 0, 0, "2026-06-05 21:00:00",
     "2026-06-05 22:00:00", "Fri, 10:00:00 PM"},
    {"past midnight: open before midnight", "Fr", 22, 0, 2, 0, 1, 0, 0, "2026-06-05 23:10:00",
     "2026-06-06 00:00:00", "Sat, 12:00:00 AM"},
    {"past midnight: over", "Fr", 22, 0, 2, 0, 1, 0, 0, "2026-06-06 03:00:00",
     "2026-06-12 22:00:00", "Fri, 10:00:00 PM"},
    {"past midnight: today and yesterday, after midnight", "FrSa", 22, 0, 2, 0, 0, 30, 0,
     "2026-06-06 00:40:00", "2026-06-06 01:00:00", "Sat, 1:00:00 AM"},
    {"past midnight: today and yesterday, after the stop", "FrSa", 22, 0, 2, 0, 1, 0, 0,
     "2026-06-06 03:00:00", "2026-06-06 22:00:00", "Sat, 10:00:00 PM"},
    {"past midnight: today but not yesterday", "Sa", 22, 0, 2, 0, 1, 0, 0, "2026-06-06 01:00:00",
     "2026-06-06 22:00:00", "Sat, 10:00:00 PM"},
    {"past midnight: Sunday's window into Monday", "Su", 23, 0, 1, 0, 0, 20, 0,
     "2026-06-08 00:30:00", "2026-06-08 00:40:00", "Mon, 12:40:00 AM"},
    {"start equals stop: a whole day", "Tu", 9, 0, 9, 0, 4, 0, 0, "2026-06-03 08:00:00",
     "2026-06-03 09:00:00", "Wed, 9:00:00 AM"},
};

TEST(SchedulerTest, NextSendTimes) {
    for (const NextSendCase& c : kNextSends) {
        SCOPED_TRACE(c.what);
        // A new fixture for each row, so no pending flag, moved window or recorded text carries
        // over to the next one.
        SchedulerFixture f("America/New_York");
        CSchedule& s = f.Add(c.days, c.startHour, c.startMinute, c.stopHour, c.stopMinute, c.hours,
                             c.minutes, c.seconds);
        f.clock.Set(LocalTime(c.evaluatedAt));
        f.scheduler.Reschedule();

        // A failed ASSERT leaves the whole test, so the rows after it are not run; the EXPECT
        // checks let the loop go on.
        ASSERT_EQ(f.active, &s);
        EXPECT_TRUE(s.m_bPending);
        EXPECT_EQ(s.m_timeNext, LocalTime(c.nextSend));
        // The timer, armed at once, fires at the send time.
        ASSERT_TRUE(f.timer.m_nArmed);
        // The delay is in milliseconds and has to fit an int. The longest in the table, from
        // Saturday 3:00 to Friday 22:00, is 163 hours or 586,800,000 ms, well below the limit of
        // about 2,147 million.
        EXPECT_EQ(*f.timer.m_nArmed, (LocalTime(c.nextSend) - LocalTime(c.evaluatedAt)) * 1000);
        EXPECT_EQ(f.view.m_texts, std::vector<std::string>{c.barText});
        // The window stays placed where the send falls.
        EXPECT_LE(s.m_timeStart, s.m_timeNext);
        // Equality is allowed, as a send may fall exactly on the stop.
        EXPECT_LE(s.m_timeNext, s.m_timeStop);
    }
}

TEST(SchedulerTest, TheTimerFiresAtTheSendTimeThoughTheEvaluationPausedASecond) {
    SchedulerFixture f("America/New_York");
    f.Add("MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0);
    f.clock.Set(LocalTime("2026-06-02 10:20:00"));
    f.scheduler.Reschedule();
    // 40 minutes, counted from the 10:20:00 on the clock and not from the second after the pause,
    // which would give 2,399,000. The braces make a vector of one element; parentheses would make
    // that many zeros.
    EXPECT_EQ(f.timer.m_settings, std::vector<int>{2'400'000});
}

TEST(SchedulerTest, TheSchedulesArePlacedAsAfterTheirPauses) {
    SchedulerFixture f("America/New_York");
    // The schedule is placed one second after the evaluation began: at the window's stop.
    CSchedule& s = f.Add("MoTuWeThFr", 9, 0, 17, 0, 0, 0, 30);
    // 17:00:00 is the 960th half-minute after 9:00 and a valid send for an evaluation placed at
    // 16:59:59. Placed a second later, at the stop itself, the schedule has nothing left that day
    // and moves to Wednesday.
    f.clock.Set(LocalTime("2026-06-02 16:59:59"));
    f.scheduler.Reschedule();
    ASSERT_EQ(f.active, &s);
    EXPECT_EQ(s.m_timeNext, LocalTime("2026-06-03 09:00:00"));
}

TEST(SchedulerTest, ASendDueInTheEvaluatedSecondWaitsForTheNextOne) {
    SchedulerFixture f("America/New_York");
    CSchedule& s = f.Add("MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0);
    // After the first pause the clock reads the start second.
    f.clock.Set(LocalTime("2026-06-02 08:59:59"));
    f.scheduler.Reschedule();
    ASSERT_EQ(f.active, &s);
    // The 9:00:00 send is due in the very second being evaluated, so the expected result is the
    // one an hour after it. The delay of 3601 seconds runs from the 8:59:59 on the clock to
    // 10:00:00, and the bar is filled once, with the final time only.
    EXPECT_EQ(s.m_timeNext, LocalTime("2026-06-02 10:00:00"));
    // Evaluate, pause, evaluate again: no arming with a delay of 0, and the timer fires at 10:00.
    EXPECT_EQ(f.timer.m_settings, std::vector<int>{3601 * 1000});
    EXPECT_EQ(f.view.m_texts, std::vector<std::string>{"Tue, 10:00:00 AM"});
}

TEST(SchedulerTest, SchedulesThatCanNeverSendLeaveTheTimerStopped) {
    struct Case {
        const char* what;
        // Breaks a single condition of a schedule that would otherwise send at 11:00. The lambdas
        // capture nothing, which is what lets them convert to this plain function pointer.
        void (*spoil)(CSchedule&);
    };
    const Case cases[] = {
        {"not marked", [](CSchedule& s) { s.m_bActive = false; }},
        {"no transfer", [](CSchedule& s) { s.m_pTransfer = nullptr; }},
        {"interval 0", [](CSchedule& s) { s.m_nHours = 0; }},
        {"negative interval", [](CSchedule& s) { s.m_nHours = -1; }},
        {"no day", [](CSchedule& s) { s.m_bMonday = s.m_bTuesday = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SchedulerFixture f("Europe/Berlin");
        CSchedule& s = f.Add("MoTu", 9, 0, 17, 0, 1, 0, 0);
        s.m_bPending = true;  // left over from an earlier evaluation
        c.spoil(s);
        f.clock.Set(LocalTime("2026-06-02 10:20:00"));
        // Put in directly and not through SetScheduleTimer, so m_settings stays empty. The checks
        // below can then tell that the old timer was stopped and that no new one was armed.
        f.timer.m_nArmed = 5000;
        f.scheduler.Reschedule();
        EXPECT_EQ(f.active, nullptr);
        EXPECT_FALSE(s.m_bPending);
        EXPECT_FALSE(f.timer.m_nArmed);
        EXPECT_TRUE(f.timer.m_settings.empty());
        EXPECT_EQ(f.view.m_texts, std::vector<std::string>{"No Active Schedules"});
    }
}

TEST(SchedulerTest, NoScheduleAtAllShowsNoActiveSchedules) {
    SchedulerFixture f("Europe/Berlin");
    f.scheduler.Reschedule();
    EXPECT_EQ(f.active, nullptr);
    EXPECT_TRUE(f.timer.m_settings.empty());
    EXPECT_EQ(f.view.m_texts, std::vector<std::string>{"No Active Schedules"});
}

TEST(SchedulerTest, AnIntervalShorterThanThePausesEndsWithTheShortestDelay) {
    SchedulerFixture f("Europe/Berlin");
    // With a send in every second, evaluating again after a pause can keep meeting another one
    // that is already due. The single arming of 1000 ms shows that the repeats come to an end and
    // still leave a timer running.
    CSchedule& s = f.Add("MoTuWeThFrSaSu", 0, 0, 23, 59, 0, 0, 1);
    f.clock.Set(LocalTime("2026-06-02 10:20:00"));
    f.scheduler.Reschedule();
    EXPECT_EQ(f.active, &s);
    EXPECT_TRUE(s.m_bPending);
    EXPECT_EQ(f.timer.m_settings, std::vector<int>{1000});
}

TEST(SchedulerTest, TheEarliestSendPicksTheActiveScheduleAndTiesGoToTheFirst) {
    SchedulerFixture f("Europe/Berlin");
    // Added first but due last, at 11:00, so the pick has to go by time. The two half-hourly
    // schedules both come to 10:30 although their windows start at 9:00 and 8:00, which leaves the
    // order of adding to decide.
    CSchedule& hourly = f.Add("MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0);
    CSchedule& halfHourly = f.Add("MoTuWeThFr", 9, 0, 17, 0, 0, 30, 0);
    CSchedule& alsoHalfHourly = f.Add("MoTuWeThFr", 8, 0, 17, 0, 0, 30, 0);
    f.clock.Set(LocalTime("2026-06-02 10:20:00"));
    f.scheduler.Reschedule();
    EXPECT_EQ(f.active, &halfHourly);
    EXPECT_EQ(halfHourly.m_timeNext, LocalTime("2026-06-02 10:30:00"));
    EXPECT_EQ(alsoHalfHourly.m_timeNext, LocalTime("2026-06-02 10:30:00"));
    // Schedules that are not picked get their next time worked out too; only their pending flag is
    // cleared.
    EXPECT_EQ(hourly.m_timeNext, LocalTime("2026-06-02 11:00:00"));
    // Only the picked schedule stays pending.
    EXPECT_TRUE(halfHourly.m_bPending);
    EXPECT_FALSE(alsoHalfHourly.m_bPending);
    EXPECT_FALSE(hourly.m_bPending);
    EXPECT_EQ(f.timer.m_settings, std::vector<int>{600 * 1000});
}

TEST(SchedulerTest, EveryEvaluationStopsThePendingTimerFirst) {
    SchedulerFixture f("Europe/Berlin");
    CSchedule& s = f.Add("MoTuWeThFr", 9, 0, 17, 0, 1, 0, 0);
    f.clock.Set(LocalTime("2026-06-02 10:20:00"));
    f.scheduler.Reschedule();
    ASSERT_TRUE(f.timer.m_nArmed);
    // With its only schedule switched off, the second evaluation has nothing to arm. The timer
    // from the first one would stay pending unless it were stopped regardless of the outcome.
    s.m_bActive = false;
    f.scheduler.Reschedule();
    EXPECT_FALSE(f.timer.m_nArmed);
    EXPECT_EQ(f.active, nullptr);
    EXPECT_EQ(f.view.m_texts,
              (std::vector<std::string>{"Tue, 11:00:00 AM", "No Active Schedules"}));
}
}  // namespace
