#pragma once
// The application object, one core for every program: start-up and exit, the settings and
// options, the activity log, the record lists with the current records, the schedule evaluation
// and what the schedule timer starts, and the application-level commands. It needs no widgets:
// what differs between the programs comes in through IAppHost (app/AppHost.h) and IPrompt.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "annotation/AnnotationEntry.h"
#include "annotation/AnnotationStore.h"
#include "app/ActivityLog.h"
#include "app/AppHost.h"
#include "app/InstanceStatus.h"
#include "config/ScheduleStore.h"
#include "config/TransferEntry.h"
#include "config/TransferStore.h"
#include "framework/CmdTarget.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "schedule/ScheduleClock.h"
#include "schedule/Scheduler.h"
#include "shell/Options.h"
#include "shell/SettingsStore.h"

struct CommandLine {
    bool showSplash = true;
    bool testPattern = false;
    // --driver N or --driver NAME: the camera of this program (see app/DeviceChoice.h).
    std::string strDriver;
    // --home DIR: the base folder, as TESSIVO_HOME names it otherwise.
    std::string strHome;
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

class CSendController;
class CRecordDialogHost;
class CDeviceClaim;

class CTessivoApp : public CCmdTarget, public ILogWriter {
public:
    CTessivoApp(IAppHost& host, IPrompt& prompt, IScheduleClock& clock = SystemScheduleClock());
    ~CTessivoApp() override;
    CTessivoApp(const CTessivoApp&) = delete;
    CTessivoApp& operator=(const CTessivoApp&) = delete;

    // Start-up; false when the program must end (ExitInstance still runs).
    bool InitInstance(const CommandLine& commandLine);
    // Exit; the process's exit code.
    int ExitInstance();

    void WriteLog(const std::string& text) override;
    // A thread that cannot be stopped still uses what exit would free: the process ends now,
    // its log and its output written.
    [[noreturn]] void EndAtOnce();
    // A line from any thread, from the log's opening until exit begins to free what it needs:
    // the last words of a process that is ended at once. Dropped outside that time.
    void WriteLastWords(const std::string& text);
    // Where every log line goes besides the file (the journal of a service); set before start-up.
    void SetLogMirror(ILogWriter* mirror) { m_pLogMirror = mirror; }
    void ReportError(const std::string& text, const std::string& detail);
    int ShellOpen(const std::string& target);
    // A folder in the desktop's file manager; a box when that cannot be done.
    int OpenFolder(const std::string& folder);
    // Kind 1: the base folder; kind 2: its help folder. Read afresh on every call.
    std::string GetProgramDir(int kind) const;
    void OnFileOpen();

    // The first record whose name equals the given one, letter case ignored; null when none.
    CTransfer* FindTransfer(const std::string& name) const;
    CAnnotation* FindAnnotation(const std::string& name) const;
    CSchedule* FindSchedule(const std::string& name) const;

    // Sending. The schedule timer fired: send with the active schedule's transfer.
    void OnScheduleDue();
    // What starts a send with a transfer (the send controller); it evaluates the schedules again
    // once the send runs. Without one a due schedule sends nothing.
    using ScheduledSend = std::function<void(CTransfer& transfer)>;
    void SetScheduledSend(ScheduledSend send) { m_sendScheduled = std::move(send); }
    // The send commands and the engine behind them (app/SendController.h), made by the program
    // after start-up: the commands the application has no handler of its own for go there, and
    // exit stops a running send through it.
    void SetSendCommands(CSendController* controller) { m_pSendController = controller; }
    // The transfer a send holds its slot for now (running, or waiting for a snapped image's Save
    // As), or empty.
    std::string SendingTransfer() const;
    // The records read again from their folders and the schedules evaluated again, as start-up
    // does; the current records are looked up anew. Never while a send is under way: it holds a
    // transfer of the lists.
    void ReloadRecords();
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(CCmdUI& ui) override;

    // The live-video window has a capture driver connected.
    bool CaptureConnected() const;
    // The camera start-up chose (or the first one offered); empty when there is none.
    const std::string& CameraName() const { return m_strCameraName; }

    // The message boxes every part of the program asks through.
    IPrompt& Prompt() { return m_prompt; }

    // Kept by the still-image template as documents open and close.
    void SetOpenDocumentCount(int count) { m_nOpenDocs = count; }

    // Data folders
    std::string m_strBaseDir;
    std::string m_strAnnDir;
    std::string m_strTrxDir;
    std::string m_strSchDir;
    std::string m_strHelpDir;

    std::unique_ptr<CSettingsStore> m_pSettings;
    std::unique_ptr<COptions> m_pOptions;
    std::unique_ptr<CActivityLog> m_logFile;
    IMainWindow* m_pMainFrame = nullptr;
    ILiveVideo* m_pVideoFrame = nullptr;

    // Every stored record; the current transfer and annotation point into these lists.
    AnnotationList m_pAnnotations;
    TransferList m_pTransfers;
    ScheduleList m_pSchedules;
    CTransfer* m_pCurrentTransfer = nullptr;
    CAnnotation* m_pCurrentAnnotation = nullptr;
    // The schedule whose next send the schedule timer waits for.
    CSchedule* m_pActiveSchedule = nullptr;
    // The "Current Schedule" setting as start-up read it; a send command reads it afresh.
    std::string m_strCurrentSchedule;
    // Started read-only: the record files that loading would have written back.
    std::vector<std::string> m_pendingWrites;
    std::unique_ptr<CScheduler> m_pScheduler;
    // The Annotation and Transfer Entry dialogs' logic, made at start-up on the lists it has just
    // loaded.
    std::unique_ptr<CAnnotationEntry> m_pAnnotationDlg;
    std::unique_ptr<CTransferEntry> m_pTransferDlg;

    int32_t m_nUseRas = 0;
    // A send holds the slot; written on the UI thread by the send engine.
    std::atomic<bool> m_bSending{false};
    std::atomic<int32_t> m_nDelay{5000};
    int m_nDelayCmd;
    bool m_bExitEarly = false;
    std::atomic<int32_t> m_nOpenDocs{0};
    // The capture device this program holds, so that no other camera's program takes it.
    std::unique_ptr<CDeviceClaim> m_pDeviceClaim;
    // What tessivo-cli status is told; the user-interface thread's alone. Shared, so that a
    // result posted by a send finds out whether the application is still there.
    std::shared_ptr<CInstanceStatus> m_pInstanceStatus = std::make_shared<CInstanceStatus>();

    static const char* const kHomePage;
    static const char* const kFileFilter;

private:
    void RegisterCommands();
    void CreateDataFolders();
    // The base folder that --home names; false, after a box, when it is no folder.
    bool UseHomeFolder(const std::string& dir);
    void ChooseCaptureDevice(const CommandLine& commandLine);
    void DeleteRecordLists();
    void LoadLists();
    void ResolveCurrentRecords();
    void CreateRecordDialogs();
    // False when the host starts the core read-only.
    bool Writes() const;

    IAppHost& m_host;
    IPrompt& m_prompt;
    IScheduleClock& m_clock;
    std::string m_strCameraName;
    ScheduledSend m_sendScheduled;
    ILogWriter* m_pLogMirror = nullptr;
    CSendController* m_pSendController = nullptr;
    std::unique_ptr<CRecordDialogHost> m_pDialogHost;
    // Guards the log's life for WriteLastWords.
    std::mutex m_lastWordsMutex;
    bool m_bLogOpen = false;
};
