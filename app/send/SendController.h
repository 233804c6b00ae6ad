#pragma once
// The send commands: Single Frame's refusal while sending, Capture and Send, Start Send, Stop
// Send and Set Delay with their update rules; the choice of the transfer to send with; and the
// sends the schedule timer starts. Each send is a request built here, on the user-interface
// thread, and handed to the send engine, which this object owns.
#include <functional>
#include <memory>

#include "app/send/AppSendHost.h"
#include "framework/CmdTarget.h"
#include "framework/Prompt.h"
#include "transfer/ConnectionManager.h"

// The frames of one send: made on the UI thread with what the send needs to make them (its own
// copy of the transfer's annotation), used on the send thread.
class ISendFrames {
public:
    virtual ~ISendFrames() = default;
    virtual std::shared_ptr<IFrameCapture> ForSend(const CTransfer& transfer) = 0;
};

class CTessivoApp;
class CTransfer;
class IStatusText;

class CSendController : public CCmdTarget {
public:
    // What the commands need of the program's windows; any of them may be left empty.
    struct Windows {
        // A capture driver is connected (the live-video window's state, read live).
        std::function<bool()> captureConnected;
        // A frame can be captured now (the device delivers); none: whenever connected.
        std::function<bool()> captureReady;
        // The Transfer Entry dialog, modal; true when it ended with OK.
        std::function<bool()> runTransferDialog;
        // Single Frame's snapshot into a new still-image window.
        std::function<void()> snapToDocument;
        // Start Send stops the schedule timer.
        std::function<void()> stopScheduleTimer;
    };

    CSendController(CTessivoApp& app, IPrompt& prompt, IStatusText& status, ISendFrames& frames,
                    Windows windows, FtpSettings ftp = {},
                    CConnectionManager::DialerFactory dialer = {});
    ~CSendController() override;

    // The transfer to send with: the current schedule's, else the current transfer, else the
    // one the Transfer Entry dialog leaves current; null when there is none (the user was told).
    // snappedImage: the box asks OK or Cancel instead of OK.
    CTransfer* SelectTransfer(bool snappedImage = false);

    void OnSingleFrame();
    void OnCaptureAndSend();
    void OnStartSend();
    void OnStopSend();
    void OnSetDelay(int id);

    // The request for a send with the transfer as it is now: the connection the settings name,
    // and file (a snapped image's) or a frame captured for each upload.
    SendRequest MakeRequest(const CTransfer& transfer, bool continuous,
                            const std::string& file = {}) const;
    // A send with the transfer; false, with a log line, while another send holds the slot.
    bool Send(const CTransfer& transfer, bool continuous);

    // The schedule timer's send. While another send is under way the due one is skipped, with a
    // log line, and the schedules are evaluated again for the next send time.
    void SendScheduled(CTransfer& transfer);

    // Exit: stops a running send within its bound.
    void StopSendThread() { m_manager.StopSendThread(); }

    CConnectionManager& Manager() { return m_manager; }
    CAppSendHost& Host() { return m_host; }

    // The delay of a Set Delay entry in milliseconds; -1 for another id.
    static int DelayOf(int id);

private:
    void RegisterCommands();
    bool CaptureConnected() const;
    bool MaySend() const;
    void Reschedule();

    CTessivoApp& m_app;
    IPrompt& m_prompt;
    ISendFrames& m_frames;
    Windows m_windows;
    CAppSendHost m_host;
    CConnectionManager m_manager;
};
