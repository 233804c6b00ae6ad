/*
 * Turns menu commands and window events into work for the capture device and applies what comes
 * back. Work passes through Ask, which runs one function with the driver and later a second one on
 * this controller's side; the two share a heap-allocated result, so the device's part doesn't
 * touch members. Connecting, resizing and the format dialog all end in ApplyRead, which stores the
 * status and format, places the window and sets m_bFormatOk. That flag then enables the size and
 * preview commands and allows capture. EnumerateDrivers comes before ConnectDriver, since the
 * first connection searches up to the count it leaves.
 */
#include "capture/VideoController.h"

#include "capture/DriverList.h"
#include "resources/ResourceIds.h"

const char* const kNoDriversText = "Video capture does not detect any capture devices";
const char* const kNoHardwareText =
    "Video capture did not detect any video capture hardware\nPlease make sure your camera or "
    "capture board is connected and installed correctly";
const char* const kNotConnectedText =
    "Capture driver did not connect to hardware\nPlease make sure camera is correctly installed";
const char* const kUnsupportedFormatText =
    " Tessivo only supports 4, 8, and 24 bit files. Some of the Tessivo features \nwill not be "
    "available until you change your video driver settings.  For Connectix\n drivers, please  "
    "use the video format dialog box to change colors to millions.";

const char* const kConnectingText = "Connecting to the camera\u2026";

std::string ChangingSizeText(uint32_t width, uint32_t height) {
    return "Changing the image size to " + std::to_string(width) + " x " + std::to_string(height) +
           "\u2026";
}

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

// Read in both directions: OnImageSize goes from command to size, SizeCommandFor from size to
// command. A new size needs a row here and an id inside the range that RegisterCommands binds.
constexpr SizeCommand kSizes[] = {
    {ids::ID_SIZE_80X60, 80, 60},
    {ids::ID_SIZE_160X120, 160, 120},
    {ids::ID_SIZE_320X240, 320, 240},
    {ids::ID_SIZE_640X480, 640, 480},
};

// Called from work on the device's side, so it touches only the driver and its own result. When
// there is no status, known stays false, the format keeps its defaults and ApplyRead ignores both.
CVideoController::FormatRead ReadFormat(ICaptureDriver& driver) {
    CVideoController::FormatRead read;
    read.known = driver.GetStatus(&read.status);
    if (read.known) {
        driver.GetVideoFormat(&read.format);
    }
    return read;
}
}  // namespace

// Filled by ConnectDriver's work and read afterwards by Connected; the shared pointer held by both
// functions keeps it alive in between.
struct CVideoController::ConnectResult {
    bool connected = false;
    int index = 0;
    CaptureCaps caps;
    CaptureStatus status;
    FormatRead read;
};

// The preview command starts as Live to match the rate that the first connection sets on the
// driver.
CVideoController::CVideoController(IDeviceRequests& device, IPrompt& prompt, IVideoWindow& window,
                                   std::function<int()> videoPosition)
    : m_nPreviewCmd(ids::ID_PREVIEW_LIVE),
      m_device(device),
      m_prompt(prompt),
      m_window(window),
      m_videoPosition(std::move(videoPosition)) {
    RegisterCommands();
}

CVideoController::~CVideoController() {
    *m_pAlive = false;
}

void CVideoController::Ask(std::function<void(ICaptureDriver&)> work, std::function<void()> answer,
                           const std::string& activity) {
    // Counted before the request goes out, so Idle is false from here until the answer has
    // arrived.
    ++m_nPending;
    if (!activity.empty()) {
        m_window.ShowActivity(activity);
    }
    // A weak pointer lets an answer that arrives after destruction see that the controller is
    // gone; a shared one would keep the flag alive and hide that.
    std::weak_ptr<bool> alive = m_pAlive;
    m_device.Request(std::move(work), [this, alive, answer = std::move(answer)] {
        // Answers run on this controller's thread, which is also the one that destroys it.
        if (alive.expired()) {
            return;
        }
        --m_nPending;
        // With two requests under way, the first answer lowers the count from 2 to 1 and the
        // activity text stays; the second clears it. The text goes before the answer runs, so a
        // message box raised there doesn't appear beside a stale activity, and a new request made
        // there can show its own.
        if (m_nPending == 0) {
            m_window.ShowActivity({});
        }
        if (answer) {
            answer();
        }
    });
}

void CVideoController::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_VIDEO_FORMAT, [this] {
        // Depends on the driver's caps and not on m_bFormatOk, so a user with an unusable format
        // can still open the dialog and choose another.
        if (m_caps.hasDlgVideoFormat) {
            // The dialog reports back later, perhaps after this controller is destroyed, so the
            // callback makes the same check as Ask.
            std::weak_ptr<bool> alive = m_pAlive;
            m_window.ShowFormatDialog([this, alive] {
                if (!alive.expired()) {
                    ApplyFormat();
                }
            });
        }
    });
    OnCommand(ID_VIDEO_SOURCE, [this] {
        if (m_caps.hasDlgVideoSource) {
            m_window.ShowSourceDialog();
            // Only the status is refreshed here; m_format and the window's place stay as they
            // were.
            m_device.LastStatus(&m_status);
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
        // m_nDriver already names the chosen driver while the connection is being tried, so the
        // tick also asks for m_bConnected.
        ui.SetCheck(m_bConnected && ui.m_nID == ID_DRIVER_FIRST + m_nDriver ? 1 : 0);
    });
}

