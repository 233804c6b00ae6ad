#pragma once
// One send as the user-interface thread hands it to the send thread, and what comes back. The
// send thread works on its own copy and never touches a record or a window: what it moved on
// comes back as messages that the UI thread applies (PostToUi, framework/UiThread.h).
#include <cstdint>
#include <memory>
#include <string>

#include "config/Transfer.h"

class IStatusText;

enum class SendConnection { Network, DialUp };

// Makes the image of one upload. Built on the UI thread for one send, with its own copy of the
// annotation; run on the send thread only.
class IFrameCapture {
public:
    virtual ~IFrameCapture() = default;
    // Captures one frame, annotates it when the transfer asks for it and saves it to the
    // transfer's local file (its numbered local path when it saves locally, else "image.jpg" in
    // the base folder) in the format the name selects, its steps told in status (in order with
    // the send's own). True when the file was saved.
    virtual bool CaptureAndSave(const CTransfer& transfer, IStatusText& status) = 0;
};

struct SendRequest {
    SendConnection connection = SendConnection::Network;
    std::string strRasEntry;  // the phonebook entry to dial with, for a dial-up send
    bool bContinuous = false;
    // Each file goes up under a temporary name and replaces the remote one only once whole.
    bool bAtomicUpload = false;
    // A continuous send that fails waits its delay and logs in again, until it is stopped.
    bool bKeepSending = false;
    // The send's own copy of the record: server, login, folders, names and the counters to use.
    CTransfer transfer;
    // The file to send as it is (a snapped image, saved and annotated before the send); empty:
    // every upload captures a frame.
    std::string strFile;
    // Where "image.jpg" lies for a transfer that does not save locally.
    std::string strBaseDir;
    // Certificates that TLS sends trust besides the system's; empty for none.
    std::string strTrustedCaFile;
    // Makes the frames when strFile is empty; holds the copy of the annotation.
    std::shared_ptr<IFrameCapture> pCapture;
};

// One upload, whether or not it landed. The counters are those the record takes over.
struct UploadResult {
    std::string strTransfer;  // the record's name, to find it again
    int32_t nLocalCounter = 0;
    int32_t nRemoteCounter = 0;
    std::string strLocalFile;  // the file that was sent, for the bar
    std::string strSentPath;   // the remote path it was sent to, as the "Sent: " line says
    bool bLanded = false;      // the whole file reached the server
};

enum class SendOutcome {
    Completed,    // logged in and every upload that was asked for was tried
    LoginFailed,  // no connection, or the login was refused
    Stopped,      // Stop Send or exit ended it early
    NotStarted,   // the dial-up line or the thread could not be had
};

struct SendEnd {
    std::string strTransfer;
    SendOutcome outcome = SendOutcome::Completed;
    // The status text of the failure the send ended on, and its reason; empty when it ended
    // without one.
    std::string strError;
    std::string strReason;
};

// An upload under way, at most a few times a second.
struct UploadProgress {
    int64_t nSent = 0;
    int64_t nTotal = 0;
    int64_t nElapsedMs = 0;  // since the upload began
};

// Where the results of a send are applied; every call comes on the UI thread.
class ISendResults {
public:
    virtual ~ISendResults() = default;
    virtual void OnUploaded(const UploadResult& result) = 0;
    virtual void OnProgress(const UploadProgress& /*progress*/) {}
    // The send's last message: its slot is free again.
    virtual void OnSendEnded(const SendEnd& end) = 0;
};
