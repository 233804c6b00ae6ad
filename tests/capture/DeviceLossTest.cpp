#include <gtest/gtest.h>

#include <future>

#include "capture/GstCaptureDriver.h"
#include "tests/capture/ManualClock.h"
#include "tests/capture/TestSources.h"

namespace {
using namespace std::chrono_literals;

// A live source that sends one frame every ten seconds: connecting gets the first, a wait for
// the next one ends at the frame time-out.
std::shared_ptr<CBinSource> SilentSource() {
    return std::make_shared<CBinSource>(
        "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10");
}
}  // namespace

TEST(DeviceLossTest, AMissingDeviceDoesNotConnectAndGrabsFailAtOnce) {
    CGstCaptureDriver driver(
        {CameraDriver(MakeElementSource("v4l2src", {{"device", "/dev/tessivo-no-such-camera"}}))},
        QuickTiming());
    EXPECT_FALSE(driver.DriverConnect(0));
    EXPECT_EQ(driver.LastError().rfind("Camera: The video device reported an error: ", 0), 0u)
        << driver.LastError();
    EXPECT_FALSE(driver.GrabFrame());
    EXPECT_EQ(driver.LastError(), "No capture driver is connected.");
}

TEST(DeviceLossTest, ASourceWithoutVideoDoesNotConnect) {
    // An element that makes sound cannot be linked to the video converter.
    CGstCaptureDriver driver({CameraDriver(MakeElementSource("audiotestsrc", {}))}, QuickTiming());
    EXPECT_FALSE(driver.DriverConnect(0));
    EXPECT_EQ(driver.LastError(), "Camera: The video source could not be linked to the converter.");
    EXPECT_FALSE(driver.GrabFrame());
}

TEST(DeviceLossTest, ACameraThatGoesAwayFailsTheNextGrabAndIsReopenedWhenBack) {
    // A few frames per start: the end of the stream is the camera going away, and opening it
    // again brings it back.
    CGstCaptureDriver driver({CameraDriver(MakeElementSource(
                                 "videotestsrc", {{"is-live", "true"}, {"num-buffers", "8"}}))},
                             QuickTiming());
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();

    ASSERT_TRUE(driver.WaitSignal(true, 10s));
    // While the camera is away every call that needs it says why, whether it is back already or
    // not: a grab that meets the loss fails with its reason, never with an old frame.
    if (!driver.GrabFrame()) {
        EXPECT_EQ(driver.LastError(), "The video device stopped sending frames.");
        EXPECT_TRUE(driver.GrabbedFrame().Empty());
    }

    ASSERT_TRUE(driver.WaitSignal(false, 10s));
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    EXPECT_EQ(driver.GrabbedFrame().format.header.width, 320);
    EXPECT_TRUE(HasPicture(driver.GrabbedFrame()));
}

TEST(DeviceLossTest, AFormatChangeWhileTheCameraIsAwayIsRefusedWithTheReason) {
    // One start's frames, then the end of the stream, and a retry interval long enough that the
    // camera stays away for the rest of the test.
    CaptureTiming timing = QuickTiming();
    timing.retryInterval = 60s;
    CGstCaptureDriver driver({CameraDriver(MakeElementSource(
                                 "videotestsrc", {{"is-live", "true"}, {"num-buffers", "3"}}))},
                             timing);
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.WaitSignal(true, 10s));
    EXPECT_FALSE(driver.GrabFrame());
    EXPECT_EQ(driver.LastError(), "The video device stopped sending frames.");
    EXPECT_FALSE(driver.SetVideoFormat(MakeVideoFormat(640, 480, 24)));
    EXPECT_EQ(driver.LastError(), "The video device stopped sending frames.");
}

TEST(DeviceLossTest, AGrabFromASilentDeviceEndsAtTheTimeOutWithItsLength) {
    CaptureTiming timing = QuickTiming();
    timing.frameTimeout = 200ms;
    CGstCaptureDriver driver({CameraDriver(SilentSource())}, timing);
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    EXPECT_FALSE(driver.GrabFrame());
    EXPECT_EQ(driver.LastError(), "The video device sent no frame within 200 milliseconds.");
    EXPECT_TRUE(driver.GrabbedFrame().Empty());
}

TEST(DeviceLossTest, DisconnectingWhileThePreviewWaitsForASilentDeviceIsPrompt) {
    // The preview waits for a frame that does not come and for a clock that does not move:
    // only the disconnect's stop can end those waits.
    CGstCaptureDriver driver({CameraDriver(SilentSource())},
                             QuickTiming(std::make_shared<CManualClock>()));
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.SetPreviewRate(8000));
    ASSERT_TRUE(driver.SetPreview(true));
    // A new rate starts a new period at once.
    ASSERT_TRUE(driver.SetPreviewRate(9000));
    auto disconnect = std::async(std::launch::async, [&] { driver.DriverDisconnect(); });
    EXPECT_EQ(disconnect.wait_for(30s), std::future_status::ready) << "the disconnect hangs";
}
