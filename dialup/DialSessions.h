#pragma once
// The lines a dialler has started, each followed on a thread of its own until its dial has
// failed or its connected line has ended; their hang-up. Shared by the dialler backends.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dialup/Dialer.h"

class CDialSession {
public:
    CDialSession(std::string entry, DialNotifier notify)
        : m_strEntry(std::move(entry)), m_notify(std::move(notify)) {}
    virtual ~CDialSession() = default;

    DialHandle Handle() const { return m_hConn; }
    const std::string& Entry() const { return m_strEntry; }
    // The device of the line while it is connected, else empty.
    std::string ConnectedDevice();

protected:
    // Runs on the session's thread: follows the dial through its notices, then the line until
    // it ends.
    virtual void Run() = 0;
    // Makes the line end, waiting for it within the backend's time-outs; false when it did not.
    virtual bool Stop() = 0;

    // A state notice, held back once a hang-up has been asked for.
    void NotifyState(int state);
    // The notice that ends a dial that did not connect.
    void NotifyError(int state, int error);
    void SetConnected(const std::string& device);

private:
    friend class CDialSessions;

    void Finish();

    DialHandle m_hConn = 0;
    std::string m_strEntry;
    DialNotifier m_notify;
    std::thread m_thread;
    std::atomic<bool> m_bHangUp{false};
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_bFinished = false;
    std::string m_strDevice;
};

class CDialSessions {
public:
    // The last notice of a hung-up line may take this long before the hang-up returns.
    explicit CDialSessions(std::chrono::milliseconds finishTimeout)
        : m_finishTimeout(finishTimeout) {}
    // Hangs up every line that is left.
    ~CDialSessions();
    CDialSessions(const CDialSessions&) = delete;
    CDialSessions& operator=(const CDialSessions&) = delete;

    // Gives the session its handle and starts its thread; 0 when no thread could be had.
    DialHandle Start(std::shared_ptr<CDialSession> session);
    bool HangUp(DialHandle conn);
    // The connected lines: device, entry name and handle.
    std::vector<CDialConnection> Connected();

private:
    void Prune();
    bool WaitFinished(CDialSession& session);

    std::chrono::milliseconds m_finishTimeout;
    std::mutex m_mutex;
    std::map<DialHandle, std::shared_ptr<CDialSession>> m_sessions;
    DialHandle m_hLast = 0;
};
