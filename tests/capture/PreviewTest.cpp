#include <gtest/gtest.h>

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
    ASSERT_GE(m_times.size(), 10u);
    const double seconds = std::chrono::duration<double>(m_times.back() - m_times.front()).count();
    const double fps = static_cast<double>(m_times.size() - 1) / seconds;
    EXPECT_NEAR(fps, 10.0, 2.0) << m_times.size() << " frames in " << seconds << " s";
    for (size_t i = 1; i < m_sequences.size(); ++i) {
        EXPECT_GT(m_sequences[i], m_sequences[i - 1]) << "a frame was handed on twice";
    }
    EXPECT_EQ(m_widths.front(), 320);
}

TEST_F(PreviewTest, PreviewOffStopsTheFramesButNotTheDevice) {
    ASSERT_TRUE(m_driver.SetPreviewRate(33));
    ASSERT_TRUE(m_driver.SetPreview(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_GT(Count(), 0u);
    ASSERT_TRUE(m_driver.SetPreview(false));
    CaptureStatus s;
    ASSERT_TRUE(m_driver.GetStatus(&s));
    EXPECT_FALSE(s.previewing);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a frame being handed on
    const size_t stopped = Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Count(), stopped);
    ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();

    // After a format change the preview resumes with frames of the new size.
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(160, 120, 24)));
    ASSERT_TRUE(m_driver.SetPreview(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(m_driver.SetPreview(false));
    std::lock_guard lock(m_mutex);
    ASSERT_GT(m_widths.size(), stopped);
    EXPECT_EQ(m_widths.back(), 160);
}
