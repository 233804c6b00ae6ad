#include "transfer/ConnectionManager.h"

#include <ctime>

#include "config/ConnectionKind.h"
#include "config/Transfer.h"
#include "dialup/DialError.h"
#include "dialup/DialService.h"
#include "framework/LogLines.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/StatusText.h"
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
}  // namespace

CConnectionManager::CConnectionManager(const SendServices& services, FtpSettings ftp,
                                       DialerFactory dialer, ConnectionTimings timings)
    : m_services(services),
      m_ftp(std::move(ftp)),
      m_makeDialer(std::move(dialer)),
      m_timings(timings) {}

CConnectionManager::~CConnectionManager() {
    StopSendThread();
    // Its lines are hung up while what their notices use still exists.
    m_pDialer.reset();
}

bool CConnectionManager::Send(CTransfer& transfer) {
    return SendWith(transfer, false);
}

bool CConnectionManager::StartContinuous(CTransfer& transfer) {
    return SendWith(transfer, true);
}

bool CConnectionManager::SendWith(CTransfer& transfer, bool continuous) {
    if (!ClaimSlot()) {
        m_services.log.WriteLog("Another send is under way; \"" + VisibleText(transfer.m_strName) +
                                "\" is not sent now.");
        return false;
    }
    m_services.flags.m_bSending = true;
    m_pSending = &transfer;
    m_state.m_bContinuous = continuous;
    m_state.m_bAtomicUpload = m_services.host.GetAtomicUpload();
    {
        std::lock_guard lock(m_threadMutex);
        m_strTrustedCaFile = m_services.host.GetTrustedCaFile();
    }
    m_state.m_bActive = true;
    if (!UsesDialUpConnection(m_services.host.GetUseRas())) {
        m_services.log.WriteLog("Sending File Using the Network");
        StartSendThread(transfer);
        m_services.host.Reschedule();
        return true;
    }

    // Without the service LoadRasLibrary has said so: one box for one condition.
    IDialer* dialer = LoadRasLibrary();
    if (dialer == nullptr) {
        CloseConnection();
        return true;
    }
    m_services.log.WriteLog("Sending File Using RAS");
    m_services.log.WriteLog(kLogSeparator);
    m_services.log.WriteLog(LogTransferHeader(transfer.m_strName));
    m_services.log.WriteLog(LogTimeLine(std::time(nullptr)));
    std::vector<std::string> entries;
    const int entry = FindPhonebookEntry(entries);
    if (entry < 0) {
        Box(kNoPhonebookEntry);
        CloseConnection();
        return true;
    }
    CDialParams params;
    if (!GetDialParams(entries[static_cast<std::size_t>(entry)], params)) {
        return true;
    }
    if (HasConnection()) {
        // Another program's line: used, never hung up by this one.
        StartSendThread(transfer);
    } else {
        DialHandle conn = 0;
        int code = 0;
        {
            // Held until the handle is kept, so that the first notice finds it.
            std::lock_guard lock(m_rasMutex);
            code = dialer->Dial(
                params,
                [this](DialHandle c, int state, int error) { RasDialNotify(c, state, error); },
                conn);
            m_hRasConn = conn;
            m_hDialling = code == 0 ? conn : 0;
        }
        if (code != 0) {
            DialFailed(conn, code);
        }
    }
    m_services.host.Reschedule();
    return true;
}

void CConnectionManager::StopSending() {
    m_state.m_bContinuous = false;
    m_state.m_bActive = false;
    m_state.Wake();
    if (UsesDialUpConnection(m_services.host.GetUseRas())) {
        HangUpDialled();
    }
    // A send thread clears the busy flag itself once it has closed its connection, so that no
    // second send can start beside it.
    const Phase phase = GetPhase();
    if (phase != Phase::Sending) {
        m_services.flags.m_bSending = false;
    }
    if (phase == Phase::Stuck) {
        m_pSending = nullptr;
        SetPhase(Phase::Idle);
    }
}

void CConnectionManager::StopSendThread() {
    m_state.m_bExiting = true;
    m_state.m_bContinuous = false;
    m_state.m_bActive = false;
    m_state.Wake();
    HangUpDialled();
    std::unique_ptr<CWorkerThread> thread;
    {
        std::lock_guard lock(m_threadMutex);
        thread = std::move(m_pSendThread);
    }
    if (thread && !thread->Join(m_timings.exitJoin)) {
        m_services.log.WriteLog(
            "The send thread did not end in time; the program ends without it.");
        // Never killed: the thread is left to the ending process.
        static_cast<void>(thread.release());
    }
}

bool CConnectionManager::IsSendUnderWay() const {
    return GetPhase() != Phase::Idle;
}

bool CConnectionManager::WaitForEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_phaseMutex);
    return m_phaseChanged.wait_for(
        lock, timeout, [this] { return m_phase == Phase::Idle || m_phase == Phase::Stuck; });
}

