/*
 * Carries the send engine's callbacks into the application. A finished upload goes first to the
 * live transfer record, then to the instance status and the schedule view, and last to the upload
 * hook; progress goes to the view alone. Scheduler, status, main frame and hooks are each tested
 * before use, so whichever is absent is simply skipped.
 */
#include "app/send/AppSendHost.h"

#include <ctime>

#include "app/TessivoApp.h"
#include "schedule/ScheduleView.h"

void CAppSendHost::Reschedule() {
    if (m_app.m_pScheduler) {
        m_app.m_pScheduler->Reschedule();
    }
}

void CAppSendHost::OnUploaded(const UploadResult& result) {
    // A record deleted or read again meanwhile is left as it is now.
    if (CTransfer* transfer = m_app.FindTransfer(result.strTransfer)) {
        // Stored before the refresh below, so that the view is told only once the record holds the
        // new counters.
        transfer->m_nLocalCounter = result.nLocalCounter;
        transfer->m_nRemoteCounter = result.nRemoteCounter;
        ShowTransferInfo();
    }
    if (m_app.m_pInstanceStatus) {
        m_app.m_pInstanceStatus->OnUploaded(result.strSentPath, result.bLanded, std::time(nullptr));
    }
    if (m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().ShowUploadDone(result.strSentPath, std::time(nullptr),
                                                          result.bLanded);
    }
    // Last, so that the hook runs with record, status and view already up to date; a failed upload
    // is reported too, as false.
    if (m_onUpload) {
        m_onUpload(result.bLanded);
    }
}

void CAppSendHost::OnProgress(const UploadProgress& progress) {
    if (m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().ShowUploadProgress(progress.nSent, progress.nTotal,
                                                              progress.nElapsedMs);
    }
}

void CAppSendHost::OnSendEnded(const SendEnd& end) {
    ShowTransferInfo();
    if (m_onEnded) {
        m_onEnded(end);
    }
}

void CAppSendHost::ShowTransferInfo() {
    if (m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().ShowTransferInfo();
    }
}
