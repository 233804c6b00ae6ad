#include "schedule/Scheduler.h"

#include <cstdint>
#include <vector>

#include "schedule/LocalTime.h"
#include "schedule/ScheduleClock.h"
#include "schedule/ScheduleTimerControl.h"
#include "schedule/ScheduleView.h"

namespace {
using std::chrono::days;

int64_t IntervalOf(const CSchedule& s) {
    // 64 bits: a hand-made file may hold any 32-bit numbers.
    return int64_t{s.m_nHours} * 3600 + int64_t{s.m_nMinutes} * 60 + s.m_nSeconds;
}

bool DayEnabled(const CSchedule& s, int weekday) {
    const bool flags[] = {s.m_bSunday,   s.m_bMonday, s.m_bTuesday, s.m_bWednesday,
                          s.m_bThursday, s.m_bFriday, s.m_bSaturday};
    return flags[((weekday % 7) + 7) % 7];
}

bool AnyDayEnabled(const CSchedule& s) {
    for (int d = 0; d < 7; ++d) {
        if (DayEnabled(s, d)) {
            return true;
        }
    }
    return false;
}

// A schedule that can send. Without a day or with an interval of 0 or less (only a hand-made file
// has either) it never becomes due, so no loop can step through a window without moving.
bool Schedulable(const CSchedule& s) {
    return s.m_bActive && s.m_pTransfer != nullptr && AnyDayEnabled(s) && IntervalOf(s) > 0;
}

// One schedule's window while an evaluation works on it. The times of day are read once from the
// record: a window placed on the day the clock skips its start would read differently.
class CWindow {
public:
    explicit CWindow(CSchedule& s)
        : m_s(s),
          m_nStartOfDay(LocalTimeOfDay(s.m_timeStart)),
          m_nStopOfDay(LocalTimeOfDay(s.m_timeStop)) {}

    CSchedule& Schedule() const { return m_s; }

    void PlaceForToday(std::time_t now) {
        const LocalDate today = LocalDateOf(now);
        const int weekday = WeekdayOf(today);
        const bool todayEnabled = DayEnabled(m_s, weekday);
        const bool yesterdayEnabled = DayEnabled(m_s, weekday - 1);
        const int nowOfDay = LocalTimeOfDay(now);
        PlaceOn(today);
        if (!CrossesMidnight()) {
            if (!todayEnabled || now >= m_timeWindowStop) {
                MoveToNextEnabledDay(now);
            }
        } else if (todayEnabled) {
            if (nowOfDay < m_nStartOfDay && nowOfDay < m_nStopOfDay && yesterdayEnabled) {
                PlaceOn(today - days{1});
            }
        } else if (yesterdayEnabled && nowOfDay < m_nStopOfDay) {
            PlaceOn(today - days{1});
        } else {
            MoveToNextEnabledDay(now);
        }
    }

    // A send is pending when the window is open or opens later.
    void MarkPending(std::time_t now) {
        if ((m_timeWindowStart <= now && now < m_timeWindowStop) || now < m_timeWindowStart) {
            m_s.m_bPending = true;
            ComputeNextSend(now);
        } else {
            m_s.m_bPending = false;
        }
    }

    void MoveToNextEnabledDay(std::time_t now) {
        const int weekday = WeekdayOf(m_day);
        for (int b = 1; b <= 7; ++b) {
            if (DayEnabled(m_s, weekday + b)) {
                PlaceOn(m_day + days{b});
                m_s.m_bPending = true;
                ComputeNextSend(now);
                return;
            }
        }
    }

private:
    bool CrossesMidnight() const { return m_nStopOfDay <= m_nStartOfDay; }

    void PlaceOn(LocalDate day) {
        m_day = day;
        const LocalDate stopDay = CrossesMidnight() ? day + days{1} : day;
        m_timeWindowStart = LocalInstant(day, m_nStartOfDay);
        m_timeWindowStop = LocalInstant(stopDay, m_nStopOfDay);
        m_s.m_timeStart = Keeping(m_timeWindowStart, day, m_nStartOfDay);
        m_s.m_timeStop = Keeping(m_timeWindowStop, stopDay, m_nStopOfDay);
    }

