#pragma once
// How long the capture layer waits for a device (a frame, a state change), how often it opens a
// lost device again, and the clock that paces the preview. The program uses the defaults; tests
// give short times and a clock they move themselves, so no test waits out a real time-out.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

class ICaptureClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~ICaptureClock() = default;
    virtual Clock::time_point Now() const = 0;
    // Waits on `changed` (whose mutex `lock` holds) until `done` holds, the clock reaches
    // `until` or a stop is requested; true when `done` holds.
    virtual bool WaitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                           std::stop_token stop, Clock::time_point until,
                           const std::function<bool()>& done) = 0;
};

// The steady clock of the machine.
std::shared_ptr<ICaptureClock> SteadyCaptureClock();

struct CaptureTiming {
    std::chrono::milliseconds frameTimeout{5000};
    std::chrono::milliseconds stateTimeout{5000};
    std::chrono::milliseconds retryInterval{1000};
    // How long the device goes on streaming after the last frame was asked for (a grab, the
    // preview, a wait for the signal) before it rests: still open, making and holding no frames
    // until something asks again.
    std::chrono::milliseconds restAfter{2000};
    std::shared_ptr<ICaptureClock> previewClock = SteadyCaptureClock();
};

// "5 seconds", "1 second", "200 milliseconds": a wait as the messages name it.
std::string WaitText(std::chrono::milliseconds wait);
