#pragma once
// The capture drivers: the video sources GStreamer's device monitor finds and, when asked for,
// the test pattern.
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureTypes.h"
#include "capture/SourceFactory.h"

struct DriverEntry {
    std::string description;
    std::string version;
    // The device node the source reads (/dev/video0); empty for the test pattern, which every
    // program has to itself.
    std::string devicePath;
    std::shared_ptr<const CSourceFactory> source;
    // The frame sizes the format dialog offers, smallest first.
    std::vector<FrameSize> sizes;
    // The bit counts the format dialog offers.
    std::vector<int> bitCounts{24};
    // Frames dropped after each start of the device (see kCameraSettleFrames).
    int settleFrames = 0;
};

constexpr int kMaxDrivers = 10;

// The test pattern first when asked for, then the devices in a stable order (source element,
// device path, name); at most kMaxDrivers in all.
std::vector<DriverEntry> EnumerateDrivers(bool withTestPattern);
DriverEntry TestPatternDriver();
// --test-pattern was given, or TESSIVO_TEST_PATTERN=1 is set.
bool TestPatternRequested(bool flagGiven);
// The one device a program uses, chosen once at start-up (among several cameras, so that each
// program keeps its own); every driver list made afterwards holds only it. Until it is set, or
// while it is not restricted, the lists are whole.
struct ChosenDevice {
    bool restricted = false;
    std::string name;  // the driver's description; empty when restricted: no device at all
    std::string path;  // its device node; empty: any device of that name
};
void SetChosenDevice(const ChosenDevice& chosen);
std::vector<DriverEntry> KeepChosenDevice(std::vector<DriverEntry> drivers);

// The driver's Video-menu text: description, a comma and three spaces, version.
std::string DriverMenuText(const DriverEntry& driver);

// A camera's automatic exposure and white balance start from scratch when it starts streaming;
// its first frames are commonly dark or tinted for about a third of a second, which is ten
// frames at 30 frames per second.
constexpr int kCameraSettleFrames = 10;
