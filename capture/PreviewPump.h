#pragma once
// Hands frames to the preview callback at the preview rate, on a thread of its own: each period
// it asks the stream to convert the next frame for the window. With the preview off, or no
// callback to take the frames, nothing is asked for, so nothing is converted; the device goes on
// streaming.
// A frame is asked for only once the callback holds at most the last one handed on: a window
// slower than the device would otherwise have frames converted that it never shows, each one
// more full-size buffer out of a pool that keeps as many as were ever out at once.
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
    struct Handed;
    void Run(std::stop_token stop);
    // The frame as the callback gets it: counted among the handed frames held until its last
    // holder lets go.
    PreviewFrameRef Counted(PreviewFrameRef frame);
    // Waits, at most a second, until no frame handed on before the last one is held any more.
    void WaitUntilOneHeld(std::stop_token stop);
    bool Wanted() const { return m_bEnabled && m_callback != nullptr; }

    CVideoStream& m_stream;
    const std::shared_ptr<ICaptureClock> m_pClock;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Callback m_callback;
    bool m_bEnabled = false;
    bool m_bDelivering = false;
    int m_nRateMs = 66;
    // Shared with the frames handed on, which can outlive the pump.
    const std::shared_ptr<Handed> m_pHanded;
    std::jthread m_thread;
};
