#pragma once
// The schedule timer of the main window (timer 201): armed for one firing by the schedule
// evaluation, it starts the due scheduled send.
#include <functional>
#include <optional>
#include <string>

#include "schedule/ScheduleTimerControl.h"

class ILogWriter;
class ITimerHost;

class CScheduleTimer : public IScheduleTimerControl {
public:
    using ReportError = std::function<void(const std::string& text, const std::string& detail)>;

    CScheduleTimer(ITimerHost& timers, ILogWriter& log, ReportError reportError);

    void SetScheduleTimer(int milliseconds) override;
    // Stops a pending timer without a word in the log (Start Send, evaluations).
    void StopScheduleTimer() override;
    // The timer fired: log, stop it so each arming fires once, then hand over to the send.
    void OnScheduleTimer();
    // What runs when the timer fires: the active schedule's send.
    void SetDueHandler(std::function<void()> handler) { m_onDue = std::move(handler); }
    // The period the pending timer was armed with; none while no timer is pending.
    std::optional<int> PendingPeriod() const { return m_nPendingPeriod; }

private:
    ITimerHost& m_timers;
    ILogWriter& m_log;
    ReportError m_reportError;
    std::function<void()> m_onDue;
    std::optional<int> m_nPendingPeriod;
};
