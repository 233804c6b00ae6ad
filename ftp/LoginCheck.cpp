#include "ftp/LoginCheck.h"

#include <memory>

#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "ftp/FtpFolder.h"
#include "ftp/FtpSession.h"

FtpLoginCheckResult CheckFtpLogin(
    const FtpLoginCheck& check, const FtpSettings& settings, IStatusText& status, ILogWriter& log,
    const std::function<void(const FtpLoginCheckResult&)>& connected) {
    FtpLoginCheckResult result;
    CFtpSession session(settings);
    status.SetStatusText("FTP Connecting");
    log.WriteLog("FTP Connecting");
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(check.strHost, check.strUser, check.strPassword, result.error);
    if (!connection) {
        InternetErrorText(result.error, status, log);
        log.WriteLog("Disconnected");
        return result;
    }
    result.bLoggedIn = true;
    status.SetStatusText("FTP Connected");
    log.WriteLog("FTP Connected");

    // Without a folder of its own a send names its file under the folder the server said the
    // login left it in; that name must work here too, or the test passes where the send fails.
    const std::string& login = connection->GetLoginDirectory();
    result.bFolderEntered =
        check.strRemoteDir.empty()
            ? login.empty() || connection->SetCurrentDirectory(login, result.error)
            : EnterRemoteFolder(*connection, check.strRemoteDir, result.error);
    result.strFolder = connection->GetCurrentDirectory();
    // A send needs a data connection too (active mode for plain FTP, which a server behind NAT
    // may refuse): one is opened for a listing of the folder uploads would go to.
    CInternetError listError;
    result.bDataConnection = connection->ListCurrentDirectory(listError);
    if (result.bDataConnection && !listError.m_strDescription.empty()) {
        log.WriteLog(VisibleText(listError.m_strDescription));
    } else if (!result.bDataConnection) {
        InternetErrorText(listError, status, log);
        if (result.bFolderEntered) {
            result.error = listError;
        }
    }
    if (connected) {
        connected(result);
    }
    log.WriteLog("FTP Disconnecting");
    connection->Close();
    log.WriteLog("Disconnected");
    log.WriteLog("FTP Disconnected");
    return result;
}
