#include "capture/VideoStream.h"

#include <gst/gst.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "capture/FrameConvert.h"
#include "capture/GstRuntime.h"

namespace {
constexpr const char* kWake = "tessivo-wake";

// A bus message in words a user can act on.
std::string MessageText(GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        return "The video device stopped sending frames.";
    }
    GError* err = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &err, &debug);
    std::string text;
    if (debug != nullptr && std::string(debug).find("not-negotiated") != std::string::npos) {
        text = "The video device cannot deliver frames of this size and format.";
    } else {
        text = std::string("The video device reported an error: ") +
               (err != nullptr ? err->message : "unknown error");
        if (text.back() != '.') {
            text += '.';
        }
    }
    g_clear_error(&err);
    g_free(debug);
    return text;
}

GstElement* MakeElement(const char* factory, std::string* error) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element == nullptr) {
        *error = std::string("The GStreamer element \"") + factory +
                 "\" is not installed (package gstreamer1.0-plugins-base).";
    }
    return element;
}

// The frames are taken as they reach a sink that keeps none of them: the device must never wait
// for us, and a buffer the stream has let go of must go back to the device (an appsink keeps
// the last one it handed out until it starts again, a sink that prerolls its first). Nothing
// waits for a sink either: the window's may stay without frames.
void TakeFrames(GstElement* fakesink, void (*take)(CVideoStream*, GstSample*),
                CVideoStream* stream) {
    g_object_set(fakesink, "sync", FALSE, "enable-last-sample", FALSE, "async", FALSE, nullptr);
    struct Taker {
        void (*take)(CVideoStream*, GstSample*);
        CVideoStream* stream;
    };
    GstPad* in = gst_element_get_static_pad(fakesink, "sink");
    gst_pad_add_probe(
        in, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* pad, GstPadProbeInfo* info, gpointer data) {
            GstCaps* caps = gst_pad_get_current_caps(pad);
            GstSample* sample =
                gst_sample_new(gst_pad_probe_info_get_buffer(info), caps, nullptr, nullptr);
            if (caps != nullptr) {
                gst_caps_unref(caps);
            }
            const auto* taker = static_cast<const Taker*>(data);
            taker->take(taker->stream, sample);
            return GST_PAD_PROBE_OK;
        },
        new Taker{take, stream}, [](gpointer data) { delete static_cast<Taker*>(data); });
    gst_object_unref(in);
}
}  // namespace

class CVideoStream::CDemand {
public:
    // Takes the stream's lock itself. A supervisor that looks again when the rest is due sees
    // the demand then: it is woken only when it may have put the device to rest or sleeps until
    // told, not twice for every grab.
    explicit CDemand(CVideoStream& stream) : m_stream(stream) {
        bool wake = false;
        {
            std::lock_guard lock(m_stream.m_mutex);
            ++m_stream.m_nWaiting;
            wake = !m_stream.m_bWatchingRest;
        }
        if (wake) {
            m_stream.WakeSupervisor();
        }
    }
    ~CDemand() {
        bool wake = false;
        {
            std::lock_guard lock(m_stream.m_mutex);
            --m_stream.m_nWaiting;
            m_stream.m_lastDemand = Clock::now();
            wake = !m_stream.m_bWatchingRest;
        }
        if (wake) {
            m_stream.WakeSupervisor();
        }
    }
    CDemand(const CDemand&) = delete;
    CDemand& operator=(const CDemand&) = delete;

private:
    CVideoStream& m_stream;
};

CVideoStream::CVideoStream(std::shared_ptr<const CSourceFactory> source, int settleFrames,
                           CaptureTiming timing, CaptureUse use)
    : m_pSourceFactory(std::move(source)),
      m_nSettleFrames(settleFrames),
      m_timing(std::move(timing)),
      m_use(use) {
    if (!Build(&m_strBuildError) && m_strBuildError.empty()) {
        m_strBuildError = "The video pipeline could not be built.";
    }
}

CVideoStream::~CVideoStream() {
    Stop();
    if (m_pBus != nullptr) {
        gst_object_unref(m_pBus);
    }
    if (m_pPipeline != nullptr) {
        gst_object_unref(m_pPipeline);
    }
}

