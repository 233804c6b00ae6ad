#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C in a terminal) end the event loop the
// way closing the main window does, so exit still stops sending and stores the current names.
class QObject;

void QuitOnTerminationSignals(QObject* parent);
