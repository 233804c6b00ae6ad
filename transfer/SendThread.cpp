#include "transfer/SendThread.h"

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
      m_ftp(std::move(ftp)) {}

CSendThread::~CSendThread() = default;

void CSendThread::Status(const std::string& text) {
    m_links.status.SetStatusText(text);
}

void CSendThread::Log(const std::string& text) {
    m_links.log.WriteLog(text);
}

SendOutcome CSendThread::SendThreadProc() {
    m_bStopped = !m_state.m_bActive;
    Log(kLogSeparator);
    Log(LogTransferHeader(m_transfer.m_strName));
    Log(LogTimeLine(std::time(nullptr)));
    if (m_state.m_bActive) {
        CFtpSession session(m_ftp);
        Log("FTP Connecting");
        Status("FTP Connecting");
        CInternetError error;
        m_pConnection = session.GetFtpConnection(m_transfer.m_strHost, m_transfer.m_strUser,
                                                 m_transfer.m_strPassword, error);
        if (!m_pConnection) {
            // A stop while logging in is no failure of the server's.
            const bool stopped = !m_state.m_bActive;
            if (!stopped) {
                InternetErrorText(error, m_links.status, m_links.log);
            }
            CloseConnection();
            return stopped ? SendOutcome::Stopped : SendOutcome::LoginFailed;
        }
        Status("FTP Connected");
        Log("FTP Connected");
        if (m_state.m_bContinuous) {
            while (m_state.m_bContinuous) {
                Upload();
            }
        } else {
            Upload();
        }
        Log("FTP Disconnecting");
        CloseConnection();
        Log("FTP Disconnected");
    }
    CloseConnection();
    Status("Transfer Complete");
    Log("Transfer Complete");
    Log(LogTimeLine(std::time(nullptr)));
    Log(kLogSeparator);
    return m_bStopped || m_state.m_bExiting ? SendOutcome::Stopped : SendOutcome::Completed;
}

void CSendThread::Uploaded(const std::string& localPath, const std::string& sentPath, bool landed) {
    if (m_links.uploaded) {
        m_links.uploaded(UploadResult{m_transfer.m_strName, m_transfer.m_nLocalCounter,
                                      m_transfer.m_nRemoteCounter, localPath, sentPath, landed});
    }
}

void CSendThread::Upload() {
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
        if (!m_request.pCapture ||
            !m_request.pCapture->CaptureAndSave(m_transfer, m_links.status)) {
            Log("The image was not saved; nothing is sent.");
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
        ErrorBox("Could not open the local file \"" + localPath + "\": " + std::strerror(errno));
        m_state.m_bContinuous = false;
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
            InternetErrorText(error, m_links.status, m_links.log);
        } else {
            m_bStopped = true;
        }
        m_state.m_bContinuous = false;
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
    const CopyResult copied = CopyToRemote(local.get(), localPath, *remote, sentPath);
    local.reset();
    const bool closed = remote->Close(error);
    if (!closed && copied != CopyResult::Failed && m_state.m_bActive) {
        InternetErrorText(error, m_links.status, m_links.log);
    }
    bool landed = closed && copied == CopyResult::Completed;
    if (atomic && landed && !m_pConnection->Rename(uploadName, remoteName, error)) {
        InternetErrorText(error, m_links.status, m_links.log);
        Log(kRenameRefused);
        landed = false;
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
    if (!m_pConnection->UploadBegun() || !m_state.m_bActive || m_state.m_bExiting) {
        return;  // the server kept the old file, or the send is being stopped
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
                                                  CFtpFile& remote, const std::string& sentPath) {
    char buffer[kChunk];
    Log("Sending: " + VisibleText(localPath));
    Status("Sending Image");
    CopyResult result = CopyResult::Completed;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, local);
        if (n == 0) {
            if (std::ferror(local)) {
                ErrorBox("Could not read the local file \"" + localPath +
                         "\": " + std::strerror(errno));
                m_state.m_bContinuous = false;
                return CopyResult::Failed;
            }
            break;
        }
        CInternetError error;
        if (!remote.Write(buffer, n, error)) {
            m_state.m_bContinuous = false;
            if (!m_state.m_bActive) {
                m_bStopped = true;
                return CopyResult::Stopped;  // the stop cut a wait short
            }
            InternetErrorText(error, m_links.status, m_links.log);
            return CopyResult::Failed;
        }
        if (!m_state.m_bActive) {
            m_state.m_bContinuous = false;
            m_bStopped = true;
            result = CopyResult::Stopped;
            break;
        }
    }
    Log("Sent: " + VisibleText(sentPath));
    return result;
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
    m_links.prompt.Message(description.empty() ? "ERROR: Sending file through FTP" : description,
                           MsgButtons::Ok, MsgIcon::Stop, "TESSIVO");
}
