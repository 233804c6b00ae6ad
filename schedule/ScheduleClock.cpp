#include "schedule/ScheduleClock.h"

#include <chrono>
#include <thread>

namespace {
class CSystemScheduleClock : public IScheduleClock {
public:
    std::time_t Now() override { return std::time(nullptr); }
    void PauseOneSecond() override { std::this_thread::sleep_for(std::chrono::seconds(1)); }
};
}  // namespace

IScheduleClock& SystemScheduleClock() {
    static CSystemScheduleClock clock;
    return clock;
}
