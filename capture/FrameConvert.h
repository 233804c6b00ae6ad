#pragma once
// Between GStreamer's raw video and this layer's video format and DIB frames.
#include <cstdint>
#include <string>

#include "capture/CaptureTypes.h"
#include "capture/CapturedFrame.h"

typedef struct _GstCaps GstCaps;
typedef struct _GstSample GstSample;

// The raw-video format name for a bit count: "BGR", "GRAY8", "RGB15"; empty for any other.
const char* RawFormatName(int bitCount);
// Raw video of the format's bit count; a width of 0 leaves the size open.
GstCaps* CapsForFormat(const VideoFormat& format);
// What the device is asked for, best first: for 24 bits and the live video the window's 32-bit
// layout, then frames of the format's bit count, then raw video in the device's own layout;
// the size as for CapsForFormat.
GstCaps* DeviceCapsForFormat(const VideoFormat& format, CaptureUse use);
// The frame as a packed DIB block of `bitCount` bits, converted when the sample holds another
// layout; false with the reason when it cannot be.
bool SampleToFrame(GstSample* sample, int bitCount, CapturedFrame* frame, std::string* error);
// Blue, green, red of each pixel of a row of 32-bit BGRx pixels, three bytes a pixel.
void DropFourthBytes(const uint8_t* src, int width, uint8_t* dst);
// The video format of the DIB frames a sample gives at that bit count.
bool SampleFormat(GstSample* sample, int bitCount, VideoFormat* format);