std::vector<DriverMenuEntry> CVideoController::EnumerateDrivers() {
    std::vector<DriverMenuEntry> entries;
    m_nDriverCount = 0;
    for (const DriverDescription& d : m_device.Drivers()) {
        if (m_nDriverCount == kMaxDrivers) {
            break;
        }
        // The id is the driver's position in the list added to ID_DRIVER_FIRST, and the command
        // handler subtracts it again to get the index. The entries must therefore keep the
        // device's order.
        entries.push_back(
            {ids::ID_DRIVER_FIRST + m_nDriverCount, d.description + ",   " + d.version});
        // Leaves the last listed driver selected until the first successful connection replaces it
        // with the one that answered.
        m_nDriver = m_nDriverCount;
        ++m_nDriverCount;
    }
    if (m_nDriverCount == 0) {
        m_prompt.Message(kNoDriversText);
    }
    return entries;
}

void CVideoController::ConnectDriver(int index) {
    const bool first = m_bFirstConnect;
    if (first && m_bConnected) {
        ApplyFormat();
        return;
    }
    // Cleared before the request and whatever its outcome, so after a failed first search the next
    // call tries exactly the index it is given.
    m_bFirstConnect = false;
    // Copied because the work runs on the device's thread and must not read members.
    const int count = m_nDriverCount;
    auto result = std::make_shared<ConnectResult>();
    Ask(
        [result, first, index, count](ICaptureDriver& driver) {
            const auto connected = [&](int i) {
                result->connected = true;
                result->index = i;
                driver.GetDriverCaps(&result->caps);
                driver.GetStatus(&result->status);
            };
            if (!first) {
                // The old driver is let go before the new one is tried, so a failed switch doesn't
                // return to it; Connected then sets m_bConnected to false.
                driver.DriverDisconnect();
                if (driver.DriverConnect(index)) {
                    connected(index);
                    driver.SetScale(false);
                    driver.SetPreview(true);
                }
            } else {
                // The first connection takes the first driver that answers.
                for (int i = 0; i <= count && i < kMaxDrivers; ++i) {
                    if (driver.DriverConnect(i)) {
                        connected(i);
                        driver.SetPreviewRate(kPreviewLiveMs);
                        driver.SetScale(false);
                        driver.SetPreview(true);
                        break;
                    }
                }
            }
            // Read within the same request, so the format comes with the connection result and
            // needs no second round trip.
            result->read = ReadFormat(driver);
        },
        [this, result, first] { Connected(*result, first); }, kConnectingText);
}

void CVideoController::Connected(const ConnectResult& result, bool first) {
    m_bConnected = result.connected;
    if (result.connected) {
        m_caps = result.caps;
        m_status = result.status;
        // The first search may settle on another index than the one asked for, so the selection
        // follows the result. Later connections keep the selection made by the menu command.
        if (first) {
            m_nDriver = result.index;
            m_nDriverCmd = ids::ID_DRIVER_FIRST + result.index;
        }
        m_nSizeCmd = SizeCommandFor(m_status.imageWidth, m_status.imageHeight);
    } else {
        m_prompt.Message(first ? kNoHardwareText : kNotConnectedText);
    }
    ApplyRead(result.read);
}

// Checks that the colour count fits the depth: 4 bits need 16 colours, 8 bits need 256, 16 bits
// need a count other than 0, and 24 bits need 0. So 8 bits with 256 colours pass, while 24 bits
// with 256 do not.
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
    // A size outside the table, such as 352 x 288, gives 0, and no size item is ticked.
    return 0;
}

void CVideoController::ApplyFormat() {
    auto read = std::make_shared<FormatRead>();
    Ask([read](ICaptureDriver& driver) { *read = ReadFormat(driver); },
        [this, read] { ApplyRead(*read); });
}

void CVideoController::ApplyRead(const FormatRead& read) {
    if (!read.known) {
        return;
    }
    m_status = read.status;
    m_format = read.format;
    m_bFormatOk = true;
    // Placing and moving happen whatever the format check says; an unusable format only turns
    // m_bFormatOk off again.
    PlaceWindow();
    if (!FormatUsable(m_format)) {
        // Capture waits for a usable format; the schedules' marks are left as the user set them.
        m_bFormatOk = false;
        m_prompt.Message(kUnsupportedFormatText, MsgButtons::Ok, MsgIcon::Information);
    }
    m_window.MoveVideoWindow(m_nPosX, m_nPosY, static_cast<int>(m_status.imageWidth),
                             static_cast<int>(m_status.imageHeight));
}

