/*
 * Runs one capture device at a time: connecting starts a CVideoStream on the chosen DriverEntry
 * and puts a CPreviewPump on top of it for the live video. Grabs wait on that same stream, so both
 * uses share one open device. While nothing is connected, calls that need a device give false,
 * zero or an empty list. The preview rate, callback and scale setting outlive a connection,
 * whereas the preview switch goes off with each connect and disconnect.
 */
#include "capture/GstCaptureDriver.h"

#include <algorithm>

#include "capture/FrameFile.h"
#include "capture/PreviewPump.h"
#include "capture/SourceControls.h"
#include "capture/VideoStream.h"

namespace {
constexpr const char* kNotConnected = "No capture driver is connected.";

bool SizeFits(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= CGstCaptureDriver::kMaxSide &&
           height <= CGstCaptureDriver::kMaxSide;
}

std::string SizeRefused(int32_t width, int32_t height) {
    return "The image size " + std::to_string(width) + " x " + std::to_string(height) +
           " is not possible.";
}
}  // namespace

FrameSize DefaultFrameSize(const std::vector<FrameSize>& sizes) {
    const FrameSize preferred{320, 240};
    if (sizes.empty()) {
        return {};
    }
    if (std::find(sizes.begin(), sizes.end(), preferred) != sizes.end()) {
        return preferred;
    }
    // Takes the first size that is large enough both ways, so it relies on the list running
    // smallest first: 160 x 120, 640 x 480, 1280 x 720 gives 640 x 480.
    for (const FrameSize& s : sizes) {
        if (s.width >= preferred.width && s.height >= preferred.height) {
            return s;
        }
    }
    // Every size falls short in width or height: 160 x 120 and 176 x 144 give 176 x 144.
    return sizes.back();
}

CGstCaptureDriver::CGstCaptureDriver(std::vector<DriverEntry> drivers, CaptureTiming timing,
                                     CaptureUse use)
    : m_drivers(std::move(drivers)), m_timing(std::move(timing)), m_use(use) {
    if (static_cast<int>(m_drivers.size()) > kMaxDrivers) {
        m_drivers.resize(kMaxDrivers);
    }
}

CGstCaptureDriver::~CGstCaptureDriver() {
    DriverDisconnect();
}

// Returns false so that callers can record the reason and fail in one statement; m_strError is
// mutable because the const queries report through here too.
bool CGstCaptureDriver::Fail(const std::string& message) const {
    m_strError = message;
    return false;
}

bool CGstCaptureDriver::Connected() const {
    return m_nConnected >= 0 && m_pStream != nullptr;
}

bool CGstCaptureDriver::GetDriverDescription(int index, std::string* description,
                                             std::string* version) const {
    if (index < 0 || index >= static_cast<int>(m_drivers.size())) {
        return false;
    }
    *description = m_drivers[index].description;
    *version = m_drivers[index].version;
    return true;
}

bool CGstCaptureDriver::DriverConnect(int index) {
    return DriverConnect(index, FrameSize{});
}

bool CGstCaptureDriver::DriverConnect(int index, FrameSize size) {
    // The old device is let go before the index is even checked, so a refused connect leaves
    // nothing connected.
    DriverDisconnect();
    if (index < 0 || index >= static_cast<int>(m_drivers.size())) {
        return Fail("There is no capture driver " + std::to_string(index) + ".");
    }
    const DriverEntry& driver = m_drivers[index];
    // Kept local until Start succeeds: an early return destroys it and Connected() stays false.
    auto stream =
        std::make_unique<CVideoStream>(driver.source, driver.settleFrames, m_timing, m_use);
    // With no sizes offered the default is itself 0 x 0, which skips the range check and leaves
    // the size to the device.
    if (size == FrameSize{}) {
        size = DefaultFrameSize(driver.sizes);
    } else if (!SizeFits(size.width, size.height)) {
        return Fail(SizeRefused(size.width, size.height));
    }
    std::string error;
    if (!stream->Start(MakeVideoFormat(size.width, size.height, 24), &error)) {
        return Fail(driver.description + ": " + error);
    }
    m_pStream = std::move(stream);
    m_pPump = std::make_unique<CPreviewPump>(*m_pStream, m_timing.previewClock);
    // Each connection gets a new pump, so the callback and rate stored in the driver, perhaps set
    // before any connect, are handed to it here.
    m_pPump->SetCallback(m_callback);
    m_pPump->SetRate(m_nPreviewRate);
    m_bPreview = false;
    m_nConnected = index;
    m_strError.clear();
    return true;
}

void CGstCaptureDriver::DriverDisconnect() {
    m_pPump.reset();  // before the stream it reads from
    m_pStream.reset();
    m_nConnected = -1;
    m_bPreview = false;
}

bool CGstCaptureDriver::GetDriverCaps(CaptureCaps* caps) const {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    const DriverEntry& driver = m_drivers[m_nConnected];
    // A format dialog makes sense only with something to choose: at least one listed size, or more
    // than one bit count.
    caps->hasDlgVideoFormat = !driver.sizes.empty() || driver.bitCounts.size() > 1;
    caps->hasDlgVideoSource = !GetControls().empty();
    return true;
}

bool CGstCaptureDriver::GetStatus(CaptureStatus* status) const {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    const VideoFormat format = m_pStream->CurrentFormat();
    status->imageWidth = static_cast<uint32_t>(format.header.width);
    status->imageHeight = static_cast<uint32_t>(format.header.height);
    status->previewing = m_bPreview;
    status->scale = m_bScale;
    status->deviceLost = m_pStream->IsLost();
    return true;
}

