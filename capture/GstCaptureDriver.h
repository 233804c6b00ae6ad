#pragma once
// The capture driver on GStreamer: one connected device at a time, kept open and streaming
// while connected, so a grab takes the next frame instead of opening the device.
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "capture/CaptureDriver.h"
#include "capture/CaptureTiming.h"
#include "capture/DriverList.h"

class CVideoStream;
class CPreviewPump;

class CGstCaptureDriver : public ICaptureDriver {
public:
    // A grab-only driver (see CaptureUse) refuses to preview.
    explicit CGstCaptureDriver(std::vector<DriverEntry> drivers, CaptureTiming timing = {},
                               CaptureUse use = CaptureUse::LiveVideo);
    ~CGstCaptureDriver() override;

    bool GetDriverDescription(int index, std::string* description,
                              std::string* version) const override;
    bool DriverConnect(int index) override;
    // Starts the device at that size instead of the default one (0 x 0: the default).
    bool DriverConnect(int index, FrameSize size);
    void DriverDisconnect() override;
    bool GetDriverCaps(CaptureCaps* caps) const override;
    bool GetStatus(CaptureStatus* status) const override;
    bool GetVideoFormat(VideoFormat* format) const override;
    bool SetVideoFormat(const VideoFormat& format) override;
    bool SetScale(bool scale) override;
    bool SetPreview(bool on) override;
    bool SetPreviewRate(int milliseconds) override;
    void SetFrameCallback(FrameCallback callback) override;
    std::vector<FrameSize> GetFrameSizes() const override;
    std::vector<int> GetBitCounts() const override;
    std::vector<CaptureControl> GetControls() const override;
    bool SetControl(const std::string& name, int value) override;
    bool GrabFrame() override;
    // The next grab also takes a frame that arrived at `requested` or later, before the call:
    // for a caller that asked for the frame before the device was even started.
    void RequestGrabSince(std::chrono::steady_clock::time_point requested) {
        m_grabRequested = requested;
    }
    // The next grab writes into this block when the frame fits it. A caller with a thread to
    // spare makes it while the device starts: the first touch of a large frame's memory costs
    // more than copying the frame.
    void UseGrabMemory(std::vector<uint8_t> block) { m_grabbed.block = std::move(block); }
    const CapturedFrame& GrabbedFrame() const override { return m_grabbed; }
    CapturedFrame TakeGrabbedFrame() override { return std::exchange(m_grabbed, {}); }
    bool FileSaveDib(const std::string& path) override;
    std::string LastError() const override { return m_strError; }
    // Waits until the device is lost (lost true) or delivers again (false); false when it is not
    // so within `patience` or nothing is connected.
    bool WaitSignal(bool lost, std::chrono::milliseconds patience);
    // How many frames the connected stream converted for the preview; 0 when none is connected.
    uint64_t PreviewFramesConverted() const;
    // The connected device is open but rests, making no frames, as nothing asks for any.
    bool DeviceResting() const;

    static constexpr int kMaxSide = 8192;

private:
    bool Connected() const;
    bool Fail(const std::string& message) const;

    std::vector<DriverEntry> m_drivers;
    CaptureTiming m_timing;
    CaptureUse m_use;
    int m_nConnected = -1;
    std::unique_ptr<CVideoStream> m_pStream;
    std::unique_ptr<CPreviewPump> m_pPump;
    bool m_bPreview = false;
    bool m_bScale = false;
    int m_nPreviewRate = 66;
    FrameCallback m_callback;
    CapturedFrame m_grabbed;
    std::optional<std::chrono::steady_clock::time_point> m_grabRequested;
    mutable std::string m_strError;
};

// The size a driver starts with: 320 x 240 when offered (the live-video window's first size),
// else the next larger size, else the largest; none (the device's choice) when none is offered.
FrameSize DefaultFrameSize(const std::vector<FrameSize>& sizes);
