#pragma once
// How to make a driver's GStreamer source element: from a device the device monitor found, or
// from an element factory with properties (the test pattern, and sources tests set up).
#include <map>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;

class CSourceFactory {
public:
    virtual ~CSourceFactory() = default;
    // A new floating element, or null with the reason.
    virtual GstElement* Create(std::string* error) const = 0;
};

// Properties are given as text and converted to the property's type by GStreamer.
std::shared_ptr<const CSourceFactory> MakeElementSource(
    const std::string& factory, const std::map<std::string, std::string>& properties);
// Keeps its own reference on the device.
std::shared_ptr<const CSourceFactory> MakeDeviceSource(GstDevice* device);
