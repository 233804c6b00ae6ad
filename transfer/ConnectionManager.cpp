/*
 * Takes one send at a time from the claim of its slot to its end. Send keeps the request and
 * either starts the send thread at once, or looks for a dial-up line and, if there is none, dials;
 * the dial's notices then arrive in RasDialNotify, which starts the same thread once a line is
 * found. A send that has begun gives the slot back through EndSend, which may run on any thread
 * and posts the news to the UI thread. Separate mutexes guard the phase, the line handles, and the
 * request with its thread; StartSendThread takes the other two while holding the last.
 */
#include "transfer/ConnectionManager.h"

#include <unistd.h>

#include <ctime>

#include "dialup/DialError.h"
#include "dialup/DialService.h"
#include "framework/LogLines.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/VisibleText.h"
#include "framework/WorkerThread.h"
#include "transfer/DialTexts.h"
#include "transfer/SendThread.h"

namespace {
const char kNoDialService[] =
    "The pppd dial-up service could not be started.  Perhaps you don't have\nthe ppp package "
    "installed.  Or you are\nusing a local network and should configure this\nin "
    "'Network...'";
const char kNoPhonebookEntry[] =
    "Please configure your RAS phonebook to have\nat least one entry.  The first entry will "
    "be\nused when a connection is needed but not present.";
const char kNoDialParams[] =
    "Could not get all of information from\nthe default phonebook entry.  Perhaps\nyou don't "
    "have any Remote Access\nphonebook entries configured?";
const char kNoLine[] = "RAS didn't connect. Check your dial-up configuration";
// How long after Stop Send the close step may still wait on the server: a server that answers
// gets the upload's end and the logout, a silent one is left well within a second.
constexpr std::chrono::milliseconds kStopGrace{400};
}  // namespace

// Frees the slot held so far before taking over the other one. The exchange empties the source, so
// that its destructor does not free the same slot a second time.
CConnectionManager::CSlot& CConnectionManager::CSlot::operator=(CSlot&& other) noexcept {
    if (this != &other) {
        if (m_pManager != nullptr) {
            m_pManager->ReleaseSlot();
        }
        m_pManager = std::exchange(other.m_pManager, nullptr);
    }
    return *this;
}

// Frees a slot that no send took over; Send clears the pointer when it does. The pointer is a
// plain one, so a slot must not outlive its manager.
CConnectionManager::CSlot::~CSlot() {
    if (m_pManager != nullptr) {
        m_pManager->ReleaseSlot();
    }
}

// The text is captured by value because the caller's string may be gone when the UI thread runs
// the function; the status object is held by pointer and has to live until then.
void CConnectionManager::CPostedStatus::SetStatusText(const std::string& text) {
    m_poster.Post([status = &m_status, text] { status->SetStatusText(text); });
}

void CConnectionManager::CPostedStatus::SetErrorStatus(const std::string& text,
                                                       const std::string& reason) {
    m_poster.Post([status = &m_status, text, reason] { status->SetErrorStatus(text, reason); });
}

CConnectionManager::CConnectionManager(const SendServices& services, FtpSettings ftp,
                                       DialerFactory dialer, ConnectionTimings timings,
                                       EndProcess endProcess)
    : m_services(services),
      m_ftp(std::move(ftp)),
      m_makeDialer(std::move(dialer)),
      m_timings(timings),
      m_endProcess(std::move(endProcess)) {}

CConnectionManager::~CConnectionManager() {
    // Has to come before the gate is locked: a notice holds the gate while it polls for the line,
    // by default for up to 10 times 3 s, and only the flags and the wake-up in here cut that
    // short.
    StopSendThread();
    {
        // A notice under way ends first (exit has cut its waits short); later ones find the
        // gate shut.
        std::lock_guard lock(m_pGate->mutex);
        m_pGate->bOpen = false;
    }
    // Its lines are hung up while what their notices use still exists.
    m_pDialer.reset();
}

CConnectionManager::CSlot CConnectionManager::Reserve(const std::string& transferName) {
    if (!ClaimSlot(transferName)) {
        m_services.log.WriteLog("Another send is under way; \"" + VisibleText(transferName) +
                                "\" is not sent now.");
        return CSlot();
    }
    return CSlot(this);
}

