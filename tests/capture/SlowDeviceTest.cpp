// A camera that takes seconds for everything: the window's event loop keeps turning while the
// device works, and every answer arrives.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMdiArea>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <thread>

#include "capture/CaptureThread.h"
#include "capture/ui/VideoFrame.h"
#include "capture/ui/VideoView.h"
#include "resources/ResourceIds.h"
#include "tests/capture/FakeCamera.h"
#include "tests/capture/WindowPoster.h"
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

// Every time an event loop went without turning for longer than a limit, seen by a timer of its
// own on that loop's thread, as [start, end] in the machine's monotonic milliseconds.
class CStallWatch : public QObject {
public:
    static constexpr int kPeriodMs = 20;
    struct Stall {
        qint64 start;
        qint64 end;
    };
    explicit CStallWatch(qint64 limitMs) : m_nLimitMs(limitMs) {}
    void Start() {
        m_pTimer = new QTimer(this);
        m_pTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { Tick(); });
        m_nLast = Now();
        m_pTimer->start(kPeriodMs);
    }
    std::vector<Stall> Stalls() const {
        std::lock_guard lock(m_mutex);
        return m_stalls;
    }

private:
    static qint64 Now() {
        QElapsedTimer t;
        t.start();
        return t.msecsSinceReference();
    }
    void Tick() {
        const qint64 now = Now();
        if (now - m_nLast - kPeriodMs > m_nLimitMs) {
            std::lock_guard lock(m_mutex);
            m_stalls.push_back({m_nLast, now});
        }
        m_nLast = now;
    }

    const qint64 m_nLimitMs;
    QTimer* m_pTimer = nullptr;
    qint64 m_nLast = 0;
    mutable std::mutex m_mutex;
    std::vector<Stall> m_stalls;
};

// The window's stalls that a loop on another thread did not see as well: those are the window's
// own doing, not a loaded machine's that held every thread up.
std::vector<CStallWatch::Stall> OwnStalls(const std::vector<CStallWatch::Stall>& window,
                                          const std::vector<CStallWatch::Stall>& reference) {
    std::vector<CStallWatch::Stall> own;
    for (const auto& w : window) {
        const bool shared = std::any_of(reference.begin(), reference.end(), [&](const auto& r) {
            const qint64 overlap = std::min(w.end, r.end) - std::max(w.start, r.start);
            return overlap >= (w.end - w.start) - 100;
        });
        if (!shared) {
            own.push_back(w);
        }
    }
    return own;
}

TEST(SlowDeviceTest, TheWindowKeepsTurningThroughConnectSingleFrameAndASizeChange) {
    CCaptureThread device(std::make_unique<CSlowCamera>(), PostToTestWindow);
    CPromptRecorder prompt;
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    CVideoFrame video(
        device, prompt, [] { return 0; }, &area);
    CVideoController& controller = video.Controller();

    ASSERT_EQ(video.Create().size(), 1u);
    // From here the device works for seconds; the window's first showing (fonts loaded, first
    // paint) is not the device's doing. A loop on a thread of its own tells the machine's
    // hold-ups from the window's.
    CStallWatch window(100);
    window.Start();
    QThread referenceThread;
    CStallWatch reference(0);
    reference.moveToThread(&referenceThread);
    referenceThread.start();
    QMetaObject::invokeMethod(
        &reference, [&] { reference.Start(); }, Qt::BlockingQueuedConnection);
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
    QMetaObject::invokeMethod(
        &reference, [&] { delete reference.findChild<QTimer*>(); }, Qt::BlockingQueuedConnection);
    referenceThread.quit();
    referenceThread.wait();
    const auto own = OwnStalls(window.Stalls(), reference.Stalls());
    EXPECT_TRUE(own.empty()) << "the window waited " << own.front().end - own.front().start
                             << " ms for the device";
}
}  // namespace
