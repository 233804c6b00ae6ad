#pragma once
// Hands frames to the preview callback at the preview rate, on a thread of its own. Turning the
// preview off stops the handing on; the device goes on streaming.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/CaptureTiming.h"
#include "capture/CapturedFrame.h"

class CVideoStream;

class CPreviewPump {
public:
    using Callback = std::function<void(const CapturedFrame&)>;

    // The clock paces the handing on; the frame waits are the stream's own.
    CPreviewPump(CVideoStream& stream, std::shared_ptr<ICaptureClock> clock);
    ~CPreviewPump();
    CPreviewPump(const CPreviewPump&) = delete;
    CPreviewPump& operator=(const CPreviewPump&) = delete;

    void SetCallback(Callback callback);
    // Turning it off returns once no frame is being handed on any more.
    void SetEnabled(bool enabled);
    // One frame every `milliseconds`, or every frame the device sends when that is slower.
    void SetRate(int milliseconds);

private:
    void Run(std::stop_token stop);

    CVideoStream& m_stream;
    const std::shared_ptr<ICaptureClock> m_pClock;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Callback m_callback;
    bool m_bEnabled = false;
    bool m_bDelivering = false;
    int m_nRateMs = 66;
    std::jthread m_thread;
};
