#pragma once
// The capture-driver calls the live-video window makes: list the drivers, connect one, read the
// status and the video format, change the format, preview, the format and source dialogs' data,
// grab a frame and save it as a DIB file. Failed calls return false and keep a message for the
// user in LastError.
#include <functional>
#include <string>
#include <vector>

#include "capture/CaptureTypes.h"
#include "capture/CapturedFrame.h"
#include "capture/PreviewFrame.h"
#include "capture/VideoFormat.h"

class ICaptureDriver {
public:
    using FrameCallback = std::function<void(const PreviewFrameRef&)>;

    virtual ~ICaptureDriver() = default;

    // False past the last driver.
    virtual bool GetDriverDescription(int index, std::string* description,
                                      std::string* version) const = 0;
    // Disconnects the current driver first.
    virtual bool DriverConnect(int index) = 0;
    virtual void DriverDisconnect() = 0;
    virtual bool GetDriverCaps(CaptureCaps* caps) const = 0;
    virtual bool GetStatus(CaptureStatus* status) const = 0;
    virtual bool GetVideoFormat(VideoFormat* format) const = 0;
    virtual bool SetVideoFormat(const VideoFormat& format) = 0;
    // Scaling of the preview to the window; frames are never scaled.
    virtual bool SetScale(bool scale) = 0;
    // Off returns once no preview frame is being handed on any more.
    virtual bool SetPreview(bool on) = 0;
    virtual bool SetPreviewRate(int milliseconds) = 0;
    // Preview frames go here, on the driver's preview thread, which disconnecting joins: the
    // callback must hand frames on, never wait for the thread that drives the driver. Without a
    // callback no frame is made for the preview, as with the preview off.
    virtual void SetFrameCallback(FrameCallback callback) = 0;

    // What the format dialog offers: frame sizes, and bit counts.
    virtual std::vector<FrameSize> GetFrameSizes() const = 0;
    virtual std::vector<int> GetBitCounts() const = 0;
    // What the source dialog shows and changes.
    virtual std::vector<CaptureControl> GetControls() const = 0;
    virtual bool SetControl(const std::string& name, int value) = 0;

    // Waits for the first frame after the call, kept as the grabbed frame.
    virtual bool GrabFrame() = 0;
    virtual const CapturedFrame& GrabbedFrame() const = 0;
    // Hands the grabbed frame over instead of copying it; the driver holds none afterwards.
    virtual CapturedFrame TakeGrabbedFrame() = 0;
    // The grabbed frame as a BMP file.
    virtual bool FileSaveDib(const std::string& path) = 0;

    virtual std::string LastError() const = 0;
};