    // What the record keeps of a window bound: the bound itself, unless the clock skips that
    // time of day on its date; then the same time the day before, so the time of day survives.
    static std::time_t Keeping(std::time_t bound, LocalDate day, int timeOfDay) {
        if (LocalTimeOfDay(bound) == timeOfDay) {
            return bound;
        }
        const std::time_t dayBefore = LocalInstant(day - days{1}, timeOfDay);
        return LocalTimeOfDay(dayBefore) == timeOfDay ? dayBefore : bound;
    }

    // The first send of the window not before now; a send at the stop time still counts.
    void ComputeNextSend(std::time_t now) {
        const int64_t interval = IntervalOf(m_s);
        std::time_t next = m_timeWindowStart;
        if (next < now) {
            next += (now - next + interval - 1) / interval * interval;
        }
        m_s.m_timeNext = next;
        if (next > m_timeWindowStop) {
            m_s.m_bPending = false;
        }
    }

    CSchedule& m_s;
    int m_nStartOfDay;
    int m_nStopOfDay;
    LocalDate m_day{};
    std::time_t m_timeWindowStart = 0;
    std::time_t m_timeWindowStop = 0;
};

// The pending schedule whose send comes first; ties go to the first in the list. Every other
// schedule loses its pending mark.
CSchedule* PickNext(std::vector<CWindow>& windows, std::time_t now) {
    constexpr int64_t kFarAway = 999999999;
    int64_t best = kFarAway;
    CSchedule* picked = nullptr;
    for (CWindow& w : windows) {
        CSchedule& s = w.Schedule();
        if (!s.m_bPending) {
            continue;
        }
        s.m_bPending = false;
        if (int64_t{s.m_timeNext} - now < best) {
            if (picked != nullptr) {
                picked->m_bPending = false;
            }
            picked = &s;
            s.m_bPending = true;
            best = int64_t{s.m_timeNext} - now;
        }
    }
    return picked;
}
}  // namespace

CScheduler::CScheduler(ScheduleList& schedules, CSchedule*& activeSchedule, IScheduleClock& clock,
                       IScheduleTimerControl& timer, IScheduleView& view)
    : m_schedules(schedules),
      m_pActiveSchedule(activeSchedule),
      m_clock(clock),
      m_timer(timer),
      m_view(view) {}

void CScheduler::Reschedule() {
    // The evaluation's one-second pauses move its own clock instead of holding the thread: every
    // schedule is placed at the moment a paused evaluation would have placed it, and the timer,
    // armed now, waits the pauses too, so it fires when a paused evaluation's timer would.
    m_nPausedSeconds = 0;
    // A send due in the very second the evaluation ends would get no delay: it is given up for
    // the following one. Only intervals shorter than the evaluation's own pauses (one or two
    // seconds, from a hand-made file) would need more than one repeat; they get the shortest
    // delay instead of evaluating for good.
    constexpr int kShortestDelay = 1000;
    for (int repeat = 0;; ++repeat) {
        Evaluate();
        if (m_pActiveSchedule == nullptr) {
            break;
        }
        const std::time_t due = m_pActiveSchedule->m_timeNext;
        if (due - Now() > 0) {
            m_timer.SetScheduleTimer(static_cast<int>((int64_t{due} - m_clock.Now()) * 1000));
            break;
        }
        if (repeat == 1) {
            m_timer.SetScheduleTimer(kShortestDelay);
            break;
        }
        PauseOneSecond();
    }
    m_view.FillScheduleList();
}

std::time_t CScheduler::Now() const {
    return m_clock.Now() + m_nPausedSeconds;
}

void CScheduler::PauseOneSecond() {
    ++m_nPausedSeconds;
}

void CScheduler::Evaluate() {
    m_pActiveSchedule = nullptr;
    m_timer.StopScheduleTimer();
    std::vector<CWindow> windows;
    for (const auto& s : m_schedules) {
        if (!Schedulable(*s)) {
            s->m_bPending = false;
            continue;
        }
        PauseOneSecond();
        const std::time_t now = Now();
        CWindow& w = windows.emplace_back(*s);
        w.PlaceForToday(now);
        w.MarkPending(now);
    }
    m_pActiveSchedule = PickNext(windows, Now());
    if (m_pActiveSchedule == nullptr) {
        const std::time_t now = Now();
        for (CWindow& w : windows) {
            w.MoveToNextEnabledDay(now);
        }
        m_pActiveSchedule = PickNext(windows, Now());
    }
}
