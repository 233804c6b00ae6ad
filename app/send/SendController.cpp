/*
 * Handles the send commands and the sends that the schedule timer starts. A command picks its
 * transfer with SelectTransfer; Send then reserves the manager's slot, builds the request from the
 * current settings and hands both over. A scheduled send brings its own transfer and goes straight
 * to Send. The sending flag and the delay live in the application object, where the update rules
 * read the flag and Set Delay writes the delay.
 */
#include "app/send/SendController.h"

#include <array>
#include <utility>

#include "app/TessivoApp.h"
#include "config/ConnectionKind.h"
#include "resources/ResourceIds.h"

namespace {
// Command id and delay in milliseconds: five minutes is 5 x 60 x 1000 = 300000.
constexpr std::array<std::pair<int, int>, 8> kDelays = {{
    {ids::ID_DELAY_NONE, 0},
    {ids::ID_DELAY_HALF_SECOND, 500},
    {ids::ID_DELAY_1_SECOND, 1000},
    {ids::ID_DELAY_2_SECONDS, 2000},
    {ids::ID_DELAY_3_SECONDS, 3000},
    {ids::ID_DELAY_4_SECONDS, 4000},
    {ids::ID_DELAY_5_SECONDS, 5000},
    {ids::ID_DELAY_5_MINUTES, 300000},
}};

// An empty setting, "None" and "New Install" all count as no schedule, which lets SelectTransfer
// go on to the current transfer.
bool NamesASchedule(const std::string& setting) {
    return !setting.empty() && setting != "None" && setting != "New Install";
}
}  // namespace

// The manager is handed m_host, so the host must be declared before it; that order also destroys
// the manager first. The scheduled-send hook is set in the body, when the members it uses exist.
CSendController::CSendController(CTessivoApp& app, IPrompt& prompt, IStatusText& status,
                                 ISendFrames& frames, Windows windows, FtpSettings ftp,
                                 CConnectionManager::DialerFactory dialer)
    : m_app(app),
      m_prompt(prompt),
      m_frames(frames),
      m_windows(std::move(windows)),
      m_host(app),
      m_manager(SendServices{app, status, prompt, m_host, SendFlags{app.m_bSending, app.m_nDelay}},
                std::move(ftp), std::move(dialer), {}, [&app] { app.EndAtOnce(); }) {
    RegisterCommands();
    m_app.SetScheduledSend([this](CTransfer& transfer) { SendScheduled(transfer); });
}

CSendController::~CSendController() {
    // The hook captured this object, so it is replaced by an empty one before the object goes.
    m_app.SetScheduledSend({});
}

int CSendController::DelayOf(int id) {
    for (const auto& [command, delay] : kDelays) {
        if (command == id) {
            return delay;
        }
    }
    // Not 0, which is a real delay, that of ID_DELAY_NONE.
    return -1;
}

void CSendController::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_CAPTURE_SINGLE_FRAME, [this] { OnSingleFrame(); });
    OnCommand(ID_CAPTURE_AND_SEND, [this] { OnCaptureAndSend(); });
    OnCommand(ID_START_SEND, [this] { OnStartSend(); });
    OnCommand(ID_STOP_SEND, [this] { OnStopSend(); });
    // The commands that start something share MaySend, which is false during a send. Stop Send
    // must stay usable then, so its own rule asks only for a connected driver.
    for (int id : {ID_CAPTURE_SINGLE_FRAME, ID_CAPTURE_AND_SEND, ID_START_SEND}) {
        OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(MaySend()); });
    }
    OnUpdate(ID_STOP_SEND, [this](CCmdUI& ui) { ui.Enable(CaptureConnected()); });
    // OnSetDelay keeps the chosen id in m_nDelayCmd, and the update rule checks the one entry
    // whose id equals it.
    OnCommandRange(ID_DELAY_HALF_SECOND, ID_DELAY_5_MINUTES, [this](int id) { OnSetDelay(id); });
    OnUpdateRange(ID_DELAY_HALF_SECOND, ID_DELAY_5_MINUTES,
                  [this](CCmdUI& ui) { ui.SetCheck(ui.m_nID == m_app.m_nDelayCmd ? 1 : 0); });
}

bool CSendController::CaptureConnected() const {
    return m_windows.captureConnected && m_windows.captureConnected();
}

bool CSendController::MaySend() const {
    // Readiness decides when the window supplies it, and mere connection otherwise. With neither
    // callback set the result is false and the commands stay disabled.
    const bool ready = m_windows.captureReady ? m_windows.captureReady() : CaptureConnected();
    return ready && !m_app.m_bSending;
}

