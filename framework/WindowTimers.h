#pragma once
// A window's timers by our own numeric ids, on Qt's timers. Like the platform's window timers they
// repeat until killed and arrive on the user-interface thread, between other events.
#include <QObject>
#include <functional>
#include <map>

#include "framework/TimerHost.h"

class CWindowTimers : public QObject, public ITimerHost {
    Q_OBJECT
public:
    using Callback = std::function<void(int id)>;

    // Timers fire on the thread this object lives on, which is where they must be set and killed.
    explicit CWindowTimers(Callback callback, QObject* parent = nullptr);

    // A pending id is restarted with the new period. When Qt refuses the timer (a negative
    // period, the wrong thread) the id is left not pending.
    bool SetTimer(int id, int milliseconds) override;
    bool KillTimer(int id) override;
    // Always 0: Qt reports no system error code for a timer it refuses.
    int LastTimerError() const override { return 0; }

    bool IsPending(int id) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Callback m_callback;
    std::map<int, int> m_qtByID;  // our id -> Qt's timer id
    std::map<int, int> m_idByQt;
};
