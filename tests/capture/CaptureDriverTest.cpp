/*
 * Checks the capture driver from end to end against generated GStreamer video, so no real camera
 * is needed. A test connects a driver entry by index, may change its format or source settings,
 * grabs a frame, and then reads the result from the driver's stored frame, its status or a saved
 * DIB. That order matters: without a connection the calls fail, and a grab delivers whatever
 * format was set before it. Refused calls are checked by their false result, the text of the last
 * error and, in several tests, the old state still being in force. The later tests build their own
 * drivers to control frame numbers, pixel layouts, timing and when the device may rest.
 */
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "capture/FrameConvert.h"
#include "capture/GstCaptureDriver.h"
#include "capture/VideoFormatDialog.h"
#include "capture/VideoSourceDialog.h"
#include "imaging/DibBMP.h"
#include "tests/capture/ManualClock.h"
#include "tests/capture/TestSources.h"

namespace {
// Gives each test its own driver, already connected to the test pattern, so a format or pattern
// set in one test cannot reach the next. If connecting fails, the fatal assertion in SetUp keeps
// the test body from running.
class TestPatternDriverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_driver.DriverConnect(0)) << m_driver.LastError(); }

    // Returns the status by value, so a caller sees the state at the time of the call and must
    // call again after a format change. The check has to be EXPECT here: the ASSERT macros return
    // without a value and do not compile in a function that returns one.
    CaptureStatus Status() {
        CaptureStatus s;
        EXPECT_TRUE(m_driver.GetStatus(&s));
        return s;
    }

    // The driver takes a list of entries and this one has a single entry, so index 0 is valid and
    // index 1 is the first that is not.
    CGstCaptureDriver m_driver{{TestPatternDriver()}};
};

// Checks the frame's stated format and the bytes of its block against each other. The block is a
// 40-byte header, four bytes per colour table entry and then the pixels: 320 x 240 at 24 bits has
// rows of 960 bytes, so 40 + 0 + 230400 = 230440 bytes, while at 8 bits it is 40 + 1024 + 76800 =
// 77864.
void ExpectFrameOfFormat(const CapturedFrame& frame, const VideoFormat& format) {
    EXPECT_EQ(frame.format, format);
    // This must be fatal, because the comparison below reads 40 bytes from the block. It ends only
    // this helper; the calling test carries on.
    ASSERT_EQ(frame.block.size(), 40u + format.header.colorsUsed * 4 + format.header.imageSize);
    EXPECT_EQ(std::memcmp(frame.block.data(), format.ToBytes().data(), 40), 0);
}
}  // namespace

TEST_F(TestPatternDriverTest, ConnectsAt320x240InBgrAndGrabsAFrameOfThatFormat) {
    std::string description, version;
    ASSERT_TRUE(m_driver.GetDriverDescription(0, &description, &version));
    EXPECT_EQ(description, "Test Pattern");
    EXPECT_FALSE(m_driver.GetDriverDescription(1, &description, &version));

    const CaptureStatus s = Status();
    EXPECT_EQ(s.imageWidth, 320u);
    EXPECT_EQ(s.imageHeight, 240u);
    EXPECT_FALSE(s.deviceLost);
    VideoFormat f;
    ASSERT_TRUE(m_driver.GetVideoFormat(&f));
    // Compares the whole format, so depth and the remaining header fields are covered as well as
    // the size seen in the status.
    EXPECT_EQ(f, MakeVideoFormat(320, 240, 24));
    CaptureCaps caps;
    ASSERT_TRUE(m_driver.GetDriverCaps(&caps));
    EXPECT_TRUE(caps.hasDlgVideoFormat);
    EXPECT_TRUE(caps.hasDlgVideoSource);

    ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
    ExpectFrameOfFormat(m_driver.GrabbedFrame(), f);
    EXPECT_TRUE(HasPicture(m_driver.GrabbedFrame()));
}

