/*
 * Runs capture drivers on a thread of their own and checks what callers on the window's thread can
 * rely on: requests run in order, their answers come back on the asking thread, and a slow grab
 * holds up neither a status query nor a caller told to stop. The first test puts a CFakeCamera
 * behind CCaptureThread, so no GStreamer pipeline is involved. The other two put a
 * CGstCaptureDriver with live test sources there and reach it through CThreadDriver, which gives
 * each caller its own grabbed frame and error text over the one shared device.
 */
#include "capture/CaptureThread.h"

#include <gtest/gtest.h>

#include <QThread>

#include "capture/GstCaptureDriver.h"
#include "capture/ThreadDriver.h"
#include "tests/capture/FakeCamera.h"
#include "tests/capture/ManualClock.h"
#include "tests/capture/TestSources.h"
#include "tests/support/EventLoop.h"

namespace {
using namespace std::chrono_literals;

TEST(CaptureThreadTest, RequestsRunInTheirOrderOffTheWindowAndAnswerOnIt) {
    CCaptureThread device(
        std::make_unique<CFakeCamera>(std::vector<CFakeCamera::Entry>{{"A", "1"}}));
    QThread* window = QThread::currentThread();
    // The work fills this on the device's thread without a lock; the test reads it only after the
    // third answer has arrived.
    std::vector<int> worked;
    std::vector<int> answered;
    bool workOffWindow = true;
    bool answersOnWindow = true;
    for (int i = 0; i < 3; ++i) {
        device.Request(
            [&, i](ICaptureDriver& driver) {
                workOffWindow = workOffWindow && QThread::currentThread() != window;
                // Only request 0 connects, so the status and driver list checked at the end are
                // what that connection left behind.
                if (i == 0) {
                    driver.DriverConnect(0);
                }
                worked.push_back(i);
            },
            [&, i] {
                answersOnWindow = answersOnWindow && QThread::currentThread() == window;
                answered.push_back(i);
            });
    }
    // The answers run on this very thread, so it must keep handling events while it waits; a plain
    // block here would never see the third one.
    ASSERT_TRUE(SpinUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ(worked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(workOffWindow);
    EXPECT_TRUE(answersOnWindow);
    // The answer sees the status its request left.
    CaptureStatus status;
    ASSERT_TRUE(device.LastStatus(&status));
    EXPECT_EQ(status.imageWidth, 320u);
    ASSERT_EQ(device.Drivers().size(), 1u);
    EXPECT_EQ(device.Drivers()[0].description, "A");
}

TEST(CaptureThreadTest, EachCallerKeepsItsGrabAndTheStatusDoesNotWaitForAGrab) {
    // The second driver sends one frame every ten seconds: connecting gets the first, a grab
    // after it waits until the frame time-out.
    CaptureTiming timing = QuickTiming();
    timing.frameTimeout = 300ms;
    CCaptureThread device(std::make_unique<CGstCaptureDriver>(
        std::vector<DriverEntry>{
            CameraDriver(MakeElementSource("videotestsrc", {{"is-live", "true"}})),
            CameraDriver(std::make_shared<CBinSource>(
                "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))},
        timing));
    CThreadDriver mine(device);
    // Only the first caller connects below, yet this one can grab too: the connection belongs to
    // the device, the frame to the caller.
    CThreadDriver other(device);
    ASSERT_TRUE(mine.DriverConnect(0)) << mine.LastError();
    ASSERT_TRUE(mine.GrabFrame()) << mine.LastError();
    const uint64_t grabbed = mine.GrabbedFrame().sequence;
    std::thread send([&] { EXPECT_TRUE(other.GrabFrame()) << other.LastError(); });
    send.join();
    EXPECT_GT(other.GrabbedFrame().sequence, grabbed);
    EXPECT_EQ(mine.GrabbedFrame().sequence, grabbed);

    ASSERT_TRUE(mine.DriverConnect(1)) << mine.LastError();
    auto grab = device.Grab();
    CaptureStatus during;
    EXPECT_TRUE(mine.GetStatus(&during));
    EXPECT_EQ(during.imageWidth, 320u);
    // A zero wait only polls. Had the status queued behind the grab, the grab would have ended by
    // now and the future would be ready.
    EXPECT_EQ(grab.wait_for(0s), std::future_status::timeout) << "the grab did not wait";
    const GrabAnswer answer = grab.get();
    EXPECT_FALSE(answer.grabbed);
    EXPECT_EQ(answer.error, "The video device sent no frame within 300 milliseconds.");
}

TEST(CaptureThreadTest, AWaitingCallerStopsWhenAsked) {
    CaptureTiming timing = QuickTiming();
    timing.frameTimeout = 1500ms;
    CCaptureThread device(std::make_unique<CGstCaptureDriver>(
        std::vector<DriverEntry>{CameraDriver(std::make_shared<CBinSource>(
            "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))},
        timing));
    CThreadDriver send(device, 60s);
    ASSERT_TRUE(send.DriverConnect(0)) << send.LastError();
    std::atomic<bool> stop{false};
    send.SetStopCheck([&] { return stop.load(); });
    // The flag is set after connecting, which must succeed, and before the grab, so the grab meets
    // a stop that is already asked for. The error text tells this end from a frame time-out.
    stop = true;
    EXPECT_FALSE(send.GrabFrame());
    EXPECT_EQ(send.LastError(), "The capture was stopped.");
    EXPECT_TRUE(send.GrabbedFrame().Empty());
}
}  // namespace
