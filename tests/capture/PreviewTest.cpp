#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "capture/GstCaptureDriver.h"
#include "tests/capture/ManualClock.h"

namespace {
using namespace std::chrono_literals;

// The preview of the test pattern paced by a clock the test moves; it records what came when.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_driver.SetFrameCallback([this](const CapturedFrame& frame) {
            std::lock_guard lock(m_mutex);
            m_times.push_back(m_pClock->Now());
            m_sequences.push_back(frame.sequence);
            m_widths.push_back(frame.format.header.width);
            m_arrived.notify_all();
        });
        ASSERT_TRUE(m_driver.DriverConnect(0)) << m_driver.LastError();
    }

    // Waits for the count of frames handed on to reach n; the deadline is only there so that a
    // fault fails the test instead of hanging it.
    bool WaitForCount(size_t n) {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, 10s, [&] { return m_times.size() >= n; });
    }
    bool WaitForWidth(int32_t width) {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, 10s,
                                  [&] { return !m_widths.empty() && m_widths.back() == width; });
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_times.size();
    }

    std::shared_ptr<CManualClock> m_pClock = std::make_shared<CManualClock>();
    CGstCaptureDriver m_driver{{TestPatternDriver()}, QuickTiming(m_pClock)};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<ICaptureClock::Clock::time_point> m_times;
    std::vector<uint64_t> m_sequences;
    std::vector<int32_t> m_widths;
};
}  // namespace

TEST_F(PreviewTest, FramesComeAtThePreviewRateAndNeverTwice) {
    ASSERT_TRUE(m_driver.SetPreviewRate(100));
    ASSERT_TRUE(m_driver.SetPreview(true));
    ASSERT_TRUE(WaitForCount(1));
    // Half a period brings nothing; each full one brings one frame.
    for (size_t n = 2; n <= 6; ++n) {
        m_pClock->Advance(50ms);
        m_pClock->Advance(50ms);
        ASSERT_TRUE(WaitForCount(n)) << "no frame after " << n - 1 << " periods";
    }
    ASSERT_TRUE(m_driver.SetPreview(false));
    std::lock_guard lock(m_mutex);
    ASSERT_EQ(m_times.size(), 6u) << "frames came without the clock moving on";
    for (size_t i = 1; i < m_times.size(); ++i) {
        EXPECT_EQ(m_times[i] - m_times[i - 1], ICaptureClock::Clock::duration(100ms)) << i;
        EXPECT_GT(m_sequences[i], m_sequences[i - 1]) << "a frame was handed on twice";
    }
    EXPECT_EQ(m_widths.front(), 320);
}

TEST_F(PreviewTest, PreviewOffStopsTheFramesButNotTheDevice) {
    ASSERT_TRUE(m_driver.SetPreviewRate(33));
    ASSERT_TRUE(m_driver.SetPreview(true));
    ASSERT_TRUE(WaitForWidth(320));
    ASSERT_TRUE(m_driver.SetPreview(false));
    // No frame is on its way once the preview is off: the count is final at once, however
    // much time and how many frames of the device pass.
    const size_t stopped = Count();
    CaptureStatus s;
    ASSERT_TRUE(m_driver.GetStatus(&s));
    EXPECT_FALSE(s.previewing);
    for (int i = 0; i < 3; ++i) {
        m_pClock->Advance(1s);
        ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
    }
    EXPECT_EQ(Count(), stopped);

    // After a format change the preview resumes with frames of the new size.
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(160, 120, 24)));
    ASSERT_TRUE(m_driver.SetPreview(true));
    EXPECT_TRUE(WaitForWidth(160));
    ASSERT_TRUE(m_driver.SetPreview(false));
}

TEST(PreviewOffTest, TurningThePreviewOffWaitsForTheFrameBeingHandedOn) {
    auto clock = std::make_shared<CManualClock>();
    CGstCaptureDriver driver{{TestPatternDriver()}, QuickTiming(clock)};
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    driver.SetFrameCallback([&](const CapturedFrame&) {
        if (++calls == 1) {
            inside = true;
            entered.set_value();
            released.wait();  // a window slow to take the frame
            inside = false;
        }
    });
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.SetPreview(true));
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    auto off = std::async(std::launch::async, [&] { return driver.SetPreview(false); });
    EXPECT_EQ(off.wait_for(50ms), std::future_status::timeout) << "returned mid-frame";
    release.set_value();
    ASSERT_TRUE(off.get());
    EXPECT_FALSE(inside) << "a frame was still being handed on";
    const int after = calls;
    for (int i = 0; i < 3; ++i) {
        clock->Advance(1s);
        ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    }
    EXPECT_EQ(calls, after);
}