TEST_F(TestPatternDriverTest, FormatChangeTo640x480ChangesStatusAndFrames) {
    ASSERT_TRUE(m_driver.GrabFrame());
    // Copied as a number before the format changes, since the next grab replaces the stored frame.
    // The later comparison shows that numbering goes on across a format change instead of starting
    // again.
    const uint64_t before = m_driver.GrabbedFrame().sequence;
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(640, 480, 24))) << m_driver.LastError();
    EXPECT_EQ(Status().imageWidth, 640u);
    EXPECT_EQ(Status().imageHeight, 480u);
    ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
    EXPECT_GT(m_driver.GrabbedFrame().sequence, before);
    ExpectFrameOfFormat(m_driver.GrabbedFrame(), MakeVideoFormat(640, 480, 24));
    EXPECT_TRUE(HasPicture(m_driver.GrabbedFrame()));
}

TEST_F(TestPatternDriverTest, GrabsSavedAsDibLoadAtTheirSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both rounds save to the same path, so the second save also has to replace an existing file,
    // and loading it must give the larger size.
    for (const FrameSize size : {FrameSize{320, 240}, FrameSize{640, 480}}) {
        ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(size.width, size.height, 24)));
        ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
        const std::string path = dir.filePath("frame.DIB").toStdString();
        ASSERT_TRUE(m_driver.FileSaveDib(path)) << m_driver.LastError();

        std::ifstream in(path, std::ios::binary);
        // The empty braces make an end-of-stream iterator, so the whole file is read. Binary mode
        // keeps the bytes from being translated on the way in.
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        // A BMP file starts with a 14-byte file header and the 40-byte bitmap header, so anything
        // useful is longer than 54 bytes.
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(std::string(bytes.data(), 2), "BM");
        CDibBMP dib;
        ASSERT_TRUE(dib.Load(path));
        EXPECT_EQ(dib.m_nWidth, size.width);
        EXPECT_EQ(dib.m_nHeight, size.height);
        EXPECT_EQ(dib.m_nBitCount, 24);
        // The loaded DIB must equal the grabbed block byte for byte, header included, which shows
        // that saving adds the file header and alters nothing else.
        EXPECT_EQ(dib.m_hDib, m_driver.GrabbedFrame().block);
        EXPECT_TRUE(HasPicture(m_driver.GrabbedFrame()));
    }
    // The folder does not exist, so the save must fail although a good frame is at hand. Only a
    // part of the message is matched.
    EXPECT_FALSE(m_driver.FileSaveDib(dir.filePath("no/such/folder/frame.DIB").toStdString()));
    EXPECT_NE(m_driver.LastError().find("could not be written to"), std::string::npos);
}

TEST_F(TestPatternDriverTest, GreyAndSixteenBitFormatsShowInTheHeaderAndTheFrames) {
    struct Case {
        int bits;
        uint32_t colorsUsed;
    };
    // A width of 322 brings row padding into play, as DIB rows are filled up to a multiple of four
    // bytes: 322 becomes 324 at 8 bits and 966 becomes 968 at 24 bits, while 644 at 16 bits needs
    // none. The frame size check fails if header and pixels disagree about this.
    for (const Case& c : {Case{8, 256}, Case{16, 0}, Case{24, 0}}) {
        ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(322, 240, c.bits)))
            << c.bits << ": " << m_driver.LastError();
        VideoFormat f;
        ASSERT_TRUE(m_driver.GetVideoFormat(&f));
        EXPECT_EQ(f.header.bitCount, c.bits);
        EXPECT_EQ(f.header.colorsUsed, c.colorsUsed);
        EXPECT_EQ(f.header.width, 322);
        ASSERT_TRUE(m_driver.GrabFrame()) << m_driver.LastError();
        ExpectFrameOfFormat(m_driver.GrabbedFrame(), f);
        EXPECT_TRUE(HasPicture(m_driver.GrabbedFrame())) << c.bits;
    }
}

