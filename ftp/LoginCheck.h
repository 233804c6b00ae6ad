#pragma once
// A login as a send makes it, without sending anything: log in, enter (or create) the remote
// folder, list it over a data connection opened as an upload's is, disconnect. What `tessivo-cli
// test-transfer` and the Transfer Entry dialog's Test Connection run, so that a camera can be
// checked before it is left alone.
#include <functional>
#include <string>

#include "ftp/FtpSettings.h"
#include "ftp/InternetError.h"

class ILogWriter;
class IStatusText;

struct FtpLoginCheck {
    std::string strHost;
    std::string strUser;
    std::string strPassword;
    std::string strRemoteDir;  // empty: the login folder
};

struct FtpLoginCheckResult {
    bool bLoggedIn = false;
    bool bFolderEntered = false;   // without a folder asked for: the login folder is usable
    bool bDataConnection = false;  // a listing of the folder came over a data connection
    std::string strFolder;         // where uploads would go, after a login
    CInternetError error;          // why the login or the folder failed
};

// The status texts and log lines are those of a send: "FTP Connecting", "FTP Connected" or the
// error's text (a failed listing's too), then the disconnection's lines. settings.fnAbort ends a
// wait early. After a login, connected runs with what the folder gave, before the disconnection.
FtpLoginCheckResult CheckFtpLogin(
    const FtpLoginCheck& check, const FtpSettings& settings, IStatusText& status, ILogWriter& log,
    const std::function<void(const FtpLoginCheckResult&)>& connected = {});