bool CVideoStream::Build(std::string* error) {
    if (!InitGStreamer(error)) {
        return false;
    }
    // source ! filter ! tee ! fakesink (the device's frames as they come)
    //                   tee ! videoconvert ! 32-bit ! fakesink (the window's, a frame when
    //                                                           asked; not for a grab-only stream)
    const bool window = m_use == CaptureUse::LiveVideo;
    GstElement* source = m_pSourceFactory->Create(error);
    std::vector<GstElement*> made{source};
    std::vector<const char*> factories{"capsfilter", "tee", "fakesink"};
    if (window) {
        factories.insert(factories.end(), {"videoconvert", "capsfilter", "fakesink"});
    }
    for (const char* factory : factories) {
        if (made.back() == nullptr) {
            break;
        }
        made.push_back(MakeElement(factory, error));
    }
    if (made.size() < factories.size() + 1 || made.back() == nullptr) {
        for (GstElement* e : made) {
            if (e != nullptr) {
                gst_object_unref(gst_object_ref_sink(e));
            }
        }
        return false;
    }
    GstElement* filter = made[1];
    GstElement* tee = made[2];
    GstElement* sink = made[3];
    m_pPipeline = gst_pipeline_new(nullptr);
    for (GstElement* e : made) {
        gst_bin_add(GST_BIN(m_pPipeline), e);
    }
    if (!gst_element_link_many(source, filter, tee, sink, nullptr) ||
        (window && !gst_element_link_many(tee, made[4], made[5], made[6], nullptr))) {
        *error = "The video source could not be linked to the converter.";
        // Half a pipeline must not look built to Start.
        gst_object_unref(m_pPipeline);
        m_pPipeline = nullptr;
        return false;
    }
    TakeFrames(
        sink, [](CVideoStream* stream, GstSample* sample) { stream->OnSample(sample); }, this);
    if (window) {
        SetUpWindowBranch(made[4], made[5], made[6]);
    }
    m_pSource = source;
    m_pFilter = filter;
    m_pBus = gst_element_get_bus(m_pPipeline);
    // A stopped pipeline must not drop the supervisor's wake: the bus is cleared by hand.
    gst_pipeline_set_auto_flush_bus(GST_PIPELINE(m_pPipeline), FALSE);
    return true;
}

void CVideoStream::SetUpWindowBranch(GstElement* convert, GstElement* filter, GstElement* sink) {
    GstCaps* previewCaps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(filter, "caps", previewCaps, nullptr);
    gst_caps_unref(previewCaps);
    // Only the frames asked for reach the converter; events pass, so it keeps the format and
    // a frame asked for costs no new negotiation.
    GstPad* convertIn = gst_element_get_static_pad(convert, "sink");
    gst_pad_add_probe(
        convertIn, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer self) {
            auto* stream = static_cast<CVideoStream*>(self);
            return stream->m_bPreviewAsked.exchange(false) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        },
        this, nullptr);
    gst_object_unref(convertIn);
    TakeFrames(
        sink, [](CVideoStream* stream, GstSample* sample) { stream->OnPreviewSample(sample); },
        this);
}

void CVideoStream::OnSample(GstSample* sample) {
    std::lock_guard lock(m_mutex);
    if (!m_bRunning || m_nSeenSinceStart < m_nSettleFrames) {
        ++m_nSeenSinceStart;
        gst_sample_unref(sample);
        return;
    }
    if (m_pLatest != nullptr) {
        gst_sample_unref(m_pLatest);
    }
    m_pLatest = sample;
    m_latestArrival = Clock::now();
    SampleFormat(sample, m_nBitCount, &m_currentFormat);
    ++m_nSequence;
    m_changed.notify_all();
}

void CVideoStream::OnPreviewSample(GstSample* sample) {
    PreviewFrameRef frame;
    {
        std::lock_guard lock(m_mutex);
        ++m_nPreviewConverted;
        if (m_bRunning && m_nSeenSinceStart >= m_nSettleFrames) {
            frame = CPreviewFrame::FromSample(sample, m_nPreviewSequence + 1);
        }
        if (frame != nullptr) {
            ++m_nPreviewSequence;
            // The frame it supersedes is released below, outside the lock.
            std::swap(m_pLatestPreview, frame);
            m_changed.notify_all();
        }
    }
    gst_sample_unref(sample);
}

