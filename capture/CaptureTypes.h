#pragma once
// What the capture-driver calls exchange besides the video format.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// What a driver's frames are for: the live-video window and grabs, or grabs only (a program
// without windows), for which no frame is made ready for a window and the device is asked for
// the grab's own format first.
enum class CaptureUse { LiveVideo, GrabOnly };

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    auto operator<=>(const FrameSize&) const = default;
};

// What the connected driver offers.
struct CaptureCaps {
    bool hasDlgVideoSource = false;
    bool hasDlgVideoFormat = false;
};

struct CaptureStatus {
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    bool previewing = false;
    bool scale = false;
    // The device stopped delivering; the driver is trying to open it again.
    bool deviceLost = false;
};

// One setting of the source: a range (brightness, contrast, ...) or, when choices is not empty,
// one of named choices with value its index.
struct CaptureControl {
    std::string name;
    int min = 0;
    int max = 0;
    int value = 0;
    std::vector<std::string> choices;
};
