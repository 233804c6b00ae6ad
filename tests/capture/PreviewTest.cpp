#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/GstCaptureDriver.h"

namespace {
using Clock = std::chrono::steady_clock;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_driver.SetFrameCallback([this](const CapturedFrame& frame) {
            std::lock_guard lock(m_mutex);
            m_times.push_back(Clock::now());
            m_sequences.push_back(frame.sequence);
            m_widths.push_back(frame.format.header.width);
        });
        ASSERT_TRUE(m_driver.DriverConnect(0)) << m_driver.LastError();
    }

    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_times.size();
    }

    // Waits, for as long as a loaded machine may need, until a frame of that width has come.
    bool WaitForWidth(int32_t width) {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            {
                std::lock_guard lock(m_mutex);
                if (!m_widths.empty() && m_widths.back() == width) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    CGstCaptureDriver m_driver{{TestPatternDriver()}};
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
    std::vector<uint64_t> m_sequences;
    std::vector<int32_t> m_widths;
};
}  // namespace

TEST_F(PreviewTest, FramesComeAtThePreviewRate) {
    ASSERT_TRUE(m_driver.SetPreviewRate(100));
    ASSERT_TRUE(m_driver.SetPreview(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(m_driver.SetPreview(false));
    std::lock_guard lock(m_mutex);
    ASSERT_GE(m_times.size(), 5u);
    const double seconds = std::chrono::duration<double>(m_times.back() - m_times.front()).count();
    const double fps = static_cast<double>(m_times.size() - 1) / seconds;
    // Never faster than the rate; slower only as much as a loaded machine makes it.
    EXPECT_LE(fps, 11.0) << m_times.size() << " frames in " << seconds << " s";
    EXPECT_GE(fps, 5.0) << m_times.size() << " frames in " << seconds << " s";
    for (size_t i = 1; i < m_sequences.size(); ++i) {
        EXPECT_GT(m_sequences[i], m_sequences[i - 1]) << "a frame was handed on twice";
    }
    EXPECT_EQ(m_widths.front(), 320);
}

TEST_F(PreviewTest, PreviewOffStopsTheFramesButNotTheDevice) {
    ASSERT_TRUE(m_driver.SetPreviewRate(33));
    ASSERT_TRUE(m_driver.SetPreview(true));
    ASSERT_TRUE(WaitForWidth(320));
    ASSERT_TRUE(m_driver.SetPreview(false));
    // No frame is on its way once the preview is off: the count is final at once.
    const size_t stopped = Count();
    CaptureStatus s;
    ASSERT_TRUE(m_driver.GetStatus(&s));
    EXPECT_FALSE(s.previewing);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(), stopped);
    ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();

    // After a format change the preview resumes with frames of the new size.
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(160, 120, 24)));
    ASSERT_TRUE(m_driver.SetPreview(true));
    EXPECT_TRUE(WaitForWidth(160));
    ASSERT_TRUE(m_driver.SetPreview(false));
}

TEST(PreviewOffTest, TurningThePreviewOffWaitsForTheFrameBeingHandedOn) {
    CGstCaptureDriver driver{{TestPatternDriver()}};
    std::atomic<bool> inside{false};
    std::atomic<int> finished{0};
    driver.SetFrameCallback([&](const CapturedFrame&) {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        inside = false;
        ++finished;
    });
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.SetPreview(true));
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!inside && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(inside);
    ASSERT_TRUE(driver.SetPreview(false));
    EXPECT_FALSE(inside) << "a frame was still being handed on";
    const int after = finished;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(finished, after);
}
