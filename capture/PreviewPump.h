#pragma once
// Hands frames to the preview callback at the preview rate, on a thread of its own: each period
// it asks the stream to convert the next frame for the window. With the preview off, or no
// callback to take the frames, nothing is asked for, so nothing is converted; the device goes on
// streaming.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/CaptureTiming.h"
#include "capture/PreviewFrame.h"

class CVideoStream;

class CPreviewPump {
public:
    using Callback = std::function<void(const PreviewFrameRef&)>;

    // The clock paces the handing on; the frame waits are the stream's own.
    CPreviewPump(CVideoStream& stream, std::shared_ptr<ICaptureClock> clock);
    ~CPreviewPump();
    CPreviewPump(const CPreviewPump&) = delete;
    CPreviewPump& operator=(const CPreviewPump&) = delete;

    // An empty callback stops the frames as turning the preview off does.
    void SetCallback(Callback callback);
    // Turning it off returns once no frame is being handed on any more.
    void SetEnabled(bool enabled);
    // One frame every `milliseconds`, or every frame the device sends when that is slower.
    void SetRate(int milliseconds);

private:
    void Run(std::stop_token stop);
    bool Wanted() const { return m_bEnabled && m_callback != nullptr; }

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
