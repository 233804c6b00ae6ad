/*
 * Supplies the current system time through one shared clock object.
 */
#include "schedule/ScheduleClock.h"

namespace {
class CSystemScheduleClock : public IScheduleClock {
public:
    std::time_t Now() override { return std::time(nullptr); }
};
}  // namespace

IScheduleClock& SystemScheduleClock() {
    static CSystemScheduleClock clock;
    return clock;
}
