#pragma once
// One driver's GStreamer pipeline. The device's frames are kept as they come (the newest one, by
// reference: nothing is converted until a grab asks for it); a second branch converts frames to
// the 32-bit layout the window draws, one frame each time the preview asks, so nothing is
// converted while nobody looks. While nothing asks for frames at all the device rests: the
// device stays open, the pipeline holds no frame. When the device goes away (an error or the end of
// the stream) the stream is marked lost and the device is opened again at the retry interval
// until frames flow once more.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "capture/CaptureTiming.h"
#include "capture/CaptureTypes.h"
#include "capture/CapturedFrame.h"
#include "capture/PreviewFrame.h"
#include "capture/SourceFactory.h"

typedef struct _GstSample GstSample;
typedef struct _GstBus GstBus;

class CVideoStream {
public:
    using Clock = std::chrono::steady_clock;

    // A grab-only stream builds no branch for the window: its preview frames never come.
    CVideoStream(std::shared_ptr<const CSourceFactory> source, int settleFrames,
                 CaptureTiming timing = {}, CaptureUse use = CaptureUse::LiveVideo);
    ~CVideoStream();
    CVideoStream(const CVideoStream&) = delete;
    CVideoStream& operator=(const CVideoStream&) = delete;

    // Streams frames of the format (a width of 0 leaves the size to the device); true once the
    // first frame after the settling ones has arrived, within the frame time-out. Control values
    // set on the source survive a Stop and a new Start. With keepTrying a failed start leaves
    // the stream lost and retried, as for a device that went away.
    bool Start(const VideoFormat& format, std::string* error, bool keepTrying = false);
    void Stop();

    // The first frame with a sequence above `after` into *frame as a DIB of the started format's
    // bit count (its buffer is reused), waiting until the deadline or until `stop` is requested.
    // False with the reason on a time-out, when the device is lost, or when the stream is
    // stopped.
    bool WaitFrame(uint64_t after, Clock::time_point deadline, CapturedFrame* frame,
                   std::string* error, std::stop_token stop = {});
    uint64_t Sequence() const;

    // The next frame of the device is converted for the window (once: each frame is asked for).
    void RequestPreviewFrame();
    // A frame asked for and not converted yet is not converted any more.
    void CancelPreviewFrame();
    // The first preview frame with a sequence above `after`, waiting as WaitFrame does; false
    // when none came.
    bool WaitPreview(uint64_t after, Clock::time_point deadline, PreviewFrameRef* frame,
                     std::stop_token stop = {});
    // How many frames were converted for the window since the stream was made.
    uint64_t PreviewFramesConverted() const;
    // While the preview wants frames the device streams; otherwise it rests once the timing's
    // restAfter has passed since the last grab or wait, and wakes for the next one.
    void SetPreviewDemand(bool wanted);
    // The device is open but makes no frames, and the stream holds none of its frames.
    bool Resting() const;
    // The sequence after which every frame arrived at `since` or later: Sequence() less one
    // when the newest frame did, else Sequence().
    uint64_t SequenceBefore(Clock::time_point since) const;
    bool IsLost() const;
    // Waits until the stream is lost (or, with lost false, delivers again), the deadline passes
    // or it is stopped; true when it is in that state.
    bool WaitLost(bool lost, Clock::time_point deadline);
    const CaptureTiming& Timing() const { return m_timing; }
    std::string LostReason() const;
    // The format of the newest frame.
    VideoFormat CurrentFormat() const;
    // Valid from construction until destruction: the source's controls are set on it.
    GstElement* Source() const { return m_pSource; }

private:
    bool Build(std::string* error);
    void SetUpWindowBranch(GstElement* convert, GstElement* filter, GstElement* sink);
    std::string NoFrameText() const;
    bool Play(std::string* error);
    void Supervise(std::stop_token stop);
    void ClearBus();
    void WakeSupervisor();
    void MarkLost(const std::string& reason);
    // Rests or wakes the device as the demand asks; the time to look again, or none.
    std::optional<Clock::time_point> RestOrWake();
    // Marks a grab or a wait as asking for frames while it lasts.
    class CDemand;
    void KeepTrying(const std::string& reason);
    void OnSample(GstSample* sample);
    void OnPreviewSample(GstSample* sample);

    std::shared_ptr<const CSourceFactory> m_pSourceFactory;
    const int m_nSettleFrames;
    const CaptureTiming m_timing;
    const CaptureUse m_use;
    GstElement* m_pPipeline = nullptr;
    GstElement* m_pSource = nullptr;
    GstElement* m_pFilter = nullptr;
    // The next frame goes on to the window's converter; set by the preview, cleared by the
    // frame that takes it.
    std::atomic<bool> m_bPreviewAsked{false};
    GstBus* m_pBus = nullptr;
    std::string m_strBuildError;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;  // _any: a waiter may also wake for its stop token
    GstSample* m_pLatest = nullptr;
    uint64_t m_nSequence = 0;
    Clock::time_point m_latestArrival{};
    VideoFormat m_currentFormat;
    int m_nBitCount = 24;
    PreviewFrameRef m_pLatestPreview;
    uint64_t m_nPreviewSequence = 0;
    uint64_t m_nPreviewConverted = 0;
    int m_nSeenSinceStart = 0;
    bool m_bRunning = false;
    bool m_bLost = false;
    bool m_bEstablished = false;  // frames have flowed since Start: a loss is then retried
    int m_nWaiting = 0;           // grabs and waits asking for frames
    bool m_bPreviewDemand = false;
    bool m_bResting = false;
    // The supervisor sleeps until the rest is due and looks again then (see CDemand).
    bool m_bWatchingRest = false;
    Clock::time_point m_lastDemand{};
    std::string m_strLostReason;

    std::jthread m_supervisor;
};
