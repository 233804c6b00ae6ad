/*
 * Runs each dial on a thread of its own and lets other threads list or end it. Start gives out the
 * handle and the thread, which calls Run and then Finish; HangUp and the destructor call Stop and
 * wait for Finish to signal, and Prune joins the threads that are done. The list's mutex is taken
 * before a session's own, not the other way round, and neither is held during a notice or a Stop.
 */
#include "dialup/DialSessions.h"

#include <system_error>

#include "dialup/DialError.h"

namespace {
// The session whose thread this is: a hang-up from its own notice must not wait for itself.
thread_local const CDialSession* t_pRunning = nullptr;
}  // namespace

std::string CDialSession::ConnectedDevice() {
    std::lock_guard lock(m_mutex);
    return m_bFinished ? std::string() : m_strDevice;
}

void CDialSession::NotifyState(int state) {
    if (!m_bHangUp) {
        m_notify(m_hConn, state, 0);
    }
}

void CDialSession::NotifyError(int state, int error) {
    m_notify(m_hConn, state, m_bHangUp ? kDialErrorCancelled : error);
}

void CDialSession::SetConnected(const std::string& device) {
    std::lock_guard lock(m_mutex);
    m_strDevice = device;
}

void CDialSession::Finish() {
    std::lock_guard lock(m_mutex);
    m_bFinished = true;
    m_strDevice.clear();
    m_finishedChanged.notify_all();
}

CDialSessions::~CDialSessions() {
    std::map<DialHandle, std::shared_ptr<CDialSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
    for (auto& [handle, session] : sessions) {
        session->m_bHangUp = true;
        session->Stop();
    }
    for (auto& [handle, session] : sessions) {
        // A notice that never returns keeps only its own session alive, not its owner.
        if (WaitFinished(*session)) {
            session->m_thread.join();
        } else {
            session->m_thread.detach();
        }
    }
}

DialHandle CDialSessions::Start(std::shared_ptr<CDialSession> session) {
    Prune();
    // Held until the session is in the map: a HangUp from its first notice waits for this lock and
    // then finds the session. Counting up before use makes the first handle 1, which keeps 0 free
    // for none.
    std::lock_guard lock(m_mutex);
    session->m_hConn = ++m_hLast;
    try {
        session->m_thread = std::thread([session] {
            t_pRunning = session.get();
            session->Run();
            session->Finish();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    m_sessions.emplace(session->m_hConn, session);
    return session->m_hConn;
}

bool CDialSessions::WaitFinished(CDialSession& session) {
    std::unique_lock lock(session.m_mutex);
    return session.m_finishedChanged.wait_for(lock, m_finishTimeout,
                                              [&] { return session.m_bFinished; });
}

bool CDialSessions::HangUp(DialHandle conn) {
    std::shared_ptr<CDialSession> session;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(conn);
        if (it != m_sessions.end()) {
            session = it->second;
        }
    }
    bool ended = true;
    if (session) {
        // Set before Stop, so that state notices are already held back while the line goes down
        // and the final error is reported as cancelled.
        session->m_bHangUp = true;
        ended = session->Stop();
        if (t_pRunning != session.get()) {
            WaitFinished(*session);  // its last notice comes before the hang-up returns
        }
    }
    Prune();
    return ended;
}

std::vector<CDialConnection> CDialSessions::Connected() {
    std::vector<CDialConnection> lines;
    std::lock_guard lock(m_mutex);
    for (const auto& [handle, session] : m_sessions) {
        const std::string device = session->ConnectedDevice();
        if (!device.empty()) {
            lines.push_back({device, session->m_strEntry, handle});
        }
    }
    return lines;
}

void CDialSessions::Prune() {
    std::lock_guard lock(m_mutex);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        CDialSession& s = *it->second;
        bool finished;
        {
            std::lock_guard sessionLock(s.m_mutex);
            finished = s.m_bFinished;
        }
        // A finished session's thread has only to return, so the join under the list's lock is
        // short. A thread cannot join itself, so its own session is left for a later call.
        if (finished && t_pRunning != &s) {
            s.m_thread.join();
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
}
