#include "capture/PreviewPump.h"

#include <algorithm>

#include "capture/VideoStream.h"

struct CPreviewPump::Handed {
    std::mutex mutex;
    std::condition_variable_any released;
    int held = 0;
};

namespace {
// Long enough for any window to take a frame; a callback that keeps every frame still gets one
// a second.
constexpr auto kReleasePatience = std::chrono::seconds(1);
}  // namespace

CPreviewPump::CPreviewPump(CVideoStream& stream, std::shared_ptr<ICaptureClock> clock)
    : m_stream(stream),
      m_pClock(std::move(clock)),
      m_pHanded(std::make_shared<Handed>()),
      m_thread([this](std::stop_token stop) { Run(stop); }) {}

CPreviewPump::~CPreviewPump() {
    m_thread.request_stop();
    m_changed.notify_all();
}

void CPreviewPump::SetCallback(Callback callback) {
    Callback before;
    std::lock_guard lock(m_mutex);
    before = std::move(m_callback);
    m_callback = std::move(callback);
    if (!Wanted()) {
        m_stream.CancelPreviewFrame();
    }
    m_stream.SetPreviewDemand(Wanted());
    m_changed.notify_all();
}

void CPreviewPump::SetEnabled(bool enabled) {
    std::unique_lock lock(m_mutex);
    m_bEnabled = enabled;
    if (!Wanted()) {
        // Frames are asked for only under this lock while wanted: none is asked for after this.
        m_stream.CancelPreviewFrame();
    }
    m_stream.SetPreviewDemand(Wanted());
    m_changed.notify_all();
    // Once the preview is off no frame may arrive any more: wait out one being handed on, unless
    // it is that very callback turning the preview off.
    if (!enabled && std::this_thread::get_id() != m_thread.get_id()) {
        m_changed.wait(lock, [&] { return !m_bDelivering; });
    }
}

void CPreviewPump::SetRate(int milliseconds) {
    std::lock_guard lock(m_mutex);
    m_nRateMs = std::max(1, milliseconds);
    m_changed.notify_all();
}

PreviewFrameRef CPreviewPump::Counted(PreviewFrameRef frame) {
    {
        std::lock_guard lock(m_pHanded->mutex);
        ++m_pHanded->held;
    }
    const CPreviewFrame* pixels = frame.get();
    return PreviewFrameRef(
        pixels, [frame = std::move(frame), handed = m_pHanded](const CPreviewFrame*) mutable {
            // The buffer goes back first: a frame asked for on this release may take it.
            frame.reset();
            {
                std::lock_guard lock(handed->mutex);
                --handed->held;
            }
            handed->released.notify_all();
        });
}

void CPreviewPump::WaitUntilOneHeld(std::stop_token stop) {
    std::unique_lock lock(m_pHanded->mutex);
    m_pHanded->released.wait_for(lock, stop, kReleasePatience,
                                 [&] { return m_pHanded->held <= 1; });
}

void CPreviewPump::Run(std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    uint64_t delivered = 0;
    ICaptureClock& clock = *m_pClock;
    Clock::time_point next = clock.Now();
    while (!stop.stop_requested()) {
        WaitUntilOneHeld(stop);
        std::chrono::milliseconds rate;
        {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, stop, [&] { return Wanted(); })) {
                return;
            }
            rate = std::chrono::milliseconds(m_nRateMs);
            // Wakes early when the preview is turned off or the rate changes.
            const int rateBefore = m_nRateMs;
            if (clock.WaitUntil(m_changed, lock, stop, next,
                                [&] { return !Wanted() || m_nRateMs != rateBefore; })) {
                next = clock.Now();
                continue;
            }
            if (stop.stop_requested()) {
                return;
            }
            m_stream.RequestPreviewFrame();
        }
        if (stop.stop_requested()) {
            return;
        }
        // Waits at most one period for a frame newer than the last one handed on; stopping
        // ends the wait at once, however slow the rate.
        const auto patience = std::max(rate, std::chrono::milliseconds(100));
        PreviewFrameRef frame;
        const bool got = m_stream.WaitPreview(delivered, Clock::now() + patience, &frame, stop);
        if (stop.stop_requested()) {
            return;
        }
        const Clock::time_point now = clock.Now();
        if (!got) {
            next = now + patience;  // stopped or lost: look again later, do not spin
            continue;
        }
        // Keep to the rate on average, but after a long stall start afresh instead of bursting.
        next = (now - next > rate) ? now + rate : next + rate;
        delivered = frame->Sequence();
        Callback callback;
        {
            std::lock_guard lock(m_mutex);
            if (!Wanted()) {
                continue;
            }
            callback = m_callback;
            m_bDelivering = true;
        }
        if (callback) {
            callback(Counted(std::move(frame)));
        }
        {
            std::lock_guard lock(m_mutex);
            m_bDelivering = false;
        }
        m_changed.notify_all();
    }
}
