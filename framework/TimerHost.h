#pragma once
// Window timers by id: one pending timer per id, delivered on the user-interface thread.

class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    // Starts (or restarts) timer id with the period; false when no timer could be had.
    virtual bool SetTimer(int id, int milliseconds) = 0;
    // Stops timer id; false when it was not pending.
    virtual bool KillTimer(int id) = 0;
    // The error code of the last failed call (0 when it had none to give).
    virtual int LastTimerError() const = 0;
};
