#include <gtest/gtest.h>

#include <gst/gst.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/FrameFile.h"
#include "capture/GstCaptureDriver.h"
#include "tests/capture/ManualClock.h"

namespace {
using namespace std::chrono_literals;

// The preview of the test pattern paced by a clock the test moves; it records what came when and
// keeps the newest frame, as the window does.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_driver.SetFrameCallback(Recorder());
        ASSERT_TRUE(m_driver.DriverConnect(0)) << m_driver.LastError();
    }

    ICaptureDriver::FrameCallback Recorder() {
        return [this](const PreviewFrameRef& frame) {
            std::lock_guard lock(m_mutex);
            m_times.push_back(m_pClock->Now());
            m_sequences.push_back(frame->Sequence());
            m_widths.push_back(frame->Width());
            m_latest = frame;
            m_arrived.notify_all();
        };
    }

    // Grabs n frames, the clock moving a second before each.
    void GrabFrames(int n) {
        for (int i = 0; i < n; ++i) {
            m_pClock->Advance(std::chrono::seconds(1));
            ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
        }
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
    // The same, moving the clock on while it waits: for the fastest rate.
    bool AdvanceUntilCount(size_t n) {
        for (int i = 0; i < 500 && Count() < n; ++i) {
            m_pClock->Advance(std::chrono::milliseconds(1));
            std::unique_lock lock(m_mutex);
            m_arrived.wait_for(lock, 20ms, [&] { return m_times.size() >= n; });
        }
        return Count() >= n;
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
    PreviewFrameRef m_latest;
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
    GrabFrames(3);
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
    driver.SetFrameCallback([&](const PreviewFrameRef&) {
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

TEST(PreviewHandOverTest, AWindowSlowToTakeItsFramesIsHandedNoneItCannotShow) {
    // As the window does: the callback leaves the newest frame for the window's thread, which
    // takes it when it gets round to it, slower than the device sends them, and paints it until
    // the next one. A frame handed on while another still waits is converted for nothing and
    // would hold a third buffer.
    CGstCaptureDriver driver{{TestPatternDriver()}, QuickTiming()};
    std::mutex mutex;
    PreviewFrameRef waiting;
    PreviewFrameRef shown;
    int handed = 0;
    int superseded = 0;
    driver.SetFrameCallback([&](const PreviewFrameRef& frame) {
        std::lock_guard lock(mutex);
        ++handed;
        // Before the window shows its first frame, nothing tells the preview it is slow.
        superseded += waiting != nullptr && shown != nullptr;
        waiting = frame;
    });
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.SetPreviewRate(1));
    ASSERT_TRUE(driver.SetPreview(true));
    const auto end = std::chrono::steady_clock::now() + 20s;
    for (int taken = 0; taken < 12 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(80ms);
        std::lock_guard lock(mutex);
        if (waiting != nullptr) {
            shown = std::move(waiting);
            ++taken;
        }
    }
    ASSERT_TRUE(driver.SetPreview(false));
    std::lock_guard lock(mutex);
    EXPECT_GE(handed, 12);
    EXPECT_EQ(superseded, 0) << "of " << handed << " frames handed on";
}

TEST_F(PreviewTest, NothingIsConvertedForTheWindowWhileNobodyTakesFrames) {
    // Connected, the preview never on: the device streams, the grabs work, nothing is made for
    // the window.
    GrabFrames(3);
    EXPECT_EQ(m_driver.PreviewFramesConverted(), 0u);

    const struct {
        const char* how;
        std::function<void()> stop;
        std::function<void()> resume;
    } ways[] = {
        {"preview off", [&] { ASSERT_TRUE(m_driver.SetPreview(false)); },
         [&] { ASSERT_TRUE(m_driver.SetPreview(true)); }},
        {"no window to take them", [&] { m_driver.SetFrameCallback({}); },
         [&] { m_driver.SetFrameCallback(Recorder()); }},
    };
    ASSERT_TRUE(m_driver.SetPreviewRate(1));
    ASSERT_TRUE(m_driver.SetPreview(true));
    for (const auto& way : ways) {
        const size_t before = Count();
        ASSERT_TRUE(AdvanceUntilCount(before + 2)) << way.how;
        way.stop();
        // A frame already past the gate is finished by the time the device's next two came.
        GrabFrames(2);
        const uint64_t converted = m_driver.PreviewFramesConverted();
        const size_t shown = Count();
        GrabFrames(5);
        EXPECT_EQ(m_driver.PreviewFramesConverted(), converted) << way.how;
        EXPECT_EQ(Count(), shown) << way.how;
        way.resume();
        EXPECT_TRUE(AdvanceUntilCount(shown + 1)) << way.how;
    }
    ASSERT_TRUE(m_driver.SetPreview(false));
}

TEST_F(PreviewTest, PreviewFramesAreTheGrabsPictureTopDownIn32BitsAndReleasedWhenSuperseded) {
    ASSERT_TRUE(m_driver.SetPreviewRate(1));
    ASSERT_TRUE(m_driver.SetPreview(true));
    ASSERT_TRUE(WaitForCount(1));
    ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
    ASSERT_TRUE(m_driver.SetPreview(false));
    std::weak_ptr<const CPreviewFrame> first;
    {
        std::lock_guard lock(m_mutex);
        const CPreviewFrame& preview = *m_latest;
        first = m_latest;
        const CapturedFrame& grab = m_driver.GrabbedFrame();
        ASSERT_EQ(preview.Width(), grab.format.header.width);
        ASSERT_EQ(preview.Height(), grab.format.header.height);
        EXPECT_GE(preview.Stride(), 4 * preview.Width());
        // Above its noisy bottom quarter the test pattern does not move: every row there is the
        // DIB's row counted from the bottom, each pixel's blue, green and red in the same order.
        const size_t dibRow = DibRowBytes(grab.format.header.width, 24);
        int differing = 0;
        for (int y = 0; y < preview.Height() * 3 / 4; ++y) {
            const uint8_t* top = preview.Pixels() + static_cast<size_t>(y) * preview.Stride();
            const uint8_t* dib = grab.Rows() + (preview.Height() - 1 - y) * dibRow;
            for (int x = 0; x < preview.Width(); ++x) {
                differing += std::memcmp(top + 4 * x, dib + 3 * x, 3) != 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // As a DIB (the Annotation dialog's picture) it is the grab's, row for row.
        CDibBMP dib;
        ASSERT_TRUE(FrameToDib(preview, &dib));
        ASSERT_EQ(dib.m_hDib.size(), grab.block.size());
        const size_t still = dibRow * preview.Height() * 3 / 4;
        EXPECT_TRUE(
            std::equal(dib.m_hDib.end() - still, dib.m_hDib.end(), grab.block.end() - still));
        EXPECT_TRUE(std::equal(dib.m_hDib.begin(), dib.m_hDib.begin() + 40, grab.block.begin()));
        // The pixels are the buffer GStreamer produced, not a copy of it.
        GstBuffer* buffer = gst_sample_get_buffer(preview.Sample());
        GstMapInfo map;
        ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
        EXPECT_GE(preview.Pixels(), map.data);
        EXPECT_LT(preview.Pixels(), map.data + map.size);
        gst_buffer_unmap(buffer, &map);
        m_latest.reset();
    }
    // Held by nobody but the stream until a newer frame supersedes it there.
    ASSERT_TRUE(m_driver.SetPreview(true));
    ASSERT_TRUE(AdvanceUntilCount(Count() + 2));
    ASSERT_TRUE(m_driver.SetPreview(false));
    {
        std::lock_guard lock(m_mutex);
        m_latest.reset();
    }
    EXPECT_TRUE(first.expired());
}
