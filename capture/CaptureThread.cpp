/*
 * Runs one driver on one thread: callers put work in a queue, and the loop takes it out in order,
 * runs it and reads the status afterwards. The mutex guards the queue and the cached status but is
 * not held during a driver call, so asking for the last status does not wait for the device. A
 * request's answer goes out through the poster, a grab's through a future.
 */
#include "capture/CaptureThread.h"

#include <chrono>

#include "capture/DriverList.h"
#include "framework/UiThread.h"

namespace {
// A device that goes away or comes back changes its status by itself: read it this often while
// no request comes.
constexpr std::chrono::milliseconds kStatusPoll{250};
}  // namespace

std::vector<DriverDescription> ListDriverDescriptions(const ICaptureDriver& driver) {
    std::vector<DriverDescription> drivers;
    DriverDescription d;
    for (int i = 0; i < kMaxDrivers && driver.GetDriverDescription(i, &d.description, &d.version);
         ++i) {
        drivers.push_back(d);
    }
    return drivers;
}

CCaptureThread::Poster CCaptureThread::UiPoster() {
    return [](std::function<void()> call) { PostToUi(std::move(call)); };
}

// The member order matters: the driver descriptions are read here on the constructing thread, and
// the worker, declared last, starts once all it uses is built.
CCaptureThread::CCaptureThread(std::unique_ptr<ICaptureDriver> driver, Poster poster)
    : m_pDriver(std::move(driver)),
      m_drivers(ListDriverDescriptions(*m_pDriver)),
      m_poster(std::move(poster)),
      m_thread([this](std::stop_token stop) { Run(stop); }) {}

// The join comes first, so the queue and the driver can then be used here without the worker.
// Clearing the queue destroys the promises of dropped requests, which wakes their waiting futures
// with an error.
CCaptureThread::~CCaptureThread() {
    m_thread.request_stop();
    m_thread.join();
    m_queue.clear();
    m_pDriver->DriverDisconnect();
}

void CCaptureThread::Queue(std::function<void(ICaptureDriver&)> work) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_changed.notify_all();
}

void CCaptureThread::Request(std::function<void(ICaptureDriver&)> work,
                             std::function<void()> answer) {
    Queue([this, work = std::move(work), answer = std::move(answer)](ICaptureDriver& driver) {
        work(driver);
        ReadStatus();  // the answer sees the status its request left
        if (answer) {
            m_poster(answer);
        }
    });
}

std::future<GrabAnswer> CCaptureThread::Grab() {
    return Ask([](ICaptureDriver& driver) {
        GrabAnswer answer;
        answer.grabbed = driver.GrabFrame();
        if (answer.grabbed) {
            answer.frame = driver.TakeGrabbedFrame();
        } else {
            answer.error = driver.LastError();
        }
        return answer;
    });
}

bool CCaptureThread::LastStatus(CaptureStatus* status) const {
    std::lock_guard lock(m_mutex);
    if (m_bStatusKnown) {
        *status = m_status;
    }
    return m_bStatusKnown;
}

void CCaptureThread::ReadStatus() {
    CaptureStatus status;
    const bool known = m_pDriver->GetStatus(&status);
    // Locked only after the driver has answered. A failed read marks the status unknown, and
    // LastStatus then leaves its caller's struct alone.
    std::lock_guard lock(m_mutex);
    m_bStatusKnown = known;
    if (known) {
        m_status = status;
    }
}

void CCaptureThread::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::function<void(ICaptureDriver&)> work;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, stop, kStatusPoll, [&] { return !m_queue.empty(); });
            if (stop.stop_requested()) {
                return;
            }
            if (!m_queue.empty()) {
                work = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        // Empty when the wait ran out with nothing queued; then only the status is read.
        if (work) {
            work(*m_pDriver);
        }
        ReadStatus();
    }
}
