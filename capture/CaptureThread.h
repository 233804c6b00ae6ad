#pragma once
// One device's own thread: it owns the driver, and every call on it runs here, one request at a
// time in the order asked, so that no other thread ever waits for the device. The window's
// requests are answered through the poster on the window's thread; another thread (a send) gets
// a future and waits for it with its own deadline and stop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/DeviceRequests.h"

// What a grab hands back: the frame, or why there is none.
struct GrabAnswer {
    bool grabbed = false;
    CapturedFrame frame;
    std::string error;
};

class CCaptureThread : public IDeviceRequests {
public:
    // Runs a function on the thread that asked (the user-interface thread).
    using Poster = std::function<void(std::function<void()>)>;

    CCaptureThread(std::unique_ptr<ICaptureDriver> driver, Poster poster = UiPoster());
    // The user-interface thread's: PostToUi.
    static Poster UiPoster();
    // Finishes the request under way, drops those still queued, disconnects and joins.
    ~CCaptureThread() override;
    CCaptureThread(const CCaptureThread&) = delete;
    CCaptureThread& operator=(const CCaptureThread&) = delete;

    void Request(std::function<void(ICaptureDriver&)> work, std::function<void()> answer) override;
    bool LastStatus(CaptureStatus* status) const override;
    std::vector<DriverDescription> Drivers() const override { return m_drivers; }

    // The work's result as a future; a request dropped at exit leaves it broken.
    template <typename Work>
    auto Ask(Work work) -> std::future<decltype(work(std::declval<ICaptureDriver&>()))> {
        using Result = decltype(work(std::declval<ICaptureDriver&>()));
        auto promise = std::make_shared<std::promise<Result>>();
        auto future = promise->get_future();
        Queue([promise, work = std::move(work)](ICaptureDriver& driver) mutable {
            if constexpr (std::is_void_v<Result>) {
                work(driver);
                promise->set_value();
            } else {
                promise->set_value(work(driver));
            }
        });
        return future;
    }
    // The next frame, by value.
    std::future<GrabAnswer> Grab();

private:
    void Queue(std::function<void(ICaptureDriver&)> work);
    void Run(std::stop_token stop);
    void ReadStatus();

    std::unique_ptr<ICaptureDriver> m_pDriver;
    const std::vector<DriverDescription> m_drivers;
    Poster m_poster;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::function<void(ICaptureDriver&)>> m_queue;
    CaptureStatus m_status;
    bool m_bStatusKnown = false;
    std::jthread m_thread;
};
