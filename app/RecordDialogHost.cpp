/*
 * Forwards the record dialogs' requests to the application's settings, main window and scheduler,
 * holding only a reference to the application. Requests to the window or the scheduler do nothing
 * while that object does not exist, whereas the settings are used without such a test.
 */
#include "app/RecordDialogHost.h"

#include "app/TessivoApp.h"
#include "config/RecordName.h"
#include "ftp/FtpAddress.h"
#include "schedule/ScheduleView.h"

std::vector<std::string> CRecordDialogHost::AnnotationNames() {
    std::vector<std::string> names;
    for (const auto& annotation : m_app.m_pAnnotations) {
        names.push_back(annotation->GetName());
    }
    return names;
}

void CRecordDialogHost::SetCurrentTransferSetting(const std::string& name) {
    m_app.m_pSettings->SetCurrentTransfer(name);
}

std::string CRecordDialogHost::GetCurrentAnnotationSetting() {
    return m_app.m_pSettings->GetCurrentAnnotation();
}

void CRecordDialogHost::SetCurrentAnnotationSetting(const std::string& name) {
    m_app.m_pSettings->SetCurrentAnnotation(name);
}

void CRecordDialogHost::ShowTransferInfo() {
    if (m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().ShowTransferInfo();
    }
}

void CRecordDialogHost::FillScheduleList() {
    if (m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().FillScheduleList();
    }
}

void CRecordDialogHost::Reschedule() {
    if (m_app.m_pScheduler) {
        m_app.m_pScheduler->Reschedule();
    }
}

void CRecordDialogHost::OpenHelp(const std::string& page) {
    m_app.ShellOpen(m_app.m_strHelpDir + "/" + page);
}

bool CRecordDialogHost::IsSendingTransfer(const std::string& name) {
    // Taken once, so both tests below look at the same name. An empty one means no transfer is
    // being sent, and must not match a record whose name is empty.
    const std::string sending = m_app.SendingTransfer();
    return !sending.empty() && SameRecordName(sending, name);
}

std::string CRecordDialogHost::FtpTextRefusal(const std::string& what, const std::string& text) {
    // An empty result means the text is accepted; otherwise what is placed in the message, as in
    // "The password contains a line break".
    if (!HasLineBreakOrNul(text)) {
        return {};
    }
    return "The " + what +
           " contains a line break or a NUL character, which FTP cannot send. Please change it.";
}
