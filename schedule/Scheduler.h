#pragma once
// The schedule evaluation: places the daily window of each active schedule on the right day,
// works out its next send time, picks the schedule whose send comes first as the active one and
// arms the schedule timer for it.
#include <ctime>

#include "config/ScheduleStore.h"

class IScheduleClock;
class IScheduleTimerControl;
class IScheduleView;

class CScheduler {
public:
    // schedules and activeSchedule are the application's; the evaluation rewrites the working
    // fields of the schedules (placed window, next send, pending mark) and the active schedule.
    CScheduler(ScheduleList& schedules, CSchedule*& activeSchedule, IScheduleClock& clock,
               IScheduleTimerControl& timer, IScheduleView& view);

    // Runs on the user-interface thread without blocking it: the second it gives each active
    // schedule passes on the evaluation's own clock, not on the thread.
    void Reschedule();

private:
    void Evaluate();
    // The time as the evaluation sees it: the clock's, plus the pauses taken so far.
    std::time_t Now() const;
    void PauseOneSecond();

    ScheduleList& m_schedules;
    CSchedule*& m_pActiveSchedule;
    IScheduleClock& m_clock;
    IScheduleTimerControl& m_timer;
    IScheduleView& m_view;
    int m_nPausedSeconds = 0;
};