bool CConnectionManager::Send(SendRequest request) {
    // The name is read here, before the request is moved. If the claim fails, the empty slot makes
    // the call below return false.
    CSlot slot = Reserve(request.transfer.m_strName);
    return Send(std::move(request), std::move(slot));
}

bool CConnectionManager::Send(SendRequest request, CSlot slot) {
    // An empty slot holds null and fails this test too; a slot of another manager is left intact
    // and frees itself when the parameter is destroyed.
    if (slot.m_pManager != this) {
        return false;
    }
    // After this line the result is true even when nothing can be sent: the slot has been used up,
    // and a failure reaches the host as a SendOutcome through EndSend.
    slot.m_pManager = nullptr;  // from here on the send frees the slot at its end
    m_state.ClearStop();
    m_state.m_bContinuous = request.bContinuous;
    m_state.m_bActive = true;
    const bool network = request.connection == SendConnection::Network;
    // Copied now, because the request is moved into m_pRequest below and may already belong to the
    // send thread when these are needed.
    const std::string entryName = request.strRasEntry;
    const std::string name = request.transfer.m_strName;
    {
        std::lock_guard lock(m_threadMutex);
        m_pRequest = std::make_unique<SendRequest>(std::move(request));
    }
    if (network) {
        m_services.log.WriteLog("Sending File Using the Network");
        StartSendThread();
        m_services.host.Reschedule();
        return true;
    }

    // Without the service LoadRasLibrary has said so: one box for one condition.
    IDialer* dialer = LoadRasLibrary();
    if (dialer == nullptr) {
        CloseConnection(SendOutcome::NotStarted);
        return true;
    }
    m_services.log.WriteLog("Sending File Using RAS");
    m_services.log.WriteLog(kLogSeparator);
    m_services.log.WriteLog(LogTransferHeader(name));
    m_services.log.WriteLog(LogTimeLine(std::time(nullptr)));
    std::vector<std::string> entries;
    const int entry = FindPhonebookEntry(entryName, entries);
    if (entry < 0) {
        Box(kNoPhonebookEntry);
        CloseConnection(SendOutcome::NotStarted);
        return true;
    }
    CDialParams params;
    // GetDialParams has already closed the send when it returns false; closing it here as well
    // would report a second end.
    if (!GetDialParams(entries[static_cast<std::size_t>(entry)], params)) {
        return true;
    }
    if (HasConnection()) {
        // Another program's line: used, never hung up by this one.
        StartSendThread();
    } else {
        DialHandle conn = 0;
        int code = 0;
        {
            // Held until the handle is kept, so that the first notice finds it.
            std::lock_guard lock(m_rasMutex);
            // RasDialNotify locks m_rasMutex as well, so a notice raised while Dial runs has to
            // come from another thread. The lambda shares ownership of the gate, which lets a late
            // notice lock it even after the manager is gone.
            code = dialer->Dial(
                params,
                [this, gate = m_pGate](DialHandle c, int state, int error) {
                    std::lock_guard open(gate->mutex);
                    if (gate->bOpen) {
                        RasDialNotify(c, state, error);
                    }
                },
                conn);
            m_hRasConn = conn;
            m_hDialling = code == 0 ? conn : 0;
        }
        // Done outside the lock because DialFailed takes m_rasMutex itself. A failed Dial may
        // still have set a handle, which is passed on to be hung up.
        if (code != 0) {
            DialFailed(conn, code);
        }
    }
    m_services.host.Reschedule();
    return true;
}

void CConnectionManager::StopSending() {
    m_state.MarkStopped();
    m_state.m_bContinuous = false;
    m_state.m_bActive = false;
    m_state.Wake();
    // Clears only m_hRasConn. m_hDialling stays set, so the last notice of the dial still counts
    // as current and ends the send.
    HangUpDialled();
    // A send thread frees the slot itself once it has closed its connection, so that no second
    // send can start beside it; a dial ends through its cancel notice. A line that never showed
    // up has nothing left to wait for.
    if (GetPhase() == Phase::Stuck) {
        DropRequest();
        EndSend(SendOutcome::Stopped);
    }
}

