/*
 * Runs the program from start to exit: it settles the base folder, the settings and the log, then
 * the windows and the capture device, then the record lists and the scheduler that works on them.
 * Each stage uses what the earlier ones set, so the order in InitInstance matters, and
 * ExitInstance takes things down with the same care. A reload repeats only the record stage. The
 * current and active record pointers are dropped whenever the lists are emptied. In read-only mode
 * Writes() is false, and the log, the data folders and the stored settings are left alone.
 */
#include "app/TessivoApp.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/DeviceChoice.h"
#include "app/DeviceClaim.h"
#include "app/FindByName.h"
#include "app/HelpPages.h"
#include "app/RecordDialogHost.h"
#include "app/RecordLists.h"
#include "app/ScheduleTimer.h"
#include "app/send/SendController.h"
#include "capture/DriverList.h"
#include "framework/VisibleText.h"
#include "resources/ResourceIds.h"
#include "schedule/ScheduleView.h"
#include "shell/InstallPath.h"
#include "shell/Installation.h"

const char* const CTessivoApp::kHomePage = "https://www.brenlo.example/";
const char* const CTessivoApp::kFileFilter =
    "Image Files (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png||";

// Goes through the arguments once, remembering the previous one. For "--driver cam0" the first
// round only sets option, and the second finds it and stores "cam0" in strDriver. The flags are
// tested first, so "--driver --test-pattern" switches the pattern on and leaves strDriver empty.
// Unknown arguments are passed over without a message, and a repeated option keeps its last value.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::string option;  // the argument before, whose value this one may be
    for (const std::string& arg : args) {
        if (arg == "--nosplash" || arg == "-nosplash" || arg == "/nosplash") {
            line.showSplash = false;
        } else if (arg == "--test-pattern") {
            line.testPattern = true;
        } else if (option == "--driver" || option == "--home") {
            (option == "--driver" ? line.strDriver : line.strHome) = arg;
        }
        option = arg;
    }
    return line;
}

CTessivoApp::CTessivoApp(IAppHost& host, IPrompt& prompt, IScheduleClock& clock)
    : m_nDelayCmd(ids::ID_DELAY_5_SECONDS), m_host(host), m_prompt(prompt), m_clock(clock) {
    // Only registers handlers; the members they use are filled later by InitInstance.
    RegisterCommands();
}

CTessivoApp::~CTessivoApp() = default;

void CTessivoApp::RegisterCommands() {
    using namespace ids;
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnUpdateRange(ID_FILE_SAVE, ID_FILE_SAVE_AS,
                  [this](CCmdUI& ui) { ui.Enable(m_nOpenDocs != 0); });
    for (int id : {ID_HELP_TOPICS, ID_HELP_TOOLBAR, ID_CONTEXT_HELP, ID_HELP_INDEX, ID_HELP,
                   ID_DEFAULT_HELP}) {
        // The help folder is read when the command runs, not here, where it is still empty.
        OnCommand(id, [this] { ShellOpen(m_strHelpDir + "/index.htm"); });
    }
    OnCommand(ID_HELP_HOME_PAGE, [this] { ShellOpen(kHomePage); });
    OnCommand(ID_EDIT_TRANSFERS, [this] { m_host.ShowTransferDialog(); });
    OnCommand(ID_EDIT_ANNOTATIONS, [this] { m_host.ShowAnnotationDialog(); });
    // Schedules need a connected capture driver.
    OnUpdate(ID_EDIT_SCHEDULES, [this](CCmdUI& ui) { ui.Enable(CaptureConnected()); });
}

// The folder must exist already; this does not make it. On failure the user is told and the
// environment stays as it was.
bool CTessivoApp::UseHomeFolder(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path home = std::filesystem::absolute(dir, ec);
    if (ec || !std::filesystem::is_directory(home, ec)) {
        m_prompt.Message("The base folder \"" + VisibleText(dir) + "\" is not a folder.",
                         MsgButtons::Ok, MsgIcon::Stop);
        return false;
    }
    // Absolute, so that a later change of working directory does not move it, and normalised:
    // "/srv/a/../b" becomes "/srv/b". The last argument lets the command line win over a value
    // already in the environment.
    setenv("TESSIVO_HOME", home.lexically_normal().c_str(), 1);
    return true;
}

