/*
 * Runs one body at a time on a std::jthread. The running flag, shared with the thread and guarded
 * by the mutex, tells whether a body is at work; joinable() cannot, since a finished thread stays
 * joinable until it is joined.
 */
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
        std::lock_guard lock(m_pState->mutex);
        if (m_pState->running) {
            return false;
        }
        // Claimed before the thread exists, so a second Start fails at once; a failed launch gives
        // the claim back.
        m_pState->running = true;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous body has ended; reap its thread
    }
    try {
        m_thread = std::jthread([state = m_pState, body = std::move(body)](std::stop_token stop) {
            body(stop);
            std::lock_guard lock(state->mutex);
            state->running = false;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        std::lock_guard lock(m_pState->mutex);
        m_pState->running = false;
        return false;
    }
    return true;
}

void CWorkerThread::RequestStop() {
    m_thread.request_stop();
}

bool CWorkerThread::IsRunning() const {
    std::lock_guard lock(m_pState->mutex);
    return m_pState->running;
}

bool CWorkerThread::Join(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(m_pState->mutex);
        // With no body running the predicate already holds, and the wait returns at once.
        if (!m_pState->ended.wait_for(lock, timeout, [this] { return !m_pState->running; })) {
            return false;
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return true;
}
