/*
 * Arms, stops and fires one timer slot, keeping the period in step with it: a value is there only
 * between a successful SetTimer and the next stop or firing.
 */
#include "app/ScheduleTimer.h"

#include "framework/LogWriter.h"
#include "framework/TimerHost.h"
#include "resources/ResourceIds.h"

CScheduleTimer::CScheduleTimer(ITimerHost& timers, ILogWriter& log, ReportError reportError)
    : m_timers(timers), m_log(log), m_reportError(std::move(reportError)) {}

void CScheduleTimer::SetScheduleTimer(int milliseconds) {
    m_log.WriteLog("Stopping Timer");
    // A failed kill is only logged; arming goes on.
    if (!m_timers.KillTimer(ids::IDT_SCHEDULE)) {
        m_log.WriteLog("Did not Kill Timer " + std::to_string(m_timers.LastTimerError()));
    }
    m_nPendingPeriod.reset();
    m_log.WriteLog("Setting Timer to: " + std::to_string(milliseconds));
    // The period was cleared above, so a failure here leaves none pending.
    if (!m_timers.SetTimer(ids::IDT_SCHEDULE, milliseconds)) {
        m_reportError("System timer resources exhausted", "");
        m_log.WriteLog("System timer resources exhausted");
        return;
    }
    m_nPendingPeriod = milliseconds;
}

void CScheduleTimer::StopScheduleTimer() {
    m_timers.KillTimer(ids::IDT_SCHEDULE);
    m_nPendingPeriod.reset();
}

void CScheduleTimer::OnScheduleTimer() {
    m_log.WriteLog("Timer fired -Starting to send image");
    m_timers.KillTimer(ids::IDT_SCHEDULE);
    m_nPendingPeriod.reset();
    // Timer and period are cleared by now, so the handler can arm anew.
    if (m_onDue) {
        m_onDue();
    }
}
