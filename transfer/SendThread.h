#pragma once
// The body of one send: logs in to the transfer's FTP server, uploads one image or, in
// continuous mode, one image after another with the delay before each, and closes the
// connection, reporting every step in the status field and the log. It works on its own copy of
// the request; what it moves on goes back through its links.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "framework/StatusText.h"
#include "ftp/FtpSettings.h"
#include "transfer/SendRequest.h"

class CFtpConnection;
class CFtpFile;
class CFtpSession;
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
    // While an upload runs, a few times a second, on the send thread.
    std::function<void(const UploadProgress&)> progress;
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
    // The status text of the failure the send ended on, and its reason; empty after a send that
    // ended well (a kept-on send that recovered included).
    const std::string& FailureText() const { return m_status.m_strText; }
    const std::string& FailureReason() const { return m_status.m_strReason; }

    // How long a kept-on continuous send waits before it logs in again: its delay (at least a
    // second), doubled for each login in a row that the server refused, up to five minutes.
    static std::chrono::milliseconds RetryWait(int32_t delay, int refusedLogins);

private:
    enum class CopyResult { Completed, Stopped, Failed };
    enum class LoginResult { Ended, Refused, Failed, Stopped };

    // The status field, keeping the last failure the send met.
    class CStatus : public IStatusText {
    public:
        explicit CStatus(IStatusText& field) : m_field(field) {}
        void SetStatusText(const std::string& text) override { m_field.SetStatusText(text); }
        void SetErrorStatus(const std::string& text, const std::string& reason) override;
        void Clear();

        std::string m_strText;
        std::string m_strReason;

    private:
        IStatusText& m_field;
    };

    // One login and the uploads that follow it, up to the logout.
    LoginResult LoginAndUpload(CFtpSession& session);
    // A failure of this upload: it ends a continuous send, or, kept on, this login only.
    void Failed();
    bool KeepsSending() const;
    void Upload();
    // The local file into the remote one, a chunk at a time, until its end or a stop.
    CopyResult CopyToRemote(std::FILE* local, const std::string& localPath, CFtpFile& remote);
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
    CStatus m_status;
    bool m_bStopped = false;
    // Kept on: an upload of this login failed; the next login comes after the delay.
    bool m_bUploadFailed = false;
    // The remote counter before this upload moved it on.
    int32_t m_nRemoteBefore = 0;
};
