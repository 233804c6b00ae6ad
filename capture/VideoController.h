#pragma once
// What the live-video window does, without widgets: it lists the capture drivers, connects one,
// checks its video format, places the window by the Video Position option, and carries out the
// Video menu's commands. The window binds it to Qt; tests drive it with a recorder for the boxes.
#include <functional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"
#include "capture/CaptureTypes.h"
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
    // The driver's own dialogs; they change the driver's format or settings themselves.
    virtual void ShowFormatDialog() = 0;
    virtual void ShowSourceDialog() = 0;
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

class CVideoController : public CCmdTarget {
public:
    // videoPosition: the Video Position option (0 left, 1 centre, 2 right), read at each placing.
    CVideoController(ICaptureDriver& driver, IPrompt& prompt, IVideoWindow& window,
                     std::function<int()> videoPosition);

    // Creation: lists the drivers (at most ten; a box when there is none) and connects.
    std::vector<DriverMenuEntry> EnumerateDrivers();
    void ConnectDriver(int index);
    // Reads the status and the format, places the window and checks the bit depth; 0 when no
    // driver answers.
    int ApplyFormat();
    void PlaceWindow();
    // The close request and exit.
    void Disconnect();

    // A frame can be grabbed now: a usable format, and the device delivering.
    bool CanCapture() const;
    // The device went away and the driver is waiting for it to come back.
    bool SignalLost() const;

    // The bit-depth check of a format; false for one the imaging layer cannot take.
    static bool FormatUsable(const VideoFormat& format);
    static int SizeCommandFor(uint32_t width, uint32_t height);

    ICaptureDriver& Driver() const { return m_driver; }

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

private:
    void RegisterCommands();
    void ReadCapsAndStatus();
    void OnImageSize(int command);
    void OnPreview(int command);

    ICaptureDriver& m_driver;
    IPrompt& m_prompt;
    IVideoWindow& m_window;
    std::function<int()> m_videoPosition;
};