TEST_F(TestPatternDriverTest, GreyFramesCarryAGreyRamp) {
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(320, 240, 8)));
    ASSERT_TRUE(m_driver.SetControl("Pattern", 3));  // "white"
    // The live source makes each frame ahead of its time: the next one may predate the change.
    ASSERT_TRUE(m_driver.GrabFrame());
    ASSERT_TRUE(m_driver.GrabFrame());
    const CapturedFrame& frame = m_driver.GrabbedFrame();
    // The colour table follows the 40-byte header, with four bytes per entry: blue, green, red and
    // a reserved zero. Entry 128, for example, takes bytes 512 to 515 of the table, and its first
    // three must each be 128.
    const uint8_t* table = frame.block.data() + 40;
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(table[4 * i], i);
        EXPECT_EQ(table[4 * i + 1], i);
        EXPECT_EQ(table[4 * i + 2], i);
        EXPECT_EQ(table[4 * i + 3], 0);
    }
    // The test source makes its grey white 235 whatever range is asked for; a converted
    // camera picture uses the full range.
    EXPECT_GE(frame.Rows()[0], 235);
    // An evenly white frame is valid but does not count as a picture, so HasPicture being true
    // elsewhere means more than that bytes arrived.
    EXPECT_FALSE(HasPicture(frame));
}

TEST_F(TestPatternDriverTest, FormatsTheDriverCannotDeliverAreRefused) {
    struct Case {
        VideoFormat format;
        const char* message;
    };
    VideoFormat top = MakeVideoFormat(320, 240, 24);
    // In a DIB a negative height means that the rows run from top to bottom. The other fields stay
    // as for a format the driver accepts, so the refusal comes from the sign alone.
    top.header.height = -240;
    const Case cases[] = {
        {MakeVideoFormat(320, 240, 32), "does not offer 32-bit frames"},
        {MakeVideoFormat(320, 240, 4), "does not offer 4-bit frames"},
        {MakeVideoFormat(0, 240, 24), "is not possible"},
        {MakeVideoFormat(9000, 240, 24), "is not possible"},
        {top, "is not possible"},
    };
    // All the cases run on one connected driver. The status is read after each refusal to show
    // that the attempt did not change the running width.
    for (const Case& c : cases) {
        EXPECT_FALSE(m_driver.SetVideoFormat(c.format));
        EXPECT_NE(m_driver.LastError().find(c.message), std::string::npos) << m_driver.LastError();
        EXPECT_EQ(Status().imageWidth, 320u);
    }
}

TEST_F(TestPatternDriverTest, SourceSettingsChangeThePictureAndSurviveAFormatChange) {
    // The dialog works on the fixture's driver, so a value set through it shows up in frames
    // grabbed directly from that driver.
    CVideoSourceDialog dialog(m_driver);
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // This is a copy: its value stays at the starting choice, while the dialog has to be asked
    // again for the current one.
    const CaptureControl pattern = dialog.Controls()[0];
    EXPECT_EQ(pattern.name, "Pattern");
    ASSERT_GT(pattern.choices.size(), 3u);
    EXPECT_EQ(pattern.choices[pattern.value], "smpte");
    EXPECT_EQ(pattern.choices[2], "black");

    // The first argument is the control's position in the list and the second the choice, so this
    // picks "black".
    ASSERT_TRUE(dialog.SetValue(0, 2)) << dialog.Error();
    EXPECT_EQ(dialog.Controls()[0].value, 2);
    // The format changes after the pattern was set. If the setting were lost on the way, the grab
    // would show the default colour bars and both frame checks below would fail.
    ASSERT_TRUE(m_driver.SetVideoFormat(MakeVideoFormat(160, 120, 24)));
    ASSERT_TRUE(m_driver.GrabFrame());
    const CapturedFrame& frame = m_driver.GrabbedFrame();
    EXPECT_FALSE(HasPicture(frame));
    EXPECT_EQ(frame.Rows()[0], 0);

    // The number of choices is one past the last valid value, the smallest value that is too
    // large. The refusal must leave choice 2 in place.
    EXPECT_FALSE(dialog.SetValue(0, static_cast<int>(pattern.choices.size())));
    EXPECT_NE(dialog.Error().find("Pattern takes values from 0 to"), std::string::npos);
    EXPECT_EQ(dialog.Controls()[0].value, 2);
    EXPECT_FALSE(m_driver.SetControl("Brightness", 1));
    EXPECT_EQ(m_driver.LastError(), "The video source has no setting \"Brightness\".");
}

