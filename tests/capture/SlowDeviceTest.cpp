// A camera that takes seconds for everything: the window's event loop keeps turning while the
// device works, and every answer arrives.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <thread>

#include "capture/CaptureThread.h"
#include "capture/ui/VideoFrame.h"
#include "capture/ui/VideoView.h"
#include "resources/ResourceIds.h"
#include "tests/capture/FakeCamera.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PromptRecorder.h"

namespace {
using namespace std::chrono_literals;

// Three seconds to start, three seconds for each frame.
class CSlowCamera : public CFakeCamera {
public:
    static constexpr auto kStart = 3s;
    static constexpr auto kFrame = 3s;

    CSlowCamera() : CFakeCamera({Entry{"Slow", "1.0"}}) {}
    bool DriverConnect(int index) override {
        std::this_thread::sleep_for(kStart);
        return CFakeCamera::DriverConnect(index);
    }
    bool SetVideoFormat(const VideoFormat& f) override {
        std::this_thread::sleep_for(kStart);  // a size change restarts the device
        return CFakeCamera::SetVideoFormat(f);
    }
    bool GrabFrame() override {
        std::this_thread::sleep_for(kFrame);
        m_grabbed.format = format;
        m_grabbed.block.assign(40, 0);
        m_grabbed.sequence = ++m_nSequence;
        return true;
    }
    CapturedFrame TakeGrabbedFrame() override { return std::move(m_grabbed); }

private:
    CapturedFrame m_grabbed;
    uint64_t m_nSequence = 0;
};

// The longest time the window's event loop went without turning, seen by a timer of its own,
// less the time the thread was ready to run but the machine ran others (the scheduler's run-queue
// wait): that part is a loaded machine's, not the window's doing.
class CLatenessWatch {
public:
    static constexpr int kPeriodMs = 20;
    CLatenessWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gone = m_since.restart();
            const qint64 queued = RunQueueWaitMs();
            m_nWorstMs = std::max(m_nWorstMs, gone - kPeriodMs - (queued - m_nQueuedMs));
            m_nQueuedMs = queued;
        });
        m_nQueuedMs = RunQueueWaitMs();
        m_since.start();
        m_timer.start(kPeriodMs);
    }
    qint64 WorstMs() const { return m_nWorstMs; }

private:
    // This thread's time waiting to run, from the scheduler's figures (0 where it has none).
    static qint64 RunQueueWaitMs() {
        std::ifstream stat("/proc/thread-self/schedstat");
        long long running = 0;
        long long waiting = 0;
        stat >> running >> waiting;
        return waiting / 1000000;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_nQueuedMs = 0;
    qint64 m_nWorstMs = 0;
};

TEST(SlowDeviceTest, TheWindowKeepsTurningThroughConnectSingleFrameAndASizeChange) {
    CCaptureThread device(std::make_unique<CSlowCamera>());
    CPromptRecorder prompt;
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    CVideoFrame video(
        device, prompt, [] { return 0; }, &area);
    CVideoController& controller = video.Controller();

    ASSERT_EQ(video.Create().size(), 1u);
    // From here the device works for seconds; the window's first showing (fonts loaded, first
    // paint) is not the device's doing.
    CLatenessWatch watch;
    EXPECT_EQ(video.View()->Activity().toStdString(), kConnectingText);
    ASSERT_TRUE(SpinUntil([&] { return controller.Idle(); }, 20000));
    EXPECT_TRUE(controller.m_bConnected);
    EXPECT_TRUE(video.View()->Activity().isEmpty());

    std::vector<uint64_t> frames;
    for (int i = 0; i < 2; ++i) {
        controller.GrabFrame([&](CapturedFrame frame) { frames.push_back(frame.sequence); });
    }
    ASSERT_TRUE(SpinUntil([&] { return frames.size() == 2; }, 20000));
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));

    ASSERT_TRUE(controller.OnCmdMsg(ids::ID_SIZE_640X480));
    EXPECT_EQ(video.View()->Activity().toStdString(), ChangingSizeText(640, 480));
    ASSERT_TRUE(SpinUntil([&] { return controller.Idle(); }, 20000));
    EXPECT_EQ(controller.m_status.imageWidth, 640u);
    EXPECT_EQ(video.View()->size(), QSize(640, 480));

    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_LE(watch.WorstMs(), 100) << "the window waited for the device";
}
}  // namespace