void CConnectionManager::StopSendThread() {
    // Set before m_threadMutex is taken: StartSendThread tests it under that mutex, so a thread is
    // either already in m_pSendThread and joined below, or is not started any more.
    m_state.m_bExiting = true;
    m_state.m_bContinuous = false;
    m_state.m_bActive = false;
    m_state.Wake();
    HangUpDialled();
    std::unique_ptr<CWorkerThread> thread;
    {
        std::lock_guard lock(m_threadMutex);
        // Moved out so that the join, 15 s at most by default, runs without the mutex, which a
        // notice may need to start the thread or drop the request.
        thread = std::move(m_pSendThread);
    }
    if (thread && !thread->Join(m_timings.exitJoin)) {
        m_services.log.WriteLog(
            "The send thread did not end in time; the program ends at once without it.");
        // What the thread uses may not be freed while it runs, and it is never killed: the
        // process ends here, its log written.
        if (m_endProcess) {
            m_endProcess();
        } else {
            ::_exit(1);
        }
        // Reached only if m_endProcess returns. The thread object is leaked on purpose, since
        // destroying it would free what the running thread uses.
        static_cast<void>(thread.release());
        return;
    }
    // Joined: nothing is sending any more, whatever is still queued for this thread.
    if (GetPhase() == Phase::Idle) {
        m_services.flags.m_bSending = false;
    }
}

bool CConnectionManager::IsSendUnderWay() const {
    return GetPhase() != Phase::Idle;
}

bool CConnectionManager::IsStuck() const {
    return GetPhase() == Phase::Stuck;
}

// Stuck counts as an end because that phase lasts until someone stops it. True does not mean that
// the host has been told: EndSend sets Idle first and posts OnSendEnded afterwards.
bool CConnectionManager::WaitForEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_phaseMutex);
    return m_phaseChanged.wait_for(
        lock, timeout, [this] { return m_phase == Phase::Idle || m_phase == Phase::Stuck; });
}

std::string CConnectionManager::SendingTransfer() const {
    std::lock_guard lock(m_phaseMutex);
    // The phase decides, because m_strSending keeps the last name after a send has ended.
    return m_phase == Phase::Idle ? std::string() : m_strSending;
}

bool CConnectionManager::ClaimSlot(const std::string& name) {
    if (m_state.m_bExiting) {
        return false;
    }
    {
        // Test and claim share one lock, so two callers cannot both find the phase Idle.
        std::lock_guard lock(m_phaseMutex);
        if (m_phase != Phase::Idle) {
            return false;
        }
        m_phase = Phase::Starting;
        m_strSending = name;
        ++m_nSlot;
    }
    m_services.flags.m_bSending = true;
    return true;
}

// For a slot given back without a send: no OnSendEnded follows, and the flag is cleared directly
// where EndSend posts the change.
void CConnectionManager::ReleaseSlot() {
    SetPhase(Phase::Idle);
    m_services.flags.m_bSending = false;
}

void CConnectionManager::SetPhase(Phase phase) {
    std::lock_guard lock(m_phaseMutex);
    m_phase = phase;
    m_phaseChanged.notify_all();
}

CConnectionManager::Phase CConnectionManager::GetPhase() const {
    std::lock_guard lock(m_phaseMutex);
    return m_phase;
}

void CConnectionManager::DropRequest() {
    std::lock_guard lock(m_threadMutex);
    m_pRequest.reset();
}

void CConnectionManager::EndSend(SendOutcome outcome, std::string error, std::string reason) {
    std::string name;
    uint64_t slot = 0;
    {
        // Name and number are read under the lock that sets Idle, because the next claim may
        // overwrite both as soon as it is released.
        std::lock_guard lock(m_phaseMutex);
        name = m_strSending;
        slot = m_nSlot;
        m_phase = Phase::Idle;
        m_phaseChanged.notify_all();
    }
    m_poster.Post([this, slot, end = SendEnd{name, outcome, std::move(error), std::move(reason)}] {
        bool current = false;
        {
            std::lock_guard lock(m_phaseMutex);
            // If send 4 ends and send 5 claims the slot before this runs, m_nSlot is 5 and the
            // flag stays up; the host still hears of the end of send 4.
            current = slot == m_nSlot && m_phase == Phase::Idle;
        }
        // A send that started meanwhile keeps the busy flag up.
        if (current) {
            m_services.flags.m_bSending = false;
        }
        m_services.host.OnSendEnded(end);
    });
}

