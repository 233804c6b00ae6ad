#include "capture/FrameConvert.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
int BitCountOf(GstVideoFormat format) {
    switch (format) {
        case GST_VIDEO_FORMAT_BGR:
            return 24;
        case GST_VIDEO_FORMAT_GRAY8:
            return 8;
        case GST_VIDEO_FORMAT_RGB15:
            return 16;
        default:
            return 0;
    }
}

bool InfoFormat(const GstVideoInfo& info, VideoFormat* format) {
    const int bits = BitCountOf(GST_VIDEO_INFO_FORMAT(&info));
    if (bits == 0) {
        return false;
    }
    *format = MakeVideoFormat(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), bits);
    return true;
}
}  // namespace

const char* RawFormatName(int bitCount) {
    switch (bitCount) {
        case 24:
            return "BGR";
        case 8:
            return "GRAY8";
        case 16:
            // 5-5-5 in a little-endian word, red highest: the DIB's 16-bit layout.
            return "RGB15";
        default:
            return "";
    }
}

GstCaps* CapsForFormat(const VideoFormat& format) {
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                        RawFormatName(format.header.bitCount), nullptr);
    if (format.header.bitCount == 8) {
        // Full range: the grey ramp of the colour table maps index i to level i.
        gst_caps_set_simple(caps, "colorimetry", G_TYPE_STRING, "1:4:0:0", nullptr);
    }
    if (format.header.width > 0 && format.header.height != 0) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, format.header.width, "height", G_TYPE_INT,
                            std::abs(format.header.height), nullptr);
    }
    return caps;
}

bool SampleFormat(GstSample* sample, VideoFormat* format) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    return caps != nullptr && gst_video_info_from_caps(&info, caps) && InfoFormat(info, format);
}

bool SampleToFrame(GstSample* sample, CapturedFrame* frame, std::string* error) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        *error = "The video device delivered a frame without a format.";
        return false;
    }
    VideoFormat format;
    if (!InfoFormat(info, &format)) {
        *error = std::string("The video device delivered frames in the unexpected format ") +
                 gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info)) + ".";
        return false;
    }
    GstVideoFrame video;
    if (!gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) {
        *error = "A frame of the video device could not be read.";
        return false;
    }
    const int tableBytes = static_cast<int>(format.header.colorsUsed) * 4;
    const int rowBytes = static_cast<int>(DibRowBytes(format.header.width, format.header.bitCount));
    const int height = format.header.height;
    if (uint64_t{DibRowBytes(format.header.width, format.header.bitCount)} *
            static_cast<uint64_t>(std::max(height, 0)) !=
        format.header.imageSize) {
        // The header's 32-bit size could not describe such a frame.
        gst_video_frame_unmap(&video);
        *error = "The video device delivered frames too large to hold.";
        return false;
    }
    frame->format = format;
    // Resized, not refilled: every byte is written below, and a reused buffer is not zeroed.
    frame->block.resize(40 + tableBytes + static_cast<size_t>(format.header.imageSize));
    const auto header = format.ToBytes();
    std::memcpy(frame->block.data(), header.data(), 40);
    uint8_t* table = frame->block.data() + 40;
    for (int i = 0; i < tableBytes / 4; ++i) {
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
        table[4 * i + 3] = 0;
    }
    // The DIB keeps the bottom row first; GStreamer's rows may be padded, so use its stride.
    const auto* src = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
    const int copyBytes = std::min(rowBytes, format.header.width * format.header.bitCount / 8);
    uint8_t* rows = table + tableBytes;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row, src + static_cast<size_t>(y) * stride, copyBytes);
        std::memset(row + copyBytes, 0, rowBytes - copyBytes);
    }
    gst_video_frame_unmap(&video);
    return true;
}
