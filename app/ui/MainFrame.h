#pragma once
// The main window: a multiple-document frame with the menu bar, the status bar (message pane and
// clock), the schedule bar docked at the bottom and the schedule timer.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/FramePlacement.h"
#include "app/ScheduleTimer.h"
#include "framework/CmdTarget.h"
#include "framework/CommandRouter.h"
#include "framework/ProfileStore.h"
#include "schedule/ScheduleView.h"
#include "shell/OptionsView.h"
#include "shell/ui/MainToolbars.h"

class CActivityLogWindow;
class CCommandBinder;
class CScheduleBar;
class CScheduleHost;
class CVideoFrame;
struct DriverMenuEntry;
struct MenuItem;
class CTessivoApp;
class CWindowTimers;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class CMainFrame : public QMainWindow, public CCmdTarget, public IMainWindow, public IOptionsView {
    Q_OBJECT
public:
    struct Screen {
        int width;
        int height;
    };
    using DropHandler = std::function<void(const std::string& path)>;

    // screen: the screen the window sizes itself to (the primary screen when not given).
    CMainFrame(CTessivoApp& app, const Screen* screen = nullptr);
    ~CMainFrame() override;

    // IMainWindow
    bool RestorePlacement() override;
    void ShowDefault() override;
    CScheduleTimer& ScheduleTimer() override { return *m_pScheduleTimer; }
    IScheduleView& ScheduleView() override;
    void RunNetworkDialog() override;

    // The text with a bar filling up in the status bar's message pane, then the idle prompt.
    void RunProgressAnimation(const std::string& text);

    // IOptionsView
    void ShowLargeButtonBar() override { m_toolbars.ShowLargeButtonBar(); }
    void ShowSmallButtonBar() override { m_toolbars.ShowSmallButtonBar(); }
    void ShowTextButtonBar() override { m_toolbars.ShowTextButtonBar(); }
    void SetToolbarFlat(bool flat) override { m_toolbars.SetToolbarFlat(flat); }
    void PlaceVideoWindow(int position) override;

    CMainToolbars& Toolbars() { return m_toolbars; }
    // False when a bar could not be made: start-up ends.
    bool IsCreated() const { return m_bCreated; }
    // Records the placement and the bar layout, for the next start.
    void SaveWindowState();

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    const CCommandRouter& Router() const { return m_router; }
    CCommandBinder& Binder() const { return *m_pBinder; }
    CWindowTimers& Timers() const { return *m_pTimers; }
    QLabel* ClockPane() const { return m_pClockPane; }
    QDockWidget* ScheduleBar() const { return m_pScheduleBar; }
    CScheduleBar* ScheduleBarContents() const { return m_pScheduleBarContents; }
    CScheduleHost& ScheduleHost() const { return *m_pScheduleHost; }
    CActivityLogWindow* LogWindow() const { return m_pLogWindow; }
    const FrameGeometry& InitialGeometry() const { return m_geometry; }
    bool m_bSmallScreen = false;

    // The live-video window: first in the command chain while it is active, and its Video
    // commands reachable from the menus whatever window is active. Null takes it out.
    void SetVideoFrame(CVideoFrame* video) { m_pVideoFrame = video; }
    // The capture drivers, after a separator at the end of the Video menu.
    void AddDriverEntries(const std::vector<DriverMenuEntry>& entries);
    // A pop-up menu whose commands go through the command chain.
    void ShowPopupMenu(const std::vector<MenuItem>& items, const QPoint& globalPos);

    void SetDropHandler(DropHandler handler) { m_onDrop = std::move(handler); }
    // Restores a minimised window and brings it to the front.
    void BringForward();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<CCmdTarget*> CommandChain();
    void CreateStatusBar();
    void CreateScheduleBar();
    void RegisterCommands();
    // The title names the active document, as "Tessivo - Untitled1".
    void UpdateTitle();
    void RestoreBarState();
    void OpenHelpPage(const char* page);
    // The Window menu's list of the open windows, made afresh each time it opens.
    void ListOpenWindows(QMenu& menu);

    CTessivoApp& m_app;
    FrameGeometry m_geometry;
    Screen m_screen;
    CProfileStore m_profile;
    CCommandRouter m_router;
    CCommandBinder* m_pBinder = nullptr;
    CWindowTimers* m_pTimers = nullptr;
    std::unique_ptr<CScheduleTimer> m_pScheduleTimer;
    QMdiArea* m_pMdiArea = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pClockPane = nullptr;
    std::unique_ptr<CScheduleHost> m_pScheduleHost;
    QDockWidget* m_pScheduleBar = nullptr;
    CScheduleBar* m_pScheduleBarContents = nullptr;
    CActivityLogWindow* m_pLogWindow = nullptr;
    DropHandler m_onDrop;
    CVideoFrame* m_pVideoFrame = nullptr;
    CMainToolbars m_toolbars;
    bool m_bWasShown = false;
    bool m_bCreated = true;
};
