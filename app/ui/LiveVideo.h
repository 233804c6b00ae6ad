#pragma once
// The desktop program's live video: the capture driver on its own thread (one device, shared by
// the window and the send thread), the live-video window in the main window's document area, and
// the snapshot into a new still-image window.
#include <memory>

#include "annotation/CurrentFrame.h"
#include "app/AppHost.h"
#include "imaging/DibBMP.h"

class CDocTemplate;
class CMainFrame;
class CCaptureThread;
class CThreadDriver;
class CVideoFrame;
class COptions;
class IPrompt;

class CLiveVideo : public ILiveVideo, public ICurrentFrame {
public:
    // Lists the drivers (the test pattern first when asked for), connects the first that
    // answers, and adds the drivers to the Video menu.
    CLiveVideo(CMainFrame& frame, IPrompt& prompt, const COptions& options, bool testPattern);
    ~CLiveVideo() override;

    // Where snapshots open; none until the template exists.
    void SetDocTemplate(CDocTemplate* docTemplate) { m_pTemplate = docTemplate; }
    CVideoFrame& Window() { return *m_pWindow; }
    CCaptureThread& Device() { return *m_pDevice; }

    bool DriverConnected() const override;
    bool CaptureReady() const override;
    ICaptureDriver& Driver() override;
    // Asks for a frame and returns; the still-image window opens when the frame arrives.
    void SnapToDocument() override;
    void DisconnectDriver() override;
    // The newest preview frame, for the Annotation dialog's preview.
    bool GetCurrentFrame(CDibBMP& frame) override;

private:
    void OpenSnapshot(DibBlock block);

    CMainFrame& m_frame;
    std::unique_ptr<CCaptureThread> m_pDevice;
    std::unique_ptr<CThreadDriver> m_pSendDriver;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    CVideoFrame* m_pWindow = nullptr;  // owned by the main window's document area
    CDocTemplate* m_pTemplate = nullptr;
};
