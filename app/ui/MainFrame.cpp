/*
 * Builds the main window and decides who receives its commands. The binder passes menu and
 * accelerator commands to the router, which gets its targets from CommandChain: the active window
 * first, then the main window, then the application. The constructor depends on its order, since
 * the bars need the binder and the saved layout can be restored only onto bars that exist.
 * SaveWindowState puts the placement and bar layout in the profile; RestorePlacement and
 * RestoreBarState bring them back.
 */
#include "app/ui/MainFrame.h"

#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <ctime>

#include "app/DialPhonebook.h"
#include "app/TessivoApp.h"
#include "app/ui/ActivityLogWindow.h"
#include "app/ui/ScheduleHost.h"
#include "capture/VideoController.h"
#include "capture/ui/VideoFrame.h"
#include "framework/TimeFormat.h"
#include "framework/WindowTimers.h"
#include "framework/ui/CommandBinder.h"
#include "framework/ui/DocTemplate.h"
#include "resources/MenuResource.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "schedule/ui/ScheduleBar.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/NetworkDlg.h"
#include "shell/ui/OptionsDlg.h"
#include "shell/ui/ProgressBar.h"
#include "shell/ui/StartupSplash.h"
#include "shell/ui/ToolBarEx.h"

namespace {
// The platform's icon size, by which a recorded window is kept on the screen.
constexpr int kIconSize = 32;
constexpr int kSplashMilliseconds = 1000;
// The profile section and entry of the saved bar layout, and the layout's version.
constexpr const char* kBarSection = "ToolbarSettings";
constexpr const char* kBarEntry = "State";
// restoreState() refuses a layout saved under another version number, so raising this makes old
// layouts fall back to the default arrangement.
constexpr int kBarStateVersion = 1;

// Without a primary screen the window is sized as if for 1024 by 768.
CMainFrame::Screen PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    return {r.width(), r.height()};
}
}  // namespace

CMainFrame::CMainFrame(CTessivoApp& app, const Screen* screen)
    : m_app(app),
      m_screen(screen != nullptr ? *screen : PrimaryScreen()),
      m_router([this] { return CommandChain(); }) {
    // Pre-creation: size and place from the screen.
    m_geometry = ComputeFrameGeometry(m_screen.width, m_screen.height);
    m_bSmallScreen = m_geometry.smallScreen;
    setGeometry(m_geometry.x, m_geometry.y, m_geometry.width, m_geometry.height);
    setWindowTitle("Tessivo");
    setObjectName("MainFrame");

    // CommandChain() and UpdateTitle() use the document area without a null check, so it is made
    // before the binder and the menus.
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName("MdiArea");
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* child = dynamic_cast<CChildFrame*>(window)) {
            // The unique connection keeps a window activated several times from stacking up
            // several title updates for one change.
            connect(child->GetDocument(), &CDocument::titleChanged, this, &CMainFrame::UpdateTitle,
                    Qt::UniqueConnection);
        }
        UpdateTitle();
    });

    m_pBinder = new CCommandBinder(
        m_router, [](int id) { return LoadString(id); }, this);
    m_pBinder->BuildMenuBar(menuBar(), MainMenu());
    m_pBinder->AddAccelerators(MainAccelerators());
    for (QAction* top : menuBar()->actions()) {
        // The menu is found by its exact text, mnemonic included. If that text changes in
        // MainMenu(), the list of open windows no longer appears.
        if (QMenu* menu = top->menu(); menu != nullptr && top->text() == "&Window") {
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { ListOpenWindows(*menu); });
        }
    }

    CStartupSplash::ShowSplash(ids::IDB_SPLASH, kSplashMilliseconds, this);
    if (!m_toolbars.Create(*this, *m_pBinder)) {
        // Start-up sees the failure through IsCreated().
        m_bCreated = false;
    }

    // The two objects refer to each other: the schedule timer takes the timers by reference, so
    // they come first, and the callback looks up m_pScheduleTimer only when a timer fires.
    m_pTimers = new CWindowTimers([this](int) { m_pScheduleTimer->OnScheduleTimer(); }, this);
    m_pScheduleTimer = std::make_unique<CScheduleTimer>(
        *m_pTimers, m_app, [this](const std::string& text, const std::string& detail) {
            m_app.ReportError(text, detail);
        });

    CreateStatusBar();
    CreateScheduleBar();
    // Made with the window, hidden: it follows the log from the start of the run.
    m_pLogWindow = new CActivityLogWindow(
        m_app.m_strBaseDir, [this](const std::string& folder) { m_app.OpenFolder(folder); }, this);
    setAcceptDrops(true);
    // Child windows take the program's icon from the application.
    QIcon icon;
    for (const char* size : {"16", "32", "48"}) {
        icon.addFile(QString(":/pictures/icon-%1.png").arg(size));
    }
    QApplication::setWindowIcon(icon);
    setWindowIcon(QApplication::windowIcon());
    // The saved layout is matched to toolbars and docks by object name, so all of them must exist
    // by now. The options follow, so that what they set is applied over the restored layout.
    RestoreBarState();
    if (m_app.m_pOptions) {
        m_toolbars.ApplyOptions(*m_app.m_pOptions);
    }
    // Handlers are registered before idle updates start, so the first update already finds them.
    RegisterCommands();
    m_pBinder->StartIdleUpdates();
}

