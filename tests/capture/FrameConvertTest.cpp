/*
 * Checks SampleToFrame's handling of 32-bit pixels against GStreamer's videoconvert. PullBoth
 * makes one noise frame and delivers it twice, raw and converted to BGR; the test turns both into
 * 24-bit DIBs and expects equal bytes. GStreamer must be initialised before the first pipeline is
 * built.
 */
#include "capture/FrameConvert.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

#include "capture/GstRuntime.h"

namespace {
// One frame of noise in BGRx, as it is and through GStreamer's own converter into 24 bits.
struct RawAndConverted {
    // Both samples are owned here and start as null, so the destructor is right even when PullBoth
    // gives up early.
    GstSample* raw = nullptr;
    GstSample* converted = nullptr;
    ~RawAndConverted() {
        for (GstSample* s : {raw, converted}) {
            if (s != nullptr) {
                gst_sample_unref(s);
            }
        }
    }
};

void PullBoth(int width, int height, RawAndConverted* frames) {
    // The noise is random, so both samples must come from one frame, which the tee ensures. Each
    // branch has a queue because a sink waiting for its first state change would otherwise block
    // the other branch.
    const std::string description =
        "videotestsrc num-buffers=1 pattern=snow ! video/x-raw,format=BGRx,width=" +
        std::to_string(width) + ",height=" + std::to_string(height) +
        " ! tee name=t ! queue ! appsink name=raw t. ! queue ! videoconvert ! "
        "video/x-raw,format=BGR ! appsink name=converted";
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &err);
    ASSERT_NE(pipeline, nullptr) << (err != nullptr ? err->message : "");
    // The parser can return a pipeline and still set an error, so it is freed on this path too.
    g_clear_error(&err);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (auto [name, sample] :
         {std::pair{"raw", &frames->raw}, {"converted", &frames->converted}}) {
        // Returns a new reference, released once the sample has been pulled.
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), name);
        *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND);
        gst_object_unref(sink);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // Checked only after the pipeline is released, since a failed assertion leaves the function at
    // once.
    ASSERT_NE(frames->raw, nullptr);
    ASSERT_NE(frames->converted, nullptr);
}

TEST(FrameConvertTest, A32BitFrameOfAnyWidthGivesTheDibOfGStreamersConverter) {
    // Pixels are packed several at a time: every remainder of the width, and rows whose DIB
    // padding differs, must still give the converter's bytes.
    std::string error;
    ASSERT_TRUE(InitGStreamer(&error)) << error;
    // DIB rows are padded to four bytes: width 1 has 3 bytes and 1 of padding, width 3 has 9 and
    // 3, width 4 has 12 and none.
    for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 322}) {
        RawAndConverted frames;
        // A failed assertion inside PullBoth ends only PullBoth; this wrapper ends the test as
        // well, before a null sample is used.
        ASSERT_NO_FATAL_FAILURE(PullBoth(width, 3, &frames));
        CapturedFrame dropped;
        CapturedFrame expected;
        ASSERT_TRUE(SampleToFrame(frames.raw, 24, &dropped, &error)) << error;
        ASSERT_TRUE(SampleToFrame(frames.converted, 24, &expected, &error)) << error;
        EXPECT_EQ(dropped.format, MakeVideoFormat(width, 3, 24)) << width;
        EXPECT_TRUE(dropped.block == expected.block) << width;
    }
}
}  // namespace
