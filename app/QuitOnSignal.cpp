/*
 * Turns a watched termination signal into a normal event-loop quit.
 */
#include "app/QuitOnSignal.h"

#include <QCoreApplication>

#include "app/SignalWatch.h"

void QuitOnTerminationSignals(QObject* parent) {
    new CSignalWatch([](int) { QCoreApplication::quit(); }, parent);
}
