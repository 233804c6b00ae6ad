#pragma once
// What the live-video window does, without widgets: it lists the capture drivers, connects one,
// checks its video format, places the window by the Video Position option, and carries out the
// Video menu's commands. Every call on the device is a request to the device's thread; the
// controller goes on with the answer, so a command returns at once however slow the device. The
// window binds it to Qt; tests drive it with a recorder for the boxes.
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "capture/CaptureTypes.h"
#include "capture/DeviceRequests.h"
#include "capture/VideoFormat.h"
#include "framework/CmdTarget.h"
#include "framework/Prompt.h"

// The window around the controller, as the controller needs it.
class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;
    // The width of the main window's client area, where the video window is placed.
    virtual int ClientWidth() const = 0;
    // The video window at (x, y) with its image size; repainted.
    virtual void MoveVideoWindow(int x, int y, int width, int height) = 0;
    // The driver's own dialogs; they change the driver's format or settings themselves. `done`
    // runs once the format dialog's choice has reached the device (or it was cancelled).
    virtual void ShowFormatDialog(std::function<void()> done) = 0;
    virtual void ShowSourceDialog() = 0;
    // What the device is busy with ("Connecting to the camera…"); empty once it is done.
    virtual void ShowActivity(const std::string& text) = 0;
};

struct DriverMenuEntry {
    int id;
    std::string text;
};

// Box texts of the live-video window.
extern const char* const kNoDriversText;
extern const char* const kNoHardwareText;
extern const char* const kNotConnectedText;
extern const char* const kUnsupportedFormatText;
extern const char* const kConnectingText;
// "Changing the image size to 640 x 480…"
std::string ChangingSizeText(uint32_t width, uint32_t height);

class CVideoController : public CCmdTarget {
public:
    // videoPosition: the Video Position option (0 left, 1 centre, 2 right), read at each placing.
    CVideoController(IDeviceRequests& device, IPrompt& prompt, IVideoWindow& window,
                     std::function<int()> videoPosition);
    ~CVideoController() override;

    // Creation: lists the drivers (at most ten; a box when there is none) and connects.
    std::vector<DriverMenuEntry> EnumerateDrivers();
    void ConnectDriver(int index);
    // Reads the status and the format, then places the window and checks the bit depth; nothing
    // when no driver answers.
    void ApplyFormat();
    // Works out the place by the option and the client area's width as they are now.
    void PlaceWindow();
    // The window to its place by the option and the client area as they are now (the area
    // changed its size, or the option changed).
    void MoveToPlace();
    // No request is waiting for its answer.
    bool Idle() const { return m_nPending == 0; }
    // The close request and exit.
    void Disconnect();
    // Grabs the next frame; `arrived` gets it here, unless the grab failed.
    void GrabFrame(std::function<void(CapturedFrame)> arrived);

    // A frame can be grabbed now: a usable format, and the device delivering.
    bool CanCapture() const;
    // The device went away and the driver is waiting for it to come back.
    bool SignalLost() const;

    // The bit-depth check of a format; false for one the imaging layer cannot take.
    static bool FormatUsable(const VideoFormat& format);
    static int SizeCommandFor(uint32_t width, uint32_t height);

    IDeviceRequests& Device() const { return m_device; }

    int m_nSnapCount = 0;
    bool m_bFirstConnect = true;
    VideoFormat m_format;
    CaptureCaps m_caps;
    CaptureStatus m_status;
    int m_nDriver = 0;
    int m_nDriverCount = 0;
    int m_nSizeCmd = 0;
    int m_nPreviewCmd;
    int m_nDriverCmd = 0;
    int m_nPosX = 0;
    int m_nPosY = 0;
    bool m_bFormatOk = false;
    bool m_bConnected = false;

    // What the device said of its format, read on its thread.
    struct FormatRead {
        bool known = false;
        CaptureStatus status;
        VideoFormat format;
    };

private:
    struct ConnectResult;
    void RegisterCommands();
    // Runs work on the device's thread, then answer here, unless this controller is gone.
    void Ask(std::function<void(ICaptureDriver&)> work, std::function<void()> answer,
             const std::string& activity = {});
    void Connected(const ConnectResult& result, bool first);
    void ApplyRead(const FormatRead& read);
    void OnImageSize(int command);
    void OnPreview(int command);

    IDeviceRequests& m_device;
    IPrompt& m_prompt;
    IVideoWindow& m_window;
    std::function<int()> m_videoPosition;
    int m_nPending = 0;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
