#include "capture/ui/VideoFrame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <mutex>

#include "capture/ui/DriverDialogs.h"
#include "capture/ui/VideoView.h"
#include "framework/TimeFormat.h"
#include "framework/UiThread.h"
#include "resources/ResourceIds.h"

// Where the driver's preview thread leaves frames. It outlives the window: a frame handed on
// while the window goes finds no view and is dropped. One hand-over to the window is queued at a
// time, with the newest frame, so a busy window never piles frames up.
struct FrameSink {
    std::mutex mutex;
    PreviewFrameRef latest;
    CVideoView* view = nullptr;
    bool handOverQueued = false;
};

namespace {
constexpr int kSignalWatchMs = 500;
}

CVideoFrame::CVideoFrame(IDeviceRequests& device, IPrompt& prompt,
                         std::function<int()> videoPosition, QMdiArea* area)
    : m_device(device),
      m_prompt(prompt),
      m_controller(device, prompt, *this, std::move(videoPosition)),
      m_pSink(std::make_shared<FrameSink>()),
      m_pArea(area) {
    setObjectName("VideoFrame");
    // A sizing border and a caption naming the driver, without the system menu.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Live Video");
    m_pView = new CVideoView(this);
    setWidget(m_pView);
    m_pView->setMinimumSize(1, 1);
    m_pSink->view = m_pView;

    std::weak_ptr<FrameSink> sink = m_pSink;
    m_frameCallback = [sink](const PreviewFrameRef& frame) {
        const auto target = sink.lock();
        if (!target) {
            return;
        }
        // The stream's own buffer, shared: the frame it supersedes is released outside the lock.
        PreviewFrameRef superseded = frame;
        std::lock_guard lock(target->mutex);
        std::swap(target->latest, superseded);
        if (target->view == nullptr || target->handOverQueued) {
            return;
        }
        // Runs on the window's thread; finds no view once the window is gone.
        target->handOverQueued = PostToUi([sink] {
            const auto sinkNow = sink.lock();
            if (!sinkNow) {
                return;
            }
            PreviewFrameRef newest;
            CVideoView* view = nullptr;
            {
                std::lock_guard handOver(sinkNow->mutex);
                sinkNow->handOverQueued = false;
                newest = sinkNow->latest;
                view = sinkNow->view;
            }
            if (view != nullptr) {
                view->SetFrame(std::move(newest));
            }
        });
    };
    m_pView->installEventFilter(this);

    OnUpdate(ids::ID_INDICATOR_TIME, [](CCmdUI& ui) {
        ui.SetText(FormatLocalTime("%I:%M:%S %p", std::time(nullptr)));
        ui.Enable(true);
    });

    m_pSignalWatch = new QTimer(this);
    connect(m_pSignalWatch, &QTimer::timeout, this, [this] { WatchSignal(); });
    m_pSignalWatch->start(kSignalWatchMs);

    if (m_pArea != nullptr) {
        m_pArea->addSubWindow(this);
        // The client area has its real size only once the main window is laid out and shown.
        m_pArea->viewport()->installEventFilter(this);
    }
    resize(320, 240);
}

CVideoFrame::~CVideoFrame() {
    m_pView->removeEventFilter(this);
    {
        std::lock_guard lock(m_pSink->mutex);
        m_pSink->view = nullptr;
    }
    m_device.Request([](ICaptureDriver& driver) { driver.SetFrameCallback({}); }, {});
}

std::vector<DriverMenuEntry> CVideoFrame::Create() {
    std::vector<DriverMenuEntry> entries = m_controller.EnumerateDrivers();
    m_controller.ConnectDriver(m_controller.m_nDriver);
    show();
    return entries;
}

PreviewFrameRef CVideoFrame::CurrentFrame() const {
    std::lock_guard lock(m_pSink->mutex);
    return m_pSink->latest;
}

void CVideoFrame::ShowDriverName() {
    const std::vector<DriverDescription> drivers = m_device.Drivers();
    const int index = m_controller.m_nDriver;
    std::string name =
        m_controller.m_bConnected && index >= 0 && index < static_cast<int>(drivers.size())
            ? drivers[index].description
            : std::string();
    if (name.empty()) {
        name = "Live Video";
    }
    setWindowTitle(QString::fromStdString(name));
}

int CVideoFrame::ClientWidth() const {
    return m_pArea != nullptr ? m_pArea->viewport()->width() : width();
}

void CVideoFrame::MoveVideoWindow(int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        // The border around the view stays as the style draws it. The view is not held at a
        // fixed size, so that the window never forces the main window to grow.
        const QMargins border = contentsMargins();
        resize(width + border.left() + border.right(), height + border.top() + border.bottom());
        m_pView->resize(width, height);
    }
    ShowDriverName();
    // The border too stays inside the client area: a window at the right edge is moved in by
    // its width.
    const int client = ClientWidth();
    if (m_pArea != nullptr && x + frameGeometry().width() > client) {
        x = client - frameGeometry().width();
    }
    move(std::max(x, 0), y);
    m_pView->update();
}

void CVideoFrame::ShowFormatDialog(std::function<void()> done) {
    RunVideoFormatDialog(m_device, m_prompt, this, std::move(done));
}

void CVideoFrame::ShowSourceDialog() {
    RunVideoSourceDialog(m_device, this);
}

void CVideoFrame::ShowActivity(const std::string& text) {
    m_pView->SetActivity(QString::fromStdString(text));
}

void CVideoFrame::TakeFramesWhileSeen(bool seen) {
    if (seen == m_bTakingFrames) {
        return;
    }
    m_bTakingFrames = seen;
    ICaptureDriver::FrameCallback callback = seen ? m_frameCallback : nullptr;
    m_device.Request([callback = std::move(callback)](
                         ICaptureDriver& driver) { driver.SetFrameCallback(callback); },
                     {});
}

bool CVideoFrame::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous hides too: a minimised main window hides its children that way.
    if (watched == m_pView && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        TakeFramesWhileSeen(event->type() == QEvent::Show);
    }
    if (m_pArea != nullptr && watched == m_pArea->viewport() && event->type() == QEvent::Resize) {
        m_controller.MoveToPlace();
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void CVideoFrame::WatchSignal() {
    m_pView->SetSignalLost(m_controller.SignalLost());
    KeepPictureWhileIdle();
}

void CVideoFrame::KeepPictureWhileIdle() {
    const bool framesCome = m_bTakingFrames && m_controller.m_bConnected &&
                            m_controller.m_nPreviewCmd != ids::ID_PREVIEW_STOP;
    if (framesCome) {
        return;
    }
    PreviewFrameRef held = CurrentFrame();
    if (held == nullptr || !held->FromPool()) {
        return;
    }
    PreviewFrameRef copy = held->Copy();
    if (copy == nullptr) {
        return;
    }
    {
        std::lock_guard lock(m_pSink->mutex);
        if (m_pSink->latest != held) {
            return;  // a frame still on its way: looked at again at the next watch
        }
        std::swap(m_pSink->latest, copy);
    }
    if (m_pView->Frame() == held) {
        m_pView->SetFrame(CurrentFrame());
    }
}

void CVideoFrame::closeEvent(QCloseEvent* event) {
    m_controller.Disconnect();
    QMdiSubWindow::closeEvent(event);
}

void CVideoFrame::contextMenuEvent(QContextMenuEvent* event) {
    if (rect().contains(event->pos())) {
        emit contextMenuRequested(event->globalPos());
    }
    event->accept();
}
