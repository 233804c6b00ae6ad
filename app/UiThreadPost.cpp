#include "app/UiThreadPost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

void PostToUiThread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr) {
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
    }
}

void TurnEventsUntil(const std::function<bool()>& done) {
    while (!done() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
