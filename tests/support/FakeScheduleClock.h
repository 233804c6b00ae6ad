#pragma once
// A schedule clock that stands still until told.
#include "schedule/ScheduleClock.h"

class CFakeScheduleClock : public IScheduleClock {
public:
    explicit CFakeScheduleClock(std::time_t now = 0) : m_now(now) {}
    std::time_t Now() override { return m_now; }

    void Set(std::time_t now) { m_now = now; }
    void Advance(std::time_t seconds) { m_now += seconds; }

private:
    std::time_t m_now;
};