TEST_F(TestPatternDriverTest, FormatDialogOffersTheDriversSizesAndDepths) {
    CVideoFormatDialog dialog(m_driver);
    EXPECT_EQ(dialog.Sizes(), TestPatternDriver().sizes);
    EXPECT_EQ(dialog.SizeTexts()[dialog.m_nSize], "320 x 240");
    EXPECT_EQ(dialog.BitCountTexts(),
              (std::vector<std::string>{"24-bit colour", "8-bit grey, 256 colours",
                                        "16-bit colour (5-5-5)"}));
    // This is a position in the list of depths, not a number of bits: 0 stands for the 24-bit
    // entry.
    EXPECT_EQ(dialog.m_nBitCount, 0);

    // Both members are positions in the dialog's lists. Size 3 with depth 2, the 16-bit entry,
    // must reach the driver through Apply as 640 x 480 at 16 bits.
    dialog.m_nSize = 3;  // 640 x 480
    dialog.m_nBitCount = 2;
    ASSERT_TRUE(dialog.Apply()) << dialog.Error();
    VideoFormat f;
    ASSERT_TRUE(m_driver.GetVideoFormat(&f));
    EXPECT_EQ(f, MakeVideoFormat(640, 480, 16));
}

TEST(CaptureDriverTest, ASizeTheCameraCannotDeliverKeepsTheOldFormat) {
    // The caps filter pins the source to 320 x 240, so another size cannot be negotiated with the
    // device.
    CGstCaptureDriver driver({CameraDriver(std::make_shared<CBinSource>(
        "videotestsrc is-live=true ! capsfilter caps=video/x-raw,width=320,height=240"))});
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    CVideoFormatDialog dialog(driver);
    EXPECT_EQ(dialog.BitCountTexts(), std::vector<std::string>{"24-bit colour"});
    // The size is one the device delivers; the depth is what gets refused, as this entry offers 24
    // bits only.
    EXPECT_FALSE(driver.SetVideoFormat(MakeVideoFormat(320, 240, 8)));

    EXPECT_FALSE(driver.SetVideoFormat(MakeVideoFormat(640, 480, 24)));
    EXPECT_EQ(driver.LastError(),
              "The video device cannot deliver frames of this size and format.");
    CaptureStatus s;
    ASSERT_TRUE(driver.GetStatus(&s));
    EXPECT_EQ(s.imageWidth, 320u);
    // The status alone could still name the old size with the stream stopped. The grab proves that
    // frames of the old format keep coming after the failed change.
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    EXPECT_EQ(driver.GrabbedFrame().format.header.width, 320);
}

TEST(CaptureDriverTest, CallsWithoutAConnectedDriverFail) {
    CGstCaptureDriver driver({TestPatternDriver()});
    CaptureStatus s;
    VideoFormat f;
    EXPECT_FALSE(driver.GetStatus(&s));
    EXPECT_FALSE(driver.GetVideoFormat(&f));
    EXPECT_FALSE(driver.SetPreview(true));
    EXPECT_FALSE(driver.GrabFrame());
    EXPECT_EQ(driver.LastError(), "No capture driver is connected.");
    EXPECT_FALSE(driver.DriverConnect(1));
    EXPECT_EQ(driver.LastError(), "There is no capture driver 1.");

    ASSERT_TRUE(driver.DriverConnect(0));
    ASSERT_TRUE(driver.GrabFrame());
    // Disconnecting also discards the grabbed frame. Saving afterwards therefore fails for want of
    // a frame, and the folder is a real one so that the path is not the cause.
    driver.DriverDisconnect();
    EXPECT_FALSE(driver.GrabFrame());
    EXPECT_TRUE(driver.GrabbedFrame().Empty());
    QTemporaryDir dir;
    EXPECT_FALSE(driver.FileSaveDib(dir.filePath("frame.DIB").toStdString()));
    EXPECT_EQ(driver.LastError(), "No frame has been grabbed.");
}