// Needs m_pSettings and m_strBaseDir, and comes before the live video is created. A problem with
// the choice is shown to the user but does not stop start-up.
void CTessivoApp::ChooseCaptureDevice(const CommandLine& commandLine) {
    const std::vector<DriverEntry> drivers =
        EnumerateDrivers(TestPatternRequested(commandLine.testPattern));
    // The command line's driver and the stored device both go in as wishes. The callback keeps the
    // claim in m_pDeviceClaim, beyond this call, and hands back whatever Take wrote to holder.
    const DeviceChoice choice =
        ChooseDevice(drivers, commandLine.strDriver, m_pSettings->GetCaptureDevice(),
                     [this](const std::string& device) {
                         std::string holder;
                         m_pDeviceClaim = CDeviceClaim::Take(device, m_strBaseDir, holder);
                         return holder;
                     });
    SetChosenDevice(OfferedDevice(choice));
    const std::vector<DriverEntry> offered = KeepChosenDevice(drivers);
    // The name falls back from the chosen device to the first one offered, and to an empty name
    // when none is offered.
    m_strCameraName = !choice.strName.empty() ? choice.strName
                      : offered.empty()       ? std::string()
                                              : offered.front().description;
    if (!choice.strStore.empty() && Writes()) {
        m_pSettings->SetCaptureDevice(choice.strStore);
    }
    // The log names a camera only when the choice came without a problem; a fallback name from the
    // list is not logged.
    if (!choice.strName.empty() && choice.strProblem.empty()) {
        WriteLog("Camera: " + VisibleText(choice.strName));
    }
    if (!choice.strProblem.empty()) {
        m_prompt.Message(choice.strProblem, MsgButtons::Ok, MsgIcon::Stop);
    }
}

// Returns false when the program cannot go on. The exits before the main window also set
// m_bExitEarly, which makes ExitInstance skip the send thread and the driver; a main window that
// could not be made returns false without it.
bool CTessivoApp::InitInstance(const CommandLine& commandLine) {
    // Before the one-instance rule, which holds per base folder.
    if (!commandLine.strHome.empty() && !UseHomeFolder(commandLine.strHome)) {
        m_bExitEarly = true;
        return false;
    }
    if (std::string whyNot; !m_host.AcquireSingleInstance(whyNot)) {
        // A reason means the lock itself could not be had, and the user sees why. No reason means
        // another instance holds it, and that one is brought forward.
        if (!whyNot.empty()) {
            m_prompt.Message(whyNot, MsgButtons::Ok, MsgIcon::Stop);
            m_bExitEarly = true;
            return false;
        }
        m_prompt.Message("Only one instance of Tessivo allowed");
        m_host.BringRunningInstanceForward();
        m_bExitEarly = true;
        return false;
    }

    // No installer writes a user's settings on this platform: a first start does it itself,
    // instead of reporting every setting missing at each start.
    const bool firstStart = SettingsNeedInstalling();
    // Kept until the log is open, as there is nowhere to write the outcome yet.
    InstallResult installed;
    if (firstStart) {
        installed = InstallDefaults();
    }

    m_pSettings = std::make_unique<CSettingsStore>(m_prompt);
    m_pOptions = std::make_unique<COptions>();
    // Filled before the log is made, since CActivityLog is given these options.
    m_pSettings->FillOptions(*m_pOptions);

    m_strBaseDir = GetProgramDir(1);
    // Without a base folder the log and the data folders would land in the root folder.
    if (m_strBaseDir.empty()) {
        m_prompt.Message(kNoInstallPathText, MsgButtons::Ok, MsgIcon::Stop);
        m_bExitEarly = true;
        return false;
    }
    // Also waits for the log: the old one is put aside before the new one is created.
    std::string previousNotKept;
    if (Writes()) {
        // A base folder that is not there yet (the program run before its installation step) is
        // made, so the log and the data folders have a home and start-up goes on.
        std::error_code ec;
        std::filesystem::create_directories(m_strBaseDir, ec);
        m_logFile = std::make_unique<CActivityLog>(
            *m_pOptions, [] { return ReadInstallPath(); }, m_prompt);
        m_logFile->SetMirror(m_pLogMirror);
        // A command adds to the log of the program that may be running: it must not wipe it.
        // A new run keeps the last run's log beside its own.
        const bool command = m_host.Mode() == StartMode::Command;
        if (!command) {
            CActivityLog::KeepPreviousRun(m_strBaseDir, &previousNotKept);
        }
        const bool opened = command
                                ? m_logFile->Append(CActivityLog::CurrentFile(m_strBaseDir))
                                : m_logFile->Create(m_strBaseDir + "/" + CActivityLog::kStartName);
        if (opened) {
            // From here WriteLastWords may write. It can come from the signal watch's thread,
            // hence the lock.
            std::lock_guard lock(m_lastWordsMutex);
            m_bLogOpen = true;
        } else {
            m_prompt.Message("Log file could not be created.");
            m_bExitEarly = true;
            return false;
        }
    }
    // A command appends to a log instead of creating one. In read-only mode there is no log, and
    // WriteLog drops the line.
    if (m_host.Mode() != StartMode::Command) {
        WriteLog("Log File Created");
    }
    if (!previousNotKept.empty()) {
        WriteLog("The last run's log was not kept: " + previousNotKept);
    }
    if (firstStart) {
        WriteLog(installed.ok
                     ? "First start: settings created in " + installed.settingsFile
                     : "First start: the settings could not be created: " + installed.error);
    }

    m_host.RegisterDocumentTemplate();
    WriteLog("Document Templates Created");

    m_pMainFrame = m_host.CreateMainWindow(commandLine.showSplash);
    if (m_pMainFrame == nullptr) {
        return false;
    }
    // A read-only run claims no device and stores no choice.
    if (m_host.Mode() != StartMode::ReadOnly) {
        ChooseCaptureDevice(commandLine);
    }
    m_pVideoFrame = m_host.CreateLiveVideo(commandLine.testPattern);
    if (!m_pMainFrame->RestorePlacement()) {
        m_pMainFrame->ShowDefault();
    }

    m_nUseRas = m_pSettings->GetUseRas();
    // Asked only once: the setting is read again after the dialog, and a value still above 1 is
    // kept as it is.
    if (m_nUseRas > 1) {
        m_prompt.Message("Please choose either a Network connection or Dialup connection.",
                         MsgButtons::Ok, MsgIcon::Information);
        m_pMainFrame->RunNetworkDialog();
        m_nUseRas = m_pSettings->GetUseRas();
    }

    // Sets the folder paths that LoadLists reads from, so it cannot come later.
    CreateDataFolders();

    LoadLists();

    m_pScheduler =
        std::make_unique<CScheduler>(m_pSchedules, m_pActiveSchedule, m_clock,
                                     m_pMainFrame->ScheduleTimer(), m_pMainFrame->ScheduleView());
    // Set before the first evaluation, because a timer that fires without a handler starts
    // nothing.
    m_pMainFrame->ScheduleTimer().SetDueHandler([this] { OnScheduleDue(); });
    m_pScheduler->Reschedule();

    // The pointers must lead into the lists just loaded before the view shows the transfer.
    ResolveCurrentRecords();
    m_pMainFrame->ScheduleView().ShowTransferInfo();
    m_pMainFrame->ScheduleView().FillScheduleList();
    return true;
}

