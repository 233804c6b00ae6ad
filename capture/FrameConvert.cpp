#include "capture/FrameConvert.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// The video format of a DIB of that bit count and the sample's size.
bool InfoFormat(const GstVideoInfo& info, int bitCount, VideoFormat* format) {
    if (RawFormatName(bitCount)[0] == '\0') {
        return false;
    }
    *format = MakeVideoFormat(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), bitCount);
    return true;
}

// The frame's rows into the block, bottom row first; GStreamer's rows may be padded, so its
// stride is used. A BGRx frame for a 24-bit block loses each pixel's fourth byte on the way.
void CopyRowsBottomUp(const GstVideoFrame& video, const VideoFormat& format, uint8_t* rows) {
    const int rowBytes = static_cast<int>(DibRowBytes(format.header.width, format.header.bitCount));
    const int height = format.header.height;
    const auto* src = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
    const int copyBytes = std::min(rowBytes, format.header.width * format.header.bitCount / 8);
    const bool dropFourth = GST_VIDEO_FRAME_FORMAT(&video) == GST_VIDEO_FORMAT_BGRx;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(height - 1 - y) * rowBytes;
        if (dropFourth) {
            DropFourthBytes(src + static_cast<size_t>(y) * stride, format.header.width, row);
        } else {
            std::memcpy(row, src + static_cast<size_t>(y) * stride, copyBytes);
        }
        std::memset(row + copyBytes, 0, rowBytes - copyBytes);
    }
}

struct BufferUnref {
    void operator()(GstBuffer* b) const { gst_buffer_unref(b); }
};
struct ConverterFree {
    void operator()(GstVideoConverter* c) const { gst_video_converter_free(c); }
};

// The options the videoconvert element uses by default, so that a frame converted here has the
// bytes that element would give.
GstStructure* ConvertOptions() {
    return gst_structure_new("GstVideoConverter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
                             GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                             GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD,
                             GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                             GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                             GST_VIDEO_DITHER_BAYER, GST_VIDEO_CONVERTER_OPT_DITHER_QUANTIZATION,
                             G_TYPE_UINT, 1u, GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u,
                             nullptr);
}
}  // namespace

// Four pixels at a time as two 64-bit words, packed into twelve bytes: a byte-sized copy per
// pixel costs several times the row's memcpy. The words are read and written in the host's
// order, so the packing assumes little-endian; any other host, and the last pixels of a row,
// take three bytes a pixel.
void DropFourthBytes(const uint8_t* src, int width, uint8_t* dst) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
            uint64_t first = 0;   // pixels 0 and 1: B0 G0 R0 x B1 G1 R1 x
            uint64_t second = 0;  // pixels 2 and 3
            std::memcpy(&first, src, 8);
            std::memcpy(&second, src + 8, 8);
            // B0 G0 R0 B1 G1 R1 B2 G2, then R2 B3 G3 R3.
            const uint64_t low =
                (first & 0xFFFFFFu) | ((first >> 8) & 0xFFFFFF000000u) | (second << 48);
            const auto high =
                static_cast<uint32_t>(((second >> 16) & 0xFFu) | ((second >> 24) & 0xFFFFFF00u));
            std::memcpy(dst, &low, 8);
            std::memcpy(dst + 8, &high, 4);
        }
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        std::memcpy(dst, src, 3);
    }
}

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

GstCaps* DeviceCapsForFormat(const VideoFormat& format, CaptureUse use) {
    GstCaps* caps = gst_caps_new_empty();
    GstCaps* dib = CapsForFormat(format);
    GstCaps* anyLayout = gst_caps_copy(dib);
    gst_structure_remove_fields(gst_caps_get_structure(anyLayout, 0), "format", "colorimetry",
                                nullptr);
    if (format.header.bitCount == 24 && use == CaptureUse::LiveVideo) {
        // The window draws 32-bit frames fastest, and a 24-bit DIB is the same bytes without
        // the fourth: frames the device makes so go to the window as they are.
        GstCaps* window = gst_caps_copy(anyLayout);
        gst_caps_set_simple(window, "format", G_TYPE_STRING, "BGRx", nullptr);
        gst_caps_append(caps, window);
    }
    // Earlier structures are the ones the device picks when it can.
    gst_caps_append(caps, dib);
    gst_caps_append(caps, anyLayout);
    return caps;
}

