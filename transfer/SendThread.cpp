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

CSendThread::CSendThread(CTransfer& transfer, CSendState& state, const SendServices& services,
                         FtpSettings ftp, std::function<void()> hangUp)
    : m_transfer(transfer),
      m_state(state),
      m_services(services),
      m_ftp(std::move(ftp)),
      m_hangUp(std::move(hangUp)) {}

CSendThread::~CSendThread() = default;

void CSendThread::Status(const std::string& text) {
    m_services.status.SetStatusText(text);
}

void CSendThread::Log(const std::string& text) {
    m_services.log.WriteLog(text);
}

int CSendThread::SendThreadProc() {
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
            InternetErrorText(error, m_services.status, m_services.log);
            CloseConnection();
            End();
            return 0;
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
    End();
    return 1;
}

void CSendThread::End() {
    // Also after a failed login: a snapped image's names must not stay on the current transfer.
    if (m_services.flags.m_bSendFileMode) {
        m_services.host.EndSendFileMode();
    }
    m_services.flags.m_bSending = false;
}

void CSendThread::Upload() {
    if (m_state.m_bContinuous) {
        const int32_t delay = std::max<int32_t>(0, m_services.flags.m_nDelay);
        m_state.WaitFor(std::chrono::milliseconds(delay),
                        [this] { return !m_state.m_bActive || !m_state.m_bContinuous; });
    }
    if (m_state.m_bExiting) {
        m_state.m_bContinuous = false;
        return;  // no frame is captured for a program that is ending
    }

    std::string localPath;
    if (m_services.flags.m_bSendFileMode) {
        localPath = GetLocalPath(m_transfer, false);
    } else {
        // A frame that was not saved would leave the previous image in its place: that one is
        // not sent again as if it were new.
        if (!m_services.capture.CaptureAndSave(m_transfer)) {
            Log("The image was not saved; nothing is sent.");
            m_services.host.OnUploadDone(false, "");
            return;
        }
        Status("Sending Image");
        if (m_transfer.m_bSaveLocally) {
            localPath = GetLocalPath(m_transfer, true);
            AdvanceLocalCounter(m_transfer);
        } else {
            localPath = m_services.host.GetBaseDir() + "/image.jpg";
        }
    }
    const std::string remoteName = BuildRemoteName(m_transfer, true);
    std::string sentPath = GetRemotePath(m_transfer);
    AdvanceRemoteCounter(m_transfer);
    if (!m_state.m_bActive) {
        return;
    }

    CInternetError error;
    if (!m_transfer.m_strRemoteDir.empty() &&
        !EnterRemoteFolder(*m_pConnection, m_transfer.m_strRemoteDir, error)) {
        // The file goes to the folder the login left the session in; the log says why and where.
        Log(VisibleText(error.m_strDescription));
        sentPath = remoteName;
    }

    LocalFile local(std::fopen(localPath.c_str(), "rb"));
    if (!local) {
        ErrorBox("Could not open the local file \"" + localPath + "\": " + std::strerror(errno));
        m_state.m_bContinuous = false;
        m_services.host.OnUploadDone(false, sentPath);
        return;
    }
    const bool atomic = m_state.m_bAtomicUpload;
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
        InternetErrorText(error, m_services.status, m_services.log);
        m_state.m_bContinuous = false;
        dropUpload();
        m_services.host.OnUploadDone(false, sentPath);
        return;
    }
    if (!remote->SetWriteBufferSize(kWriteBuffer, error)) {
        Log("Network memory allocation failure");
        remote.reset();
        dropUpload();
        m_services.host.OnUploadDone(false, sentPath);
        return;
    }
    const CopyResult copied = CopyToRemote(local.get(), localPath, *remote, sentPath);
    local.reset();
    const bool closed = remote->Close(error);
    if (!closed && copied != CopyResult::Failed) {
        InternetErrorText(error, m_services.status, m_services.log);
    }
    bool landed = closed && copied == CopyResult::Completed;
    if (atomic && landed && !m_pConnection->Rename(uploadName, remoteName, error)) {
        InternetErrorText(error, m_services.status, m_services.log);
        Log(kRenameRefused);
        landed = false;
    }
    // A stopped upload keeps what was sent under the remote name; a temporary name keeps nothing.
    if (!landed && (atomic || copied != CopyResult::Stopped)) {
        dropUpload();
    }
    m_services.host.OnUploadDone(landed, sentPath);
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
            InternetErrorText(error, m_services.status, m_services.log);
            m_state.m_bContinuous = false;
            return CopyResult::Failed;
        }
        if (!m_state.m_bActive) {
            m_state.m_bContinuous = false;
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
    m_hangUp();
    Log("Disconnected");
}

void CSendThread::ErrorBox(const std::string& description) {
    m_services.prompt.Message(description.empty() ? "ERROR: Sending file through FTP" : description,
                              MsgButtons::Ok, MsgIcon::Stop, "TESSIVO");
}