CMainFrame::~CMainFrame() {
    // Saved first, while the bars whose layout is recorded still exist.
    SaveWindowState();
    // The timers call into the schedule timer: stop them before it goes.
    delete m_pTimers;
    // Left to its parent, the timers object would be deleted only in the base class destructor,
    // when m_pScheduleTimer is already gone.
    m_pTimers = nullptr;
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    m_pMessagePane = new QLabel(QString::fromStdString(LoadString(ids::AFX_IDS_IDLEMESSAGE)));
    m_pMessagePane->setObjectName("MessagePane");
    // The stretch factor gives the message pane all the width the clock leaves free.
    bar->addWidget(m_pMessagePane, 1);
    m_pClockPane = new QLabel;
    m_pClockPane->setObjectName("ClockPane");
    m_pClockPane->setAlignment(Qt::AlignCenter);
    m_pClockPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The clock text, such as " 03:25:07 PM ", has 13 characters; a fixed width of 14 average ones
    // keeps the pane from changing size as the digits change.
    m_pClockPane->setFixedWidth(14 * QFontMetrics(bar->font()).averageCharWidth());
    bar->addPermanentWidget(m_pClockPane);
    // The pane's text comes from the update handler for this id, set in RegisterCommands().
    m_pBinder->AddStatusPane(ids::ID_INDICATOR_TIME, m_pClockPane);
}

void CMainFrame::CreateScheduleBar() {
    m_pScheduleBar = new QDockWidget("Schedule View", this);
    m_pScheduleBar->setObjectName("ScheduleBar");
    m_pScheduleBar->setAllowedAreas(Qt::BottomDockWidgetArea);
    m_pScheduleBar->setProperty("barId", ids::AFX_IDW_SCHEDULE_BAR);
    m_pScheduleBar->setProperty("template",
                                m_bSmallScreen ? 282 : 137);  // the small or the normal layout
    // The bar's contents take the host by reference, so the host is made first.
    m_pScheduleHost = std::make_unique<CScheduleHost>(m_app, *this);
    // The bar keeps its layout's size; a window smaller than that scrolls it instead of growing.
    auto* scroller = new QScrollArea(m_pScheduleBar);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    m_pScheduleBarContents = new CScheduleBar(*m_pScheduleHost, m_bSmallScreen, scroller);
    scroller->setWidget(m_pScheduleBarContents);
    m_pScheduleBar->setWidget(scroller);
    addDockWidget(Qt::BottomDockWidgetArea, m_pScheduleBar);
}

IScheduleView& CMainFrame::ScheduleView() {
    return *m_pScheduleBarContents;
}

void CMainFrame::RunProgressAnimation(const std::string& text) {
    ::RunProgressAnimation(statusBar(), m_pMessagePane, QString::fromStdString(text));
}

void CMainFrame::ListOpenWindows(QMenu& menu) {
    static const char* const kEntry = "openWindowEntry";
    // Entries from the last opening are recognised by their property, so the menu's own commands
    // stay. actions() returns a copy of the list, which allows removal inside the loop.
    for (QAction* action : menu.actions()) {
        if (action->property(kEntry).toBool()) {
            menu.removeAction(action);
            action->deleteLater();
        }
    }
    // Below the commands, one entry per window ("&1 Untitled1"), the active one checked.
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    // With no window open, the separator is left out too.
    if (windows.isEmpty()) {
        return;
    }
    menu.addSeparator()->setProperty(kEntry, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // Only 1 to 9 get a mnemonic: the ninth window reads "&9 " and the tenth "10 ", because a
        // mnemonic is a single character.
        const QString prefix =
            number < 10 ? QString("&%1 ").arg(number) : QString("%1 ").arg(number);
        QAction* entry = menu.addAction(prefix + window->windowTitle());
        entry->setProperty(kEntry, true);
        entry->setCheckable(true);
        entry->setChecked(window == m_pMdiArea->activeSubWindow());
        // The entry stays in the menu until the next opening, and its window may be closed before
        // then. The guarded pointer turns null in that case, and the entry does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target) {
                m_pMdiArea->setActiveSubWindow(target);
            }
        });
    }
}