TEST(CaptureDriverTest, TheFirstFramesAfterConnectingAreDropped) {
    // Every frame of the device counts, whenever it comes: the frames handed on are numbered
    // ten behind the device's own numbers.
    DriverEntry camera = CameraDriver(std::make_shared<CNumberedSource>());
    camera.settleFrames = kCameraSettleFrames;
    CGstCaptureDriver driver({camera});
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    for (int grab = 0; grab < 2; ++grab) {
        ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
        const CapturedFrame& frame = driver.GrabbedFrame();
        // Equality, not just a greater number, shows that skipped frames are counted too. With ten
        // settling frames, the frame handed on as 1 carries the device's number 11.
        EXPECT_EQ(CNumberedSource::NumberOf(frame), frame.sequence + kCameraSettleFrames);
    }

    // A device that stops within the settling frames never delivers one.
    DriverEntry brief = CameraDriver(MakeElementSource(
        "videotestsrc",
        {{"is-live", "true"}, {"num-buffers", std::to_string(kCameraSettleFrames)}}));
    brief.settleFrames = kCameraSettleFrames;
    CGstCaptureDriver briefDriver({brief});
    EXPECT_FALSE(briefDriver.DriverConnect(0));
    EXPECT_EQ(briefDriver.LastError(), "Camera: The video device stopped sending frames.");
}

TEST(CaptureDriverTest, ConnectingAtASizeStartsTheDeviceAtIt) {
    CGstCaptureDriver driver({TestPatternDriver()});
    ASSERT_TRUE(driver.DriverConnect(0, FrameSize{640, 480})) << driver.LastError();
    CaptureStatus s;
    ASSERT_TRUE(driver.GetStatus(&s));
    EXPECT_EQ(s.imageWidth, 640u);
    EXPECT_EQ(s.imageHeight, 480u);
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    EXPECT_EQ(driver.GrabbedFrame().format, MakeVideoFormat(640, 480, 24));
    // The driver is still connected here, so this also covers a second connect call whose size is
    // refused.
    EXPECT_FALSE(driver.DriverConnect(0, FrameSize{9000, 480}));
    EXPECT_EQ(driver.LastError(), "The image size 9000 x 480 is not possible.");
}

TEST(CaptureDriverTest, AGrabAskedForBeforeConnectingTakesTheFirstFrame) {
    // One frame every ten seconds: only the frame that connecting waited for is at hand.
    CGstCaptureDriver driver({CameraDriver(std::make_shared<CBinSource>(
        "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=1/10"))});
    // Must be taken before connecting: the frame that arrives during DriverConnect is then later
    // than the request and may answer it. With a time taken afterwards, the grab would need the
    // next frame, ten seconds away.
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    driver.RequestGrabSince(asked);
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    // Number 1 shows that the grab was given the frame from connecting and not a later one.
    EXPECT_EQ(driver.GrabbedFrame().sequence, 1u);
    EXPECT_TRUE(HasPicture(driver.GrabbedFrame()));
}

