#pragma once
// SIGTERM, SIGINT and SIGHUP handed to the event loop: the handler runs there, on the thread of
// the parent, with the signal's number. The first watch of the process owns the signals.
#include <QObject>
#include <functional>

class CSignalWatch : public QObject {
public:
    explicit CSignalWatch(std::function<void(int signal)> handler, QObject* parent = nullptr);
    ~CSignalWatch() override;

private:
    std::function<void(int)> m_handler;
};