// Empties the lists and fills them again from the folders, for start-up and reload alike. The
// caller must then call ResolveCurrentRecords and Reschedule: the current pointers are null after
// this, and the timer still follows the old schedules.
void CTessivoApp::LoadLists() {
    DeleteRecordLists();
    WriteLog("Initializing Lists");
    m_strCurrentSchedule = m_pSettings->GetCurrentSchedule();
    // Stays empty in a run that writes, since the loader then gets no list to add to.
    m_pendingWrites.clear();
    LoadRecordLists({m_strAnnDir, m_strTrxDir, m_strSchDir}, m_strCurrentSchedule, m_pAnnotations,
                    m_pTransfers, m_pSchedules, m_prompt, *this,
                    Writes() ? nullptr : &m_pendingWrites);
    // Made anew with each load, over the lists as they now are.
    CreateRecordDialogs();
    WriteLog("Lists Initialized");
}

void CTessivoApp::ResolveCurrentRecords() {
    m_pCurrentAnnotation = FindAnnotation(m_pSettings->GetCurrentAnnotation());
    m_pCurrentTransfer = FindTransfer(m_pSettings->GetCurrentTransfer());
}

// Same order as at start-up: lists, current records, then the evaluation that sets the timer.
void CTessivoApp::ReloadRecords() {
    // Either one is null before start-up has got that far and again after ExitInstance, when there
    // is nothing to reload into.
    if (!m_pSettings || !m_pScheduler) {
        return;
    }
    LoadLists();
    ResolveCurrentRecords();
    m_pScheduler->Reschedule();
}

void CTessivoApp::CreateRecordDialogs() {
    // First, because both dialogs are built on it.
    m_pDialogHost = std::make_unique<CRecordDialogHost>(*this);
    m_pAnnotationDlg = std::make_unique<CAnnotationEntry>(
        CAnnotationEntry::Records{m_pAnnotations, m_pCurrentAnnotation, m_pTransfers}, m_strAnnDir,
        *m_pDialogHost, m_prompt, *this, true);
    m_pTransferDlg = std::make_unique<CTransferEntry>(
        CTransferEntry::Records{m_pTransfers, m_pCurrentTransfer, m_pSchedules, m_pActiveSchedule},
        m_strTrxDir, m_strSchDir, *m_pDialogHost, m_prompt, *this, true);
}

