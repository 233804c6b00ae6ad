#pragma once
// The programs without windows (tessivo-cli): the application core on QtCore alone, started the
// way the desktop program starts it, so that both give the same boxes and log lines in the same
// order. There is no document, dialog or desktop here; the main window's place is taken by an
// object that holds the schedule timer (on QtCore timers, which fire while the caller runs the
// event loop) and keeps the text of the schedule bar's "Next Send Time" field.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/InstanceGuard.h"
#include "app/TessivoApp.h"

// The command line of a start-up that connects the test pattern when asked for.
std::vector<std::string> TestPatternArgs(bool testPattern);

class CHeadlessRunner : public IAppHost {
public:
    // The name of the one-instance rule that the desktop program goes by (its executable's).
    static const char* const kDesktopInstanceName;

    // prompt: where boxes go (standard error in tessivo-cli). mode: ReadOnly for a listing and
    // Command for a send, which may run beside any program; Program takes part in the one-instance
    // rule under instanceName, so that it and the desktop program never run at once.
    CHeadlessRunner(IPrompt& prompt, StartMode mode, IScheduleClock& clock = SystemScheduleClock(),
                    const QString& instanceName = kDesktopInstanceName);
    ~CHeadlessRunner() override;
    CHeadlessRunner(const CHeadlessRunner&) = delete;
    CHeadlessRunner& operator=(const CHeadlessRunner&) = delete;

    // Start-up; false when the program must end (Finish still runs).
    bool Start(const std::vector<std::string>& args);
    // Exit; the process's exit code.
    int Finish();

    CTessivoApp& App() { return *m_pApp; }
    // The schedule bar's next-send text as the last schedule evaluation left it.
    std::string NextSendTime() const;
    // The period the schedule timer is armed with; none while it is not pending.
    std::optional<int> ScheduleTimerPeriod() const;

    // IAppHost
    StartMode Mode() const override { return m_mode; }
    bool AcquireSingleInstance(std::string& whyNot) override;
    void BringRunningInstanceForward() override;
    void RegisterDocumentTemplate() override {}
    IMainWindow* CreateMainWindow(bool showSplash) override;
    // A program connects the capture driver as the desktop does; a listing leaves it alone.
    ILiveVideo* CreateLiveVideo(bool testPattern) override;
    bool OpenDocumentFile(const std::string&) override { return false; }
    std::vector<std::string> ChooseFilesToOpen(const std::string&) override { return {}; }
    OpenResult OpenWithDesktop(const std::string&) override { return OpenResult::Failed; }

private:
    class CWindow;

    StartMode m_mode;
    IPrompt& m_prompt;
    CInstanceGuard m_guard;
    std::unique_ptr<CTessivoApp> m_pApp;
    std::unique_ptr<CWindow> m_pWindow;
    std::unique_ptr<ILiveVideo> m_pVideo;
};
