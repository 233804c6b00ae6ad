#pragma once
// The body of one send: logs in to the transfer's FTP server, uploads one image or, in
// continuous mode, one image after another with the delay before each, and closes the
// connection, reporting every step in the status field and the log. It works on its own copy of
// the request; what it moves on goes back through its links.
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ftp/FtpSettings.h"
#include "transfer/SendRequest.h"

class CFtpConnection;
class CFtpFile;
class CSendState;
class ILogWriter;
class IPrompt;
class IStatusText;

struct SendThreadLinks {
    ILogWriter& log;
    IStatusText& status;
    IPrompt& prompt;
    std::atomic<int32_t>& delay;
    // After each upload that was tried, on the send thread.
    std::function<void(const UploadResult&)> uploaded;
    // Hangs up the dial-up line the program dialled, if there is one.
    std::function<void()> hangUp;
};

class CSendThread {
public:
    CSendThread(SendRequest request, CSendState& state, SendThreadLinks links, FtpSettings ftp);
    ~CSendThread();
    CSendThread(const CSendThread&) = delete;
    CSendThread& operator=(const CSendThread&) = delete;

    SendOutcome SendThreadProc();

private:
    enum class CopyResult { Completed, Stopped, Failed };

    void Upload();
    // The local file into the remote one, a chunk at a time, until its end or a stop.
    CopyResult CopyToRemote(std::FILE* local, const std::string& localPath, CFtpFile& remote,
                            const std::string& sentPath);
    // After an upload that did not land: deletes what the server kept of it, a temporary file
    // always, one under the remote name only when the server began to write it.
    void DropUpload(const std::string& remoteName, bool temporary);
    void Uploaded(const std::string& localPath, const std::string& sentPath, bool landed);
    void CloseConnection();
    void ErrorBox(const std::string& description);
    void Status(const std::string& text);
    void Log(const std::string& text);

    SendRequest m_request;
    CTransfer& m_transfer;  // the request's copy
    CSendState& m_state;
    SendThreadLinks m_links;
    FtpSettings m_ftp;
    std::unique_ptr<CFtpConnection> m_pConnection;
    bool m_bStopped = false;
};
