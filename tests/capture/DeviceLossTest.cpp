#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "capture/GstCaptureDriver.h"
#include "tests/capture/TestSources.h"

namespace {
using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool Lost(CGstCaptureDriver& driver) {
    CaptureStatus s;
    return driver.GetStatus(&s) && s.deviceLost;
}
}  // namespace

TEST(DeviceLossTest, AMissingDeviceDoesNotConnectAndGrabsFailAtOnce) {
    CGstCaptureDriver driver(
        {CameraDriver(MakeElementSource("v4l2src", {{"device", "/dev/tessivo-no-such-camera"}}))});
    EXPECT_FALSE(driver.DriverConnect(0));
    EXPECT_EQ(driver.LastError().rfind("Camera: The video device reported an error: ", 0), 0u)
        << driver.LastError();
    bool grabbed = true;
    EXPECT_LT(SecondsOf([&] { grabbed = driver.GrabFrame(); }), 0.5);
    EXPECT_FALSE(grabbed);
}

TEST(DeviceLossTest, ASourceWithoutVideoDoesNotConnect) {
    // An element that makes sound cannot be linked to the video converter.
    CGstCaptureDriver driver({CameraDriver(MakeElementSource("audiotestsrc", {}))});
    EXPECT_FALSE(driver.DriverConnect(0));
    EXPECT_EQ(driver.LastError(), "Camera: The video source could not be linked to the converter.");
    EXPECT_FALSE(driver.GrabFrame());
}

TEST(DeviceLossTest, ACameraThatGoesAwayFailsTheNextGrabAndIsReopenedWhenBack) {
    // Two seconds of frames per start: the end of the stream is the camera going away, and
    // opening it again brings it back.
    CGstCaptureDriver driver({CameraDriver(
        MakeElementSource("videotestsrc", {{"is-live", "true"}, {"num-buffers", "60"}}))});
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();

    ASSERT_TRUE(WaitFor([&] { return Lost(driver); }, std::chrono::seconds(5)));
    bool grabbed = true;
    EXPECT_LT(SecondsOf([&] { grabbed = driver.GrabFrame(); }), 5.5);
    EXPECT_FALSE(grabbed);
    EXPECT_EQ(driver.LastError(), "The video device stopped sending frames.");
    EXPECT_TRUE(driver.GrabbedFrame().Empty());
    EXPECT_FALSE(driver.SetVideoFormat(MakeVideoFormat(640, 480, 24)));
    EXPECT_EQ(driver.LastError(), "The video device stopped sending frames.");

    ASSERT_TRUE(WaitFor([&] { return !Lost(driver); }, std::chrono::seconds(5)));
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    EXPECT_EQ(driver.GrabbedFrame().format.header.width, 320);
    EXPECT_TRUE(HasPicture(driver.GrabbedFrame()));
}

TEST(DeviceLossTest, AGrabFromASilentDeviceEndsAtTheTimeOut) {
    // One frame every ten seconds: connecting gets the first, the grab after it waits in vain.
    CGstCaptureDriver driver({CameraDriver(std::make_shared<CBinSource>(
        "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))});
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    bool grabbed = true;
    const double seconds = SecondsOf([&] { grabbed = driver.GrabFrame(); });
    EXPECT_FALSE(grabbed);
    EXPECT_GE(seconds, 4.9);
    EXPECT_LT(seconds, 6.0);
    EXPECT_EQ(driver.LastError(), "The video device sent no frame within 5 seconds.");
}

TEST(DeviceLossTest, DisconnectingWhileThePreviewWaitsForASilentDeviceIsPrompt) {
    CGstCaptureDriver driver({CameraDriver(std::make_shared<CBinSource>(
        "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))});
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.SetPreviewRate(8000));
    ASSERT_TRUE(driver.SetPreview(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A new rate starts a new period at once: the preview now waits for the next frame.
    ASSERT_TRUE(driver.SetPreviewRate(9000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(SecondsOf([&] { driver.DriverDisconnect(); }), 1.0);
}
