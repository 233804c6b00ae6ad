#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a terminal, systemd stopping a
// service) end the event loop the way closing the main window does, so exit still stops sending
// and stores the current names. For the desktop program and the headless one alike.
class QObject;

void QuitOnTerminationSignals(QObject* parent);
