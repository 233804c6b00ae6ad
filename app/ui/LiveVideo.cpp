/*
 * Runs the live-video window over a capture device and turns grabbed frames into still-image
 * documents. The window and the send driver share one device, and the window's controller holds
 * the connection state and does the grabbing. A snapshot is asynchronous: SnapToDocument asks the
 * controller for a frame, and the callback hands its pixels to OpenSnapshot, which opens a
 * document through the template.
 */
#include "app/ui/LiveVideo.h"

#include <QApplication>
#include <QCursor>

#include "app/TurnEvents.h"
#include "app/ui/MainFrame.h"
#include "capture/CaptureDevice.h"
#include "capture/FrameFile.h"
#include "capture/ThreadDriver.h"
#include "capture/ui/VideoFrame.h"
#include "framework/ui/DocTemplate.h"
#include "resources/MenuResource.h"
#include "shell/Options.h"
#include "shell/ui/TessivoDoc.h"

// m_pSendDriver is built on *m_pDevice, so m_pDevice must stay declared before it.
CLiveVideo::CLiveVideo(CMainFrame& frame, IPrompt& prompt, const COptions& options,
                       bool testPattern)
    : m_frame(frame),
      m_pDevice(MakeCaptureDriver(testPattern)),
      m_pSendDriver(std::make_unique<CThreadDriver>(*m_pDevice)) {
    m_pWindow = new CVideoFrame(
        *m_pDevice, prompt, [&options] { return options.GetVideoPosition(); }, frame.MdiArea());
    QObject::connect(m_pWindow, &CVideoFrame::contextMenuRequested, &frame,
                     [&frame](const QPoint& at) { frame.ShowPopupMenu(VideoPopupMenu(), at); });
    frame.SetVideoFrame(m_pWindow);
    frame.AddDriverEntries(m_pWindow->Create());
    // Start-up goes on once the device answered, so that its boxes and log lines keep their
    // order; the window turns meanwhile.
    TurnEventsUntil([this] { return m_pWindow->Controller().Idle(); });
}

CLiveVideo::~CLiveVideo() {
    *m_pAlive = false;
    if (m_pWindow != nullptr) {
        // The main window's command chain reads this pointer, so it is cleared before the window
        // goes. The main window must therefore outlive this object.
        m_frame.SetVideoFrame(nullptr);
        delete m_pWindow;
    }
}

bool CLiveVideo::DriverConnected() const {
    return m_pWindow != nullptr && m_pWindow->Controller().m_bConnected;
}

bool CLiveVideo::CaptureReady() const {
    return m_pWindow != nullptr && m_pWindow->Controller().CanCapture();
}

ICaptureDriver& CLiveVideo::Driver() {
    return *m_pSendDriver;
}

void CLiveVideo::SnapToDocument() {
    if (m_pTemplate == nullptr) {
        return;
    }
    // A frame that arrives after this object's members are gone finds the pointer expired and is
    // dropped, instead of calling into a destroyed object.
    std::weak_ptr<bool> alive = m_pAlive;
    m_pWindow->Controller().GrabFrame([this, alive](CapturedFrame frame) {
        if (!alive.expired()) {
            OpenSnapshot(std::move(frame.block));
        }
    });
}

void CLiveVideo::OpenSnapshot(DibBlock block) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CVideoController& video = m_pWindow->Controller();
    // Counted before opening: a count of 4 names the snapshot "Untitled5", and a failed opening
    // still uses up its number.
    video.m_nSnapCount += 1;
    const QString title = "Untitled" + QString::number(video.m_nSnapCount);
    // The frame goes to the document in memory: no temporary file to leave behind.
    CDocument* doc = m_pTemplate->OpenNewDocument([&block](CDocument& opened) {
        static_cast<CTessivoDoc&>(opened).SetPendingImage(std::move(block));
    });
    if (doc != nullptr) {
        static_cast<CTessivoDoc*>(doc)->MarkAsSnapshot(title);
    }
    QApplication::restoreOverrideCursor();
}

bool CLiveVideo::GetCurrentFrame(CDibBMP& frame) {
    const auto latest = m_pWindow != nullptr ? m_pWindow->CurrentFrame() : nullptr;
    return latest != nullptr && FrameToDib(*latest, &frame);
}

void CLiveVideo::DisconnectDriver() {
    if (m_pWindow != nullptr) {
        m_pWindow->Controller().Disconnect();
    }
}
