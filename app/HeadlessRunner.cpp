/*
 * Hosts a CTessivoApp that calls back into this object for its one-instance check, main window and
 * live video. Start parses the arguments and enters InitInstance, and Finish runs the exit work
 * and then releases what was lent. The window and the video are owned here, while the application
 * gets plain pointers to them. The schedule queries read the window object, so they give empty
 * results before it is created and after Finish.
 */
#include "app/HeadlessRunner.h"

#include "app/HeadlessVideo.h"

#include "app/ScheduleTimer.h"
#include "framework/WindowTimers.h"
#include "schedule/NextSendText.h"
#include "schedule/ScheduleView.h"

class CHeadlessRunner::CWindow : public IMainWindow, public IScheduleView {
public:
    explicit CWindow(CTessivoApp& app)
        : m_app(app),
          m_scheduleTimer(m_timers, app,
                          [&app](const std::string& text, const std::string& detail) {
                              app.ReportError(text, detail);
                          }),
          m_timers([this](int) { m_scheduleTimer.OnScheduleTimer(); }) {}

    bool RestorePlacement() override { return false; }
    void ShowDefault() override {}
    CScheduleTimer& ScheduleTimer() override { return m_scheduleTimer; }
    IScheduleView& ScheduleView() override { return *this; }
    // The text is stored here, not worked out when asked for, so NextSendTime shows the state at
    // the last fill.
    void FillScheduleList() override { m_strNextSendTime = NextSendText(m_app.m_pActiveSchedule); }

    std::string m_strNextSendTime;

private:
    CTessivoApp& m_app;
    CScheduleTimer m_scheduleTimer;
    // Last, so that it goes first: a timer never fires into a schedule timer that is gone.
    CWindowTimers m_timers;
};

const char* const CHeadlessRunner::kDesktopInstanceName = "tessivo";

CHeadlessRunner::CHeadlessRunner(IPrompt& prompt, StartMode mode, IScheduleClock& clock,
                                 const QString& instanceName)
    : m_mode(mode),
      m_prompt(prompt),
      m_guard(instanceName),
      m_pApp(std::make_unique<CTessivoApp>(*this, prompt, clock)) {}

// Defined here because deleting m_pWindow needs the full CWindow type, which the header only
// declares.
CHeadlessRunner::~CHeadlessRunner() = default;

bool CHeadlessRunner::Start(const std::vector<std::string>& args) {
    return m_pApp->InitInstance(ParseCommandLine(args));
}

int CHeadlessRunner::Finish() {
    const int code = m_pApp->ExitInstance();
    // The application was handed plain pointers to both objects, so they must outlive
    // ExitInstance.
    m_pVideo.reset();
    m_pWindow.reset();
    return code;
}

bool CHeadlessRunner::AcquireSingleInstance(std::string& whyNot) {
    // A running program without windows has nothing to bring forward when a later start asks.
    // A listing or a command (send) runs beside the program.
    if (m_mode != StartMode::Program) {
        return true;
    }
    // When another instance holds the lock, whyNot stays as it was; it is filled only when no
    // private folder is found.
    if (!m_guard.Acquire(whyNot)) {
        return false;
    }
    m_guard.SetStatusHandler(
        [this] { return m_pApp->m_pInstanceStatus->Report(*m_pApp, "tessivo-cli run"); });
    return true;
}

void CHeadlessRunner::BringRunningInstanceForward() {
    m_guard.AskRunningToComeForward();
}

IMainWindow* CHeadlessRunner::CreateMainWindow(bool /*showSplash*/) {
    m_pWindow = std::make_unique<CWindow>(*m_pApp);
    return m_pWindow.get();
}

std::vector<std::string> TestPatternArgs(bool testPattern) {
    return testPattern ? std::vector<std::string>{"--test-pattern"} : std::vector<std::string>{};
}

ILiveVideo* CHeadlessRunner::CreateLiveVideo(bool testPattern) {
    // Command passes this test and gets a device just as Program does.
    if (m_mode == StartMode::ReadOnly) {
        return nullptr;
    }
    m_pVideo = std::make_unique<CHeadlessVideo>(m_prompt, testPattern);
    return m_pVideo.get();
}

std::string CHeadlessRunner::NextSendTime() const {
    return m_pWindow ? m_pWindow->m_strNextSendTime : std::string();
}

std::optional<int> CHeadlessRunner::ScheduleTimerPeriod() const {
    return m_pWindow ? m_pWindow->ScheduleTimer().PendingPeriod() : std::nullopt;
}
