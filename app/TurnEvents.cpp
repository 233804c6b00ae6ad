/*
 * Sleeps in the event loop between checks of done(); returns early without a QCoreApplication.
 */
#include "app/TurnEvents.h"

#include <QCoreApplication>
#include <QEventLoop>

void TurnEventsUntil(const std::function<bool()>& done) {
    while (!done() && QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
