#pragma once
// Frames for the sends, through the capture-and-save pipeline: from the live video's device
// when it has one connected (one device, one connection), else from the first capture driver
// that connects (the test pattern first when asked for). Each send gets its own copy of the
// annotation it draws.
#include <memory>

#include "app/send/SendController.h"
#include "capture/CaptureServices.h"

class CCaptureAndSave;
class ICaptureDriver;
class CTessivoApp;
class IPrompt;
class IStatusText;

// Frames for the sends. The driver is connected on first need, and again after it was lost, so
// that a camera plugged in late still serves.
class CDriverCapture : public ISendFrames {
public:
    // Made once start-up has run: the base folder is the application's. It outlives the
    // sends that use it.
    CDriverCapture(CTessivoApp& app, IPrompt& prompt, bool testPattern);
    ~CDriverCapture() override;

    // On the UI thread: the frames of one send, annotated with a copy of the transfer's
    // annotation as it is now.
    std::shared_ptr<IFrameCapture> ForSend(const CTransfer& transfer) override;
    // On the send thread, one call at a time: one frame into the transfer's local file.
    bool CaptureAndSave(const CTransfer& transfer, ICaptureAnnotations& annotations,
                        IStatusText& status);
    // False, with a line in the log, when no driver would connect.
    bool Connect();
    bool IsConnected() const { return m_bConnected; }

private:
    CTessivoApp& m_app;
    IPrompt& m_prompt;
    bool m_bTestPattern;
    std::string m_strBaseDir;
    std::unique_ptr<ICaptureDriver> m_pOwnDriver;
    ICaptureDriver* m_pDriver = nullptr;
    bool m_bConnected = false;
};
