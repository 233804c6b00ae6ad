/*
 * Puts up one borderless picture window and takes it down by timer. ShowSplash builds the window
 * and records it in g_pSplash, which bars a second one. The timer started in the constructor leads
 * to HideSplash, which closes the window, and closing deletes it. EnableSplash affects later
 * ShowSplash calls, not a splash already up.
 */
#include "shell/ui/StartupSplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include "resources/ResourceIds.h"

namespace {
CStartupSplash* g_pSplash = nullptr;
bool g_bEnabled = true;

// An id other than IDB_SPLASH gives an empty path and so a null pixmap, for which ShowSplash makes
// no window.
QString PictureOf(int bitmapId) {
    return bitmapId == ids::IDB_SPLASH ? QString(":/pictures/splash.png") : QString();
}
}  // namespace

void CStartupSplash::EnableSplash(bool enable) {
    g_bEnabled = enable;
}

bool CStartupSplash::IsEnabled() {
    return g_bEnabled;
}

CStartupSplash* CStartupSplash::Current() {
    return g_pSplash;
}

void CStartupSplash::ShowSplash(int bitmapId, int milliseconds, QWidget* parent) {
    if (!g_bEnabled || g_pSplash != nullptr) {
        return;
    }
    const QPixmap picture(PictureOf(bitmapId));
    if (picture.isNull()) {
        return;
    }
    const QPointer<CStartupSplash> splash = new CStartupSplash(picture, milliseconds, parent);
    g_pSplash = splash;
    // Showing a splash window lets events in, and its own timer may end it meanwhile.
    splash->show();
    if (splash != nullptr && g_pSplash == splash) {
        splash->repaint();
    }
}

CStartupSplash::CStartupSplash(const QPixmap& picture, int milliseconds, QWidget* parent)
    // Owned by the main window, but a window of its own.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture),
      m_pOwner(parent) {
    setObjectName("StartupSplash");
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture.deviceIndependentSize().toSize());
    // Centred over a visible owner, else on the screen.
    QRect area;
    if (parent != nullptr && parent->isVisible()) {
        area = parent->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->geometry();
    }
    // rect() already has the fixed size set above. For a 400 by 300 picture on a 1920 by 1080
    // screen at the origin: (959, 539) - (199, 149) = (760, 390).
    move(area.center() - rect().center());
    m_timer.start(milliseconds, this);
}

CStartupSplash::~CStartupSplash() {
    // Deletion after close is deferred, and HideSplash has cleared the pointer by then, so a newer
    // splash may be recorded here and must stay.
    if (g_pSplash == this) {
        g_pSplash = nullptr;
    }
}

void CStartupSplash::HideSplash() {
    m_timer.stop();
    if (g_pSplash == this) {
        g_pSplash = nullptr;
    }
    close();
    if (m_pOwner != nullptr) {
        m_pOwner->update();
    }
}

void CStartupSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), m_picture);
}

void CStartupSplash::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        HideSplash();
        return;
    }
    QWidget::timerEvent(event);
}