TEST(CaptureDriverTest, AGrabFromADeviceOfAnotherLayoutHasTheBytesOfGStreamersConverter) {
    // The device's frames are converted only when grabbed; the DIB must be what the
    // videoconvert element would have made of the same frame.
    for (const char* layout : {"I420", "YUY2", "NV12", "BGRx", "RGB", "BGR"}) {
        const std::string raw = std::string("video/x-raw,format=") + layout;
        DriverEntry camera = CameraDriver(std::make_shared<CBinSource>(
            "videotestsrc is-live=true pattern=smpte75 ! capsfilter caps=" + raw));
        // The entry's own list offers just 24 bits, so the grey and 16-bit conversions have to be
        // enabled here.
        camera.bitCounts = {24, 8, 16};
        CGstCaptureDriver driver({camera});
        ASSERT_TRUE(driver.DriverConnect(0)) << layout << ": " << driver.LastError();
        for (const int bits : {24, 8, 16}) {
            const VideoFormat format = MakeVideoFormat(320, 240, bits);
            ASSERT_TRUE(driver.SetVideoFormat(format)) << driver.LastError();
            ASSERT_TRUE(driver.GrabFrame()) << layout << ": " << driver.LastError();

            // Builds the reference: a second pipeline makes one frame of the same pattern and
            // layout and lets videoconvert turn it into the DIB's format. The two frames are made
            // at different times, so the comparison relies on a pattern that looks the same in
            // every frame.
            GstCaps* dibCaps = CapsForFormat(format);
            gchar* dibText = gst_caps_to_string(dibCaps);
            // The text is a separate string, so the caps can be released at once. The string
            // itself is freed with g_free after it has been copied into the description.
            gst_caps_unref(dibCaps);
            const std::string description = "videotestsrc num-buffers=1 pattern=smpte75 ! " + raw +
                                            ",width=320,height=240 ! videoconvert ! " + dibText +
                                            " ! appsink name=out";
            g_free(dibText);
            GError* err = nullptr;
            GstElement* pipeline = gst_parse_launch(description.c_str(), &err);
            ASSERT_NE(pipeline, nullptr) << (err != nullptr ? err->message : "");
            // The lookup returns a reference of its own, which is why the sink is released
            // separately from the pipeline below.
            GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
            // Waits at most five seconds and gives null on a timeout or at the end of the stream,
            // so a pipeline that fails to start ends the test instead of hanging it.
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 5 * GST_SECOND);
            ASSERT_NE(sample, nullptr) << layout;
            CapturedFrame expected;
            std::string error;
            ASSERT_TRUE(SampleToFrame(sample, bits, &expected, &error)) << error;
            gst_sample_unref(sample);
            // GStreamer requires an element to be back in the NULL state before its last reference
            // is dropped.
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(out);
            gst_object_unref(pipeline);

            const CapturedFrame& grabbed = driver.GrabbedFrame();
            EXPECT_EQ(grabbed.format, format) << layout << " " << bits;
            // Compares complete blocks, so header, colour table and row padding must match as well
            // as the pixels. A mismatch reports the layout and depth in place of the bytes.
            EXPECT_TRUE(grabbed.block == expected.block) << layout << " " << bits;
        }
    }
}

TEST(CaptureDriverTest, AGrabOnlyDriverGrabsTheBytesOfTheLiveVideoDriverAndRefusesToPreview) {
    // Asked for the DIB's own layout first, the device's frames must still give the same DIB.
    CGstCaptureDriver live({TestPatternDriver()});
    CGstCaptureDriver grabOnly({TestPatternDriver()}, CaptureTiming{}, CaptureUse::GrabOnly);
    for (const int bits : {24, 8, 16}) {
        // Both drivers go through the same steps in each round, and from the second round on they
        // connect again without disconnecting first.
        for (CGstCaptureDriver* d : {&live, &grabOnly}) {
            ASSERT_TRUE(d->DriverConnect(0, FrameSize{640, 480})) << d->LastError();
            ASSERT_TRUE(d->SetVideoFormat(MakeVideoFormat(640, 480, bits))) << d->LastError();
            ASSERT_TRUE(d->GrabFrame()) << d->LastError();
        }
        EXPECT_TRUE(HasPicture(grabOnly.GrabbedFrame())) << bits;
        EXPECT_TRUE(grabOnly.GrabbedFrame().block == live.GrabbedFrame().block) << bits;
    }
    // Turning the preview off asks for nothing a grab-only driver lacks, so it succeeds; only
    // turning it on is refused.
    EXPECT_TRUE(grabOnly.SetPreview(false));
    EXPECT_FALSE(grabOnly.SetPreview(true));
    EXPECT_EQ(grabOnly.LastError(),
              "This capture driver only grabs frames: it shows no live video.");
    // The refused preview must leave the connection working, so one more grab has to succeed.
    ASSERT_TRUE(grabOnly.GrabFrame()) << grabOnly.LastError();
}

