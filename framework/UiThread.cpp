#include "framework/UiThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <mutex>

namespace {
// The bound target. The lock is held while a call is queued, so the target cannot be destroyed
// between the look-up and the queueing.
std::mutex g_mutex;
QObject* g_pTarget = nullptr;
}  // namespace

CUiThread::CUiThread() : m_pTarget(std::make_unique<QObject>()) {
    std::lock_guard lock(g_mutex);
    m_pPrevious = g_pTarget;
    g_pTarget = m_pTarget.get();
}

CUiThread::~CUiThread() {
    {
        std::lock_guard lock(g_mutex);
        if (g_pTarget == m_pTarget.get()) {
            g_pTarget = m_pPrevious;
        }
    }
    // Deleting the target drops the calls still queued for it.
    m_pTarget.reset();
}

bool PostToUi(std::function<void()> call) {
    std::lock_guard lock(g_mutex);
    if (g_pTarget == nullptr || !call) {
        return false;
    }
    return QMetaObject::invokeMethod(
        g_pTarget, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

bool OnUiThread() {
    std::lock_guard lock(g_mutex);
    return g_pTarget != nullptr && g_pTarget->thread() == QThread::currentThread();
}

CUiPoster::CUiPoster() = default;

CUiPoster::~CUiPoster() {
    *m_pAlive = false;
}

bool CUiPoster::Post(std::function<void()> call) const {
    return MakeSender().Post(std::move(call));
}

bool CUiPoster::Sender::Post(std::function<void()> call) const {
    return PostToUi([alive = m_pAlive, call = std::move(call)] {
        if (*alive) {
            call();
        }
    });
}
