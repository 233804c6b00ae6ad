#pragma once
// Frames for the sends, through the capture-and-save pipeline with the application's
// annotations: from the live video's device when it has one connected (one device, one
// connection), else from the first capture driver that connects (the test pattern first when
// asked for).
#include <memory>

#include "app/CaptureAnnotations.h"
#include "capture/CaptureServices.h"
#include "transfer/SendHost.h"

class CCaptureAndSave;
class ICaptureDriver;
class CTessivoApp;
class IPrompt;
class IStatusText;

// Frames for the sends. The driver is connected on first need, and again after it was lost, so
// that a camera plugged in late still serves.
class CDriverCapture : public IFrameCapture, public ITransferInUse {
public:
    // Made once start-up has run: the base folder and the annotations are the application's.
    CDriverCapture(CTessivoApp& app, IStatusText& status, IPrompt& prompt, bool testPattern);
    ~CDriverCapture() override;

    bool CaptureAndSave(CTransfer& transfer) override;
    CTransfer* TransferInUse() override;
    // False, with a line in the log, when no driver would connect.
    bool Connect();
    bool IsConnected() const { return m_bConnected; }

private:
    CTessivoApp& m_app;
    IStatusText& m_status;
    IPrompt& m_prompt;
    bool m_bTestPattern;
    CCaptureAnnotations m_annotations;
    std::unique_ptr<ICaptureDriver> m_pOwnDriver;
    ICaptureDriver* m_pDriver = nullptr;
    std::unique_ptr<CCaptureAndSave> m_pPipeline;
    bool m_bConnected = false;
};
