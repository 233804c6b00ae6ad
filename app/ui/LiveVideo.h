#pragma once
// The desktop program's live video: the capture driver (one device, shared by the window and the
// send thread), the live-video window in the main window's document area, and the snapshot into
// a new still-image window.
#include <memory>

#include "annotation/CurrentFrame.h"
#include "app/AppHost.h"

class CDocTemplate;
class CMainFrame;
class CSerializedDriver;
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

    bool DriverConnected() const override;
    bool CaptureReady() const override;
    ICaptureDriver& Driver() override;
    void SnapToDocument() override;
    void DisconnectDriver() override;
    // The newest preview frame, for the Annotation dialog's preview.
    bool GetCurrentFrame(CDibBMP& frame) override;

private:
    CMainFrame& m_frame;
    std::unique_ptr<CSerializedDriver> m_pDriver;
    CVideoFrame* m_pWindow = nullptr;  // owned by the main window's document area
    CDocTemplate* m_pTemplate = nullptr;
};