// The paths are set in read-only mode too, since the records are still read from there; only the
// making of folders and the help pages are skipped. A folder that cannot be made is reported and
// start-up goes on.
void CTessivoApp::CreateDataFolders() {
    m_strAnnDir = m_strBaseDir + "/ann";
    m_strTrxDir = m_strBaseDir + "/trx";
    m_strSchDir = m_strBaseDir + "/sch";
    m_strHelpDir = GetProgramDir(2);
    if (!Writes()) {
        return;
    }
    for (const std::string* dir : {&m_strAnnDir, &m_strTrxDir, &m_strSchDir, &m_strHelpDir}) {
        std::error_code ec;
        // A plain file in the folder's place is a failure, not a folder that already exists.
        if (!std::filesystem::create_directory(*dir, ec) && !std::filesystem::is_directory(*dir)) {
            m_prompt.Message(*dir + "\nCannot create directory");
        }
    }
    // The pages come with the program: a newer program brings its own.
    std::string error;
    if (!InstallHelpPages(m_strHelpDir, &error)) {
        WriteLog("Help pages not installed: " + error);
    }
}

// The send thread and the driver stop first, while the log, the settings and the records they may
// use are still there. Everything after that is freed step by step. It also copes with a start
// that broke off half-way: the pointers are tested where they are used, and resetting an empty one
// does nothing.
int CTessivoApp::ExitInstance() {
    if (m_pSendController != nullptr && !m_bExitEarly) {
        m_pSendController->StopSendThread();
    }
    if (!m_bExitEarly && m_pVideoFrame != nullptr) {
        m_pVideoFrame->DisconnectDriver();
    }
    {
        // Past the waits: what the log needs is freed from here on.
        std::lock_guard lock(m_lastWordsMutex);
        // A late call to WriteLastWords now finds the flag down and writes nothing.
        m_bLogOpen = false;
    }
    m_pVideoFrame = nullptr;
    // Before DeleteRecordLists, which sets the pointer to null, and before the settings go.
    if (m_pCurrentTransfer != nullptr && m_pSettings && Writes()) {
        m_pSettings->SetCurrentTransfer(m_pCurrentTransfer->GetName());
    }
    DeleteRecordLists();
    m_pScheduler.reset();
    m_pTransferDlg.reset();
    m_pAnnotationDlg.reset();
    m_pMainFrame = nullptr;
    m_pSettings.reset();
    m_pOptions.reset();
    return 0;
}

// True for a command as well as for a normal run: only ReadOnly holds back.
bool CTessivoApp::Writes() const {
    return m_host.Mode() != StartMode::ReadOnly;
}

void CTessivoApp::DeleteRecordLists() {
    // The pointers go before the records they point to, so none is left pointing at a freed one.
    m_pCurrentTransfer = nullptr;
    m_pCurrentAnnotation = nullptr;
    m_pActiveSchedule = nullptr;
    // Schedules refer to transfers: they go first.
    m_pSchedules.clear();
    m_pTransfers.clear();
    m_pAnnotations.clear();
}

// Run by the schedule timer. It does nothing unless the active schedule is pending, has a transfer
// and a send function is set.
void CTessivoApp::OnScheduleDue() {
    // A copy, as m_pActiveSchedule may change during the send.
    CSchedule* due = m_pActiveSchedule;
    if (due == nullptr || !due->m_bPending || due->m_pTransfer == nullptr || !m_sendScheduled) {
        return;
    }
    // Down while the send starts, so that a firing meanwhile sends nothing. The busy flag is
    // the engine's to raise: a send under way keeps it, one that starts sets it.
    due->m_bPending = false;
    m_sendScheduled(*due->m_pTransfer);
    // The send's evaluation may have picked another schedule, or none.
    if (m_pActiveSchedule != nullptr) {
        // Raised on the schedule active now, not on the one that was due: if A was due and the
        // send made B active, A stays down and B is pending.
        m_pActiveSchedule->m_bPending = true;
    }
}

// False before the live video is created and again after ExitInstance, so Edit Schedules is
// disabled then.
bool CTessivoApp::CaptureConnected() const {
    return m_pVideoFrame != nullptr && m_pVideoFrame->DriverConnected();
}

