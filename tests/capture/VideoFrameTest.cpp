// The live-video window offscreen, on real GStreamer sources.
#include "capture/ui/VideoFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <tuple>

#include "capture/CaptureThread.h"
#include "capture/GstCaptureDriver.h"
#include "capture/ui/VideoView.h"
#include "tests/capture/ManualClock.h"
#include "tests/capture/TestSources.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PromptRecorder.h"

namespace {
TEST(VideoFrameTest, AnUnpluggedCameraShowsNoSignalStopsCaptureAndComesBackByItself) {
    // A few frames per start: the end of the stream is the camera going away, and the driver
    // opens it again after a retry interval long enough for the window to show the loss.
    CaptureTiming timing = QuickTiming();
    timing.retryInterval = std::chrono::seconds(1);
    CCaptureThread device(std::make_unique<CGstCaptureDriver>(
        std::vector<DriverEntry>{CameraDriver(
            MakeElementSource("videotestsrc", {{"is-live", "true"}, {"num-buffers", "15"}}))},
        timing));
    CPromptRecorder prompt;
    QMdiArea area;
    area.resize(700, 500);
    CVideoFrame video(
        device, prompt, [] { return 0; }, &area);
    area.show();
    ASSERT_EQ(video.Create().size(), 1u);
    ASSERT_TRUE(SpinUntil([&] { return video.View()->Frame() != nullptr; }));
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_TRUE(video.Controller().CanCapture());

    ASSERT_TRUE(SpinUntil([&] { return video.View()->SignalLost(); }));
    EXPECT_FALSE(video.Controller().CanCapture());
    EXPECT_TRUE(video.isVisible());

    ASSERT_TRUE(SpinUntil([&] { return !video.View()->SignalLost(); }));
    EXPECT_TRUE(video.Controller().CanCapture());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(VideoFrameTest, TheWindowStaysInsideTheClientAreaWhateverItsSize) {
    // Placed by the option against the client area as it is when the device answers, and again
    // whenever the area changes its size; never left of it, never past its right edge while
    // the picture fits.
    for (const int position : {1, 2}) {
        CCaptureThread device(
            std::make_unique<CGstCaptureDriver>(std::vector<DriverEntry>{TestPatternDriver()}));
        CPromptRecorder prompt;
        QMdiArea area;
        area.resize(100, 100);  // not laid out yet: far narrower than the picture
        CVideoFrame video(
            device, prompt, [position] { return position; }, &area);
        video.Create();
        ASSERT_TRUE(SpinUntil([&] { return video.Controller().Idle(); }));
        EXPECT_GE(video.x(), 0) << position;
        for (const int width : {900, 500, 1300}) {
            area.resize(width, 600);
            area.show();
            ASSERT_TRUE(SpinUntil([&] { return area.viewport()->width() > 320; }));
            const QRect client = area.viewport()->rect();
            const int expected = position == 1 ? client.width() / 2 - 160
                                               : client.width() - video.frameGeometry().width();
            EXPECT_EQ(video.View()->width(), 320);
            EXPECT_EQ(video.x(), expected) << position << " at " << width;
            EXPECT_GE(video.geometry().left(), 0);
            EXPECT_LE(video.geometry().right(), client.right());
        }
    }
}
TEST(VideoViewTest, APictureSmallerThanTheViewHasBlackOnlyBesideAndBelowIt) {
    // A white 4 x 2 frame in an 8 x 4 view.
    auto frame = std::make_shared<CapturedFrame>();
    frame->format = MakeVideoFormat(4, 2, 24);
    const auto header = frame->format.ToBytes();
    frame->block.assign(header.begin(), header.end());
    frame->block.resize(40 + frame->format.header.imageSize, 0xff);
    CVideoView view;
    view.resize(8, 4);
    view.SetFrame(frame);
    const QImage shown = view.grab().toImage();
    for (const auto& [x, y, colour] : {std::tuple{0, 0, Qt::white},
                                       {3, 1, Qt::white},
                                       {4, 0, Qt::black},
                                       {7, 3, Qt::black},
                                       {0, 2, Qt::black}}) {
        EXPECT_EQ(shown.pixelColor(x, y), QColor(colour)) << x << "," << y;
    }
}
}  // namespace
