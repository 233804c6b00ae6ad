#pragma once
// Starts the sends of transfers: over the local network at once, or over a dial-up line that
// it reuses or dials first, following the dial through its notices. Runs at most one send at a
// time, stops it when asked, and ends it within a bound when the program exits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "dialup/Dialer.h"
#include "ftp/FtpSettings.h"
#include "transfer/SendHost.h"
#include "transfer/SendState.h"

class CTransfer;
class CWorkerThread;

struct ConnectionTimings {
    // After the connected notice the line is looked for this often, this far apart.
    int nConnectPolls = 10;
    std::chrono::milliseconds pollInterval{3000};
    // How long a new send waits for a stopped one to finish its last steps.
    std::chrono::milliseconds previousSendEnd{3000};
    // How long exit waits for the send thread to end.
    std::chrono::milliseconds exitJoin{15000};
};

class CConnectionManager {
public:
    using DialerFactory = std::function<std::unique_ptr<IDialer>()>;

    // dialer: makes the dial-up service on first need (the system's when not given).
    CConnectionManager(const SendServices& services, FtpSettings ftp = {},
                       DialerFactory dialer = {}, ConnectionTimings timings = {});
    // Stops a running send as exit does.
    ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // Starts one send and returns at once; the busy flag is up from here until the send ends.
    // False, with a log line, when another send is still under way: that one goes on, nothing
    // new starts and the flags are left to it.
    bool Send(CTransfer& transfer);
    bool StartContinuous(CTransfer& transfer);
    // Stops the send that is under way, whichever transfer it sends: an upload ends after its
    // current chunk, a delay or a dial ends at once.
    void StopSending();
    // Exit: stops the send, aborts a request in progress, hangs up and waits for the thread,
    // within the bound. Nothing can be sent afterwards.
    void StopSendThread();

    // A send is dialling, sending, or stuck on a line that never showed up.
    bool IsSendUnderWay() const;
    // Waits until no send is under way (or it is stuck); true when it came to that in time.
    bool WaitForEnd(std::chrono::milliseconds timeout) const;
    // The transfer of the send under way, or null.
    const CTransfer* SendingTransfer() const { return m_pSending; }

private:
    enum class Phase { Idle, Starting, Sending, Stuck };

    bool ClaimSlot();
    bool SendWith(CTransfer& transfer, bool continuous);
    void SetPhase(Phase phase);
    Phase GetPhase() const;

    bool StartSendThread(CTransfer& transfer);
    IDialer* LoadRasLibrary();
    int FindPhonebookEntry(std::vector<std::string>& names);
    bool GetDialParams(const std::string& entry, CDialParams& params);
    bool HasConnection();
    void RasDialNotify(DialHandle conn, int state, int error);
    // Logs the service's own text of the error; the status text for it (empty when the service
    // has no text for the code).
    std::string RasErrorText(int code);
    void DialFailed(DialHandle conn, int code);
    void DialCancelled();
    // The close step of a send that has no thread: the line hung up, the flags down.
    void CloseConnection();
    void HangUpDialled();
    void Box(const std::string& text);

    SendServices m_services;
    FtpSettings m_ftp;
    DialerFactory m_makeDialer;
    ConnectionTimings m_timings;
    CSendState m_state;

    std::unique_ptr<IDialer> m_pDialer;  // loaded on first need and kept
    std::mutex m_rasMutex;
    DialHandle m_hRasConn = 0;   // the line the program dialled and must hang up
    DialHandle m_hDialling = 0;  // the dial whose notices are awaited
    int m_nLastRasState = 0;     // only the notice thread reads and writes it

    std::mutex m_threadMutex;
    std::unique_ptr<CWorkerThread> m_pSendThread;
    std::string m_strTrustedCaFile;  // the setting, read when the send was asked for
    std::atomic<CTransfer*> m_pSending{nullptr};

    mutable std::mutex m_phaseMutex;
    mutable std::condition_variable m_phaseChanged;
    Phase m_phase = Phase::Idle;
};
