/*
 * Answers the send engine's questions out of the application object and carries its results back
 * there. Settings, scheduler and main window are looked up at each call, so a getter that finds no
 * settings answers zero, false or empty text, and a missing scheduler makes the request a no-op.
 * Ending send-file mode undoes the changes to a transfer's local names, while a finished upload is
 * passed on twice: directly to the callback, then as a message to the user-interface thread.
 */
#include "app/AppSendHost.h"

#include <ctime>

#include "app/TessivoApp.h"
#include "config/TransferNames.h"
#include "framework/UiThread.h"
#include "schedule/ScheduleView.h"

int32_t CAppSendHost::GetUseRas() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetUseRas() : 0;
}

std::string CAppSendHost::GetRasEntryName() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetRasEntryName() : std::string();
}

bool CAppSendHost::GetAtomicUpload() {
    return m_app.m_pSettings && m_app.m_pSettings->GetAtomicUpload();
}

std::string CAppSendHost::GetTrustedCaFile() {
    return m_app.m_pSettings ? m_app.m_pSettings->GetTrustedCaFile() : std::string();
}

std::string CAppSendHost::GetBaseDir() {
    return m_app.m_strBaseDir;
}

void CAppSendHost::Reschedule() {
    if (m_app.m_pScheduler) {
        m_app.m_pScheduler->Reschedule();
    }
}

void CAppSendHost::EndSendFileMode() {
    // The pointer is read before it is cleared below; without a send-file transfer the saved names
    // go back to the current one.
    CTransfer* transfer =
        m_app.m_pSendFileTransfer != nullptr ? m_app.m_pSendFileTransfer : m_app.m_pCurrentTransfer;
    m_app.m_pSendFileTransfer = nullptr;
    if (transfer != nullptr) {
        // The names are restored before BuildLocalName reads the transfer for the bar.
        transfer->m_strLocalFile = m_app.m_strSavedLocalName;
        transfer->m_strLocalDir = m_app.m_strSavedLocalDir;
    }
    m_app.m_bSendFileMode = false;
    // The bar's local-file field shows the transfer's own numbered name again.
    if (transfer != nullptr && m_app.m_pMainFrame != nullptr) {
        m_app.m_pMainFrame->ScheduleView().SetLocalFileText(BuildLocalName(*transfer, true));
    }
}

void CAppSendHost::OnUploadDone(bool landed, const std::string& remotePath) {
    if (m_onUpload) {
        m_onUpload(landed);
    }
    // The status answer is the user-interface thread's; the result goes there as a message.
    PostToUi([status = std::weak_ptr(m_app.m_pInstanceStatus), remotePath, landed,
              when = std::time(nullptr)] {
        // The message holds only a weak pointer, so a status object destroyed before it runs is
        // not kept alive and the result is dropped.
        if (auto alive = status.lock()) {
            alive->OnUploaded(remotePath, landed, when);
        }
    });
}
