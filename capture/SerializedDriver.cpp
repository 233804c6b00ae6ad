/*
 * Passes each call on to the wrapped driver under one mutex, so calls from different threads reach
 * it one after another. Two things are more than forwarding. GetStatus only tries the mutex and
 * falls back on the last status read, kept under a second mutex. A grab moves its frame out of the
 * driver into an entry for the calling thread, and GrabbedFrame, TakeGrabbedFrame and FileSaveDib
 * work from that entry, so they must run on the thread that grabbed.
 */
#include "capture/SerializedDriver.h"

#include "capture/FrameFile.h"

CSerializedDriver::CSerializedDriver(std::unique_ptr<ICaptureDriver> driver)
    : m_pDriver(std::move(driver)) {}

bool CSerializedDriver::GetDriverDescription(int index, std::string* description,
                                             std::string* version) const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetDriverDescription(index, description, version);
}

bool CSerializedDriver::DriverConnect(int index) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->DriverConnect(index);
}

void CSerializedDriver::DriverDisconnect() {
    std::lock_guard lock(m_mutex);
    m_pDriver->DriverDisconnect();
}

bool CSerializedDriver::GetDriverCaps(CaptureCaps* caps) const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetDriverCaps(caps);
}

bool CSerializedDriver::GetStatus(CaptureStatus* status) const {
    // Fails at once when another thread is inside the driver. The mutex is recursive, so a nested
    // call from the thread that holds it still gets through.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        std::lock_guard last(m_statusMutex);
        // Before the first successful read there is nothing to give: the result is false and
        // *status stays as the caller had it.
        if (m_bStatusKnown) {
            *status = m_lastStatus;
        }
        return m_bStatusKnown;
    }
    const bool known = m_pDriver->GetStatus(status);
    std::lock_guard last(m_statusMutex);
    // A failed read also clears the flag, so that a later call which finds the driver busy reports
    // failure and not a status from before. The second mutex is held just for this copy, never
    // across a driver call.
    m_bStatusKnown = known;
    if (known) {
        m_lastStatus = *status;
    }
    return known;
}

bool CSerializedDriver::GetVideoFormat(VideoFormat* format) const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetVideoFormat(format);
}

bool CSerializedDriver::SetVideoFormat(const VideoFormat& format) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->SetVideoFormat(format);
}

bool CSerializedDriver::SetScale(bool scale) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->SetScale(scale);
}

bool CSerializedDriver::SetPreview(bool on) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->SetPreview(on);
}

bool CSerializedDriver::SetPreviewRate(int milliseconds) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->SetPreviewRate(milliseconds);
}

void CSerializedDriver::SetFrameCallback(FrameCallback callback) {
    std::lock_guard lock(m_mutex);
    m_pDriver->SetFrameCallback(std::move(callback));
}

std::vector<FrameSize> CSerializedDriver::GetFrameSizes() const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetFrameSizes();
}

std::vector<int> CSerializedDriver::GetBitCounts() const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetBitCounts();
}

std::vector<CaptureControl> CSerializedDriver::GetControls() const {
    std::lock_guard lock(m_mutex);
    return m_pDriver->GetControls();
}

bool CSerializedDriver::SetControl(const std::string& name, int value) {
    std::lock_guard lock(m_mutex);
    return m_pDriver->SetControl(name, value);
}

bool CSerializedDriver::GrabFrame() {
    std::lock_guard lock(m_mutex);
    // Every send has a thread of its own: forget the grabs of threads long gone.
    if (m_grabs.size() > kMaxThreads) {
        std::erase_if(m_grabs, [](const auto& g) { return g.first != std::this_thread::get_id(); });
    }
    Grab& grab = m_grabs[std::this_thread::get_id()];
    // With the old save error gone, LastError falls through to the driver's own reason if this
    // grab fails.
    grab.error.clear();
    const bool grabbed = m_pDriver->GrabFrame();
    // Taken under the same lock as the grab, so no other thread's grab can come between. A failed
    // grab replaces this thread's older frame with an empty one.
    grab.frame = grabbed ? m_pDriver->TakeGrabbedFrame() : CapturedFrame{};
    return grabbed;
}

const CapturedFrame& CSerializedDriver::GrabbedFrame() const {
    std::lock_guard lock(m_mutex);
    return m_grabs[std::this_thread::get_id()].frame;
}

CapturedFrame CSerializedDriver::TakeGrabbedFrame() {
    std::lock_guard lock(m_mutex);
    return std::move(m_grabs[std::this_thread::get_id()].frame);
}

bool CSerializedDriver::FileSaveDib(const std::string& path) {
    std::lock_guard lock(m_mutex);
    // The frame this thread grabbed, whatever another thread grabbed since.
    Grab& grab = m_grabs[std::this_thread::get_id()];
    grab.error.clear();
    return SaveFrameAsDib(grab.frame, path, &grab.error);
}

std::string CSerializedDriver::LastError() const {
    std::lock_guard lock(m_mutex);
    // Looked up with find, since operator[] would add an entry for a thread that merely asks.
    const auto grab = m_grabs.find(std::this_thread::get_id());
    return grab != m_grabs.end() && !grab->second.error.empty() ? grab->second.error
                                                                : m_pDriver->LastError();
}
