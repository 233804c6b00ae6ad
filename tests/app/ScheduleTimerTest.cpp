/*
 * Checks a one-shot timer that starts the next scheduled send: arming replaces what was pending,
 * firing calls the due handler once, and a period that cannot be started is reported. The fixture
 * joins the window timers to the schedule timer and records log lines and errors.
 */
#include "app/ScheduleTimer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/WindowTimers.h"
#include "resources/ResourceIds.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogRecorder.h"

namespace {
using Lines = std::vector<std::string>;

struct ScheduleTimerTest : ::testing::Test {
    CLogRecorder log;
    std::vector<std::pair<std::string, std::string>> errors;
    std::unique_ptr<CScheduleTimer> timer;
    // The callback looks up the timer only when it fires. That allows the two to refer to each
    // other, with the schedule timer made in the constructor body, once this member exists.
    CWindowTimers timers{[this](int) { timer->OnScheduleTimer(); }};

    ScheduleTimerTest() {
        timer = std::make_unique<CScheduleTimer>(
            timers, log,
            [this](const std::string& t, const std::string& d) { errors.emplace_back(t, d); });
    }
};
}  // namespace

TEST_F(ScheduleTimerTest, ArmingLogsTheStopAndTheNewPeriod) {
    timer->SetScheduleTimer(60000);
    timer->SetScheduleTimer(30000);
    // Only the first arming logs a failed kill, as nothing was pending then.
    EXPECT_EQ(log.Lines(),
              (Lines{"Stopping Timer", "Did not Kill Timer 0", "Setting Timer to: 60000",
                     "Stopping Timer", "Setting Timer to: 30000"}));
    EXPECT_TRUE(timers.IsPending(ids::IDT_SCHEDULE));
    EXPECT_EQ(timer->PendingPeriod(), 30000);
    timer->StopScheduleTimer();
    EXPECT_EQ(timer->PendingPeriod(), std::nullopt);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScheduleTimerTest, EachArmingFiresOnce) {
    int sends = 0;
    timer->SetDueHandler([&] { ++sends; });
    timer->SetScheduleTimer(20);
    ASSERT_TRUE(SpinUntil([&] { return sends > 0; }));
    // Long enough for several more periods: a timer left running would fire again.
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(sends, 1);
    EXPECT_FALSE(timers.IsPending(ids::IDT_SCHEDULE));
    EXPECT_EQ(timer->PendingPeriod(), std::nullopt);
    const Lines lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Timer fired -Starting to send image"), 1);
}

TEST_F(ScheduleTimerTest, ATimerThatCannotStartIsReportedTwice) {
    timer->SetScheduleTimer(60000);
    // The pending 60000 is stopped before -5 is refused, so no timer is left. The message goes
    // once to the error handler and once to the log.
    timer->SetScheduleTimer(-5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "System timer resources exhausted");
    EXPECT_EQ(errors[0].second, "");
    EXPECT_EQ(log.Lines().back(), "System timer resources exhausted");
    EXPECT_FALSE(timers.IsPending(ids::IDT_SCHEDULE));
    EXPECT_EQ(timer->PendingPeriod(), std::nullopt);
}