bool CGstCaptureDriver::GetVideoFormat(VideoFormat* format) const {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    *format = m_pStream->CurrentFormat();
    return true;
}

bool CGstCaptureDriver::SetVideoFormat(const VideoFormat& format) {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    const std::vector<int>& bits = m_drivers[m_nConnected].bitCounts;
    if (std::find(bits.begin(), bits.end(), format.header.bitCount) == bits.end()) {
        return Fail("The capture driver does not offer " + std::to_string(format.header.bitCount) +
                    "-bit frames.");
    }
    if (!SizeFits(format.header.width, format.header.height)) {
        return Fail(SizeRefused(format.header.width, format.header.height));
    }
    if (m_pStream->IsLost()) {
        return Fail(m_pStream->LostReason());
    }
    // Rebuilt from width, height and bit count alone, so whatever else the caller's header holds
    // affects neither the comparison below nor the device.
    const VideoFormat wanted =
        MakeVideoFormat(format.header.width, format.header.height, format.header.bitCount);
    const VideoFormat before = m_pStream->CurrentFormat();
    // An unchanged format returns here without interrupting the stream.
    if (wanted == before) {
        return true;
    }
    // Devices cannot change size while streaming: stop, set the new caps, start again. When
    // the old format does not come back either, the device is treated as gone and retried.
    std::string error;
    // The same stream object is restarted rather than replaced, because the pump keeps reading
    // from it; the preview switch is left as it was.
    if (m_pStream->Start(wanted, &error)) {
        return true;
    }
    // The caller learns why the wanted format failed; a second failure, while going back to the
    // old one, must not overwrite that reason.
    std::string ignored;
    m_pStream->Start(before, &ignored, true);
    return Fail(error);
}

bool CGstCaptureDriver::SetScale(bool scale) {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    m_bScale = scale;
    return true;
}

bool CGstCaptureDriver::SetPreview(bool on) {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    // Only switching on is refused; switching off succeeds for a grab-only driver as well.
    if (on && m_use == CaptureUse::GrabOnly) {
        return Fail("This capture driver only grabs frames: it shows no live video.");
    }
    m_bPreview = on;
    m_pPump->SetEnabled(on);
    return true;
}

bool CGstCaptureDriver::SetPreviewRate(int milliseconds) {
    if (milliseconds <= 0) {
        return Fail("The preview rate must be at least one millisecond.");
    }
    // Stored even without a connection, so the next DriverConnect starts its pump at this rate.
    m_nPreviewRate = milliseconds;
    if (m_pPump != nullptr) {
        m_pPump->SetRate(milliseconds);
    }
    return true;
}

void CGstCaptureDriver::SetFrameCallback(FrameCallback callback) {
    m_callback = std::move(callback);
    if (m_pPump != nullptr) {
        m_pPump->SetCallback(m_callback);
    }
}

std::vector<FrameSize> CGstCaptureDriver::GetFrameSizes() const {
    return Connected() ? m_drivers[m_nConnected].sizes : std::vector<FrameSize>{};
}

std::vector<int> CGstCaptureDriver::GetBitCounts() const {
    return Connected() ? m_drivers[m_nConnected].bitCounts : std::vector<int>{};
}

std::vector<CaptureControl> CGstCaptureDriver::GetControls() const {
    return Connected() ? ListControls(m_pStream->Source()) : std::vector<CaptureControl>{};
}

bool CGstCaptureDriver::SetControl(const std::string& name, int value) {
    if (!Connected()) {
        return Fail(kNotConnected);
    }
    std::string error;
    // Fail returns false, so the result is true on success, and otherwise false with the reason
    // recorded.
    return SetSourceControl(m_pStream->Source(), name, value, &error) || Fail(error);
}

bool CGstCaptureDriver::GrabFrame() {
    // A failed grab must not leave an older frame to be saved as if it were new. The block is
    // emptied only then: a frame of the same size is written over the last one in place, where
    // an emptied block would be zeroed first for every grab.
    if (!Connected()) {
        m_grabbed.block.clear();
        return Fail(kNotConnected);
    }
    // WaitFrame wants a frame later than this number. Normally that is the current one, so a frame
    // already delivered does not count; after RequestGrabSince the number is taken from the
    // requested time, and a frame that has arrived since then will do.
    const uint64_t after =
        m_grabRequested ? m_pStream->SequenceBefore(*m_grabRequested) : m_pStream->Sequence();
    // The request serves one grab, whether that succeeds or times out. A grab refused for want of
    // a connection returns before this point and keeps it.
    m_grabRequested.reset();
    std::string error;
    if (!m_pStream->WaitFrame(after, CVideoStream::Clock::now() + m_timing.frameTimeout, &m_grabbed,
                              &error)) {
        m_grabbed.block.clear();
        return Fail(error);
    }
    return true;
}

bool CGstCaptureDriver::FileSaveDib(const std::string& path) {
    std::string error;
    return SaveFrameAsDib(m_grabbed, path, &error) || Fail(error);
}

bool CGstCaptureDriver::WaitSignal(bool lost, std::chrono::milliseconds patience) {
    // Patience becomes a fixed deadline here, as WaitLost takes a point in time rather than a
    // duration.
    return Connected() && m_pStream->WaitLost(lost, CVideoStream::Clock::now() + patience);
}

uint64_t CGstCaptureDriver::PreviewFramesConverted() const {
    return Connected() ? m_pStream->PreviewFramesConverted() : 0;
}

bool CGstCaptureDriver::DeviceResting() const {
    return Connected() && m_pStream->Resting();
}
