/*
 * Stands in for a driver by keeping one connected index and a few public fields that the test sets
 * or reads directly. Connecting picks an entry or leaves -1, and the caps, status and format calls
 * return true only while an entry is connected. Nothing here locks, so a test that hands the
 * object to another thread must not touch the fields at the same time.
 */
#pragma once
// A camera that cannot be had here: drivers that connect or not, a video format set by the test,
// and a record of the preview calls. Grabs always fail.
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"

class CFakeCamera : public ICaptureDriver {
public:
    struct Entry {
        std::string description;
        std::string version;
        bool connects = true;
    };
    explicit CFakeCamera(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    bool GetDriverDescription(int index, std::string* description,
                              std::string* version) const override {
        // Works without a connection; a bad index leaves both strings as they were.
        if (index < 0 || index >= static_cast<int>(m_entries.size())) {
            return false;
        }
        *description = m_entries[static_cast<size_t>(index)].description;
        *version = m_entries[static_cast<size_t>(index)].version;
        return true;
    }
    bool DriverConnect(int index) override {
        // Every try is recorded, failed and out-of-range ones included. A failed try also drops
        // the connection before it: with two entries and 0 connected, asking for 5 sets
        // m_nConnected to -1 and returns false.
        connectTries.push_back(index);
        m_nConnected = index >= 0 && index < static_cast<int>(m_entries.size()) &&
                               m_entries[static_cast<size_t>(index)].connects
                           ? index
                           : -1;
        return m_nConnected >= 0;
    }
    void DriverDisconnect() override { m_nConnected = -1; }
    bool GetDriverCaps(CaptureCaps* caps) const override {
        caps->hasDlgVideoFormat = caps->hasDlgVideoSource = true;
        return m_nConnected >= 0;
    }
    bool GetStatus(CaptureStatus* status) const override {
        if (m_nConnected < 0) {
            return false;
        }
        // Read from the fields at each call, so a test that sets lost or format sees it in the
        // next status.
        status->imageWidth = static_cast<uint32_t>(format.header.width);
        status->imageHeight = static_cast<uint32_t>(format.header.height);
        status->previewing = preview;
        status->deviceLost = lost;
        return true;
    }
    bool GetVideoFormat(VideoFormat* out) const override {
        *out = format;
        // The format is copied out even when nothing is connected; only the result tells the
        // caller.
        return m_nConnected >= 0;
    }
    bool SetVideoFormat(const VideoFormat& f) override {
        // Kept even when the call returns false, so the format is still there after a later
        // connect.
        format = f;
        return m_nConnected >= 0;
    }
    bool SetScale(bool) override { return true; }
    bool SetPreview(bool on) override {
        preview = on;
        return true;
    }
    bool SetPreviewRate(int ms) override {
        previewRate = ms;
        return true;
    }
    void SetFrameCallback(FrameCallback) override {}
    std::vector<FrameSize> GetFrameSizes() const override { return {}; }
    std::vector<int> GetBitCounts() const override { return {}; }
    std::vector<CaptureControl> GetControls() const override { return {}; }
    bool SetControl(const std::string&, int) override { return false; }
    bool GrabFrame() override { return false; }
    const CapturedFrame& GrabbedFrame() const override { return m_frame; }
    // No method fills m_frame, so there is no picture to take.
    CapturedFrame TakeGrabbedFrame() override { return std::move(m_frame); }
    bool FileSaveDib(const std::string&) override { return false; }
    std::string LastError() const override { return "no camera"; }

    VideoFormat format = MakeVideoFormat(320, 240, 24);
    bool preview = false;
    bool lost = false;
    int previewRate = 0;
    std::vector<int> connectTries;

private:
    std::vector<Entry> m_entries;
    int m_nConnected = -1;
    CapturedFrame m_frame;
};
