/*
 * Turns each driver call into a request that runs on the capture thread while the caller waits for
 * its future. Call packs the work, Wait watches for the answer, a stop or the deadline, and the
 * result comes back in a shared Reply. Status, driver descriptions and saving a frame do without
 * such a request. The last error and the grabbed frame are plain members without a lock, so one
 * object serves one thread at a time; the error has meaning only after a failed call, as success
 * does not clear it.
 */
#include "capture/ThreadDriver.h"

#include "capture/CaptureTiming.h"
#include "capture/FrameFile.h"

namespace {
// The longest a stop request goes unnoticed during a wait.
constexpr std::chrono::milliseconds kStopCheck{100};

template <typename Value>
struct Reply {
    bool ok = false;
    Value value{};
    std::string error;
};
}  // namespace

CThreadDriver::CThreadDriver(CCaptureThread& thread, std::chrono::milliseconds patience)
    : m_thread(thread), m_patience(patience) {}

// Waits in slices of kStopCheck, looking at the stop check before the deadline, so a stop is the
// reason given when both apply. The deadline is tested only between slices: a patience of 250 ms
// gives up after about 300 ms, and an answer that arrives in that last slice still counts.
template <typename Result>
bool CThreadDriver::Wait(std::future<Result>& answer, Result* result) const {
    const auto deadline = std::chrono::steady_clock::now() + m_patience;
    while (answer.wait_for(kStopCheck) != std::future_status::ready) {
        if (m_stop && m_stop()) {
            m_strError = "The capture was stopped.";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_strError = "The video device did not answer within " + WaitText(m_patience) + ".";
            return false;
        }
    }
    // A request dropped without an answer breaks its promise, which get() reports as a
    // future_error. Any other exception passes on to the caller.
    try {
        *result = answer.get();
    } catch (const std::future_error&) {
        m_strError = "The video device was closed.";
        return false;
    }
    return true;
}

template <typename Value, typename Work>
bool CThreadDriver::Call(Work work, Value* out) const {
    // Shared by the caller and the request, because the caller may give up and return while the
    // request is still to run; a reference to a local would dangle then.
    auto reply = std::make_shared<Reply<Value>>();
    auto answer = m_thread.Ask([reply, work = std::move(work)](ICaptureDriver& driver) mutable {
        reply->ok = work(driver, reply->value);
        if (!reply->ok) {
            // Read within the same request, on the device thread, before a later request can
            // change the driver's error.
            reply->error = driver.LastError();
        }
        // Says only that the work ran. Whether it succeeded is in reply->ok, which is read after
        // Wait has succeeded, when the device thread has finished writing.
        return true;
    });
    bool answered = false;
    if (!Wait(answer, &answered)) {
        return false;
    }
    if (!reply->ok) {
        m_strError = reply->error;
        return false;
    }
    if (out != nullptr) {
        *out = std::move(reply->value);
    }
    return true;
}

template <typename Work>
bool CThreadDriver::Call(Work work) const {
    // The bool value is a placeholder that nobody reads. The lambda is mutable so that work may
    // move its captures out, as SetFrameCallback does; such work can run only once.
    return Call<bool>(
        [work = std::move(work)](ICaptureDriver& d, bool&) mutable { return work(d); }, nullptr);
}

bool CThreadDriver::GetDriverDescription(int index, std::string* description,
                                         std::string* version) const {
    // One copy of the list serves both the range check and the reads, so the index cannot fall out
    // of range between them. A bad index leaves the outputs and the last error alone.
    const auto drivers = m_thread.Drivers();
    if (index < 0 || index >= static_cast<int>(drivers.size())) {
        return false;
    }
    *description = drivers[static_cast<size_t>(index)].description;
    *version = drivers[static_cast<size_t>(index)].version;
    return true;
}

bool CThreadDriver::DriverConnect(int index) {
    return Call([index](ICaptureDriver& d) { return d.DriverConnect(index); });
}

void CThreadDriver::DriverDisconnect() {
    // With no return value, a disconnect that was not answered shows only in LastError.
    Call([](ICaptureDriver& d) {
        d.DriverDisconnect();
        return true;
    });
}

bool CThreadDriver::GetDriverCaps(CaptureCaps* caps) const {
    return Call<CaptureCaps>(
        [](ICaptureDriver& d, CaptureCaps& read) { return d.GetDriverCaps(&read); }, caps);
}

bool CThreadDriver::GetStatus(CaptureStatus* status) const {
    // The status as the device thread last read it: never a wait.
    return m_thread.LastStatus(status);
}

bool CThreadDriver::GetVideoFormat(VideoFormat* format) const {
    return Call<VideoFormat>(
        [](ICaptureDriver& d, VideoFormat& read) { return d.GetVideoFormat(&read); }, format);
}

bool CThreadDriver::SetVideoFormat(const VideoFormat& format) {
    return Call([format](ICaptureDriver& d) { return d.SetVideoFormat(format); });
}

bool CThreadDriver::SetScale(bool scale) {
    return Call([scale](ICaptureDriver& d) { return d.SetScale(scale); });
}

bool CThreadDriver::SetPreview(bool on) {
    return Call([on](ICaptureDriver& d) { return d.SetPreview(on); });
}

bool CThreadDriver::SetPreviewRate(int milliseconds) {
    return Call([milliseconds](ICaptureDriver& d) { return d.SetPreviewRate(milliseconds); });
}

void CThreadDriver::SetFrameCallback(FrameCallback callback) {
    Call([callback = std::move(callback)](ICaptureDriver& d) mutable {
        d.SetFrameCallback(std::move(callback));
        return true;
    });
}

// The list getters have no way to fail, so the work reports success every time, and an empty
// result can mean either an empty list or no answer.
template <typename Value, typename Read>
Value CThreadDriver::ReadList(Read read) const {
    Value value;
    Call<Value>(
        [read](ICaptureDriver& d, Value& out) {
            out = read(d);
            return true;
        },
        &value);
    return value;
}

std::vector<FrameSize> CThreadDriver::GetFrameSizes() const {
    return ReadList<std::vector<FrameSize>>([](ICaptureDriver& d) { return d.GetFrameSizes(); });
}

std::vector<int> CThreadDriver::GetBitCounts() const {
    return ReadList<std::vector<int>>([](ICaptureDriver& d) { return d.GetBitCounts(); });
}

std::vector<CaptureControl> CThreadDriver::GetControls() const {
    return ReadList<std::vector<CaptureControl>>([](ICaptureDriver& d) { return d.GetControls(); });
}

bool CThreadDriver::SetControl(const std::string& name, int value) {
    return Call([name, value](ICaptureDriver& d) { return d.SetControl(name, value); });
}

bool CThreadDriver::GrabFrame() {
    // A failed grab must not leave an older frame to be saved as if it were new.
    m_grabbed = {};
    // Waits on the grab's own future instead of going through Call, as GrabAnswer already carries
    // the outcome, the error and the frame together.
    auto answer = m_thread.Grab();
    GrabAnswer grab;
    if (!Wait(answer, &grab)) {
        return false;
    }
    if (!grab.grabbed) {
        m_strError = grab.error;
        return false;
    }
    m_grabbed = std::move(grab.frame);
    return true;
}

bool CThreadDriver::FileSaveDib(const std::string& path) {
    std::string error;
    // Writes the file on the calling thread from the frame kept here, so the capture thread is not
    // occupied meanwhile. After TakeGrabbedFrame the frame kept here is an empty one.
    if (SaveFrameAsDib(m_grabbed, path, &error)) {
        return true;
    }
    m_strError = error;
    return false;
}
