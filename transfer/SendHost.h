#pragma once
// What the send engine needs from the application, which implements it: the connection
// settings, the base folder, the schedule evaluation, the end of sending a snapped image, and
// a frame captured for the transfer being sent. Tests implement it in a few lines.
#include <atomic>
#include <cstdint>
#include <string>

class CTransfer;
class ILogWriter;
class IPrompt;
class IStatusText;

class IFrameCapture {
public:
    virtual ~IFrameCapture() = default;
    // Runs on the send thread: captures one frame, annotates it as the transfer says and saves
    // it to the transfer's local file (its numbered local path when it saves locally, else
    // "image.jpg" in the base folder). True when the file was saved.
    virtual bool CaptureAndSave(CTransfer& transfer) = 0;
};

class ISendHost {
public:
    virtual ~ISendHost() = default;
    // "Use RAS" and "RAS Entry Name", read anew by every send and stop.
    virtual int32_t GetUseRas() = 0;
    virtual std::string GetRasEntryName() = 0;
    // "Atomic Upload", read anew by every send: each file goes up under a temporary name and
    // replaces the remote one only once it is whole.
    virtual bool GetAtomicUpload() { return false; }
    // "Trusted CA File", read anew by every send: the certificates that TLS sends trust besides
    // the system's; empty for none.
    virtual std::string GetTrustedCaFile() { return {}; }
    // The base folder, where "image.jpg" lies when a transfer does not save locally.
    virtual std::string GetBaseDir() = 0;
    // The schedule evaluation; called on the user-interface thread only.
    virtual void Reschedule() = 0;
    // Called on the send thread at its end while the snapped-image flag is set: give the current
    // transfer back its local name and folder, clear the flag and show the local file.
    virtual void EndSendFileMode() = 0;
    // Called on the send thread after every upload that sent data: landed is true when the
    // whole file reached the server; remotePath is the path the "Sent: " line names (empty when
    // no file was picked).
    virtual void OnUploadDone(bool /*landed*/, const std::string& /*remotePath*/) {}
};

// The application's shared single-word state that a send reads and writes.
struct SendFlags {
    std::atomic<bool>& m_bSending;
    std::atomic<bool>& m_bSendFileMode;
    std::atomic<int32_t>& m_nDelay;  // milliseconds before each upload of a continuous send
};

// Where a send reports.
struct SendServices {
    ILogWriter& log;
    IStatusText& status;
    IPrompt& prompt;
    IFrameCapture& capture;
    ISendHost& host;
    SendFlags flags;
};
