/*
 * Provides the real clock behind ICaptureClock, one instance shared by every caller, and words
 * waits for messages.
 */
#include "capture/CaptureTiming.h"

namespace {
class CSteadyClock : public ICaptureClock {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    bool WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                   std::stop_token stop, Clock::time_point until,
                   const std::function<bool()>& done) override {
        return changed.wait_until(lock, stop, until, done);
    }
};
}  // namespace

std::shared_ptr<ICaptureClock> SteadyCaptureClock() {
    static const auto clock = std::make_shared<CSteadyClock>();
    return clock;
}

std::string WaitText(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    // Only whole seconds are given in seconds: 5000 reads "5 seconds", 1500 reads "1500
    // milliseconds", and 0 reads "0 seconds".
    if (ms % 1000 == 0) {
        const long long s = ms / 1000;
        return std::to_string(s) + (s == 1 ? " second" : " seconds");
    }
    return std::to_string(ms) + (ms == 1 ? " millisecond" : " milliseconds");
}
