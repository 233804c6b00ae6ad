#include "transfer/SendThread.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "config/Transfer.h"
#include "config/TransferNames.h"
#include "framework/LogLines.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "ftp/FtpFile.h"
#include "ftp/FtpFolder.h"
#include "ftp/FtpSession.h"
#include "transfer/SendState.h"

namespace {
constexpr std::size_t kChunk = 1024;
constexpr std::size_t kWriteBuffer = 2048;
// How often an upload under way tells how far it is.
constexpr std::chrono::milliseconds kProgressEvery{250};

// "553 Could not create file", "550 Overwrite permission denied": a server that will not replace
// a file but may let it be deleted. A plain "permission denied" keeps the old file.
bool RefusedToReplace(const CInternetError& error) {
    if (error.m_nCode != kErrNoPermission) {
        return false;
    }
    std::string reply = error.m_strServerReply;
    std::transform(reply.begin(), reply.end(), reply.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return reply.rfind("553", 0) == 0 || reply.find("overwrit") != std::string::npos ||
           reply.find("exist") != std::string::npos;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using LocalFile = std::unique_ptr<std::FILE, FileCloser>;

const char kRenameRefused[] =
    "The server kept the image under a temporary name and would not rename it over the old one. "
    "Let this user rename and overwrite files on the server, or turn Atomic Upload off under "
    "Options > Customize.";

// Where an image waits until it is whole: a dot-name, which web servers do not list, and one of
// its own for every upload, so that two programs or an old leftover never meet it.
std::string TemporaryRemoteName(const std::string& remoteName) {
    static std::atomic<unsigned> s_nUploads{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char unique[64];
    std::snprintf(unique, sizeof unique, ".%lx-%x-%llx.part", static_cast<long>(getpid()),
                  s_nUploads.fetch_add(1) + 1,
                  static_cast<unsigned long long>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    return "." + remoteName + unique;
}
}  // namespace

CSendThread::CSendThread(SendRequest request, CSendState& state, SendThreadLinks links,
                         FtpSettings ftp)
    : m_request(std::move(request)),
      m_transfer(m_request.transfer),
      m_state(state),
      m_links(std::move(links)),
      m_ftp(std::move(ftp)),
      m_status(m_links.status) {}

CSendThread::~CSendThread() = default;

void CSendThread::CStatus::SetErrorStatus(const std::string& text, const std::string& reason) {
    m_strText = text;
    m_strReason = reason;
    m_field.SetErrorStatus(text, reason);
}

void CSendThread::CStatus::Clear() {
    m_strText.clear();
    m_strReason.clear();
}

void CSendThread::Status(const std::string& text) {
    m_status.SetStatusText(text);
}

void CSendThread::Log(const std::string& text) {
    m_links.log.WriteLog(text);
}

std::chrono::milliseconds CSendThread::RetryWait(int32_t delay, int refusedLogins) {
    constexpr int64_t kLongest = 5 * 60 * 1000;
    int64_t wait = std::max<int64_t>(delay, 1000);
    for (int i = 0; i < refusedLogins && wait < kLongest; ++i) {
        wait *= 2;
    }
    return std::chrono::milliseconds(std::min(wait, kLongest));
}

bool CSendThread::KeepsSending() const {
    return m_request.bKeepSending && m_request.bContinuous && m_state.m_bContinuous &&
           m_state.m_bActive && !m_state.m_bExiting;
}

void CSendThread::Failed() {
    if (KeepsSending()) {
        m_bUploadFailed = true;
    } else {
        m_state.m_bContinuous = false;
    }
}

namespace {
// A login the server answered with a refusal: trying again at once would only be refused again.
bool LoginRefused(int code) {
    switch (code) {
        case kErrAccessDenied:
        case kErrIncorrectUser:
        case kErrIncorrectPassword:
        case kErrLoginFailure:
        case kErrTlsRequired:
        case kErrHostKey:
            return true;
        default:
            return false;
    }
}

// Why a file could not be written at path, where the folder says it: "" when the folder is
// there.
std::string FolderProblem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return ": the folder \"" + VisibleText(folder) + "\" " +
               (errno == ENOENT ? std::string("does not exist") : std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode)) {
        return ": \"" + VisibleText(folder) + "\" is not a folder";
    }
    return "";
}
}  // namespace

SendOutcome CSendThread::SendThreadProc() {
    m_bStopped = !m_state.m_bActive;
    Log(kLogSeparator);
    Log(LogTransferHeader(m_transfer.m_strName));
    Log(LogTimeLine(std::time(nullptr)));
    if (m_state.m_bActive) {
        CFtpSession session(m_ftp);
        int refused = 0;
        LoginResult result;
        for (;;) {
            result = LoginAndUpload(session);
            const bool loginFailed =
                result == LoginResult::Refused || result == LoginResult::Failed;
            if (!KeepsSending() || (!loginFailed && !m_bUploadFailed)) {
                break;
            }
            // Ridden out: a new login after the delay; refusals in a row wait longer each time.
            refused = result == LoginResult::Refused ? refused + 1 : 0;
            const std::chrono::milliseconds wait = RetryWait(m_links.delay, refused);
            Log("Keep Sending: logging in again in " + std::to_string((wait.count() + 999) / 1000) +
                " s");
            m_bUploadFailed = false;
            m_state.WaitFor(wait, [this] { return !m_state.m_bActive || !m_state.m_bContinuous; });
            if (!KeepsSending()) {
                if (loginFailed) {
                    result = LoginResult::Stopped;
                }
                break;
            }
        }
        if (result != LoginResult::Ended) {
            // A stop while logging in is no failure of the server's.
            CloseConnection();
            return result == LoginResult::Stopped ? SendOutcome::Stopped : SendOutcome::LoginFailed;
        }
    }
    CloseConnection();
    if (m_status.m_strText.empty()) {
        Status("Transfer Complete");
        Log("Transfer Complete");
    } else {
        // A send that ended on a failure says so to the end, not "Transfer Complete".
        m_links.status.SetErrorStatus(m_status.m_strText, m_status.m_strReason);
        Log("Transfer Not Complete: " + m_status.m_strText);
    }
    Log(LogTimeLine(std::time(nullptr)));
    Log(kLogSeparator);
    return m_bStopped || m_state.m_bExiting ? SendOutcome::Stopped : SendOutcome::Completed;
}

CSendThread::LoginResult CSendThread::LoginAndUpload(CFtpSession& session) {
    Log("FTP Connecting");
    Status("FTP Connecting");
    CInternetError error;
    m_pConnection = session.GetFtpConnection(m_transfer.m_strHost, m_transfer.m_strUser,
                                             m_transfer.m_strPassword, error);
    if (!m_pConnection) {
        if (!m_state.m_bActive) {
            return LoginResult::Stopped;
        }
        InternetErrorText(error, m_status, m_links.log);
        return LoginRefused(error.m_nCode) ? LoginResult::Refused : LoginResult::Failed;
    }
    Status("FTP Connected");
    Log("FTP Connected");
    if (m_state.m_bContinuous) {
        while (m_state.m_bContinuous && !m_bUploadFailed) {
            Upload();
        }
    } else {
        Upload();
    }
    Log("FTP Disconnecting");
    if (m_bUploadFailed && KeepsSending()) {
        // The send goes on with a new login: only this connection ends.
        m_pConnection->Close();
        m_pConnection.reset();
    } else {
        CloseConnection();
    }
    Log("FTP Disconnected");
    return LoginResult::Ended;
}

void CSendThread::Uploaded(const std::string& localPath, const std::string& sentPath, bool landed) {
    // Kept on, the next login tries the same remote name again: the server's numbered files
    // stay without a gap. (The local file keeps its own name; nothing captured is overwritten.)
    if (!landed && m_bUploadFailed) {
        m_transfer.m_nRemoteCounter = m_nRemoteBefore;
    }
    if (m_links.uploaded) {
        m_links.uploaded(UploadResult{m_transfer.m_strName, m_transfer.m_nLocalCounter,
                                      m_transfer.m_nRemoteCounter, localPath, sentPath, landed});
    }
}

void CSendThread::Upload() {
    m_nRemoteBefore = m_transfer.m_nRemoteCounter;
    if (m_state.m_bContinuous) {
        const int32_t delay = std::max<int32_t>(0, m_links.delay);
        m_state.WaitFor(std::chrono::milliseconds(delay),
                        [this] { return !m_state.m_bActive || !m_state.m_bContinuous; });
    }
    if (m_state.m_bExiting) {
        m_state.m_bContinuous = false;
        return;  // no frame is captured for a program that is ending
    }

    std::string localPath = m_request.strFile;
    if (localPath.empty()) {
        // A frame that was not saved would leave the previous image in its place: that one is
        // not sent again as if it were new.
        if (!m_request.pCapture || !m_request.pCapture->CaptureAndSave(m_transfer, m_status)) {
            const std::string path = m_transfer.m_bSaveLocally
                                         ? GetLocalPath(m_transfer, true)
                                         : m_request.strBaseDir + "/image.jpg";
            const std::string why = "The image could not be saved as \"" + VisibleText(path) +
                                    "\"" + FolderProblem(path) + "; nothing is sent.";
            Log(why);
            m_status.SetErrorStatus("The image was not saved", why);
            ErrorBox(why);
            Failed();
            Uploaded("", "", false);
            return;
        }
        Status("Sending Image");
        if (m_transfer.m_bSaveLocally) {
            localPath = GetLocalPath(m_transfer, true);
            AdvanceLocalCounter(m_transfer);
        } else {
            localPath = m_request.strBaseDir + "/image.jpg";
        }
    }
    const std::string remoteName = BuildRemoteName(m_transfer, true);
    std::string sentPath = GetRemotePath(m_transfer);
    AdvanceRemoteCounter(m_transfer);
    if (!m_state.m_bActive) {
        m_bStopped = true;  // stopped before anything was sent: no upload to tell of
        return;
    }

    CInternetError error;
    if (!m_transfer.m_strRemoteDir.empty() &&
        !EnterRemoteFolder(*m_pConnection, m_transfer.m_strRemoteDir, error)) {
        // The file goes to the folder the login left the session in; the log says why and where.
        Log(VisibleText(error.m_strDescription));
        sentPath = remoteName;
    }
    if (!m_state.m_bActive) {
        m_bStopped = true;  // the stop ended the folder's request: no further one
        return;
    }

    LocalFile local(std::fopen(localPath.c_str(), "rb"));
    if (!local) {
        const std::string why =
            "Could not open the local file \"" + localPath + "\": " + std::strerror(errno);
        m_status.SetErrorStatus("The image could not be read", VisibleText(why));
        ErrorBox(why);
        Failed();
        Uploaded(localPath, sentPath, false);
        return;
    }
    const bool atomic = m_request.bAtomicUpload;
    const std::string uploadName = atomic ? TemporaryRemoteName(remoteName) : remoteName;
    // Without atomic upload the old file stays until the new one is on its way: it is deleted
    // first only for a server that may create a file but not replace one.
    std::unique_ptr<CFtpFile> remote = m_pConnection->OpenFile(uploadName, error);
    if (!remote && !atomic && RefusedToReplace(error) && !m_pConnection->UploadBegun()) {
        CInternetError ignored;
        if (m_pConnection->Remove(remoteName, ignored)) {
            remote = m_pConnection->OpenFile(remoteName, error);
        }
    }
    // Whatever arrived of an upload that did not land is not left lying under a name.
    const auto dropUpload = [&] { DropUpload(uploadName, atomic); };
    if (!remote) {
        // A refused file (a full disk answers 552) is shown, not passed over in silence.
        if (m_state.m_bActive) {
            InternetErrorText(error, m_status, m_links.log);
            Failed();
        } else {
            m_bStopped = true;
            m_state.m_bContinuous = false;
        }
        dropUpload();
        Uploaded(localPath, sentPath, false);
        return;
    }
    if (!remote->SetWriteBufferSize(kWriteBuffer, error)) {
        Log("Network memory allocation failure");
        remote.reset();
        dropUpload();
        Uploaded(localPath, sentPath, false);
        return;
    }
    const CopyResult copied = CopyToRemote(local.get(), localPath, *remote);
    local.reset();
    const bool closed = remote->Close(error);
    if (!closed && copied != CopyResult::Failed && m_state.m_bActive) {
        InternetErrorText(error, m_status, m_links.log);
    }
    bool landed = closed && copied == CopyResult::Completed;
    if (atomic && landed && !m_pConnection->Rename(uploadName, remoteName, error)) {
        InternetErrorText(error, m_status, m_links.log);
        Log(kRenameRefused);
        landed = false;
    }
    // Only what the server confirmed counts as sent.
    if (landed) {
        Log("Sent: " + VisibleText(sentPath));
        // A send that was kept on through a failure has recovered.
        m_status.Clear();
    } else if (copied == CopyResult::Stopped) {
        Log("Not sent whole (stopped): " + VisibleText(sentPath));
    }
    // A stopped upload keeps what was sent under the remote name; a temporary name keeps nothing.
    if (!landed && (atomic || copied != CopyResult::Stopped)) {
        dropUpload();
    }
    Uploaded(localPath, sentPath, landed);
}

void CSendThread::DropUpload(const std::string& remoteName, bool temporary) {
    if (temporary) {
        CInternetError ignored;
        m_pConnection->Remove(remoteName, ignored);
        return;
    }
    if (!m_state.m_bActive || m_state.m_bExiting) {
        return;  // the send is being stopped
    }
    // A server that refused the upload at once may still have emptied the file or made an empty
    // one (a quota refusal); an empty file is never an image worth keeping.
    if (!m_pConnection->UploadBegun() && !m_pConnection->IsEmptyFile(remoteName)) {
        return;
    }
    CInternetError error;
    if (m_pConnection->Remove(remoteName, error)) {
        Log("The incomplete upload was removed from the server: " + VisibleText(remoteName));
    } else {
        Log("The incomplete upload could not be removed from the server: " +
            VisibleText(error.m_strDescription));
    }
}

CSendThread::CopyResult CSendThread::CopyToRemote(std::FILE* local, const std::string& localPath,
                                                  CFtpFile& remote) {
    char buffer[kChunk];
    Log("Sending: " + VisibleText(localPath));
    Status("Sending Image");
    struct stat info {};
    const int64_t total = ::fstat(fileno(local), &info) == 0 ? info.st_size : 0;
    int64_t sent = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point told = start;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, local);
        if (n == 0) {
            if (std::ferror(local)) {
                const std::string why =
                    "Could not read the local file \"" + localPath + "\": " + std::strerror(errno);
                m_status.SetErrorStatus("The image could not be read", VisibleText(why));
                ErrorBox(why);
                Failed();
                return CopyResult::Failed;
            }
            return CopyResult::Completed;
        }
        CInternetError error;
        if (!remote.Write(buffer, n, error)) {
            if (!m_state.m_bActive) {
                m_state.m_bContinuous = false;
                m_bStopped = true;
                return CopyResult::Stopped;  // the stop cut a wait short
            }
            InternetErrorText(error, m_status, m_links.log);
            Failed();
            return CopyResult::Failed;
        }
        if (!m_state.m_bActive) {
            m_state.m_bContinuous = false;
            m_bStopped = true;
            return CopyResult::Stopped;
        }
        sent += static_cast<int64_t>(n);
        const Clock::time_point now = Clock::now();
        if (m_links.progress && now - told >= kProgressEvery) {
            told = now;
            m_links.progress(UploadProgress{
                sent, total,
                std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()});
        }
    }
}

void CSendThread::CloseConnection() {
    if (m_pConnection) {
        m_pConnection->Close();
        m_pConnection.reset();
    }
    m_state.m_bActive = false;
    m_links.hangUp();
    Log("Disconnected");
}

void CSendThread::ErrorBox(const std::string& description) {
    // A send kept on through failures shows them in the status field and the log: a box would
    // hold it up until someone came to answer it.
    if (m_request.bKeepSending && m_request.bContinuous && !m_state.m_bExiting) {
        Log(VisibleText(description));
        return;
    }
    m_links.prompt.Message(description.empty() ? "ERROR: Sending file through FTP" : description,
                           MsgButtons::Ok, MsgIcon::Stop, "TESSIVO");
}
