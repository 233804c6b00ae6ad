#pragma once
// A schedule clock that stands still until told, and whose one-second pause moves it by exactly
// one second without waiting.
#include "schedule/ScheduleClock.h"

class CFakeScheduleClock : public IScheduleClock {
public:
    explicit CFakeScheduleClock(std::time_t now = 0) : m_now(now) {}
    std::time_t Now() override { return m_now; }
    void PauseOneSecond() override {
        ++m_now;
        ++m_nPauses;
    }

    void Set(std::time_t now) { m_now = now; }
    void Advance(std::time_t seconds) { m_now += seconds; }
    int Pauses() const { return m_nPauses; }

private:
    std::time_t m_now;
    int m_nPauses = 0;
};
