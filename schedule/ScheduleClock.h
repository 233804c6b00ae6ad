#pragma once
// Where the schedule evaluation takes the time from. The program uses the system clock; tests use
// a clock of their own that moves only when told.
#include <ctime>

class IScheduleClock {
public:
    virtual ~IScheduleClock() = default;
    virtual std::time_t Now() = 0;
};

// The system's clock; one object serves every user.
IScheduleClock& SystemScheduleClock();
