#include "framework/WindowTimers.h"

#include <QTimerEvent>

CWindowTimers::CWindowTimers(Callback callback, QObject* parent)
    : QObject(parent), m_callback(std::move(callback)) {}

bool CWindowTimers::SetTimer(int id, int milliseconds) {
    KillTimer(id);
    // Precise: the schedule timer waits for hours, and a coarse timer may be late by 5 %.
    const int qtID = startTimer(milliseconds, Qt::PreciseTimer);
    if (qtID == 0) {
        return false;
    }
    m_qtByID[id] = qtID;
    m_idByQt[qtID] = id;
    return true;
}

bool CWindowTimers::KillTimer(int id) {
    const auto it = m_qtByID.find(id);
    if (it == m_qtByID.end()) {
        return false;
    }
    killTimer(it->second);
    m_idByQt.erase(it->second);
    m_qtByID.erase(it);
    return true;
}

bool CWindowTimers::IsPending(int id) const {
    return m_qtByID.contains(id);
}

void CWindowTimers::timerEvent(QTimerEvent* event) {
    const auto it = m_idByQt.find(event->timerId());
    if (it == m_idByQt.end()) {
        QObject::timerEvent(event);
        return;
    }
    // Copy: the callback may kill this timer or destroy the window that owns us.
    const Callback callback = m_callback;
    if (callback) {
        callback(it->second);
    }
}
