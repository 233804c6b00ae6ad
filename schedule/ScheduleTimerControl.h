#pragma once
// What the schedule evaluation needs from the main window's schedule timer.

class IScheduleTimerControl {
public:
    virtual ~IScheduleTimerControl() = default;
    virtual void StopScheduleTimer() = 0;
    // Starts the timer for one firing after the milliseconds; reports its own failures.
    virtual void SetScheduleTimer(int milliseconds) = 0;
};
