// The live-video window offscreen, on real GStreamer sources.
#include "capture/ui/VideoFrame.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <cstring>
#include <functional>
#include <tuple>

#include "capture/CaptureThread.h"
#include "capture/GstCaptureDriver.h"
#include "capture/GstRuntime.h"
#include "capture/ui/VideoView.h"
#include "resources/ResourceIds.h"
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

// How many frames the device converted for the window, asked on its own thread after every
// request made before.
uint64_t Converted(CCaptureThread& device) {
    return device
        .Ask([](ICaptureDriver& d) {
            return static_cast<CGstCaptureDriver&>(d).PreviewFramesConverted();
        })
        .get();
}

void GrabFrames(CCaptureThread& device, int n) {
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(device.Grab().get().grabbed);
    }
}

// A device's live video (the test pattern's unless told) in a shown client area.
struct CShownTestPattern {
    explicit CShownTestPattern(DriverEntry driver = TestPatternDriver(), CaptureTiming timing = {})
        : device(std::make_unique<CGstCaptureDriver>(std::vector<DriverEntry>{std::move(driver)},
                                                     std::move(timing))) {
        area.resize(700, 500);
        area.show();
        video.Create();
    }
    CCaptureThread device;
    CPromptRecorder prompt;
    QMdiArea area;
    CVideoFrame video{device, prompt, [] { return 0; }, &area};
};

TEST(VideoFrameTest, TheViewPaintsTheStreamsOwnBufferAndLetsGoOfItForTheNextFrame) {
    CShownTestPattern live;
    CVideoFrame& video = live.video;
    ASSERT_TRUE(SpinUntil([&] { return video.View()->Frame() != nullptr; }));
    std::weak_ptr<const CPreviewFrame> first = video.View()->Frame();
    {
        const PreviewFrameRef shown = video.View()->Frame();
        EXPECT_EQ(video.CurrentFrame(), shown);
        const QImage painted = PreviewImage(*shown);
        EXPECT_EQ(painted.constBits(), shown->Pixels());
        EXPECT_EQ(painted.format(), QImage::Format_RGB32);
        GstBuffer* buffer = gst_sample_get_buffer(shown->Sample());
        GstMapInfo map;
        ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
        EXPECT_EQ(map.data, shown->Pixels());
        gst_buffer_unmap(buffer, &map);
    }
    ASSERT_TRUE(SpinUntil([&] {
        const PreviewFrameRef now = video.View()->Frame();
        return now != nullptr && first.lock() != now && video.CurrentFrame() == now;
    }));
    EXPECT_TRUE(first.expired()) << "a superseded frame is still held";
}

TEST(VideoFrameTest, AHiddenOrMinimisedWindowHasNoFrameConvertedAndTheDeviceStaysConnected) {
    CShownTestPattern live;
    CCaptureThread& device = live.device;
    QMdiArea& area = live.area;
    CVideoFrame& video = live.video;
    const struct {
        const char* how;
        std::function<void()> away;
        std::function<void()> back;
    } ways[] = {
        {"hidden", [&] { video.hide(); }, [&] { video.show(); }},
        {"minimised", [&] { video.showMinimized(); }, [&] { video.showNormal(); }},
        {"main window minimised", [&] { area.showMinimized(); }, [&] { area.showNormal(); }},
    };
    for (const auto& way : ways) {
        ASSERT_TRUE(SpinUntil([&] { return Converted(device) >= 2; })) << way.how;
        way.away();
        QCoreApplication::processEvents();
        // A frame already on its way is finished once the device sent two more.
        GrabFrames(device, 2);
        const uint64_t converted = Converted(device);
        // The picture kept may become a copy of itself meanwhile: frames are told by number.
        const uint64_t shown = video.CurrentFrame()->Sequence();
        GrabFrames(device, 5);
        QCoreApplication::processEvents();
        EXPECT_EQ(Converted(device), converted) << way.how;
        EXPECT_EQ(video.CurrentFrame()->Sequence(), shown) << way.how;
        EXPECT_TRUE(video.Controller().CanCapture()) << way.how;
        way.back();
        EXPECT_TRUE(SpinUntil([&] { return Converted(device) > converted; })) << way.how;
        ASSERT_TRUE(SpinUntil([&] { return video.CurrentFrame()->Sequence() != shown; }))
            << way.how;
    }
}

TEST(VideoFrameTest, WithThePreviewStoppedThePictureStaysAndTheRestingDeviceHoldsNoBuffer) {
    CaptureTiming timing = QuickTiming();
    timing.restAfter = std::chrono::milliseconds(100);
    // 32-bit frames: the window is given the device's own buffers.
    const auto source = std::make_shared<CNumberedSource>("BGRx");
    CShownTestPattern live(CameraDriver(source), timing);
    CCaptureThread& device = live.device;
    CVideoFrame& video = live.video;
    ASSERT_TRUE(SpinUntil([&] {
        const PreviewFrameRef shown = video.View()->Frame();
        return shown != nullptr && shown->FromPool();
    }));
    video.Controller().OnCmdMsg(ids::ID_PREVIEW_STOP);
    const auto resting = [&] {
        return device
            .Ask([](ICaptureDriver& d) {
                return static_cast<CGstCaptureDriver&>(d).DeviceResting();
            })
            .get();
    };
    ASSERT_TRUE(SpinUntil([&] { return resting() && source->BuffersAlive() == 0; }))
        << source->BuffersAlive() << " of the device's buffers are still held";
    const PreviewFrameRef kept = video.View()->Frame();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->FromPool());
    EXPECT_EQ(video.CurrentFrame(), kept);
    EXPECT_EQ(kept->Width(), 320);
    // The copy is the picture: the frame's number is in its first bytes.
    uint32_t number = 0;
    std::memcpy(&number, kept->Pixels(), sizeof number);
    EXPECT_GT(number, 0u);

    // Live again, the device's own buffers are painted once more.
    video.Controller().OnCmdMsg(ids::ID_PREVIEW_LIVE);
    EXPECT_TRUE(SpinUntil([&] {
        const PreviewFrameRef shown = video.View()->Frame();
        return shown != nullptr && shown->FromPool() && shown->Sequence() > kept->Sequence();
    }));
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
    std::string error;
    ASSERT_TRUE(InitGStreamer(&error)) << error;
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx,width=4,height=2");
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 4 * 4 * 2, nullptr);
    gst_buffer_memset(buffer, 0, 0xff, 4 * 4 * 2);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    const PreviewFrameRef frame = CPreviewFrame::FromSample(sample, 1);
    gst_sample_unref(sample);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    ASSERT_NE(frame, nullptr);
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