void CVideoController::PlaceWindow() {
    // Converted to int so that the subtractions below can go negative instead of wrapping round as
    // unsigned values.
    const int width = static_cast<int>(m_status.imageWidth);
    const int client = m_window.ClientWidth();
    // Without a position function the window goes left. For a client width of 800 and a picture
    // 320 wide, centre gives 400 - 160 = 240 and right gives 480. With a client width of 300 and a
    // picture 640 wide, centre gives 150 - 320 = -170, which becomes 0 below.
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
    // A client area narrower than the picture keeps its left edge in view.
    if (m_nPosX < 0) {
        m_nPosX = 0;
    }
    m_nPosY = 0;
    // The tick follows the size the driver reports, replacing the one OnImageSize set in advance.
    m_nSizeCmd = SizeCommandFor(m_status.imageWidth, m_status.imageHeight);
}

// Works from the last status received and asks the device nothing, so it suits frequent calls
// while the main window is resized.
void CVideoController::MoveToPlace() {
    if (m_status.imageWidth == 0) {
        return;  // nothing placed yet: the format's answer places it
    }
    PlaceWindow();
    m_window.MoveVideoWindow(m_nPosX, m_nPosY, static_cast<int>(m_status.imageWidth),
                             static_cast<int>(m_status.imageHeight));
}

void CVideoController::OnImageSize(int command) {
    uint32_t width = 0;
    uint32_t height = 0;
    for (const SizeCommand& size : kSizes) {
        if (size.id == command) {
            width = size.width;
            height = size.height;
        }
    }
    // Ticks the new size at once; if the driver refuses it, the format read back below moves the
    // tick to the size still in use.
    m_nSizeCmd = command;
    struct Result {
        bool ok = false;
        std::string error;
        FormatRead read;
    };
    auto result = std::make_shared<Result>();
    Ask(
        [result, width, height](ICaptureDriver& driver) {
            VideoFormat format;
            // Starts from the driver's present format, so only width and height change and the
            // depth and colour fields are carried over.
            driver.GetVideoFormat(&format);
            format.header.width = static_cast<int32_t>(width);
            format.header.height = static_cast<int32_t>(height);
            result->ok = driver.SetVideoFormat(format);
            if (!result->ok) {
                // Fetched here on the device's side, before ReadFormat makes further calls on the
                // driver.
                result->error = driver.LastError();
            }
            result->read = ReadFormat(driver);
        },
        [this, result] {
            if (!result->ok) {
                m_prompt.Message(result->error, MsgButtons::Ok, MsgIcon::Stop);
            }
            ApplyRead(result->read);
        },
        ChangingSizeText(width, height));
}

void CVideoController::OnPreview(int command) {
    // Zero means stop: the work then leaves the driver's rate alone and only switches the preview
    // off.
    int rate = 0;
    switch (command) {
        case ids::ID_PREVIEW_STOP:
            break;
        case ids::ID_PREVIEW_SLOW:
            rate = kPreviewSlowMs;
            break;
        case ids::ID_PREVIEW_MEDIUM:
            rate = kPreviewMediumMs;
            break;
        default:
            rate = kPreviewLiveMs;
            break;
    }
    Ask(
        [rate](ICaptureDriver& driver) {
            if (rate > 0) {
                driver.SetPreviewRate(rate);
            }
            driver.SetPreview(rate > 0);
        },
        {});
    // Set without waiting for the device, as this request has no answer to apply.
    m_nPreviewCmd = command;
}

void CVideoController::Disconnect() {
    Ask([](ICaptureDriver& driver) { driver.DriverDisconnect(); }, {});
    // Both flags drop at once, while the request may still be queued, so CanCapture refuses new
    // frames straight away.
    m_bConnected = false;
    m_bFormatOk = false;
}

// The callback must not be empty, as it is called unchecked. It isn't called when the grab fails
// or the controller is destroyed first, so a caller can't count on hearing back.
void CVideoController::GrabFrame(std::function<void(CapturedFrame)> arrived) {
    struct Grab {
        bool grabbed = false;
        CapturedFrame frame;
    };
    auto grab = std::make_shared<Grab>();
    Ask(
        [grab](ICaptureDriver& driver) {
            grab->grabbed = driver.GrabFrame();
            if (grab->grabbed) {
                grab->frame = driver.TakeGrabbedFrame();
            }
        },
        [grab, arrived = std::move(arrived)] {
            if (grab->grabbed) {
                arrived(std::move(grab->frame));
            }
        });
}

bool CVideoController::CanCapture() const {
    return m_bFormatOk && !SignalLost();
}

bool CVideoController::SignalLost() const {
    // Asked into a local, so the check leaves m_status, and with it the window's placing,
    // untouched. Without a connection or a known status the signal doesn't count as lost.
    CaptureStatus status;
    return m_bConnected && m_device.LastStatus(&status) && status.deviceLost;
}
