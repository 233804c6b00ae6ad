#include "capture/VideoController.h"

#include "capture/DriverList.h"
#include "resources/ResourceIds.h"

const char* const kNoDriversText = "Video for Windows does not detect any drivers";
const char* const kNoHardwareText =
    "Video for Windows did not detect any video capture hardware\nPlease make sure your capture "
    "board is installed correctly";
const char* const kNotConnectedText =
    "Capture driver did not connect to hardware\nPlease make sure camera is correctly installed";
const char* const kUnsupportedFormatText =
    " Tessivo only supports 4, 8, and 24 bit files. Some of the Tessivo features \nwill not be "
    "available until you change your video driver settings.  For Connectix\n drivers, please  "
    "use the video format dialog box to change colors to millions.";

namespace {
struct SizeCommand {
    int id;
    uint32_t width;
    uint32_t height;
};
// The preview speeds by their names: Live every frame the device gives, Medium about 15 frames a
// second, Slow about one.
constexpr int kPreviewLiveMs = 1;
constexpr int kPreviewMediumMs = 66;
constexpr int kPreviewSlowMs = 1000;

constexpr SizeCommand kSizes[] = {
    {ids::ID_SIZE_80X60, 80, 60},
    {ids::ID_SIZE_160X120, 160, 120},
    {ids::ID_SIZE_320X240, 320, 240},
    {ids::ID_SIZE_640X480, 640, 480},
};
}  // namespace

CVideoController::CVideoController(ICaptureDriver& driver, IPrompt& prompt, IVideoWindow& window,
                                   std::function<int()> videoPosition)
    : m_nPreviewCmd(ids::ID_PREVIEW_LIVE),
      m_driver(driver),
      m_prompt(prompt),
      m_window(window),
      m_videoPosition(std::move(videoPosition)) {
    RegisterCommands();
}

void CVideoController::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_VIDEO_FORMAT, [this] {
        if (m_caps.hasDlgVideoFormat) {
            m_window.ShowFormatDialog();
            ApplyFormat();
        }
    });
    OnCommand(ID_VIDEO_SOURCE, [this] {
        if (m_caps.hasDlgVideoSource) {
            m_window.ShowSourceDialog();
            m_driver.GetStatus(&m_status);
        }
    });
    OnCommandRange(ID_SIZE_80X60, ID_SIZE_640X480, [this](int id) { OnImageSize(id); });
    OnUpdateRange(ID_SIZE_80X60, ID_SIZE_640X480, [this](CCmdUI& ui) {
        ui.Enable(m_bFormatOk);
        ui.SetCheck(m_nSizeCmd == ui.m_nID ? 1 : 0);
    });
    OnCommandRange(ID_PREVIEW_STOP, ID_PREVIEW_LIVE, [this](int id) { OnPreview(id); });
    OnUpdateRange(ID_PREVIEW_STOP, ID_PREVIEW_LIVE, [this](CCmdUI& ui) {
        ui.Enable(m_bFormatOk);
        ui.SetCheck(m_nPreviewCmd == ui.m_nID ? 1 : 0);
    });
    OnCommandRange(ID_DRIVER_FIRST, ID_DRIVER_LAST, [this](int id) {
        m_nDriver = id - ID_DRIVER_FIRST;
        m_nDriverCmd = id;
        ConnectDriver(m_nDriver);
    });
    OnUpdateRange(ID_DRIVER_FIRST, ID_DRIVER_LAST, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bConnected && ui.m_nID == ID_DRIVER_FIRST + m_nDriver ? 1 : 0);
    });
}

std::vector<DriverMenuEntry> CVideoController::EnumerateDrivers() {
    std::vector<DriverMenuEntry> entries;
    m_nDriverCount = 0;
    std::string description;
    std::string version;
    for (int i = 0; i < kMaxDrivers && m_driver.GetDriverDescription(i, &description, &version);
         ++i) {
        entries.push_back({ids::ID_DRIVER_FIRST + i, description + ",   " + version});
        m_nDriver = i;
        ++m_nDriverCount;
    }
    if (m_nDriverCount == 0) {
        m_prompt.Message(kNoDriversText);
    }
    return entries;
}

void CVideoController::ReadCapsAndStatus() {
    m_driver.GetDriverCaps(&m_caps);
    m_driver.GetStatus(&m_status);
}

