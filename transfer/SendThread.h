#pragma once
// The body of one send: logs in to the transfer's FTP server, uploads one image or, in
// continuous mode, one image after another with the delay before each, and closes the
// connection, reporting every step in the status field and the log.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ftp/FtpSettings.h"
#include "transfer/SendHost.h"

class CFtpConnection;
class CFtpFile;
class CSendState;
class CTransfer;

class CSendThread {
public:
    // hangUp: hangs up the dial-up line the program dialled, if there is one.
    CSendThread(CTransfer& transfer, CSendState& state, const SendServices& services,
                FtpSettings ftp, std::function<void()> hangUp);
    ~CSendThread();
    CSendThread(const CSendThread&) = delete;
    CSendThread& operator=(const CSendThread&) = delete;

    // 1 after a completed send, 0 when the login failed.
    int SendThreadProc();

private:
    enum class CopyResult { Completed, Stopped, Failed };

    void Upload();
    // The local file into the remote one, a chunk at a time, until its end or a stop.
    CopyResult CopyToRemote(std::FILE* local, const std::string& localPath, CFtpFile& remote,
                            const std::string& sentPath);
    // After an upload that did not land: deletes what the server kept of it, a temporary file
    // always, one under the remote name only when the server began to write it.
    void DropUpload(const std::string& remoteName, bool temporary);
    void CloseConnection();
    void ErrorBox(const std::string& description);
    // What every path out of the thread does last.
    void End();
    void Status(const std::string& text);
    void Log(const std::string& text);

    CTransfer& m_transfer;
    CSendState& m_state;
    SendServices m_services;
    FtpSettings m_ftp;
    std::function<void()> m_hangUp;
    std::unique_ptr<CFtpConnection> m_pConnection;
};
