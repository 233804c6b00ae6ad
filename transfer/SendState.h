#pragma once
// The state of the one send that runs: the flags the user-interface thread clears to stop it,
// read by the send thread after each chunk and each upload, and the waits that a stop or exit
// cuts short.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class CSendState {
public:
    std::atomic<bool> m_bActive{false};        // while 0 no further data is uploaded
    std::atomic<bool> m_bContinuous{false};    // uploads repeat while it stays 1
    std::atomic<bool> m_bExiting{false};       // exit has begun: every wait and request ends now
    std::atomic<bool> m_bAtomicUpload{false};  // chosen when the send starts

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
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