// Pairs commands with their update handlers, which set the check marks and the clock text. The
// lambdas read the members when they run, so settings and options may still be missing at
// registration; the handlers that need them check for that.
void CMainFrame::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_VIEW_SCHEDULE_BAR, [this] {
        m_pScheduleBar->setVisible(!m_pScheduleBar->isVisible());
        m_pScheduleBar->update();
    });
    OnUpdate(ID_VIEW_SCHEDULE_BAR,
             [this](CCmdUI& ui) { ui.SetCheck(m_pScheduleBar->isVisible() ? 1 : 0); });
    OnCommand(ID_VIEW_ACTIVITY_LOG, [this] {
        m_pLogWindow->show();
        m_pLogWindow->raise();
        m_pLogWindow->activateWindow();
    });
    // The time is read afresh at each update, so the clock moves only as often as updates run.
    OnUpdate(ID_INDICATOR_TIME,
             [](CCmdUI& ui) { ui.SetText(FormatLocalTime(" %I:%M:%S %p ", std::time(nullptr))); });
    OnCommand(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE, [this] { m_pMdiArea->tileSubWindows(); });
    OnCommand(ID_WINDOW_ARRANGE, [this] {
        for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) {
            if (w->isMinimized()) {
                w->showMinimized();
            }
        }
    });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    OnCommand(ID_EDIT_SCHEDULES,
              [this] { m_pScheduleHost->EditSchedule(m_app.m_pActiveSchedule); });

    OnCommand(ID_VIEW_TOOLBAR, [this] { m_toolbars.ToggleToolbar(); });
    OnUpdate(ID_VIEW_TOOLBAR,
             [this](CCmdUI& ui) { ui.SetCheck(m_toolbars.IsToolbarShown() ? 1 : 0); });
    OnCommand(ID_OPTIONS_CUSTOMIZE, [this] {
        if (!m_app.m_pSettings || !m_app.m_pOptions) {
            return;
        }
        // The dialog gets this window as its IOptionsView, through which it can change the
        // toolbars and the video window's place.
        COptionsDlg dialog(
            *m_app.m_pSettings, *m_app.m_pOptions, *this, [this] { OpenHelpPage("/opthelp.htm"); },
            this);
        dialog.exec();
    });
    OnCommand(ID_OPTIONS_NETWORK, [this] { RunNetworkDialog(); });
    OnCommand(ID_APP_ABOUT, [this] {
        CAboutBox box(this);
        box.exec();
    });
}

// The page name must begin with a slash, because it is appended directly to the help folder:
// "/opthelp.htm".
void CMainFrame::OpenHelpPage(const char* page) {
    m_app.ShellOpen(m_app.m_strHelpDir + page);
}

void CMainFrame::RunNetworkDialog() {
    if (!m_app.m_pSettings) {
        return;
    }
    // Declared before the dialog, which is given a reference to it, so that it outlives the
    // dialog.
    CDialPhonebook phonebook(m_app.Prompt());
    CNetworkDlg dialog(
        *m_app.m_pSettings, phonebook, m_app.Prompt(), [this] { OpenHelpPage("/nethelp.htm"); },
        this);
    dialog.exec();
}

void CMainFrame::PlaceVideoWindow(int /*position*/) {
    // The live-video window reads the option itself, then shows its format at the new place.
    if (m_pVideoFrame != nullptr) {
        m_pVideoFrame->Controller().MoveToPlace();
        m_pVideoFrame->Controller().ApplyFormat();
    }
}

void CMainFrame::RestoreBarState() {
    // On a first start there is no saved state, and the bars keep the arrangement the constructor
    // gave them.
    const std::string state = m_profile.GetProfileBinary(kBarSection, kBarEntry);
    if (!state.empty()) {
        restoreState(QByteArray(state.data(), static_cast<qsizetype>(state.size())),
                     kBarStateVersion);
    }
}

void CMainFrame::SaveWindowState() {
    // A window that was never on the screen has nothing of the user's to keep.
    if (!m_bWasShown) {
        return;
    }
    // For a maximised or minimised window the normal rectangle is recorded, so that the next start
    // knows the size to go back to.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    WindowPlacement placement;
    placement.flags = 0;
    // A window closed minimised comes back normal: minimised it would look as if it never came.
    placement.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
    // The right and bottom edges are exclusive: left 100 and width 800 give x2 = 900, and
    // RestorePlacement() gets 900 - 100 = 800 back. QRect::right() would give 899 and lose a pixel
    // at each start.
    placement.x1 = normal.left();
    placement.y1 = normal.top();
    placement.x2 = normal.left() + normal.width();
    placement.y2 = normal.top() + normal.height();
    WriteFramePlacement(m_profile, placement);
    const QByteArray state = saveState(kBarStateVersion);
    m_profile.WriteProfileBinary(kBarSection, kBarEntry,
                                 std::string(state.constData(), static_cast<size_t>(state.size())));
}

