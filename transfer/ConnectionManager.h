#pragma once
// Starts the sends: over the local network at once, or over a dial-up line that it reuses or
// dials first, following the dial through its notices. Runs at most one send at a time, stops
// it when asked, and ends it within a bound when the program exits. Each send works on its own
// request; what it moves on is applied on the user-interface thread through the host.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "dialup/Dialer.h"
#include "framework/StatusText.h"
#include "framework/UiThread.h"
#include "ftp/FtpSettings.h"
#include "transfer/SendHost.h"
#include "transfer/SendState.h"

class CWorkerThread;

struct ConnectionTimings {
    // After the connected notice the line is looked for this often, this far apart.
    int nConnectPolls = 10;
    std::chrono::milliseconds pollInterval{3000};
    // How long exit waits for the send thread to end before the process ends without it.
    std::chrono::milliseconds exitJoin{15000};
};

class CConnectionManager {
public:
    using DialerFactory = std::function<std::unique_ptr<IDialer>()>;
    // What exit does when a thread cannot be joined in its bound: the process may not free
    // what the thread still uses. The default ends the process at once.
    using EndProcess = std::function<void()>;

    // The slot of the one send, held from before the request is complete (a snapped image's
    // Save As) until the send ends; a slot that is let go unused frees itself.
    class CSlot {
    public:
        CSlot() = default;
        CSlot(CSlot&& other) noexcept : m_pManager(std::exchange(other.m_pManager, nullptr)) {}
        CSlot& operator=(CSlot&& other) noexcept;
        ~CSlot();
        explicit operator bool() const { return m_pManager != nullptr; }

    private:
        friend class CConnectionManager;
        explicit CSlot(CConnectionManager* manager) : m_pManager(manager) {}
        CConnectionManager* m_pManager = nullptr;
    };

    // dialer: makes the dial-up service on first need (the system's when not given).
    CConnectionManager(const SendServices& services, FtpSettings ftp = {},
                       DialerFactory dialer = {}, ConnectionTimings timings = {},
                       EndProcess endProcess = {});
    // Stops a running send as exit does.
    ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // On the UI thread. Claims the slot for a send of the named transfer; an empty slot, with a
    // log line, when another send holds it (that one goes on).
    CSlot Reserve(const std::string& transferName);
    // Starts the request in the slot and returns at once; false when the slot is empty.
    bool Send(SendRequest request, CSlot slot);
    // Both at once: false, with the log line, when another send is under way.
    bool Send(SendRequest request);

    // From any thread. Stops the send that is under way: whatever it waits on ends within a
    // second, and it opens no new connection.
    void StopSending();
    // Exit: stops the send, hangs up and waits for the thread within the bound. Nothing can be
    // sent afterwards.
    void StopSendThread();

    // A send holds the slot (dialling, sending, or stuck on a line that never showed up).
    bool IsSendUnderWay() const;
    // The dial-up line came up but was never found: the send holds the slot until stopped.
    bool IsStuck() const;
    // Waits until no send is under way (or it is stuck); true when it came to that in time.
    bool WaitForEnd(std::chrono::milliseconds timeout) const;
    // The name of the transfer of the send under way; empty when there is none.
    std::string SendingTransfer() const;

private:
    enum class Phase { Idle, Starting, Sending, Stuck };
    // The status field, its texts posted to the UI thread in the order they come.
    class CPostedStatus : public IStatusText {
    public:
        CPostedStatus(IStatusText& status, const CUiPoster& poster)
            : m_status(status), m_poster(poster) {}
        void SetStatusText(const std::string& text) override;
        void SetErrorStatus(const std::string& text, const std::string& reason) override;

    private:
        IStatusText& m_status;
        const CUiPoster& m_poster;
    };
    // Dial notices may come from a thread that outlives this object: they pass through here.
    struct NoticeGate {
        std::mutex mutex;
        bool bOpen = true;
    };

    bool ClaimSlot(const std::string& name);
    void ReleaseSlot();
    void SetPhase(Phase phase);
    Phase GetPhase() const;
    // The end of the send in the slot, from any thread: the slot is free, and the end is told
    // on the UI thread.
    void EndSend(SendOutcome outcome, std::string error = {}, std::string reason = {});
    void DropRequest();

    bool StartSendThread();
    IDialer* LoadRasLibrary();
    int FindPhonebookEntry(const std::string& wanted, std::vector<std::string>& names);
    bool GetDialParams(const std::string& entry, CDialParams& params);
    bool HasConnection();
    void RasDialNotify(DialHandle conn, int state, int error);
    // Logs the service's own text of the error; the status text for it (empty when the service
    // has no text for the code).
    std::string RasErrorText(int code);
    void DialFailed(DialHandle conn, int code);
    void DialCancelled();
    // The close step of a send that has no thread: the line hung up, the slot free.
    void CloseConnection(SendOutcome outcome);
    void HangUpDialled();
    void Box(const std::string& text);

    SendServices m_services;
    FtpSettings m_ftp;
    DialerFactory m_makeDialer;
    ConnectionTimings m_timings;
    EndProcess m_endProcess;
    CSendState m_state;
    CUiPoster m_poster;
    CPostedStatus m_status{m_services.status, m_poster};
    std::shared_ptr<NoticeGate> m_pGate = std::make_shared<NoticeGate>();

    std::unique_ptr<IDialer> m_pDialer;  // loaded on first need and kept
    std::mutex m_rasMutex;
    DialHandle m_hRasConn = 0;   // the line the program dialled and must hang up
    DialHandle m_hDialling = 0;  // the dial whose notices are awaited
    int m_nLastRasState = 0;     // only the notice thread reads and writes it

    std::mutex m_threadMutex;
    std::unique_ptr<CWorkerThread> m_pSendThread;
    // The request of the send in the slot, until its thread takes it (or the send ends first).
    std::unique_ptr<SendRequest> m_pRequest;

    mutable std::mutex m_phaseMutex;
    mutable std::condition_variable m_phaseChanged;
    Phase m_phase = Phase::Idle;
    std::string m_strSending;  // the transfer's name while the slot is held
    uint64_t m_nSlot = 0;      // counts the claims: an end applies to its own send only
};
