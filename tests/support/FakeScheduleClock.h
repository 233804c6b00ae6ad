#pragma once
// A schedule clock that stands still until told.
#include "schedule/ScheduleClock.h"

class CFakeScheduleClock : public IScheduleClock {
public:
    explicit CFakeScheduleClock(std::time_t now = 0) : m_timeNow(now) {}
    std::time_t Now() override { return m_timeNow; }

    void Set(std::time_t now) { m_timeNow = now; }
    void Advance(std::time_t seconds) { m_timeNow += seconds; }

private:
    std::time_t m_timeNow;
};