void CVideoStream::RequestPreviewFrame() {
    m_bPreviewAsked = true;
}

void CVideoStream::CancelPreviewFrame() {
    m_bPreviewAsked = false;
}

bool CVideoStream::WaitPreview(uint64_t after, Clock::time_point deadline, PreviewFrameRef* frame,
                               std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    const bool got = m_changed.wait_until(lock, stop, deadline, [&] {
        return !m_bRunning || m_bLost ||
               (m_nPreviewSequence > after && m_pLatestPreview != nullptr);
    });
    if (got && m_nPreviewSequence > after && m_pLatestPreview != nullptr) {
        *frame = m_pLatestPreview;
        return true;
    }
    return false;
}

uint64_t CVideoStream::PreviewFramesConverted() const {
    std::lock_guard lock(m_mutex);
    return m_nPreviewConverted;
}

bool CVideoStream::Play(std::string* error) {
    GstStateChangeReturn ret = gst_element_set_state(m_pPipeline, GST_STATE_PLAYING);
    if (ret != GST_STATE_CHANGE_FAILURE) {
        const auto stateTimeout = std::chrono::nanoseconds(m_timing.stateTimeout).count();
        ret = gst_element_get_state(m_pPipeline, nullptr, nullptr, stateTimeout);
        if (ret == GST_STATE_CHANGE_ASYNC) {
            *error =
                "The video device did not start within " + WaitText(m_timing.stateTimeout) + ".";
            gst_element_set_state(m_pPipeline, GST_STATE_NULL);
            return false;
        }
    }
    if (ret == GST_STATE_CHANGE_FAILURE) {
        // The streaming thread may post its error just after the state change gave up.
        const auto grace = std::chrono::nanoseconds(
            std::min<std::chrono::milliseconds>(m_timing.stateTimeout, std::chrono::seconds(1)));
        GstMessage* message = gst_bus_timed_pop_filtered(m_pBus, grace.count(), GST_MESSAGE_ERROR);
        *error =
            message != nullptr ? MessageText(message) : "The video device could not be started.";
        if (message != nullptr) {
            gst_message_unref(message);
        }
        gst_element_set_state(m_pPipeline, GST_STATE_NULL);
        return false;
    }
    return true;
}

