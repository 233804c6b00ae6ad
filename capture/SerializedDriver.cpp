#include "capture/SerializedDriver.h"

#include "capture/FrameFile.h"

CSerializedDriver::CSerializedDriver(std::unique_ptr<ICaptureDriver> driver)
    : m_driver(std::move(driver)) {}

bool CSerializedDriver::GetDriverDescription(int index, std::string* description,
                                             std::string* version) const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetDriverDescription(index, description, version);
}

bool CSerializedDriver::DriverConnect(int index) {
    std::lock_guard lock(m_mutex);
    return m_driver->DriverConnect(index);
}

void CSerializedDriver::DriverDisconnect() {
    std::lock_guard lock(m_mutex);
    m_driver->DriverDisconnect();
}

bool CSerializedDriver::GetDriverCaps(CaptureCaps* caps) const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetDriverCaps(caps);
}

bool CSerializedDriver::GetStatus(CaptureStatus* status) const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetStatus(status);
}

bool CSerializedDriver::GetVideoFormat(VideoFormat* format) const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetVideoFormat(format);
}

bool CSerializedDriver::SetVideoFormat(const VideoFormat& format) {
    std::lock_guard lock(m_mutex);
    return m_driver->SetVideoFormat(format);
}

bool CSerializedDriver::SetScale(bool scale) {
    std::lock_guard lock(m_mutex);
    return m_driver->SetScale(scale);
}

bool CSerializedDriver::SetPreview(bool on) {
    std::lock_guard lock(m_mutex);
    return m_driver->SetPreview(on);
}

bool CSerializedDriver::SetPreviewRate(int milliseconds) {
    std::lock_guard lock(m_mutex);
    return m_driver->SetPreviewRate(milliseconds);
}

void CSerializedDriver::SetFrameCallback(FrameCallback callback) {
    std::lock_guard lock(m_mutex);
    m_driver->SetFrameCallback(std::move(callback));
}

std::vector<FrameSize> CSerializedDriver::GetFrameSizes() const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetFrameSizes();
}

std::vector<int> CSerializedDriver::GetBitCounts() const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetBitCounts();
}

std::vector<CaptureControl> CSerializedDriver::GetControls() const {
    std::lock_guard lock(m_mutex);
    return m_driver->GetControls();
}

bool CSerializedDriver::SetControl(const std::string& name, int value) {
    std::lock_guard lock(m_mutex);
    return m_driver->SetControl(name, value);
}

bool CSerializedDriver::GrabFrame() {
    std::lock_guard lock(m_mutex);
    // Every send has a thread of its own: forget the grabs of threads long gone.
    if (m_grabs.size() > kMaxThreads) {
        std::erase_if(m_grabs, [](const auto& g) { return g.first != std::this_thread::get_id(); });
    }
    Grab& grab = m_grabs[std::this_thread::get_id()];
    grab.error.clear();
    const bool grabbed = m_driver->GrabFrame();
    grab.frame = grabbed ? m_driver->GrabbedFrame() : CapturedFrame{};
    return grabbed;
}

const CapturedFrame& CSerializedDriver::GrabbedFrame() const {
    std::lock_guard lock(m_mutex);
    return m_grabs[std::this_thread::get_id()].frame;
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
    const auto grab = m_grabs.find(std::this_thread::get_id());
    return grab != m_grabs.end() && !grab->second.error.empty() ? grab->second.error
                                                                : m_driver->LastError();
}
