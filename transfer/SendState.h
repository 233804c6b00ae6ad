#pragma once
// The state of the one send that runs: the flags the user-interface thread clears to stop it,
// read by the send thread after each chunk and each upload, and the waits that a stop or exit
// cuts short.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CSendState {
public:
    std::atomic<bool> m_bActive{false};      // while 0 no further data is uploaded
    std::atomic<bool> m_bContinuous{false};  // uploads repeat while it stays 1
    std::atomic<bool> m_bExiting{false};     // exit has begun: every wait and request ends now

    // Stop Send: the close step (the chunk under way, the file's end, the logout) still runs,
    // but whatever waits on the server from the grace on ends at once; exit ends every wait now.
    void MarkStopped() {
        int64_t none = 0;
        m_nStoppedAt.compare_exchange_strong(none, Now());
    }
    void ClearStop() { m_nStoppedAt = 0; }
    bool StopIsDue(std::chrono::milliseconds grace) const {
        const int64_t at = m_nStoppedAt;
        return m_bExiting || (at != 0 && Now() - at >= std::chrono::nanoseconds(grace).count());
    }

    // Waits up to the time, or until done() holds once a stop or exit has woken the waiter.
    // True when it ended early.
    bool WaitFor(std::chrono::milliseconds time, const std::function<bool()>& done) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, time, [&] { return m_bExiting || done(); });
    }
    // After a flag was cleared: a waiting send thread looks again at once.
    void Wake() {
        std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }

private:
    static int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

    std::atomic<int64_t> m_nStoppedAt{0};  // steady-clock ticks of the stop; 0 while none
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