void CVideoController::ConnectDriver(int index) {
    if (!m_bFirstConnect) {
        m_driver.DriverDisconnect();
        if (m_driver.DriverConnect(index)) {
            ReadCapsAndStatus();
            m_driver.SetScale(false);
            m_driver.SetPreview(true);
            m_nSizeCmd = SizeCommandFor(m_status.imageWidth, m_status.imageHeight);
            m_bConnected = true;
        } else {
            m_prompt.Message(kNotConnectedText);
            m_bConnected = false;
        }
    } else if (!m_bConnected) {
        // The first connection takes the first driver that answers.
        for (int i = 0; i <= m_nDriverCount && i < kMaxDrivers; ++i) {
            const bool connected = m_driver.DriverConnect(i);
            m_bFirstConnect = false;
            if (connected) {
                m_bConnected = true;
                m_nDriver = i;
                m_nDriverCmd = ids::ID_DRIVER_FIRST + i;
                ReadCapsAndStatus();
                m_driver.SetPreviewRate(kPreviewLiveMs);
                m_driver.SetScale(false);
                m_driver.SetPreview(true);
                break;
            }
            m_bConnected = false;
        }
        m_bFirstConnect = false;
        if (!m_bConnected) {
            m_prompt.Message(kNoHardwareText);
        }
    }
    ApplyFormat();
}

bool CVideoController::FormatUsable(const VideoFormat& format) {
    const int bits = format.header.bitCount;
    const uint32_t colours = format.header.colorsUsed;
    return !((bits == 4 && colours != 16) || (bits == 8 && colours != 256) ||
             (bits == 16 && colours == 0) || (bits == 24 && colours != 0));
}

int CVideoController::SizeCommandFor(uint32_t width, uint32_t height) {
    for (const SizeCommand& size : kSizes) {
        if (size.width == width && size.height == height) {
            return size.id;
        }
    }
    return 0;
}

int CVideoController::ApplyFormat() {
    if (!m_driver.GetStatus(&m_status)) {
        return 0;
    }
    m_bFormatOk = true;
    m_driver.GetVideoFormat(&m_format);
    PlaceWindow();
    if (!FormatUsable(m_format)) {
        // Capture waits for a usable format; the schedules' marks are left as the user set them.
        m_bFormatOk = false;
        m_prompt.Message(kUnsupportedFormatText, MsgButtons::Ok, MsgIcon::Information);
    }
    m_window.MoveVideoWindow(m_nPosX, m_nPosY, static_cast<int>(m_status.imageWidth),
                             static_cast<int>(m_status.imageHeight));
    return 1;
}

void CVideoController::PlaceWindow() {
    const int width = static_cast<int>(m_status.imageWidth);
    const int client = m_window.ClientWidth();
    switch (m_videoPosition ? m_videoPosition() : 0) {
        case 1:
            m_nPosX = client / 2 - width / 2;
            break;
        case 2:
            m_nPosX = client - width;
            break;
        default:
            m_nPosX = 0;
            break;
    }
    m_nPosY = 0;
    m_nSizeCmd = SizeCommandFor(m_status.imageWidth, m_status.imageHeight);
}

void CVideoController::OnImageSize(int command) {
    m_driver.GetVideoFormat(&m_format);
    m_driver.GetStatus(&m_status);
    for (const SizeCommand& size : kSizes) {
        if (size.id == command) {
            m_status.imageWidth = size.width;
            m_status.imageHeight = size.height;
            m_format.header.width = static_cast<int32_t>(size.width);
            m_format.header.height = static_cast<int32_t>(size.height);
        }
    }
    m_nSizeCmd = command;
    if (!m_driver.SetVideoFormat(m_format)) {
        m_prompt.Message(m_driver.LastError(), MsgButtons::Ok, MsgIcon::Stop);
    }
    ApplyFormat();
}

void CVideoController::OnPreview(int command) {
    m_driver.GetStatus(&m_status);
    switch (command) {
        case ids::ID_PREVIEW_STOP:
            m_driver.SetPreview(false);
            break;
        case ids::ID_PREVIEW_SLOW:
            m_driver.SetPreviewRate(kPreviewSlowMs);
            m_driver.SetPreview(true);
            break;
        case ids::ID_PREVIEW_MEDIUM:
            m_driver.SetPreviewRate(kPreviewMediumMs);
            m_driver.SetPreview(true);
            break;
        default:
            m_driver.SetPreviewRate(kPreviewLiveMs);
            m_driver.SetPreview(true);
            break;
    }
    m_nPreviewCmd = command;
}

void CVideoController::Disconnect() {
    m_driver.DriverDisconnect();
    m_bConnected = false;
    m_bFormatOk = false;
}

bool CVideoController::CanCapture() const {
    return m_bFormatOk && !SignalLost();
}

bool CVideoController::SignalLost() const {
    CaptureStatus status;
    return m_bConnected && m_driver.GetStatus(&status) && status.deviceLost;
}
