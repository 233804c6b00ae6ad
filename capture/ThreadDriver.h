#pragma once
// The capture thread's device as a driver for a thread that may wait (a send): each call is a
// request to the capture thread, waited for up to a deadline and while no stop is asked for.
// The grabbed frame and the last error are this caller's own.
#include <atomic>
#include <chrono>
#include <functional>
#include <utility>

#include "capture/CaptureThread.h"

class CThreadDriver : public ICaptureDriver {
public:
    // A call that is not answered within `patience` fails (the device thread may be busy with
    // a slow connect or format change of the window's).
    explicit CThreadDriver(CCaptureThread& thread,
                           std::chrono::milliseconds patience = std::chrono::seconds(30));

    // Checked while a call waits; true ends the wait at once, the call failing.
    void SetStopCheck(std::function<bool()> stopRequested) { m_stop = std::move(stopRequested); }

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
    bool GrabFrame() override;
    const CapturedFrame& GrabbedFrame() const override { return m_grabbed; }
    CapturedFrame TakeGrabbedFrame() override { return std::exchange(m_grabbed, {}); }
    bool FileSaveDib(const std::string& path) override;
    std::string LastError() const override { return m_strError; }

private:
    // Waits for the answer; false, with the reason kept, when it did not come in time or the
    // device thread dropped the request.
    template <typename Result>
    bool Wait(std::future<Result>& answer, Result* result) const;
    // work(driver, value) on the device thread; its value into *out when it worked, else the
    // driver's error kept. The work owns what it writes: a call given up on may still run.
    template <typename Value, typename Work>
    bool Call(Work work, Value* out) const;
    template <typename Work>
    bool Call(Work work) const;
    // What read returns on the device thread; empty when the call was not answered.
    template <typename Value, typename Read>
    Value ReadList(Read read) const;

    CCaptureThread& m_thread;
    const std::chrono::milliseconds m_patience;
    std::function<bool()> m_stop;
    CapturedFrame m_grabbed;
    mutable std::string m_strError;
};
