/*
 * Connects the schedule bar and the schedule dialog to the application's state and the main
 * window. Records and the sending flag are read from the application at each call, so no copies
 * can go stale here. Settings and the scheduler may be absent: setters then do nothing and getters
 * return zero or an empty string.
 */
#include "app/ui/ScheduleHost.h"

#include "app/TessivoApp.h"
#include "app/ui/MainFrame.h"
#include "config/TransferEntry.h"
#include "config/ui/ScheduleDlg.h"

CScheduleHost::CScheduleHost(CTessivoApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

// Built anew on each call, so it takes the schedule folder as it is at that moment.
CScheduleStore CScheduleHost::Store() {
    return CScheduleStore(m_app.m_strSchDir, m_app.Prompt(), m_app);
}

ScheduleList& CScheduleHost::Schedules() {
    return m_app.m_pSchedules;
}

CSchedule* CScheduleHost::ActiveSchedule() {
    return m_app.m_pActiveSchedule;
}

CTransfer* CScheduleHost::CurrentTransfer() {
    return m_app.m_pCurrentTransfer;
}

bool CScheduleHost::IsSending() {
    return m_app.m_bSending;
}

CSchedule* CScheduleHost::FindSchedule(const std::string& name) {
    return m_app.FindSchedule(name);
}

void CScheduleHost::SetCurrentSchedule(const std::string& name) {
    if (m_app.m_pSettings) {
        m_app.m_pSettings->SetCurrentSchedule(name);
    }
}

void CScheduleHost::StopScheduleTimer() {
    m_frame.ScheduleTimer().StopScheduleTimer();
}

void CScheduleHost::Reschedule() {
    if (m_app.m_pScheduler) {
        m_app.m_pScheduler->Reschedule();
    }
}

bool CScheduleHost::EditSchedule(CSchedule* schedule) {
    // The store and the logic live on the stack for the length of the edit. The logic gets this
    // host too, through which it reaches settings, help and the schedule list.
    CScheduleStore store = Store();
    CScheduleEntry logic(m_app.m_pSchedules, m_app.m_pTransfers, m_app.m_pActiveSchedule, store,
                         m_app.Prompt(), *this);
    return CScheduleDlg::Edit(logic, schedule, &m_frame);
}

bool CScheduleHost::DeleteScheduleFile(const CSchedule& schedule) {
    return Store().DeleteSchedule(schedule);
}

std::string CScheduleHost::ScheduleFilePath(const CSchedule& schedule) {
    return Store().FilePathOf(schedule);
}

void CScheduleHost::ShowHelp() {
    ShowHelpPage("index.htm");
}

void CScheduleHost::RunProgressAnimation(const std::string& text) {
    m_frame.RunProgressAnimation(text);
}

IPrompt& CScheduleHost::Prompt() {
    return m_app.Prompt();
}

int32_t CScheduleHost::GetUseRas() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetUseRas() : 0;
}

// Goes through the main window to the bar's contents, so it may be called only after
// CreateScheduleBar() has made them.
void CScheduleHost::FillScheduleList() {
    m_frame.ScheduleView().FillScheduleList();
}

// Adds the slash itself, so page names come without one, unlike those for
// CMainFrame::OpenHelpPage().
void CScheduleHost::ShowHelpPage(const std::string& page) {
    m_app.ShellOpen(m_app.m_strHelpDir + "/" + page);
}

// Needs both the callback and the application's transfer dialog object; with either missing it
// returns false and nothing opens.
bool CScheduleHost::EditTransfer(const std::string& name) {
    if (!m_showTransferDialog || !m_app.m_pTransferDlg) {
        return false;
    }
    return m_app.m_pTransferDlg->EditNamed(name, m_showTransferDialog);
}

std::string CScheduleHost::CurrentTransferSetting() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetCurrentTransfer() : std::string();
}

std::string CScheduleHost::CurrentScheduleSetting() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetCurrentSchedule() : std::string();
}
