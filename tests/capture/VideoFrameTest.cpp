// The live-video window offscreen, on real GStreamer sources.
#include "capture/ui/VideoFrame.h"

#include <gtest/gtest.h>

#include <QMdiArea>

#include "capture/GstCaptureDriver.h"
#include "capture/ui/VideoView.h"
#include "tests/capture/TestSources.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PromptRecorder.h"

namespace {
TEST(VideoFrameTest, AnUnpluggedCameraShowsNoSignalStopsCaptureAndComesBackByItself) {
    // Two seconds of frames per start: the end of the stream is the camera going away, and
    // the driver opens it again.
    CGstCaptureDriver driver({CameraDriver(
        MakeElementSource("videotestsrc", {{"is-live", "true"}, {"num-buffers", "60"}}))});
    CPromptRecorder prompt;
    QMdiArea area;
    area.resize(700, 500);
    CVideoFrame video(
        driver, prompt, [] { return 0; }, &area);
    area.show();
    ASSERT_EQ(video.Create().size(), 1u);
    EXPECT_TRUE(prompt.Texts().empty());
    ASSERT_TRUE(SpinUntil([&] { return video.View()->Frame() != nullptr; }, 5000));
    EXPECT_TRUE(video.Controller().CanCapture());

    ASSERT_TRUE(SpinUntil([&] { return video.View()->SignalLost(); }, 8000));
    EXPECT_FALSE(video.Controller().CanCapture());
    EXPECT_TRUE(video.isVisible());

    ASSERT_TRUE(SpinUntil([&] { return !video.View()->SignalLost(); }, 8000));
    EXPECT_TRUE(video.Controller().CanCapture());
    EXPECT_TRUE(prompt.Texts().empty());
}
}  // namespace