bool CVideoStream::Start(const VideoFormat& format, std::string* error, bool keepTrying) {
    if (m_pPipeline == nullptr) {
        *error = m_strBuildError;
        return false;
    }
    Stop();
    GstCaps* caps = DeviceCapsForFormat(format, m_use);
    g_object_set(m_pFilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    uint64_t before = 0;
    {
        std::lock_guard lock(m_mutex);
        m_nBitCount = format.header.bitCount;
        m_bRunning = true;
        m_bResting = false;
        m_bWatchingRest = false;
        m_lastDemand = Clock::now();  // connecting asked for a frame
        m_bLost = false;
        m_bEstablished = false;
        m_nSeenSinceStart = 0;
        m_strLostReason.clear();
        before = m_nSequence;
    }
    if (!Play(error)) {
        if (keepTrying) {
            KeepTrying(*error);
        } else {
            std::lock_guard lock(m_mutex);
            m_bRunning = false;
        }
        return false;
    }
    m_supervisor = std::jthread([this](std::stop_token stop) { Supervise(stop); });
    std::unique_lock lock(m_mutex);
    const bool ended = m_changed.wait_until(lock, Clock::now() + m_timing.frameTimeout,
                                            [&] { return m_nSequence > before || m_bLost; });
    if (ended && !m_bLost) {
        m_bEstablished = true;
        return true;
    }
    *error = m_bLost ? m_strLostReason : NoFrameText();
    lock.unlock();
    if (keepTrying) {
        KeepTrying(*error);
    } else {
        Stop();
    }
    return false;
}

void CVideoStream::KeepTrying(const std::string& reason) {
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    ClearBus();
    {
        std::lock_guard lock(m_mutex);
        m_bRunning = true;
        m_bEstablished = true;
    }
    MarkLost(reason);
    if (!m_supervisor.joinable()) {
        m_supervisor = std::jthread([this](std::stop_token stop) { Supervise(stop); });
    } else {
        WakeSupervisor();  // it sleeps until a message comes: the retries must start now
    }
}

void CVideoStream::Stop() {
    if (m_supervisor.joinable()) {
        m_supervisor.request_stop();
        // The supervisor waits on the bus: wake it instead of waiting out its poll.
        WakeSupervisor();
        m_supervisor.join();
    }
    if (m_pPipeline != nullptr) {
        gst_element_set_state(m_pPipeline, GST_STATE_NULL);
        ClearBus();
    }
    PreviewFrameRef released;
    std::lock_guard lock(m_mutex);
    m_bRunning = false;
    m_bResting = false;
    if (m_pLatest != nullptr) {
        gst_sample_unref(m_pLatest);
        m_pLatest = nullptr;
    }
    released = std::move(m_pLatestPreview);
    m_changed.notify_all();
}

void CVideoStream::ClearBus() {
    // Drops what a stopped run left: an unread wake, the error or end of its stream.
    gst_bus_set_flushing(m_pBus, TRUE);
    gst_bus_set_flushing(m_pBus, FALSE);
}

void CVideoStream::WakeSupervisor() {
    gst_bus_post(m_pBus, gst_message_new_application(nullptr, gst_structure_new_empty(kWake)));
}

void CVideoStream::MarkLost(const std::string& reason) {
    std::lock_guard lock(m_mutex);
    m_bLost = true;
    m_strLostReason = reason;
    if (m_pLatest != nullptr) {
        gst_sample_unref(m_pLatest);
        m_pLatest = nullptr;
    }
    m_pLatestPreview.reset();
    m_changed.notify_all();
}

void CVideoStream::Supervise(std::stop_token stop) {
    Clock::time_point nextRetry{};
    while (!stop.stop_requested()) {
        bool retry = false;
        {
            std::lock_guard lock(m_mutex);
            retry = m_bLost && m_bEstablished && Clock::now() >= nextRetry;
        }
        if (retry) {
            {
                std::lock_guard lock(m_mutex);
                m_nSeenSinceStart = 0;  // the device starts again: let it settle again
            }
            std::string error;
            if (Play(&error)) {
                std::lock_guard lock(m_mutex);
                m_bLost = false;
                m_bResting = false;
                m_strLostReason.clear();
            } else {
                MarkLost(error);
                nextRetry = Clock::now() + m_timing.retryInterval;
            }
        }
        const std::optional<Clock::time_point> restDue = RestOrWake();
        // While the device is lost, look again when the next retry is due; while it streams
        // for nobody, when it is due to rest; otherwise sleep until a message comes: Stop and
        // every new demand post one to end the wait.
        std::optional<Clock::time_point> until = restDue;
        {
            std::lock_guard lock(m_mutex);
            if (m_bLost && m_bEstablished) {
                until = nextRetry;
            }
        }
        GstClockTime wait = GST_CLOCK_TIME_NONE;
        if (until) {
            const auto left = std::max(*until - Clock::now(), Clock::duration::zero());
            wait = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        }
        GstMessage* message = gst_bus_timed_pop_filtered(
            m_pBus, wait,
            static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS |
                                        GST_MESSAGE_APPLICATION));
        if (message == nullptr) {
            continue;
        }
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION) {
            gst_message_unref(message);
            continue;  // a wake from Stop
        }
        const std::string text = MessageText(message);
        gst_message_unref(message);
        MarkLost(text);
        gst_element_set_state(m_pPipeline, GST_STATE_NULL);
        ClearBus();
        nextRetry = Clock::now() + m_timing.retryInterval;
    }
}

