#include "framework/UiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace {
// Qt hands a posted call over inside its own library, which ThreadSanitizer does not see: the
// hand-over is told to it here, so what the worker wrote before posting counts as seen.
void HandedOver(void* call) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(call);
#else
    static_cast<void>(call);
#endif
}
void TakenOver(void* call) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(call);
#else
    static_cast<void>(call);
#endif
}

// A posted call as an event of its own: made whole before it is handed over.
class CCallEvent : public QEvent {
public:
    static const QEvent::Type kType;
    explicit CCallEvent(std::function<void()> call) : QEvent(kType), m_call(std::move(call)) {}
    std::function<void()> m_call;
};
const QEvent::Type CCallEvent::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

class CCallTarget : public QObject {
public:
    bool event(QEvent* event) override {
        TakenOver(event);  // before the event is read at all
        if (event->type() != CCallEvent::kType) {
            return QObject::event(event);
        }
        static_cast<CCallEvent*>(event)->m_call();
        return true;
    }
};

// The bound target. The lock is held while a call is queued, so the target cannot be destroyed
// between the look-up and the queueing.
std::mutex g_mutex;
QObject* g_pTarget = nullptr;
}  // namespace

CUiThread::CUiThread() : m_pTarget(std::make_unique<CCallTarget>()) {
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
    auto* event = new CCallEvent(std::move(call));
    HandedOver(event);
    QCoreApplication::postEvent(g_pTarget, event);
    return true;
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
