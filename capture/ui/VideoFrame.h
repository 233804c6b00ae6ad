#pragma once
// The live-video window: a child window of the main window's document area that shows the
// connected driver's preview frames as they come, at the frame's own size, and carries out the
// Video menu through its controller. It sits at its place in the main window's client area
// whenever that area changes its size.
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "capture/DeviceRequests.h"
#include "capture/VideoController.h"
#include "framework/CmdTarget.h"

class QMdiArea;
class QTimer;
class CVideoView;
struct FrameSink;

class CVideoFrame : public QMdiSubWindow, public CCmdTarget, public IVideoWindow {
    Q_OBJECT
public:
    CVideoFrame(IDeviceRequests& device, IPrompt& prompt, std::function<int()> videoPosition,
                QMdiArea* area);
    ~CVideoFrame() override;

    // Lists the drivers and connects the first that answers; the Video menu's driver entries.
    std::vector<DriverMenuEntry> Create();
    CVideoController& Controller() { return m_controller; }
    // This window's part of the command chain: its own rules first, then the Video commands.
    std::vector<CCmdTarget*> CommandTargets() { return {this, &m_controller}; }
    // The newest preview frame; empty before the first.
    PreviewFrameRef CurrentFrame() const;
    CVideoView* View() const { return m_pView; }

    // IVideoWindow
    int ClientWidth() const override;
    void MoveVideoWindow(int x, int y, int width, int height) override;
    void ShowFormatDialog(std::function<void()> done) override;
    void ShowSourceDialog() override;
    void ShowActivity(const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

signals:
    // The context menu's entries go through the main window's command routing.
    void contextMenuRequested(const QPoint& globalPos);

private:
    // The caption: the connected driver's name, else "Live Video".
    void ShowDriverName();
    void WatchSignal();
    // While no frames come, the picture shown is held in a copy of its own, so that the device
    // can let go of its buffers when it rests.
    void KeepPictureWhileIdle();
    // Frames are made for the view only while it can be seen: hidden, or minimised with its
    // window or the main window, it takes none.
    void TakeFramesWhileSeen(bool seen);

    IDeviceRequests& m_device;
    IPrompt& m_prompt;
    CVideoController m_controller;
    std::shared_ptr<FrameSink> m_pSink;
    ICaptureDriver::FrameCallback m_frameCallback;
    bool m_bTakingFrames = false;
    CVideoView* m_pView = nullptr;
    QTimer* m_pSignalWatch = nullptr;
    QPointer<QMdiArea> m_pArea;
};