std::optional<CVideoStream::Clock::time_point> CVideoStream::RestOrWake() {
    bool rest = false;
    bool wake = false;
    std::optional<Clock::time_point> restDue;
    {
        std::lock_guard lock(m_mutex);
        m_bWatchingRest = false;
        if (m_bLost || !m_bRunning) {
            return std::nullopt;
        }
        const bool demanded = m_nWaiting > 0 || m_bPreviewDemand;
        const Clock::time_point due = m_lastDemand + m_timing.restAfter;
        wake = demanded && m_bResting;
        rest = !demanded && !m_bResting && Clock::now() >= due;
        if (!demanded && !m_bResting && !rest) {
            restDue = due;
            m_bWatchingRest = true;
        }
        if (wake) {
            // Buffers the device filled before it rested are old: let it settle again.
            m_nSeenSinceStart = 0;
        }
    }
    if (rest) {
        // Ready, a device stays open but makes no frames, and the pipeline's buffer pools let
        // go of their frames: at 1920 x 1080 that is 8 MiB a frame. The format is asked for
        // again on waking.
        gst_element_set_state(m_pPipeline, GST_STATE_READY);
        GstSample* latest = nullptr;
        PreviewFrameRef preview;
        {
            std::lock_guard lock(m_mutex);
            // Nothing takes these while resting: a grab waits for a frame made after it woke.
            latest = std::exchange(m_pLatest, nullptr);
            preview = std::move(m_pLatestPreview);
        }
        if (latest != nullptr) {
            gst_sample_unref(latest);
        }
        preview.reset();
        // Resting only once the frames are let go of.
        std::lock_guard lock(m_mutex);
        m_bResting = true;
    } else if (wake) {
        std::string error;
        if (Play(&error)) {
            std::lock_guard lock(m_mutex);
            m_bResting = false;
        } else {
            MarkLost(error);
        }
    }
    return restDue;
}

void CVideoStream::SetPreviewDemand(bool wanted) {
    {
        std::lock_guard lock(m_mutex);
        if (wanted == m_bPreviewDemand) {
            return;
        }
        m_bPreviewDemand = wanted;
        m_lastDemand = Clock::now();
    }
    WakeSupervisor();
}

bool CVideoStream::Resting() const {
    std::lock_guard lock(m_mutex);
    return m_bRunning && !m_bLost && m_bResting;
}

bool CVideoStream::WaitFrame(uint64_t after, Clock::time_point deadline, CapturedFrame* frame,
                             std::string* error, std::stop_token stop) {
    CDemand demand(*this);
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, stop, deadline, [&] {
        return !m_bRunning || m_bLost || (m_nSequence > after && m_pLatest != nullptr);
    });
    if (m_nSequence > after && m_pLatest != nullptr) {
        GstSample* sample = gst_sample_ref(m_pLatest);
        const uint64_t sequence = m_nSequence;
        const int bitCount = m_nBitCount;
        lock.unlock();
        const bool ok = SampleToFrame(sample, bitCount, frame, error);
        gst_sample_unref(sample);
        frame->sequence = sequence;
        return ok;
    }
    if (!m_bRunning) {
        *error = "No video device is connected.";
    } else if (m_bLost) {
        *error = m_strLostReason;
    } else {
        *error = NoFrameText();
    }
    return false;
}

uint64_t CVideoStream::Sequence() const {
    std::lock_guard lock(m_mutex);
    return m_nSequence;
}

uint64_t CVideoStream::SequenceBefore(Clock::time_point since) const {
    std::lock_guard lock(m_mutex);
    return m_pLatest != nullptr && m_nSequence > 0 && m_latestArrival >= since ? m_nSequence - 1
                                                                               : m_nSequence;
}

bool CVideoStream::WaitLost(bool lost, Clock::time_point deadline) {
    CDemand demand(*this);
    std::unique_lock lock(m_mutex);
    return m_changed.wait_until(lock, deadline, [&] {
        return m_bRunning && m_bLost == lost && (lost || m_pLatest != nullptr);
    });
}

std::string CVideoStream::NoFrameText() const {
    return "The video device sent no frame within " + WaitText(m_timing.frameTimeout) + ".";
}

bool CVideoStream::IsLost() const {
    std::lock_guard lock(m_mutex);
    return m_bLost;
}

std::string CVideoStream::LostReason() const {
    std::lock_guard lock(m_mutex);
    return m_strLostReason;
}

VideoFormat CVideoStream::CurrentFormat() const {
    std::lock_guard lock(m_mutex);
    return m_currentFormat;
}