bool SampleFormat(GstSample* sample, int bitCount, VideoFormat* format) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    return caps != nullptr && gst_video_info_from_caps(&info, caps) &&
           InfoFormat(info, bitCount, format);
}

bool SampleToFrame(GstSample* sample, int bitCount, CapturedFrame* frame, std::string* error) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        *error = "The video device delivered a frame without a format.";
        return false;
    }
    VideoFormat format;
    if (!InfoFormat(info, bitCount, &format)) {
        *error = "Frames of " + std::to_string(bitCount) + " bits are not possible.";
        return false;
    }
    if (uint64_t{DibRowBytes(format.header.width, format.header.bitCount)} *
            static_cast<uint64_t>(std::max(format.header.height, 0)) !=
        format.header.imageSize) {
        // The header's 32-bit size could not describe such a frame.
        *error = "The video device delivered frames too large to hold.";
        return false;
    }
    // Frames of another layout are converted to the DIB's, once, for this grab only.
    GstVideoInfo dibInfo;
    std::unique_ptr<GstBuffer, BufferUnref> converted;
    GstCaps* dibCaps = CapsForFormat(format);
    const bool dibLayout = gst_video_info_from_caps(&dibInfo, dibCaps);
    gst_caps_unref(dibCaps);
    if (!dibLayout) {
        *error = "Frames of " + std::to_string(bitCount) + " bits are not possible.";
        return false;
    }
    // Only the layout changes: the converter refuses to change the timing or the pixel shape.
    GST_VIDEO_INFO_FPS_N(&dibInfo) = GST_VIDEO_INFO_FPS_N(&info);
    GST_VIDEO_INFO_FPS_D(&dibInfo) = GST_VIDEO_INFO_FPS_D(&info);
    GST_VIDEO_INFO_PAR_N(&dibInfo) = GST_VIDEO_INFO_PAR_N(&info);
    GST_VIDEO_INFO_PAR_D(&dibInfo) = GST_VIDEO_INFO_PAR_D(&info);
    GST_VIDEO_INFO_INTERLACE_MODE(&dibInfo) = GST_VIDEO_INFO_INTERLACE_MODE(&info);
    // BGRx to 24 bits needs no converter: the copy drops the fourth bytes, as it would.
    const bool sameBytes = GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_INFO_FORMAT(&dibInfo) ||
                           (GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGRx &&
                            GST_VIDEO_INFO_FORMAT(&dibInfo) == GST_VIDEO_FORMAT_BGR);
    if (!sameBytes) {
        std::unique_ptr<GstVideoConverter, ConverterFree> converter(
            gst_video_converter_new(&info, &dibInfo, ConvertOptions()));
        GstVideoFrame in;
        GstVideoFrame out;
        converted.reset(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&dibInfo), nullptr));
        if (converter == nullptr || !gst_video_frame_map(&in, &info, buffer, GST_MAP_READ)) {
            *error = std::string("The video device delivered frames in the unexpected format ") +
                     gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info)) + ".";
            return false;
        }
        if (!gst_video_frame_map(&out, &dibInfo, converted.get(), GST_MAP_WRITE)) {
            gst_video_frame_unmap(&in);
            *error = "A frame of the video device could not be converted.";
            return false;
        }
        gst_video_converter_frame(converter.get(), &in, &out);
        gst_video_frame_unmap(&out);
        gst_video_frame_unmap(&in);
        buffer = converted.get();
        info = dibInfo;
    }
    GstVideoFrame video;
    if (!gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) {
        *error = "A frame of the video device could not be read.";
        return false;
    }
    const int tableBytes = static_cast<int>(format.header.colorsUsed) * 4;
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
    CopyRowsBottomUp(video, format, table + tableBytes);
    gst_video_frame_unmap(&video);
    return true;
}
