#pragma once
// A clock the test moves: the preview is paced by it, so a test says how much time passes.
#include <atomic>

#include "capture/CaptureTiming.h"

class CManualClock : public ICaptureClock {
public:
    Clock::time_point Now() const override {
        return Clock::time_point(Clock::duration(m_now.load()));
    }
    bool WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                   std::stop_token stop, Clock::time_point until,
                   const std::function<bool()>& done) override {
        // Advance does not know the waiter's condition: look again every millisecond.
        while (!stop.stop_requested() && !done() && Now() < until) {
            changed.wait_for(lock, stop, std::chrono::milliseconds(1), done);
        }
        return done();
    }
    void Advance(std::chrono::milliseconds by) { m_now += Clock::duration(by).count(); }

private:
    std::atomic<Clock::rep> m_now{Clock::duration(std::chrono::hours(1)).count()};
};

// Times short enough that no test waits long for a device that does not answer.
inline CaptureTiming QuickTiming(std::shared_ptr<ICaptureClock> clock = SteadyCaptureClock()) {
    CaptureTiming t;
    t.frameTimeout = std::chrono::milliseconds(2000);
    t.stateTimeout = std::chrono::milliseconds(2000);
    t.retryInterval = std::chrono::milliseconds(10);
    t.previewClock = std::move(clock);
    return t;
}