bool CConnectionManager::ClaimSlot() {
    if (m_state.m_bExiting) {
        return false;
    }
    std::unique_lock lock(m_phaseMutex);
    // A send that has cleared the busy flag is past its last step: let it end.
    if (m_phase == Phase::Sending && !m_services.flags.m_bSending) {
        m_phaseChanged.wait_for(lock, m_timings.previousSendEnd,
                                [this] { return m_phase == Phase::Idle; });
    }
    if (m_phase != Phase::Idle) {
        return false;
    }
    m_phase = Phase::Starting;
    return true;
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

bool CConnectionManager::StartSendThread(CTransfer& transfer) {
    std::lock_guard lock(m_threadMutex);
    if (m_state.m_bExiting) {
        CloseConnection();
        return false;
    }
    if (!m_pSendThread) {
        m_pSendThread = std::make_unique<CWorkerThread>();
    } else {
        // The previous body has returned; its thread is about to end.
        m_pSendThread->Join(m_timings.previousSendEnd);
    }
    m_pSending = &transfer;
    m_services.flags.m_bSending = true;
    SetPhase(Phase::Sending);
    FtpSettings ftp = m_ftp;
    if (!m_strTrustedCaFile.empty()) {
        ftp.strTrustedCaFile = m_strTrustedCaFile;
    }
    ftp.fnAbort = [this] { return m_state.m_bExiting.load(); };
    const bool started = m_pSendThread->Start([this, &transfer, ftp](std::stop_token) {
        {
            CSendThread thread(transfer, m_state, m_services, ftp, [this] { HangUpDialled(); });
            thread.SendThreadProc();
        }
        m_pSending = nullptr;
        SetPhase(Phase::Idle);
    });
    if (!started) {
        m_services.log.WriteLog("The send thread could not be started.");
        CloseConnection();
    }
    return started;
}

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

int CConnectionManager::FindPhonebookEntry(std::vector<std::string>& names) {
    names.clear();
    if (!m_pDialer->GetEntries(names) || names.empty()) {
        return -1;
    }
    const std::string wanted = m_services.host.GetRasEntryName();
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
        CloseConnection();
        return false;
    }
    return true;
}

bool CConnectionManager::HasConnection() {
    std::vector<CDialConnection> lines;
    return m_pDialer->GetConnections(lines) && !lines.empty();
}

void CConnectionManager::RasDialNotify(DialHandle conn, int state, int error) {
    bool current = false;
    {
        std::lock_guard lock(m_rasMutex);
        current = conn != 0 && conn == m_hDialling;
    }
    if (error != 0) {
        if (current) {
            DialFailed(conn, error);
        } else {
            // The last word of a dial that was already given up: reported, nothing else.
            const std::string text = RasErrorText(error);
            m_services.log.WriteLog("Disconnected");
            m_services.status.SetStatusText(text);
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
    if (state == m_nLastRasState && state != 0) {
        return;  // a repeat
    }
    m_nLastRasState = state;
    std::string text = DialStateText(state);
    if (state == kDialConnected) {
        bool found = false;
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
            m_hDialling = 0;
        }
        if (HasConnection()) {
            m_services.log.WriteLog(text);
            m_services.status.SetStatusText(text);
            if (CTransfer* transfer = m_pSending) {
                StartSendThread(*transfer);
            }
            return;
        }
        // Told before the phase changes, so that whoever waits for it finds the text there.
        m_services.log.WriteLog(kNoLine);
        m_services.status.SetStatusText(kNoLine);
        SetPhase(Phase::Stuck);
        return;
    }
    m_services.log.WriteLog(text);
    m_services.status.SetStatusText(text);
}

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
    m_services.flags.m_bSending = false;
    m_services.status.SetStatusText(text);
    if (conn != 0) {
        m_pDialer->HangUp(conn);
    }
    {
        std::lock_guard lock(m_rasMutex);
        if (m_hRasConn == conn) {
            m_hRasConn = 0;
        }
        m_hDialling = 0;
    }
    m_pSending = nullptr;
    SetPhase(Phase::Idle);
}

void CConnectionManager::DialCancelled() {
    m_services.log.WriteLog("Cancel has been Pushed -- Disconnected");
    m_services.status.SetStatusText("Disconnected");
    {
        std::lock_guard lock(m_rasMutex);
        m_hDialling = 0;
    }
    CloseConnection();
}

void CConnectionManager::CloseConnection() {
    m_state.m_bActive = false;
    HangUpDialled();
    m_services.flags.m_bSending = false;
    m_services.log.WriteLog("Disconnected");
    m_pSending = nullptr;
    SetPhase(Phase::Idle);
}

void CConnectionManager::HangUpDialled() {
    DialHandle conn = 0;
    {
        std::lock_guard lock(m_rasMutex);
        conn = m_hRasConn;
        m_hRasConn = 0;
    }
    if (conn != 0 && m_pDialer) {
        m_pDialer->HangUp(conn);
    }
}

void CConnectionManager::Box(const std::string& text) {
    m_services.prompt.Message(text);
}
