#pragma once
// What the application object needs from the program around it: the single-instance guard, the
// main window, the document template, the file dialog and the desktop's open action. The desktop
// program implements it with Qt Widgets (app/ui/AppRunner), the programs without windows with
// CHeadlessRunner (its main window holds only the schedule timer); tests with a few lines.
#include <string>
#include <vector>

class CScheduleTimer;
class ICaptureDriver;
class IScheduleView;

// What start-up and exit may change on disk. A program makes the base and data folders, creates
// the activity log and stores the current transfer's name at exit; a listing changes nothing.
// A command beside the program (tessivo-cli send) writes as a program does, but adds its lines to
// the program's activity log instead of starting it afresh.
enum class StartMode { Program, ReadOnly, Command };

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // Applies the recorded placement; false when none was recorded.
    virtual bool RestorePlacement() = 0;
    // Shows the window the way its creation sized it.
    virtual void ShowDefault() = 0;
    virtual CScheduleTimer& ScheduleTimer() = 0;
    // The schedule bar as the schedule evaluation refills it.
    virtual IScheduleView& ScheduleView() = 0;
    // The Network Configuration dialog, modal; how it was closed does not matter.
    virtual void RunNetworkDialog() {}
};

// The live-video window as the application sees it.
class ILiveVideo {
public:
    virtual ~ILiveVideo() = default;
    // A capture driver is connected; the update rules read it live.
    virtual bool DriverConnected() const = 0;
    // A frame can be captured now: a usable format, and the device delivering (a camera that
    // was unplugged is waited for).
    virtual bool CaptureReady() const = 0;
    // The connected device, shared with the capture of the send thread.
    virtual ICaptureDriver& Driver() = 0;
    // Capture > Single Frame: one frame into a new still-image window.
    virtual void SnapToDocument() = 0;
    // Exit: the driver lets the device go.
    virtual void DisconnectDriver() = 0;
};

class IAppHost {
public:
    virtual ~IAppHost() = default;
    virtual StartMode Mode() const { return StartMode::Program; }
    // False when another instance of this user's program is running, or, with whyNot saying so,
    // when the one-instance rule cannot be kept safely.
    virtual bool AcquireSingleInstance(std::string& whyNot) = 0;
    // Asks the running instance to restore its window and come to the front.
    virtual void BringRunningInstanceForward() = 0;
    virtual void RegisterDocumentTemplate() = 0;
    // Null when the window cannot be created.
    virtual IMainWindow* CreateMainWindow(bool showSplash) = 0;
    // The live-video window, which connects its capture driver; null for a program without one.
    virtual ILiveVideo* CreateLiveVideo(bool /*testPattern*/) { return nullptr; }
    // The still-image template opens the file as a new document; false when it cannot.
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // The file-open dialog; empty when cancelled.
    virtual std::vector<std::string> ChooseFilesToOpen(const std::string& filter) = 0;

    // The Transfer Entry and Annotation dialogs, shown modally on the application's dialog
    // logic; true when they closed with OK. A program without windows shows none.
    virtual bool ShowTransferDialog() { return false; }
    virtual bool ShowAnnotationDialog() { return false; }

    enum class OpenResult { Ok, NotFound, NoApplication, Failed };
    // The desktop's "open" action on a file path or web address.
    virtual OpenResult OpenWithDesktop(const std::string& target) = 0;
};