bool CConnectionManager::StartSendThread() {
    // Held to the end of the method. The failure paths therefore repeat the steps of
    // CloseConnection by hand: calling it would lock this non-recursive mutex again in
    // DropRequest.
    std::lock_guard lock(m_threadMutex);
    if (m_state.m_bExiting || !m_pRequest) {
        m_pRequest.reset();
        m_state.m_bActive = false;
        HangUpDialled();
        m_services.log.WriteLog("Disconnected");
        EndSend(SendOutcome::Stopped);
        return false;
    }
    if (!m_pSendThread) {
        m_pSendThread = std::make_unique<CWorkerThread>();
    } else {
        // The previous body has returned; its thread is about to end.
        m_pSendThread->Join(std::chrono::seconds(3));
    }
    // Set before the thread starts. A short send could reach EndSend first, and setting Sending
    // after that would overwrite Idle and keep the slot taken.
    SetPhase(Phase::Sending);
    // A copy for this send, so that the request's own CA file does not carry over to later ones.
    FtpSettings ftp = m_ftp;
    if (!m_pRequest->strTrustedCaFile.empty()) {
        ftp.strTrustedCaFile = m_pRequest->strTrustedCaFile;
    }
    // Every stop ends what the FTP layer waits for, within the grace.
    ftp.fnAbort = [this] { return m_state.StopIsDue(kStopGrace); };
    // These callbacks are called from the send thread. Results and progress are copied and posted,
    // so the host sees them on the UI thread, while the hang-up runs directly.
    SendThreadLinks links{
        m_services.log,
        m_status,
        m_services.prompt,
        m_services.flags.m_nDelay,
        [this](const UploadResult& result) {
            m_poster.Post([this, result] { m_services.host.OnUploaded(result); });
        },
        [this](const UploadProgress& progress) {
            m_poster.Post([this, progress] { m_services.host.OnProgress(progress); });
        },
        [this] { HangUpDialled(); }};
    auto request = std::make_shared<SendRequest>(std::move(*m_pRequest));
    m_pRequest.reset();
    const bool started = m_pSendThread->Start([this, request, links, ftp](std::stop_token) mutable {
        SendOutcome outcome = SendOutcome::Completed;
        std::string error;
        std::string reason;
        {
            CSendThread thread(std::move(*request), m_state, links, ftp);
            outcome = thread.SendThreadProc();
            error = thread.FailureText();
            reason = thread.FailureReason();
        }
        EndSend(outcome, std::move(error), std::move(reason));
    });
    if (!started) {
        m_services.log.WriteLog("The send thread could not be started.");
        m_state.m_bActive = false;
        HangUpDialled();
        m_services.log.WriteLog("Disconnected");
        EndSend(SendOutcome::NotStarted);
    }
    return started;
}

// Keeps the service only once it reports itself available. The methods that use m_pDialer without
// a test rely on Send having come through here first.
IDialer* CConnectionManager::LoadRasLibrary() {
    if (!m_pDialer) {
        std::unique_ptr<IDialer> dialer = m_makeDialer ? m_makeDialer() : CreateDialService();
        if (!dialer || !dialer->IsAvailable()) {
            Box(kNoDialService);
            return nullptr;  // the next send tries again
        }
        m_pDialer = std::move(dialer);
    }
    return m_pDialer.get();
}

