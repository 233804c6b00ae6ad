#pragma once
// Drivers on real GStreamer sources that stand in for cameras: one that offers a single size,
// one that stops after some frames (a camera unplugged), one whose device does not exist.
#include <gst/gst.h>

#include <algorithm>
#include <string>

#include "capture/DriverList.h"
#include "capture/GstRuntime.h"

class CBinSource : public CSourceFactory {
public:
    explicit CBinSource(std::string description) : m_strDescription(std::move(description)) {}
    GstElement* Create(std::string* error) const override {
        GError* err = nullptr;
        InitGStreamer(error);
        GstElement* bin = gst_parse_bin_from_description(m_strDescription.c_str(), TRUE, &err);
        if (bin == nullptr) {
            *error = err != nullptr ? err->message : "no bin";
        }
        g_clear_error(&err);
        return bin;
    }

private:
    std::string m_strDescription;
};

inline DriverEntry CameraDriver(std::shared_ptr<const CSourceFactory> source,
                                std::vector<FrameSize> sizes = {{320, 240}}) {
    DriverEntry d;
    d.description = "Camera";
    d.version = "test";
    d.source = std::move(source);
    d.sizes = std::move(sizes);
    return d;
}

// True when the frame's pixel bytes are not all the same.
inline bool HasPicture(const CapturedFrame& frame) {
    const uint8_t* rows = frame.Rows();
    const uint8_t* end = frame.block.data() + frame.block.size();
    return rows < end && std::any_of(rows, end, [&](uint8_t b) { return b != rows[0]; });
}
