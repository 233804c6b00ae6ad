#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "framework/WindowTimers.h"

namespace {

constexpr int kDeadlineMs = 10000;

// Records every firing and leaves the event loop once the test has seen enough of them.
class WindowTimersTest : public ::testing::Test {
protected:
    int Count(int id) const { return static_cast<int>(std::count(fired.begin(), fired.end(), id)); }

    // Runs the event loop until `until` holds after a firing, or the deadline passes.
    void RunUntil(std::function<bool()> until, int deadlineMs = kDeadlineMs) {
        m_until = std::move(until);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        deadline.start(deadlineMs);
        m_loop.exec();
        m_until = nullptr;
    }
    // Runs the event loop for a while: long enough for a 10 ms timer to fire several times.
    void RunAWhile() {
        RunUntil([] { return false; }, 60);
    }

    std::vector<int> fired;
    std::function<void(int)> onFire;  // extra work a test does in the callback
    bool offUiThread = false;
    CWindowTimers timers{[this](int id) {
        offUiThread = offUiThread || QThread::currentThread() != qApp->thread();
        fired.push_back(id);
        if (onFire) {
            onFire(id);
        }
        if (m_until && m_until()) {
            m_loop.quit();
        }
    }};

private:
    QEventLoop m_loop;
    std::function<bool()> m_until;
};

TEST_F(WindowTimersTest, RepeatsUntilKilledOnTheUiThread) {
    ASSERT_TRUE(timers.SetTimer(1, 10));
    EXPECT_TRUE(timers.IsPending(1));
    RunUntil([&] { return Count(1) >= 3; });
    EXPECT_GE(Count(1), 3);
    EXPECT_FALSE(offUiThread);

    EXPECT_TRUE(timers.KillTimer(1));
    EXPECT_FALSE(timers.IsPending(1));
    const size_t before = fired.size();
    RunAWhile();
    EXPECT_EQ(fired.size(), before);
}

TEST_F(WindowTimersTest, EachIdFiresWithItsOwnId) {
    ASSERT_TRUE(timers.SetTimer(1, 10));
    ASSERT_TRUE(timers.SetTimer(150, 15));
    RunUntil([&] { return Count(1) >= 2 && Count(150) >= 2; });
    EXPECT_GE(Count(1), 2);
    EXPECT_GE(Count(150), 2);

    ASSERT_TRUE(timers.KillTimer(1));
    fired.clear();
    RunUntil([&] { return Count(150) >= 2; });
    EXPECT_EQ(Count(1), 0);
    EXPECT_TRUE(timers.IsPending(150));
}

TEST_F(WindowTimersTest, SetOnAPendingIdRestartsItWithTheNewPeriod) {
    ASSERT_TRUE(timers.SetTimer(201, 3600 * 1000));
    ASSERT_TRUE(timers.SetTimer(201, 10));
    RunUntil([&] { return Count(201) >= 2; });
    EXPECT_GE(Count(201), 2);

    // One kill stops it: the first period left no second timer behind.
    EXPECT_TRUE(timers.KillTimer(201));
    EXPECT_FALSE(timers.KillTimer(201));
    fired.clear();
    RunAWhile();
    EXPECT_TRUE(fired.empty());
}

TEST_F(WindowTimersTest, KillOfATimerThatIsNotPendingFails) {
    EXPECT_FALSE(timers.KillTimer(7));
    EXPECT_EQ(timers.LastTimerError(), 0);

    ASSERT_TRUE(timers.SetTimer(7, 10));
    ASSERT_TRUE(timers.KillTimer(7));
    EXPECT_FALSE(timers.KillTimer(7));
    EXPECT_EQ(timers.LastTimerError(), 0);
}

TEST_F(WindowTimersTest, RefusedTimerLeavesNothingPending) {
    EXPECT_FALSE(timers.SetTimer(3, -5));
    EXPECT_FALSE(timers.IsPending(3));

    // Also when the id was pending before: the old period must not go on firing.
    ASSERT_TRUE(timers.SetTimer(4, 10));
    EXPECT_FALSE(timers.SetTimer(4, -1));
    EXPECT_FALSE(timers.IsPending(4));
    EXPECT_FALSE(timers.KillTimer(4));
    RunAWhile();
    EXPECT_TRUE(fired.empty());
}

TEST_F(WindowTimersTest, CallbackMayKillOrRearmItsOwnTimer) {
    // The schedule timer is armed for one firing: its handler kills it and arms the next.
    int rearmed = 0;
    onFire = [&](int id) {
        EXPECT_TRUE(timers.KillTimer(id));
        if (id == 201 && rearmed++ == 0) {
            EXPECT_TRUE(timers.SetTimer(201, 10));
        }
    };
    ASSERT_TRUE(timers.SetTimer(201, 10));
    RunUntil([&] { return Count(201) >= 2; });
    RunAWhile();
    EXPECT_EQ(Count(201), 2);
    EXPECT_FALSE(timers.IsPending(201));
}

}  // namespace