void CMainFrame::showEvent(QShowEvent* event) {
    // Read before the flag is set, so the work below happens once. The flag also allows
    // SaveWindowState() to record the window.
    const bool first = !m_bWasShown;
    m_bWasShown = true;
    QMainWindow::showEvent(event);
    if (first) {
        // A bar restored floating was mapped before this window: a window manager stacks it
        // behind, and without this window to belong to. Shown again once this window is up, it
        // stays above it.
        QTimer::singleShot(0, this, [this] {
            for (QToolBar* bar : findChildren<QToolBar*>()) {
                if (bar->isFloating() && bar->isVisible()) {
                    bar->hide();
                    bar->show();
                    bar->raise();
                }
            }
        });
    }
}

// Lists the command targets in order of precedence, built anew for each call because the active
// window changes. With a still image active and a video window present, the order is the image's
// targets, the main window, the video controller, the application. With the video window active,
// its own targets lead, and the controller is not appended again.
std::vector<CCmdTarget*> CMainFrame::CommandChain() {
    std::vector<CCmdTarget*> chain;
    QMdiSubWindow* active = m_pMdiArea->activeSubWindow();
    const bool videoActive = m_pVideoFrame != nullptr && active == m_pVideoFrame;
    if (videoActive) {
        chain = m_pVideoFrame->CommandTargets();
    } else if (auto* child = dynamic_cast<CChildFrame*>(active)) {
        chain = child->CommandTargets();
    }
    chain.push_back(this);
    if (m_pVideoFrame != nullptr && !videoActive) {
        chain.push_back(&m_pVideoFrame->Controller());
    }
    chain.push_back(&m_app);
    return chain;
}

// Returns false without showing the window when the profile gives no usable placement, leaving the
// caller to use ShowDefault(). The rectangle is set before the window is shown, so a maximised
// window has a normal size to return to.
bool CMainFrame::RestorePlacement() {
    const auto placement =
        ReadFramePlacement(m_profile, m_screen.width, m_screen.height, kIconSize, kIconSize);
    if (!placement) {
        return false;
    }
    setGeometry(placement->x1, placement->y1, placement->x2 - placement->x1,
                placement->y2 - placement->y1);
    switch (placement->showCmd) {
        case kShowMinimized:
            showMinimized();
            break;
        case kShowMaximized:
            showMaximized();
            break;
        default:
            show();
            break;
    }
    return true;
}

void CMainFrame::ShowDefault() {
    if (m_geometry.maximized) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::BringForward() {
    // Raising does not bring back a minimised window, so it is restored first.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

// The menu is found by position, so a menu inserted before it in MainMenu() would move the drivers
// elsewhere. With no entries, or no fourth menu, nothing is added, not even the separator.
void CMainFrame::AddDriverEntries(const std::vector<DriverMenuEntry>& entries) {
    const QList<QAction*> menus = menuBar()->actions();
    // The Video menu is the fourth.
    if (entries.empty() || menus.size() < 4 || menus[3]->menu() == nullptr) {
        return;
    }
    std::vector<MenuItem> items = {MenuItem::Separator()};
    for (const DriverMenuEntry& entry : entries) {
        items.push_back({entry.id, entry.text, {}});
    }
    m_pBinder->BuildMenu(menus[3]->menu(), items);
}

void CMainFrame::ShowPopupMenu(const std::vector<MenuItem>& items, const QPoint& globalPos) {
    QMenu menu(this);
    m_pBinder->BuildMenu(&menu, items);
    // exec() returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(globalPos);
}

void CMainFrame::UpdateTitle() {
    QString title = "Tessivo";
    // Without an active document window the title is plain "Tessivo".
    if (auto* child = dynamic_cast<CChildFrame*>(m_pMdiArea->activeSubWindow())) {
        title += " - " + child->GetDocument()->GetTitle();
    }
    setWindowTitle(title);
}

// Accepting here is what lets the drop arrive: Qt sends no drop event for a drag refused on entry.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Calls the handler once for each local file, so dropping three files makes three calls. Other
// URLs are skipped, and without a handler the files are ignored.
void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && m_onDrop) {
            m_onDrop(url.toLocalFile().toStdString());
        }
    }
    event->acceptProposedAction();
}
