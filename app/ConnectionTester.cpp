/*
 * Runs one FTP login check with the given transfer's values and turns its result into a status
 * text and a yes or no. The outcomes are tested in a fixed order, stop request, login, folder,
 * data connection, and the first that fails decides. Log lines pass through a small wrapper that
 * marks them as the test's.
 */
#include "app/ConnectionTester.h"

#include "config/Transfer.h"
#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "ftp/LoginCheck.h"

namespace {
// The test's lines read apart from those of a send.
class CTestLog : public ILogWriter {
public:
    explicit CTestLog(ILogWriter& log) : m_log(log) {}
    void WriteLog(const std::string& text) override { m_log.WriteLog("Connection test: " + text); }

private:
    ILogWriter& m_log;
};
}  // namespace

CConnectionTester::CConnectionTester(ILogWriter& log, std::function<std::string()> trustedCaFile,
                                     FtpSettings settings)
    : m_log(log), m_trustedCaFile(std::move(trustedCaFile)), m_settings(std::move(settings)) {}

bool CConnectionTester::Run(const CTransfer& values, IStatusText& status,
                            const std::function<bool()>& stopRequested) {
    // A copy, so that the certificate file and abort function of one test do not stay behind in
    // m_settings for the next.
    FtpSettings settings = m_settings;
    // Without the function, the certificate file given with the settings stays in force.
    if (m_trustedCaFile) {
        settings.strTrustedCaFile = m_trustedCaFile();
    }
    settings.fnAbort = stopRequested;
    CTestLog log(m_log);
    const FtpLoginCheckResult result = CheckFtpLogin(
        {values.m_strHost, values.m_strUser, values.m_strPassword, values.m_strRemoteDir}, settings,
        status, log);
    // Asked before the result is read, so that a stopped test is not reported as a failed one.
    // stopRequested is called unconditionally and must not be an empty function.
    if (stopRequested()) {
        status.SetStatusText("Connection test stopped.");
        return false;
    }
    // No text is set here: what the check left in the status field stays.
    if (!result.bLoggedIn) {
        return false;
    }
    // What the server said is shown as the log shows it.
    if (!result.bFolderEntered) {
        status.SetStatusText((values.m_strRemoteDir.empty()
                                  ? "Uploads to the login folder would fail: "
                                  : "The remote folder could not be entered or created: ") +
                             VisibleText(result.error.m_strDescription));
        return false;
    }
    if (!result.bDataConnection) {
        return false;  // the status field shows the send's text for it
    }
    status.SetStatusText("Connection test passed: images go to " + VisibleText(result.strFolder));
    return true;
}