// Gives the first exact match, 0 when the name is not found, and -1 when the list is empty or
// cannot be read. With "Home" and "Office", "Office" gives 1 and "Work" gives 0.
int CConnectionManager::FindPhonebookEntry(const std::string& wanted,
                                           std::vector<std::string>& names) {
    names.clear();
    if (!m_pDialer->GetEntries(names) || names.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool CConnectionManager::GetDialParams(const std::string& entry, CDialParams& params) {
    if (!m_pDialer->GetDialParams(entry, params)) {
        Box(kNoDialParams);
        CloseConnection(SendOutcome::NotStarted);
        return false;
    }
    return true;
}

// Any open line counts, whoever dialled it; a failed query counts as no line.
bool CConnectionManager::HasConnection() {
    std::vector<CDialConnection> lines;
    return m_pDialer->GetConnections(lines) && !lines.empty();
}

void CConnectionManager::RasDialNotify(DialHandle conn, int state, int error) {
    bool current = false;
    {
        std::lock_guard lock(m_rasMutex);
        // Zero in m_hDialling means that no dial is awaited, so a notice with handle 0 must not
        // match it.
        current = conn != 0 && conn == m_hDialling;
    }
    if (error != 0) {
        if (current) {
            DialFailed(conn, error);
        } else {
            // The last word of a dial that was already given up: reported, nothing else.
            const std::string text = RasErrorText(error);
            m_services.log.WriteLog("Disconnected");
            m_status.SetStatusText(text);
        }
        return;
    }
    if (!current) {
        return;
    }
    if (!m_state.m_bActive || m_state.m_bExiting) {
        DialCancelled();
        return;
    }
    // Of the states 1, 1, 2 the second 1 is dropped; state 0 is let through even when repeated.
    if (state == m_nLastRasState && state != 0) {
        return;  // a repeat
    }
    m_nLastRasState = state;
    std::string text = DialStateText(state);
    if (state == kDialConnected) {
        bool found = false;
        // With the defaults the looks come at 0, 3, up to 27 s, and a last wait leads to the final
        // look below at about 30 s. A stop ends the wait early.
        for (int i = 0; i < m_timings.nConnectPolls && !found; ++i) {
            found = HasConnection();
            if (!found &&
                m_state.WaitFor(m_timings.pollInterval, [this] { return !m_state.m_bActive; })) {
                break;
            }
        }
        // A Stop Send during the polls is a cancel as before the line was up.
        if (!m_state.m_bActive || m_state.m_bExiting) {
            DialCancelled();
            return;
        }
        {
            std::lock_guard lock(m_rasMutex);
            // From here on an error notice for this line is only reported and no longer ends the
            // send. m_hRasConn stays set, so the line is still hung up at the end.
            m_hDialling = 0;
        }
        if (HasConnection()) {
            m_services.log.WriteLog(text);
            m_status.SetStatusText(text);
            StartSendThread();
            return;
        }
        m_services.log.WriteLog(kNoLine);
        m_status.SetStatusText(kNoLine);
        SetPhase(Phase::Stuck);
        return;
    }
    m_services.log.WriteLog(text);
    m_status.SetStatusText(text);
}

// Two texts are involved: the service's own goes to the log, the one returned is for the status
// field.
std::string CConnectionManager::RasErrorText(int code) {
    std::string own;
    if (!DialErrorText(code, own)) {
        m_services.log.WriteLog("Undefined RAS Dial Error (" + std::to_string(code) + ").");
        return "";
    }
    m_services.log.WriteLog(own);
    return DialErrorStatusText(code);
}

void CConnectionManager::DialFailed(DialHandle conn, int code) {
    const std::string text = RasErrorText(code);
    m_services.log.WriteLog("Disconnected");
    m_status.SetStatusText(text);
    if (conn != 0) {
        m_pDialer->HangUp(conn);
    }
    {
        std::lock_guard lock(m_rasMutex);
        // Forgotten here so that a later HangUpDialled does not hang up the same handle again.
        if (m_hRasConn == conn) {
            m_hRasConn = 0;
        }
        m_hDialling = 0;
    }
    DropRequest();
    EndSend(SendOutcome::NotStarted);
}

void CConnectionManager::DialCancelled() {
    m_services.log.WriteLog("Cancel has been Pushed -- Disconnected");
    m_status.SetStatusText("Disconnected");
    {
        std::lock_guard lock(m_rasMutex);
        m_hDialling = 0;
    }
    CloseConnection(SendOutcome::Stopped);
}

void CConnectionManager::CloseConnection(SendOutcome outcome) {
    m_state.m_bActive = false;
    HangUpDialled();
    m_services.log.WriteLog("Disconnected");
    DropRequest();
    // Comes last because it frees the slot: a new send could then store its request, and a
    // DropRequest after that would throw it away.
    EndSend(outcome);
}

void CConnectionManager::HangUpDialled() {
    DialHandle conn = 0;
    {
        std::lock_guard lock(m_rasMutex);
        // Taken and zeroed in one step, so that when a stop, a notice and the send thread all get
        // here, one of them hangs up. A reused line leaves 0 here and is not touched. HangUp runs
        // outside the lock, which RasDialNotify also needs.
        conn = m_hRasConn;
        m_hRasConn = 0;
    }
    if (conn != 0 && m_pDialer) {
        m_pDialer->HangUp(conn);
    }
}

// Reached only from the steps of Send that precede the dial, so neither the notice thread nor the
// send thread raises a box.
void CConnectionManager::Box(const std::string& text) {
    m_services.prompt.Message(text);
}
