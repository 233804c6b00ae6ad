#include "framework/WorkerThread.h"

#include <system_error>

CWorkerThread::~CWorkerThread() {
    RequestStop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CWorkerThread::Start(Body body) {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->running) {
            return false;
        }
        m_state->running = true;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous body has ended; reap its thread
    }
    try {
        m_thread = std::jthread([state = m_state, body = std::move(body)](std::stop_token stop) {
            body(stop);
            std::lock_guard lock(state->mutex);
            state->running = false;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        std::lock_guard lock(m_state->mutex);
        m_state->running = false;
        return false;
    }
    return true;
}

void CWorkerThread::RequestStop() {
    m_thread.request_stop();
}

bool CWorkerThread::IsRunning() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

bool CWorkerThread::Join(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->ended.wait_for(lock, timeout, [this] { return !m_state->running; })) {
            return false;
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return true;
}
