/*
 * Passes work to the event loop's thread, and waits on that loop until a condition holds or no
 * application exists.
 */
#include "app/UiThreadPost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include "framework/UiThread.h"

void PostToUiThread(std::function<void()> fn) {
    PostToUi(std::move(fn));
}

void TurnEventsUntil(const std::function<bool()>& done) {
    while (!done() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
