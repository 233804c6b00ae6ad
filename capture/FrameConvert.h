#pragma once
// Between GStreamer's raw video and this layer's video format and DIB frames.
#include <string>

#include "capture/CapturedFrame.h"

typedef struct _GstCaps GstCaps;
typedef struct _GstSample GstSample;

// The raw-video format name for a bit count: "BGR", "GRAY8", "RGB15"; empty for any other.
const char* RawFormatName(int bitCount);
// Caps the converter is asked to deliver; a width of 0 leaves the size open.
GstCaps* CapsForFormat(const VideoFormat& format);
// The frame as a packed DIB block; false with the reason when its format is not one of ours.
bool SampleToFrame(GstSample* sample, CapturedFrame* frame, std::string* error);
// The video format of a sample's frames.
bool SampleFormat(GstSample* sample, VideoFormat* format);
