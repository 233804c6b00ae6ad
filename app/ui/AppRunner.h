#pragma once
// The desktop program: the application object with its Qt side (message boxes, the one-instance
// guard, the main window, the still-image template, dialogs).
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/ConnectionTester.h"
#include "app/InstanceGuard.h"
#include "app/TessivoApp.h"
#include "app/ui/DesktopUi.h"
#include "framework/ui/PromptService.h"
#include "shell/SettingsStore.h"
#include "shell/ui/StillImageHost.h"

class CDocTemplate;
class CDriverCapture;
class CLiveVideo;
class CMainFrame;
class CSendController;

class CAppRunner : public IAppHost, public IStillImageHost {
public:
    // instanceName: the name the one-instance rule goes by (the executable's base name).
    // presenter: how boxes are shown (message boxes unless given).
    explicit CAppRunner(const QString& instanceName, CPromptService::Presenter presenter = {});
    ~CAppRunner() override;

    // Start-up, the event loop, exit; the process's exit code.
    int Run(const std::vector<std::string>& args);
    // Start-up only, for callers that run the loop themselves; false when the program must end.
    bool Start(const std::vector<std::string>& args);
    int Finish();
    // A termination signal: the program ends through its exit path whatever it is showing. The
    // open boxes and dialogs are closed (a modal loop does not end on quit()), no further box
    // waits for an answer, and a start-up still under way ends before the main loop starts.
    void EndOnSignal();

    CTessivoApp& App() { return *m_pApp; }
    CMainFrame* MainFrame() { return m_pFrame.get(); }
    CDocTemplate* DocTemplate() { return m_pTemplate.get(); }
    CLiveVideo* LiveVideo() { return m_pVideo.get(); }

    // IAppHost
    bool AcquireSingleInstance(std::string& whyNot) override;
    void BringRunningInstanceForward() override;
    void RegisterDocumentTemplate() override;
    IMainWindow* CreateMainWindow(bool showSplash) override;
    bool OpenDocumentFile(const std::string& path) override;
    std::vector<std::string> ChooseFilesToOpen(const std::string& filter) override;
    OpenResult OpenWithDesktop(const std::string& target) override;
    ILiveVideo* CreateLiveVideo(bool testPattern) override;

    // IStillImageHost
    void WriteLog(const std::string& text) override;
    void RunProgressAnimation(const std::string& text) override;
    std::optional<SaveAsChoice> ChooseSaveAsPath(int initialFilter) override;
    int& LastSaveAsFilter() override { return m_nSaveAsFilter; }
    bool AddCaptionTimeStamp(CDibBMP& image) override;
    bool CanSendDisplayedImage() override;
    void SendDisplayedImage(CTessivoDoc& document) override;
    bool ShowTransferDialog() override;
    bool ShowAnnotationDialog() override;

private:
    CPromptService m_prompt;
    CInstanceGuard m_guard;
    std::unique_ptr<CTessivoApp> m_pApp;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CDocTemplate> m_pTemplate;
    std::unique_ptr<CLiveVideo> m_pVideo;
    int m_nSaveAsFilter = 0;
    bool m_bEndRequested = false;
    bool m_bTemplateRegistered = false;
    CFileOpenDialog m_openDialog;
    CConnectionTester m_connectionTester{
        *m_pApp, [this] {
            return m_pApp->m_pSettings ? m_pApp->m_pSettings->GetTrustedCaFile() : std::string();
        }};
    // The send commands with their engine; until the live-video window holds the capture
    // driver, the frames come from the first driver that connects.
    std::unique_ptr<CDriverCapture> m_pCapture;
    std::unique_ptr<CSendController> m_pSendController;
};
