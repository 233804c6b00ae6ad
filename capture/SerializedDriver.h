#pragma once
// A capture driver that takes one call at a time: the user-interface thread (the live-video
// window) and the send thread (the capture pipeline) share one device, and a grab on one thread
// must not meet a format change or a disconnect on the other. The preview callback runs on the
// driver's own thread and is not held up. The status, which the window reads at every idle
// moment, never waits for a grab that waits for its frame: it is then the status as last read.
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/CaptureDriver.h"

class CSerializedDriver : public ICaptureDriver {
public:
    explicit CSerializedDriver(std::unique_ptr<ICaptureDriver> driver);

    bool GetDriverDescription(int index, std::string* description,
                              std::string* version) const override;
    bool DriverConnect(int index) override;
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
    // The grabbed frame is kept here, so that a later grab on another thread does not change
    // it under the caller of this one.
    bool GrabFrame() override;
    const CapturedFrame& GrabbedFrame() const override;
    CapturedFrame TakeGrabbedFrame() override;
    bool FileSaveDib(const std::string& path) override;
    std::string LastError() const override;

private:
    std::unique_ptr<ICaptureDriver> m_pDriver;
    mutable std::recursive_mutex m_mutex;
    struct Grab {
        CapturedFrame frame;
        std::string error;  // why this thread's last save failed
    };
    // Per thread (there are two: the window's and the send thread).
    mutable std::map<std::thread::id, Grab> m_grabs;
    static constexpr std::size_t kMaxThreads = 4;
    mutable std::mutex m_statusMutex;
    mutable CaptureStatus m_lastStatus;
    mutable bool m_bStatusKnown = false;
};