bool CTessivoApp::OnCmdMsg(int id) {
    // The application's own handlers come first; the send controller is asked only about commands
    // they did not take.
    return CCmdTarget::OnCmdMsg(id) ||
           (m_pSendController != nullptr && m_pSendController->OnCmdMsg(id));
}

bool CTessivoApp::OnUpdateCmdUI(CCmdUI& ui) {
    return CCmdTarget::OnUpdateCmdUI(ui) ||
           (m_pSendController != nullptr && m_pSendController->OnUpdateCmdUI(ui));
}

// The result must not be kept across a reload, which empties the list; look it up by name again.
CTransfer* CTessivoApp::FindTransfer(const std::string& name) const {
    return FindByName(m_pTransfers, name);
}

CAnnotation* CTessivoApp::FindAnnotation(const std::string& name) const {
    return FindByName(m_pAnnotations, name);
}

CSchedule* CTessivoApp::FindSchedule(const std::string& name) const {
    return FindByName(m_pSchedules, name);
}

// Skips ExitInstance and all destructors, so the current transfer is not stored. The exit status
// is 1, where the signal watch's own forced end gives 0.
void CTessivoApp::EndAtOnce() {
    // The log writes each line through to its file as it comes; what the standard streams hold
    // goes out here.
    std::fflush(nullptr);
    ::_exit(1);
}

void CTessivoApp::WriteLastWords(const std::string& text) {
    // Held while the line is written, so ExitInstance cannot go on to free what the log needs in
    // the middle of it.
    std::lock_guard lock(m_lastWordsMutex);
    if (m_bLogOpen) {
        WriteLog(text);
    }
}

void CTessivoApp::WriteLog(const std::string& text) {
    // Null in read-only mode and until start-up makes the log; lines written then are lost without
    // notice.
    if (m_logFile) {
        m_logFile->WriteLog(text);
    }
}

void CTessivoApp::ReportError(const std::string& text, const std::string& detail) {
    // The user and the log get the same text, with the detail, when there is one, after a blank
    // line.
    const std::string message = detail.empty() ? text : text + "\n\n" + detail;
    m_prompt.Message(message, MsgButtons::Ok, MsgIcon::Stop);
    WriteLog(message);
}

// Returns 1 when the desktop took the target and 0 after telling the user why not.
int CTessivoApp::ShellOpen(const std::string& target) {
    const bool isAddress = target.find("://") != std::string::npos;
    IAppHost::OpenResult result = IAppHost::OpenResult::NotFound;
    std::error_code ec;
    // An address has no file to look for and goes straight to the desktop. A path that is missing,
    // or cannot be examined, stays at NotFound without the desktop being asked.
    if (isAddress || std::filesystem::exists(target, ec)) {
        result = m_host.OpenWithDesktop(target);
    }
    switch (result) {
        case IAppHost::OpenResult::Ok:
            return 1;
        case IAppHost::OpenResult::NotFound:
            m_prompt.Message("'" + target +
                             "'\nFile not found.\nPlease verify that the path and file name are "
                             "correct.");
            break;
        case IAppHost::OpenResult::NoApplication:
            // Named, so that the page can still be read some other way.
            m_prompt.Message("'" + target +
                             "'\nThere is no associated application for '.html' files.\nMake sure "
                             "that you have a WWW Browser and confirm\n that it has been properly "
                             "installed.");
            break;
        case IAppHost::OpenResult::Failed:
            m_prompt.Message("Cannot open '" + target + "'");
            break;
    }
    return 0;
}

// Unlike ShellOpen it does not look for the folder first, and has one message for every failure.
int CTessivoApp::OpenFolder(const std::string& folder) {
    if (m_host.OpenWithDesktop(folder) == IAppHost::OpenResult::Ok) {
        return 1;
    }
    m_prompt.Message("Cannot open '" + folder + "'");
    return 0;
}

std::string CTessivoApp::GetProgramDir(int kind) const {
    const std::string path = ReadInstallPath();
    // Without an install path, kind 2 still gives "/Help"; only the other kinds come back empty,
    // which is why InitInstance tests kind 1.
    return kind == 2 ? path + "/Help" : path;
}

void CTessivoApp::OnFileOpen() {
    for (const std::string& path : m_host.ChooseFilesToOpen(kFileFilter)) {
        // A file that cannot be opened as an image is skipped.
        m_host.OpenDocumentFile(path);
    }
}

std::string CTessivoApp::SendingTransfer() const {
    // Without a send controller nothing can be under way, so the name is empty.
    return m_pSendController != nullptr ? m_pSendController->Manager().SendingTransfer()
                                        : std::string();
}
