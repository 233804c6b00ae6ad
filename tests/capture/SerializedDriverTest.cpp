#include "capture/SerializedDriver.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "capture/GstCaptureDriver.h"
#include "tests/capture/TestSources.h"

namespace {
TEST(SerializedDriverTest, EachThreadKeepsItsGrabAndTheStatusDoesNotWaitForAGrab) {
    // One frame every ten seconds: connecting gets the first, a grab after it waits in vain.
    CSerializedDriver driver(std::make_unique<CGstCaptureDriver>(std::vector<DriverEntry>{
        CameraDriver(MakeElementSource("videotestsrc", {{"is-live", "true"}})),
        CameraDriver(std::make_shared<CBinSource>(
            "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))}));
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    ASSERT_TRUE(driver.GrabFrame());
    const CapturedFrame mine = driver.GrabbedFrame();
    std::thread other([&] {
        ASSERT_TRUE(driver.GrabFrame());
        EXPECT_FALSE(driver.GrabbedFrame().Empty());
    });
    other.join();
    // The other thread's grab is its own.
    EXPECT_EQ(driver.GrabbedFrame().sequence, mine.sequence);

    ASSERT_TRUE(driver.DriverConnect(1)) << driver.LastError();
    CaptureStatus before;
    ASSERT_TRUE(driver.GetStatus(&before));
    std::promise<void> started;
    auto grab = std::async(std::launch::async, [&] {
        started.set_value();
        return driver.GrabFrame();
    });
    started.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CaptureStatus during;
    EXPECT_TRUE(driver.GetStatus(&during));
    EXPECT_EQ(during.imageWidth, before.imageWidth);
    // Answered while the grab still waits for its frame.
    EXPECT_EQ(grab.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_FALSE(grab.get());
}
}  // namespace