TEST(CaptureDriverTest, WithNothingAskingForFramesTheDeviceRestsConnectedAndAGrabWakesIt) {
    using namespace std::chrono_literals;
    CaptureTiming timing = QuickTiming();
    // Short enough for the test to see the device come to rest between two steps.
    timing.restAfter = 50ms;
    // The test keeps its own pointer to the source so that it can count the device's live buffers
    // while the driver uses it.
    const auto source = std::make_shared<CNumberedSource>();
    CGstCaptureDriver driver({CameraDriver(source)}, timing);
    ASSERT_TRUE(driver.DriverConnect(0)) << driver.LastError();
    // Polls every millisecond until the device rests or the patience runs out, so a quick machine
    // does not wait the full time. The state is read afresh for the result, which also covers a
    // rest that begins just at the deadline.
    const auto restsWithin = [&](std::chrono::seconds patience) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!driver.DeviceResting() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        return driver.DeviceResting();
    };
    // A buffer on its way back from another thread as the device rests is freed a moment later.
    const auto noBufferWithin = [&](std::chrono::seconds patience) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (source->BuffersAlive() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        return source->BuffersAlive() == 0;
    };
    ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
    uint32_t number = CNumberedSource::NumberOf(driver.GrabbedFrame());
    // The second round shows that a device woken by a grab goes back to rest and can be woken
    // again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(restsWithin(10s)) << round;
        // A grab's frame is a copy: resting, the stream holds none of the device's buffers.
        EXPECT_TRUE(noBufferWithin(2s)) << round << ": " << source->BuffersAlive() << " held";
        ASSERT_TRUE(driver.DeviceResting()) << round;
        // Time passing is the point here: a streaming device makes nine frames in this while.
        std::this_thread::sleep_for(300ms);
        CaptureStatus s;
        ASSERT_TRUE(driver.GetStatus(&s));
        // A resting device sends no frames, yet it must not be reported as lost, and its format
        // stays known.
        EXPECT_FALSE(s.deviceLost);
        EXPECT_EQ(s.imageWidth, 320u);
        ASSERT_TRUE(driver.GrabFrame()) << driver.LastError();
        const uint32_t next = CNumberedSource::NumberOf(driver.GrabbedFrame());
        EXPECT_GT(next, number);
        // The margin of five allows for frames made before the rest began and while waking. After
        // a grab of frame 12 the next may be 13 to 17; had the device streamed through the pause,
        // its nine or so extra frames would go past that.
        EXPECT_LE(next, number + 5) << "the device made frames while resting";
        EXPECT_TRUE(HasPicture(driver.GrabbedFrame()));
        number = next;
    }
    // The preview keeps it streaming, for as long as it runs. The window keeps the last frame
    // it was given (its converter's: this device's frames are 24-bit), and none of the device's
    // are left once it rests.
    std::mutex shownMutex;
    PreviewFrameRef shown;
    // Set before the preview starts, so that its first frames are seen. The mutex guards the
    // shared pointer, which the callback writes while the test reads it further down.
    driver.SetFrameCallback([&](const PreviewFrameRef& frame) {
        std::lock_guard lock(shownMutex);
        shown = frame;
    });
    ASSERT_TRUE(driver.SetPreview(true));
    // Six times the rest delay, so a device that ignored the preview would be resting by now.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(driver.DeviceResting());
    ASSERT_TRUE(driver.SetPreview(false));
    EXPECT_TRUE(restsWithin(10s));
    {
        // The lock is held for this check alone and released before the wait below. A frame must
        // really have been kept, or the buffer count reaching zero would say nothing about frames
        // held by a window.
        std::lock_guard lock(shownMutex);
        ASSERT_NE(shown, nullptr);
    }
    EXPECT_TRUE(noBufferWithin(2s)) << source->BuffersAlive() << " held";
}