void CSendController::Reschedule() {
    if (m_app.m_pScheduler) {
        m_app.m_pScheduler->Reschedule();
    }
}

CTransfer* CSendController::SelectTransfer(bool snappedImage) {
    const std::string current =
        m_app.m_pSettings ? m_app.m_pSettings->GetCurrentSchedule() : std::string();
    if (NamesASchedule(current)) {
        // A named schedule decides alone: when it yields no transfer, the current transfer is not
        // tried in its place.
        const CSchedule* schedule = m_app.FindSchedule(current);
        if (schedule != nullptr && schedule->m_pTransfer != nullptr) {
            return schedule->m_pTransfer;
        }
        // A schedule that is gone, or that names no transfer, sends nothing; the user hears why.
        m_prompt.Message("The current active schedule does not have a valid transfer.",
                         MsgButtons::Ok, MsgIcon::Information);
        return nullptr;
    }
    if (m_app.m_pCurrentTransfer != nullptr) {
        return m_app.m_pCurrentTransfer;
    }
    m_prompt.Message("No Current Transfer Is Set. Please Set Up A Current Transfer",
                     snappedImage ? MsgButtons::OkCancel : MsgButtons::Ok, MsgIcon::Information);
    if (m_windows.runTransferDialog && m_windows.runTransferDialog()) {
        // Read again, because the dialog may have set it. It can still be null, so callers test
        // the result.
        return m_app.m_pCurrentTransfer;
    }
    return nullptr;
}

void CSendController::OnSingleFrame() {
    if (m_app.m_bSending) {
        m_prompt.Message("Please wait until images are sent or stop sending images and try again.",
                         MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    if (m_windows.snapToDocument) {
        m_windows.snapToDocument();
    }
}

SendRequest CSendController::MakeRequest(const CTransfer& transfer, bool continuous,
                                         const std::string& file) const {
    SendRequest request;
    const int32_t useRas = m_app.m_pSettings ? m_app.m_pSettings->GetUseRas() : 0;
    request.connection =
        UsesDialUpConnection(useRas) ? SendConnection::DialUp : SendConnection::Network;
    if (request.connection == SendConnection::DialUp) {
        request.strRasEntry = m_app.m_pSettings->GetRasEntryName();
    }
    request.bContinuous = continuous;
    // Without settings both flags come out false.
    request.bAtomicUpload = m_app.m_pSettings && m_app.m_pSettings->GetAtomicUpload();
    request.bKeepSending = m_app.m_pSettings && m_app.m_pSettings->GetKeepSending();
    request.transfer = transfer;
    request.strFile = file;
    request.strBaseDir = m_app.m_strBaseDir;
    if (m_app.m_pSettings) {
        request.strTrustedCaFile = m_app.m_pSettings->GetTrustedCaFile();
    }
    // Only a request without a file needs a source of frames. It is made here, on the
    // user-interface thread, where ForSend can copy the annotation before the send thread uses it.
    if (file.empty()) {
        request.pCapture = m_frames.ForSend(transfer);
    }
    return request;
}

bool CSendController::Send(const CTransfer& transfer, bool continuous) {
    // Reserved before the request is built, so that a refused send prepares no frames. The slot
    // then moves to the manager together with the request.
    CConnectionManager::CSlot slot = m_manager.Reserve(transfer.m_strName);
    if (!slot) {
        return false;
    }
    return m_manager.Send(MakeRequest(transfer, continuous), std::move(slot));
}

void CSendController::OnCaptureAndSend() {
    if (CTransfer* transfer = SelectTransfer()) {
        Send(*transfer, false);
    }
}

void CSendController::OnStartSend() {
    // Stopped first, so that the timer is already off while SelectTransfer may be showing a box or
    // the dialog.
    if (m_windows.stopScheduleTimer) {
        m_windows.stopScheduleTimer();
    }
    if (CTransfer* transfer = SelectTransfer()) {
        Send(*transfer, true);
    }
}

void CSendController::OnStopSend() {
    // Whichever transfer is being sent: the current transfer and the current schedule's may
    // differ, and the send must stop either way.
    m_manager.StopSending();
    // Start Send stopped the schedule timer, so the schedules are evaluated again once the send is
    // told to stop.
    Reschedule();
}

void CSendController::OnSetDelay(int id) {
    const int delay = DelayOf(id);
    // An id that is not in the table changes neither value, so the delay and the checked entry
    // stay in step.
    if (delay >= 0) {
        m_app.m_nDelay = delay;
        m_app.m_nDelayCmd = id;
    }
}

void CSendController::SendScheduled(CTransfer& transfer) {
    if (!Send(transfer, false)) {
        // The send under way goes on; this one comes again at the schedule's next time.
        Reschedule();
    }
}
