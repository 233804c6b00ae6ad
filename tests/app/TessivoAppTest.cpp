/*
 * Drives the application object through start-up, its commands and exit without a real window. A
 * fake host plays the desktop, the main window and the schedule view: it answers from fields the
 * test sets and notes what it was asked. A test first prepares settings and record files in a
 * temporary folder and then calls InitInstance, which reads them; the order matters because later
 * changes to those files are not what the start saw. The results are read from the recorded boxes,
 * the log file, the application's lists and the stored settings. A fake clock and directly fired
 * timers let schedules run without waiting. The command line parser and the search by name are
 * tested at the end.
 */
#include "app/FindByName.h"
#include "app/TessivoApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ScheduleTimer.h"
#include "capture/DriverList.h"
#include "config/Archive.h"
#include "framework/CommandRouter.h"
#include "framework/WindowTimers.h"
#include "resources/ResourceIds.h"
#include "schedule/ScheduleView.h"
#include "shell/InstallPath.h"
#include "shell/Installation.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/FakeScheduleClock.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TimeZoneScope.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {
// The desktop side as start-up sees it; the real one is exercised by the main-window tests.
class FakeHost : public IAppHost, public IMainWindow, public IScheduleView {
public:
    // Two refusals can be played: with an empty reason another instance is running, with a text
    // the lock itself could not be had.
    bool AcquireSingleInstance(std::string& whyNot) override {
        whyNot = refusal;
        return acquire;
    }
    void BringRunningInstanceForward() override { ++forwardRequests; }
    void RegisterDocumentTemplate() override {}
    // The fake is its own main window; a null result plays a window that could not be created.
    IMainWindow* CreateMainWindow(bool) override { return createWindow ? this : nullptr; }
    bool OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> ChooseFilesToOpen(const std::string& filter) override {
        lastFilter = filter;
        return chosen;
    }
    // Notes the target even when the answer is a failure, so a test can tell "the desktop refused"
    // from "the desktop was never asked".
    OpenResult OpenWithDesktop(const std::string& target) override {
        desktopTargets.push_back(target);
        return openResult;
    }
    bool RestorePlacement() override { return false; }
    void ShowDefault() override { ++shown; }
    CScheduleTimer& ScheduleTimer() override { return *scheduleTimer; }
    IScheduleView& ScheduleView() override { return *this; }
    void FillScheduleList() override { ++fills; }
    // Stores the current transfer as it is at the moment of the call. Looking it up later would
    // hide a refresh that came before the transfer was found.
    void ShowTransferInfo() override {
        transferInfos.push_back(app != nullptr ? app->m_pCurrentTransfer : nullptr);
    }
    bool ShowTransferDialog() override {
        ++transferDialogs;
        return false;
    }
    bool ShowAnnotationDialog() override {
        ++annotationDialogs;
        return false;
    }

    int transferDialogs = 0;
    int annotationDialogs = 0;
    bool acquire = true;
    std::string refusal;
    bool createWindow = true;
    int forwardRequests = 0;
    int shown = 0;
    std::vector<std::string> chosen, opened, desktopTargets;
    std::string lastFilter;
    OpenResult openResult = OpenResult::Ok;
    int fills = 0;
    // The current transfer at each refill of the transfer panel.
    std::vector<CTransfer*> transferInfos;
    // Set by the fixture once the application exists; where a test leaves it null, the panel
    // refresh records null.
    const CTessivoApp* app = nullptr;
    CLogRecorder timerLog;
    // The callback names a member declared further down. That works because it runs only when a
    // timer fires, long after construction.
    CWindowTimers timers{[this](int) { scheduleTimer->OnScheduleTimer(); }};
    // Declared after the log and the timers it refers to, so it is created after them and
    // destroyed before them.
    std::unique_ptr<CScheduleTimer> scheduleTimer =
        std::make_unique<CScheduleTimer>(timers, timerLog, [](const auto&, const auto&) {});
};

// A file that cannot be opened reads as an empty string. An empty result therefore does not show
// that the file exists, and tests that care about this ask the file system as well.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The application comes last because it is built from the host, the prompt recorder and the clock,
// and has to be destroyed before them. The defaults are not installed here: some tests need a user
// folder without settings.
struct TessivoAppTest : ::testing::Test {
    CTempSettings settings;
    FakeHost host;
    CPromptRecorder prompt;
    CFakeScheduleClock clock;
    CTessivoApp app{host, prompt, clock};

    // The link back can be made only here, when both objects exist.
    TessivoAppTest() { host.app = &app; }

    void Install() { ASSERT_TRUE(InstallDefaults().ok); }
    std::string Log() const { return ReadFile(settings.Home() + "/Tessivo.log"); }
};
}  // namespace

TEST_F(TessivoAppTest, StartUpWritesItsStepsAndMakesTheFolders) {
    Install();
    ASSERT_TRUE(app.InitInstance({}));
    // The whole log is compared, so an extra line fails the test too. Each line ends in "\n\r", in
    // that order.
    EXPECT_EQ(Log(),
              "Log File Created\n\rDocument Templates Created\n\rInitializing Lists\n\r"
              "Lists Initialized\n\r");
    EXPECT_TRUE(prompt.Texts().empty());
    for (const char* dir : {"/ann", "/trx", "/sch", "/Help"}) {
        EXPECT_TRUE(fs::is_directory(settings.Home() + dir)) << dir;
    }
    EXPECT_EQ(app.m_strHelpDir, settings.Home() + "/Help");
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(TessivoAppTest, AStartKeepsTheLastRunsLogBesideItsOwn) {
    Install();
    const std::string home = settings.Home();
    fs::create_directories(home);
    // Stands for the log of an earlier run. The start must move it aside before it begins its own.
    std::ofstream(home + "/Tessivo.log", std::ios::binary) << "Cannot connect to Internet\n\r";

    ASSERT_TRUE(app.InitInstance({}));

    EXPECT_EQ(ReadFile(home + "/Tessivo-previous.log"), "Cannot connect to Internet\n\r");
    // "Log File Created" has 16 characters and the line end 2, which makes 18.
    EXPECT_EQ(Log().substr(0, 18), "Log File Created\n\r");
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(TessivoAppTest, AFirstStartPerformsTheInstallationStepAndSaysSoInTheLog) {
    // Install() is left out on purpose, so this start finds no settings and has to create them.
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_NE(Log().find("First start: settings created in " + settings.SettingsFile() + "\n\r"),
              std::string::npos)
        << Log();
    // The value comes from the defaults just written, which shows that the new settings are
    // already in use in this same run.
    EXPECT_EQ(app.m_pOptions->GetKeepLogFile(), 1);
    EXPECT_TRUE(fs::exists(settings.Home() + "/Help/index.htm"));
    app.ExitInstance();

    // The next start is no first start.
    CTessivoApp again(host, prompt);
    ASSERT_TRUE(again.InitInstance({}));
    // The log holds only the current run, so a line left from the first start cannot be found here
    // by mistake.
    EXPECT_EQ(Log().find("First start"), std::string::npos);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(TessivoAppTest, SettingsThatCannotBeReadReportEveryReadAndStartUpGoesOn) {
    // A folder where the settings file belongs: no installation step can replace it.
    fs::create_directories(settings.SettingsFile());
    ASSERT_TRUE(app.InitInstance({}));
    // One box for each failed read, nine in all, in the order in which start-up reads the values.
    // A setting read earlier, later or additionally during start-up changes this list.
    EXPECT_EQ(prompt.Texts(), (Texts{
                                  "Could not open the Tessivo registry keys.",  // Keep Log File
                                  "Could not open the Tessivo registry keys.",  // Log File Size
                                  "Could not open the Tessivo registry keys.",  // Toolbar Style
                                  "Could not open the Tessivo registry keys.",  // Button Style
                                  "Could not open the Tessivo registry keys.",  // Video Position
                                  "Could not open the Tessivo registry keys.",  // Use RAS
                                  "Could not read the current schedule from the registry.",
                                  "Could not read the current Annotation from the registry.",
                                  "Could not open Tessivo registry keys.",  // Current Transfer
                              }));
    // No settings, no log kept; the file still exists.
    EXPECT_TRUE(fs::exists(settings.Home() + "/Tessivo.log"));
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(fs::is_directory(settings.Home() + "/trx"));
    // The folder must still be in place: start-up has not put a settings file where it stood.
    EXPECT_TRUE(fs::is_directory(settings.SettingsFile()));
}

TEST_F(TessivoAppTest, ASecondInstanceSaysSoAndAsksTheFirstToComeForward) {
    Install();
    host.acquire = false;
    EXPECT_FALSE(app.InitInstance({}));
    // The host gave no reason, so the application uses its own text and assumes a running instance
    // that can be asked to come forward.
    EXPECT_EQ(prompt.Texts(), Texts{"Only one instance of Tessivo allowed"});
    EXPECT_EQ(host.forwardRequests, 1);
    EXPECT_TRUE(app.m_bExitEarly);
    // The refusal comes before the log is opened; otherwise a second start would replace the log
    // of the running instance.
    EXPECT_FALSE(fs::exists(settings.Home() + "/Tessivo.log"));
}

TEST_F(TessivoAppTest, NoSafePlaceForTheLockSaysWhyAndAsksNoOtherToComeForward) {
    Install();
    host.acquire = false;
    host.refusal =
        "Tessivo has no private folder for its one-instance lock: /x belongs to "
        "another user.";
    EXPECT_FALSE(app.InitInstance({}));
    // A reason from the host replaces the usual text. Since it does not mean that another instance
    // runs, nobody is asked to come forward.
    EXPECT_EQ(prompt.Texts(), Texts{host.refusal});
    EXPECT_EQ(host.forwardRequests, 0);
    EXPECT_TRUE(app.m_bExitEarly);
    EXPECT_FALSE(fs::exists(settings.Home() + "/Tessivo.log"));
}

TEST_F(TessivoAppTest, ALogThatCannotBeCreatedEndsStartUp) {
    Install();
    // The base folder's place is taken by a plain file.
    fs::remove_all(settings.Home());
    std::ofstream(settings.Home()) << "x";
    EXPECT_FALSE(app.InitInstance({}));
    // Only the last box is compared, because other failures may be reported before this one.
    EXPECT_EQ(prompt.Texts().back(), "Log file could not be created.");
    EXPECT_TRUE(app.m_bExitEarly);
}

TEST_F(TessivoAppTest, WithoutAFolderOfTheUserStartUpEndsBeforeWritingAnything) {
    // All three variables have to be gone, for each of them could lead to a base folder.
    CEnvGuard home("TESSIVO_HOME", std::nullopt);
    CEnvGuard data("XDG_DATA_HOME", std::nullopt);
    CEnvGuard user("HOME", std::nullopt);
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_EQ(prompt.Texts().back(), kNoInstallPathText);
    EXPECT_TRUE(app.m_bExitEarly);
    EXPECT_EQ(host.shown, 0);
}

TEST_F(TessivoAppTest, AMainWindowThatCannotBeCreatedEndsStartUpWithoutABox) {
    Install();
    host.createWindow = false;
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_TRUE(prompt.Texts().empty());
    // Unlike a second instance or a log that cannot be created, this failure leaves the early-exit
    // flag unset, though InitInstance returns false as well.
    EXPECT_FALSE(app.m_bExitEarly);
}

// Each pass builds its own settings, host and application, because a value must be met by a start
// that has seen none of the others.
TEST(TessivoAppStartUp, OnlyAUseRasAboveOneAsksForTheConnectionKind) {
    const std::string question = "Please choose either a Network connection or Dialup connection.";
    for (int useRas : {-1, 0, 1, 2, 7}) {
        SCOPED_TRACE(useRas);
        CTempSettings fresh;
        ASSERT_TRUE(InstallDefaults().ok);
        FakeHost h;
        CPromptRecorder p;
        CSettingsStore(p).SetUseRas(useRas);
        CTessivoApp a(h, p);
        ASSERT_TRUE(a.InitInstance({}));
        const Texts texts = p.Texts();
        // The values -1, 0 and 1 give no question, 2 and 7 give one each.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), question), useRas > 1 ? 1 : 0);
        // An odd value is kept as it was read; the question does not correct it.
        EXPECT_EQ(a.m_nUseRas, useRas);
        if (useRas > 1) {
            EXPECT_EQ(p.Requests()[0].icon, MsgIcon::Information);
        }
    }
}

TEST_F(TessivoAppTest, AFolderThatCannotBeMadeIsReportedAndStartUpGoesOn) {
    Install();
    fs::create_directories(settings.Home() + "/trx");  // already there: no box
    // A plain file holds the name that the folder needs, so creating "/ann" fails, while "/trx" is
    // already a folder and counts as made.
    std::ofstream(settings.Home() + "/ann") << "not a folder";
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(prompt.Texts(), Texts{settings.Home() + "/ann\nCannot create directory"});
    // The folders after the failed one are still created.
    EXPECT_TRUE(fs::is_directory(settings.Home() + "/sch"));
}

TEST_F(TessivoAppTest, ReportErrorShowsAStopBoxAndLogsTheSameText) {
    Install();
    ASSERT_TRUE(app.InitInstance({}));
    // An empty second part adds nothing. With one, as in the next call, the two parts are joined
    // by a blank line.
    app.ReportError("System timer resources exhausted", "");
    app.ReportError("Could not connect", "The host was not found");
    const auto requests = prompt.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].icon, MsgIcon::Stop);
    EXPECT_EQ(requests[1].text, "Could not connect\n\nThe host was not found");
    // Both reports are searched for as one string, which also fixes their order and shows that
    // each log entry ends in "\n\r" while the break inside the text stays "\n\n".
    EXPECT_NE(Log().find("System timer resources exhausted\n\rCould not connect\n\nThe host was "
                         "not found\n\r"),
              std::string::npos);
}

TEST_F(TessivoAppTest, ShellOpenNamesEachFailure) {
    Install();
    ASSERT_TRUE(app.InitInstance({}));
    const std::string missing = settings.Home() + "/Help/nosuchpage.htm";
    // A local page is looked for before the desktop is involved, so a missing one gets a box of
    // its own.
    EXPECT_EQ(app.ShellOpen(missing), 0);
    EXPECT_TRUE(host.desktopTargets.empty());  // not handed to the desktop at all

    // The same path now exists, so this and the later calls get as far as the host.
    std::ofstream(missing) << "<html></html>";
    host.openResult = IAppHost::OpenResult::NoApplication;
    EXPECT_EQ(app.ShellOpen(missing), 0);
    host.openResult = IAppHost::OpenResult::Failed;
    // A web address is handed on without being looked for as a file.
    EXPECT_EQ(app.ShellOpen("https://www.brenlo.example/"), 0);
    host.openResult = IAppHost::OpenResult::Ok;
    EXPECT_EQ(app.ShellOpen(missing), 1);

    // Three failures after the missing file would be too many: the list holds the missing page,
    // the absent browser and the failed address, and the last, successful call adds none.
    EXPECT_EQ(prompt.Texts(),
              (Texts{"'" + missing +
                         "'\nFile not found.\nPlease verify that the path and file name are "
                         "correct.",
                     "'" + missing +
                         "'\nThere is no associated application for '.html' files.\nMake sure "
                         "that you have a WWW Browser and confirm\n that it has been properly "
                         "installed.",
                     "Cannot open 'https://www.brenlo.example/'"}));
}

TEST_F(TessivoAppTest, ApplicationCommandsRouteAndFollowTheirRules) {
    Install();
    ASSERT_TRUE(app.InitInstance({}));
    // The application is the only target in the chain, so an answer here cannot come from a window
    // or a document.
    CCommandRouter router([this] { return std::vector<CCmdTarget*>{&app}; });

    EXPECT_FALSE(router.Query(ids::ID_FILE_SAVE).m_bEnabled);
    EXPECT_FALSE(router.Query(ids::ID_FILE_SAVE_AS).m_bEnabled);
    // Saving depends on the number of open documents alone: 2 enables it and 0 disables it again.
    app.SetOpenDocumentCount(2);
    EXPECT_TRUE(router.Query(ids::ID_FILE_SAVE).m_bEnabled);
    app.SetOpenDocumentCount(0);
    EXPECT_FALSE(router.Query(ids::ID_FILE_SAVE_AS).m_bEnabled);

    host.chosen = {"/pics/a.jpg", "/pics/b.png"};
    EXPECT_TRUE(router.Execute(ids::ID_FILE_OPEN));
    // The filter is a description and its patterns, separated by a bar and closed by two.
    EXPECT_EQ(host.lastFilter, "Image Files (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png||");
    // Choosing several files opens each of them, in the order chosen.
    EXPECT_EQ(host.opened, (std::vector<std::string>{"/pics/a.jpg", "/pics/b.png"}));

    // Gives the help page some content to open; if the file were missing, the command would stop
    // at a box and the host would see nothing.
    std::ofstream(app.m_strHelpDir + "/index.htm") << "<html></html>";
    for (int id : {ids::ID_HELP_TOPICS, ids::ID_HELP}) {
        EXPECT_TRUE(router.Execute(id));
    }
    EXPECT_TRUE(router.Execute(ids::ID_HELP_HOME_PAGE));
    EXPECT_EQ(host.desktopTargets,
              (std::vector<std::string>{app.m_strHelpDir + "/index.htm",
                                        app.m_strHelpDir + "/index.htm", CTessivoApp::kHomePage}));
    // Schedules wait for a connected capture driver.
    EXPECT_FALSE(router.Execute(ids::ID_EDIT_SCHEDULES));

    EXPECT_TRUE(router.Execute(ids::ID_EDIT_TRANSFERS));
    EXPECT_TRUE(router.Execute(ids::ID_EDIT_ANNOTATIONS));
    EXPECT_EQ(host.transferDialogs, 1);
    EXPECT_EQ(host.annotationDialogs, 1);
}

namespace {
// Writes a record file in the form the application loads: the record serializes itself into an
// empty archive whose bytes become the file. The record is taken by value, so Serialize works on a
// copy and temporaries can be passed.
template <class Record>
void WriteRecord(const std::string& path, Record record) {
    CArchive ar;
    record.Serialize(ar);
    std::ofstream(path, std::ios::binary) << ar.Bytes();
}

CTransfer TransferNamed(const std::string& name, const std::string& annotation) {
    CTransfer t;
    t.m_strName = name;
    t.m_strAnnotation = annotation;
    t.m_bAnnotate = true;
    return t;
}

// A schedule names its transfer in text; the pointer to the transfer is found when the records are
// loaded.
CSchedule ScheduleNamed(const std::string& name, const std::string& transfer) {
    CSchedule s;
    s.m_strName = name;
    s.m_strTransfer = transfer;
    return s;
}
}  // namespace

namespace {
// The three data folders, with the annotation "Stamp".
std::string MakeFoldersWithStamp(const std::string& home) {
    // The folders must exist before a record is written, as opening a file for writing does not
    // create them.
    for (const char* folder : {"/ann", "/trx", "/sch"}) {
        fs::create_directories(home + folder);
    }
    CAnnotation stamp;
    stamp.m_strName = "Stamp";
    WriteRecord(home + "/ann/Stamp.ann", stamp);
    return home;
}
}  // namespace

TEST_F(TessivoAppTest, StartUpLoadsTheRecordsAndFindsTheCurrentOnesIgnoringCase) {
    Install();
    const std::string home = MakeFoldersWithStamp(settings.Home());
    // The names here and in the settings below differ in case from the records they mean, to show
    // that every such reference is resolved without regard to case.
    WriteRecord(home + "/trx/Roof.trx", TransferNamed("Roof", "STAMP"));
    // No annotation of this name exists, which start-up has to notice.
    WriteRecord(home + "/trx/Gate.trx", TransferNamed("Gate", "Deleted"));
    // A single byte is too short for any record. The file must be reported and left out while its
    // neighbours load.
    std::ofstream(home + "/trx/Broken.trx") << "x";
    WriteRecord(home + "/sch/Day.sch", ScheduleNamed("Day", "roof"));
    WriteRecord(home + "/sch/Night.sch", ScheduleNamed("Night", "Roof"));
    CSettingsStore store(prompt);
    store.SetCurrentAnnotation("stamp");
    store.SetCurrentTransfer("ROOF");
    store.SetCurrentSchedule("day");

    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(prompt.Texts(),
              Texts{"Could not load the transfer's file:  " + home + "/trx/Broken.trx"});
    // The log line of a load failure also says why.
    EXPECT_NE(Log().find("Initializing Lists\n\rCould not load the transfer's file:  " + home +
                         "/trx/Broken.trx: a text length runs beyond the end of the file\n\r"
                         "Lists Initialized\n\r"),
              std::string::npos);
    ASSERT_EQ(app.m_pTransfers.size(), 2u);
    // Gate stands first although Roof was written first, so the list does not follow the order of
    // creation.
    EXPECT_EQ(app.m_pTransfers[0]->GetName(), "Gate");
    // A reference to a missing annotation is replaced by "None", while "STAMP", which was found,
    // keeps its own spelling.
    EXPECT_EQ(app.m_pTransfers[0]->m_strAnnotation, "None");
    EXPECT_EQ(app.m_pTransfers[1]->m_strAnnotation, "STAMP");
    EXPECT_EQ(app.m_pCurrentAnnotation, app.m_pAnnotations.at(0).get());
    EXPECT_EQ(app.m_pCurrentTransfer, app.m_pTransfers[1].get());
    EXPECT_EQ(app.FindTransfer("gate"), app.m_pTransfers[0].get());
    // The beginning of a name is not enough for a match.
    EXPECT_EQ(app.FindTransfer("Gat"), nullptr);
    CSchedule* day = app.FindSchedule("DAY");
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->m_bActive);
    // The schedule says "roof" and now points to the very object in the application's list, not to
    // a copy. Only the schedule named in the settings becomes active.
    EXPECT_EQ(day->m_pTransfer, app.m_pCurrentTransfer);
    EXPECT_FALSE(app.FindSchedule("night")->m_bActive);

    // Exit keeps the current transfer's name in the record's own spelling.
    EXPECT_EQ(app.ExitInstance(), 0);
    // "ROOF" was stored before the start; exit writes back the name from the record.
    EXPECT_EQ(store.GetCurrentTransfer(), "Roof");
    // Exit releases the records, so pointers taken from the lists above are no longer valid.
    EXPECT_TRUE(app.m_pTransfers.empty());
}

TEST_F(TessivoAppTest, TheRecordDialogsWorkOnTheApplicationsListsAndSettings) {
    Install();
    const std::string home = MakeFoldersWithStamp(settings.Home());
    WriteRecord(home + "/trx/Roof.trx", TransferNamed("Roof", "Stamp"));
    WriteRecord(home + "/sch/Day.sch", ScheduleNamed("Day", "Roof"));
    CSettingsStore store(prompt);
    store.SetCurrentTransfer("Roof");
    store.SetCurrentSchedule("Day");
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.m_pAnnotationDlg, nullptr);
    ASSERT_NE(app.m_pTransferDlg, nullptr);

    // A transfer saved in the dialog is the current one and named in the settings.
    CTransferEntry& transfers = *app.m_pTransferDlg;
    // Open fills the form from the current transfer, here Roof; New then starts another record
    // without changing that one.
    transfers.Open();
    EXPECT_EQ(transfers.Form().strName, "Roof");
    EXPECT_EQ(transfers.AnnotationNames(), Texts{"Stamp"});
    transfers.New();
    TransferForm& form = transfers.Form();
    form.strName = "Gate";
    form.strHost = "ftp.example.net";
    form.strUser = "cam";
    form.strRemoteBase = "gate";
    form.bAnnotate = false;
    // What FTP cannot send is refused before anything is stored.
    form.strRemoteDir = "pub\r\nDELE gate.jpg";
    // Cleared so that the comparison below sees only what Ok() reports.
    prompt.Clear();
    EXPECT_FALSE(transfers.Ok());
    EXPECT_EQ(prompt.Texts(), Texts{"The remote folder contains a line break or a NUL character, "
                                    "which FTP cannot send. Please change it."});
    // The cursor goes to the field that has to be changed.
    EXPECT_EQ(transfers.Focus(), TransferCtl::kRemoteDir);
    form.strRemoteDir = "pub";
    ASSERT_TRUE(transfers.Ok()) << (prompt.Texts().empty() ? "" : prompt.Texts().back());
    ASSERT_EQ(app.m_pTransfers.size(), 2u);
    // The new transfer is added at the end: Roof keeps index 0 and Gate gets index 1.
    EXPECT_EQ(app.m_pCurrentTransfer, app.m_pTransfers[1].get());
    EXPECT_EQ(store.GetCurrentTransfer(), "Gate");
    EXPECT_TRUE(fs::exists(home + "/trx/Gate.trx"));
    ASSERT_FALSE(host.transferInfos.empty());  // the bar's transfer panel shows it
    EXPECT_EQ(host.transferInfos.back(), app.m_pCurrentTransfer);

    // Deleting the transfer a schedule uses leaves it with "None" and refills the bar.
    CSchedule* day = app.FindSchedule("Day");
    ASSERT_TRUE(day->m_bActive);
    // Taken before the deletion, since start-up has already refilled the list and only a further
    // refill counts.
    const int fills = host.fills;
    transfers.Open();
    // Index 0 is Roof, the transfer that the schedule Day uses. Gate, the current one, stays.
    transfers.SelectName(0);
    transfers.Delete();
    EXPECT_EQ(app.m_pTransfers.size(), 1u);
    EXPECT_EQ(day->m_strTransfer, "None");
    // The pointer has to be cleared with the name, as the object it pointed to is deleted. Without
    // a transfer the schedule cannot stay active.
    EXPECT_EQ(day->m_pTransfer, nullptr);
    EXPECT_FALSE(day->m_bActive);
    EXPECT_GT(host.fills, fills);

    // An annotation saved there is the current one, its name in the settings.
    CAnnotationEntry& annotations = *app.m_pAnnotationDlg;
    annotations.Open(0);
    annotations.Form().strName = "Night";
    ASSERT_TRUE(annotations.Ok());
    EXPECT_EQ(app.m_pCurrentAnnotation, app.FindAnnotation("night"));
    EXPECT_EQ(store.GetCurrentAnnotation(), "Night");
}

TEST_F(TessivoAppTest, AFolderOfUnreadableFilesIsReportedOnceAtStartUp) {
    Install();
    const std::string home = MakeFoldersWithStamp(settings.Home());
    // Removes the one good annotation, so that the folder holds nothing but an unreadable file.
    fs::remove(home + "/ann/Stamp.ann");
    std::ofstream(home + "/ann/Broken.ann") << "x";
    std::ofstream(home + "/trx/Broken.trx") << "x";
    ASSERT_TRUE(app.InitInstance({}));
    // One box per broken file, annotations before transfers. The record dialogs set up in the same
    // start must not report the files a second time.
    EXPECT_EQ(prompt.Texts(),
              (Texts{"Could not load the annotation's file:  " + home + "/ann/Broken.ann",
                     "Could not load the transfer's file:  " + home + "/trx/Broken.trx"}));
    EXPECT_NE(app.m_pTransferDlg, nullptr);
}

// A name without a record is not an error: start-up goes on with no current record.
TEST_F(TessivoAppTest, ACurrentNameThatMatchesNoRecordLeavesNoneAndExitKeepsTheSetting) {
    Install();
    CSettingsStore store(prompt);
    store.SetCurrentTransfer("Gone");
    store.SetCurrentAnnotation("Gone too");
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.m_pCurrentTransfer, nullptr);
    EXPECT_EQ(app.m_pCurrentAnnotation, nullptr);
    app.ExitInstance();
    // With no current transfer exit leaves the stored name alone, so the choice is not lost if the
    // record turns up again.
    EXPECT_EQ(store.GetCurrentTransfer(), "Gone");
}

namespace {
// A weekday schedule from 9:00 AM to 5:00 PM, every hour, sending with Roof.
void WriteWeekdaySchedule(const std::string& home) {
    fs::create_directories(home + "/trx");
    fs::create_directories(home + "/sch");
    WriteRecord(home + "/trx/Roof.trx", TransferNamed("Roof", "None"));
    CSchedule s = ScheduleNamed("Day", "Roof");
    // Saturday and Sunday are not set here; the tests below use a Tuesday.
    s.m_bMonday = s.m_bTuesday = s.m_bWednesday = s.m_bThursday = s.m_bFriday = true;
    s.m_nHours = 1;
    s.m_timeStart = 1767254400;  // 2026-01-01 9:00 AM in Berlin
    // Eight hours after 9:00 AM, which is 5:00 PM.
    s.m_timeStop = s.m_timeStart + 8 * 3600;
    WriteRecord(home + "/sch/Day.sch", s);
}
}  // namespace

TEST_F(TessivoAppTest, StartUpEvaluatesTheSchedulesAndArmsTheTimer) {
    // The zone has to be in force before any time is evaluated, because the schedule is worked out
    // in local time.
    CTimeZoneScope zone("Europe/Berlin");
    Install();
    WriteWeekdaySchedule(settings.Home());
    CSettingsStore(prompt).SetCurrentSchedule("Day");
    CSettingsStore(prompt).SetCurrentTransfer("roof");
    clock.Set(1780388400);  // Tuesday 2 June 2026, 10:20 AM in Berlin

    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.m_pActiveSchedule, nullptr);
    EXPECT_EQ(app.m_pActiveSchedule, app.FindSchedule("Day"));
    EXPECT_TRUE(app.m_pActiveSchedule->m_bPending);
    // Counted hourly from 9:00 the sends fall at 10:00, 11:00 and so on; at 10:20 the next one is
    // 11:00.
    EXPECT_EQ(app.m_pActiveSchedule->m_timeNext, 1780390800);  // 11:00 AM
    // Evaluating first stops any old timer, and on a first start there is none. From 10:20 to
    // 11:00 are 40 minutes, or 2400 seconds, which the timer gets as 2400000 milliseconds.
    EXPECT_EQ(host.timerLog.Lines(),
              (Texts{"Stopping Timer", "Did not Kill Timer 0", "Setting Timer to: 2400000"}));
    EXPECT_TRUE(host.timers.IsPending(ids::IDT_SCHEDULE));
    // The evaluation's refill, then start-up's last refresh with the current transfer resolved.
    EXPECT_EQ(host.fills, 2);
    // A single refresh, and it already carries the transfer found for "roof". A refresh made too
    // early would show up here as an additional null.
    EXPECT_EQ(host.transferInfos, std::vector<CTransfer*>{app.FindTransfer("Roof")});
    app.ExitInstance();
    EXPECT_EQ(app.m_pActiveSchedule, nullptr);
}

// No current transfer is stored in this test, so the name that is sent can come only from the
// active schedule.
TEST_F(TessivoAppTest, TheTimerSendsOnceWithTheActiveSchedulesTransferAndIsArmedAgain) {
    CTimeZoneScope zone("Europe/Berlin");
    Install();
    WriteWeekdaySchedule(settings.Home());
    CSettingsStore(prompt).SetCurrentSchedule("Day");
    clock.Set(1780388400);
    ASSERT_TRUE(app.InitInstance({}));
    CSchedule* day = app.m_pActiveSchedule;
    ASSERT_NE(day, nullptr);

    std::vector<std::string> sent;
    // Takes the place of the real send. It plays the two things that can happen while one starts:
    // another firing, and the evaluation that sets the following time.
    app.SetScheduledSend([&](CTransfer& transfer) {
        sent.push_back(transfer.GetName());
        // A second firing while the send starts sends nothing.
        host.scheduleTimer->OnScheduleTimer();
        // Like Send: the evaluation for the following send.
        app.m_pScheduler->Reschedule();
    });
    // The clock is moved to 11:00 before the timer fires. Left at 10:20, the evaluation inside the
    // send would find 11:00 again instead of noon.
    clock.Set(day->m_timeNext);
    host.scheduleTimer->OnScheduleTimer();

    EXPECT_EQ(sent, Texts{"Roof"});
    EXPECT_EQ(app.m_pActiveSchedule, day);
    EXPECT_TRUE(day->m_bPending);
    EXPECT_EQ(day->m_timeNext, 1780394400);  // noon
    EXPECT_TRUE(host.timers.IsPending(ids::IDT_SCHEDULE));
    const Texts lines = host.timerLog.Lines();
    // Both firings are logged, but one transfer was sent: the second found no send pending.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Timer fired -Starting to send image"), 2);
    // From 11:00 to noon is one hour, 3600000 milliseconds.
    EXPECT_EQ(lines.back(), "Setting Timer to: " + std::to_string(3600 * 1000));

    // Without a due send the timer only logs.
    day->m_bPending = false;
    host.scheduleTimer->OnScheduleTimer();
    app.m_pActiveSchedule = nullptr;
    host.scheduleTimer->OnScheduleTimer();
    EXPECT_EQ(sent.size(), 1u);
    app.ExitInstance();
}

TEST(CommandLineTest, TakesTheSplashTheTestPatternTheHomeAndTheDriver) {
    EXPECT_TRUE(ParseCommandLine({}).showSplash);
    EXPECT_FALSE(ParseCommandLine({"--nosplash"}).showSplash);
    EXPECT_TRUE(ParseCommandLine({"--test-pattern"}).testPattern);
    // The options --home and --driver take the argument that follows them as their value, and a
    // name with a blank stays whole.
    const CommandLine camera = ParseCommandLine({"--home", "/cams/door", "--driver", "Door Cam"});
    EXPECT_EQ(camera.strHome, "/cams/door");
    EXPECT_EQ(camera.strDriver, "Door Cam");
}

// One camera among several: its base folder with settings of its own, and the camera chosen by
// number stored by name there.
TEST_F(TessivoAppTest, HomeAndDriverStartTheCameraOfThatBaseFolder) {
    Install();
    const std::string door = settings.Root() + "/cams/door";
    {
        // The variable points to the camera's folder only inside this block, so the defaults are
        // written there while the user's own, installed above, remain.
        CEnvGuard home("TESSIVO_HOME", door);
        ASSERT_TRUE(InstallDefaults(true).ok);
    }
    // With the test pattern switched on, camera number 0 is "Test Pattern".
    CommandLine line = ParseCommandLine({"--home", door, "--driver", "0", "--test-pattern"});
    ASSERT_TRUE(app.InitInstance(line));
    EXPECT_EQ(app.m_strBaseDir, door);
    EXPECT_NE(ReadFile(door + "/Tessivo.log").find("Camera: Test Pattern\n\r"), std::string::npos);
    EXPECT_EQ(app.CameraName(), "Test Pattern");
    // Stored by name although chosen by number.
    EXPECT_EQ(app.m_pSettings->GetCaptureDevice(), "Test Pattern");
    EXPECT_TRUE(prompt.Texts().empty());
    app.ExitInstance();
    // Stored in the base folder's own settings, not in the user's.
    EXPECT_EQ(CSettingsStore(prompt).GetCaptureDevice(), "Test Pattern");
    setenv("TESSIVO_HOME", settings.Home().c_str(), 1);
    EXPECT_EQ(CSettingsStore(prompt).GetCaptureDevice(), "");
    // The chosen device is not part of the application object and would carry over into later
    // tests.
    SetChosenDevice({});
}

TEST_F(TessivoAppTest, AHomeThatIsNoFolderEndsTheStart) {
    Install();
    CommandLine line;
    line.strHome = settings.Root() + "/missing";
    // A folder named on the command line is not created when it is missing; the start ends and
    // says so.
    EXPECT_FALSE(app.InitInstance(line));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"The base folder \"" + line.strHome +
                                                       "\" is not a folder."});
    // Exit may be called after a start that failed.
    app.ExitInstance();
}

TEST(FindByNameTest, FirstRecordWhoseNameMatchesIgnoringCase) {
    struct Named {
        // The search needs no more of a record than GetName(), so this small type is enough.
        std::string name;
        const std::string& GetName() const { return name; }
    };
    std::vector<std::unique_ptr<Named>> list;
    for (const char* n : {"Roof Camera", "roof camera", "Größe", "Garden"}) {
        list.push_back(std::make_unique<Named>(Named{n}));
    }
    // Two entries differ only in case, and the one that comes first in the list is the answer.
    EXPECT_EQ(FindByName(list, "ROOF CAMERA"), list[0].get());
    EXPECT_EQ(FindByName(list, "GRÖSSE"), nullptr);  // no folding of ß to SS: not the same name
    EXPECT_EQ(FindByName(list, "größe"), list[2].get());
    // A blank at the end counts as part of the name; nothing is trimmed.
    EXPECT_EQ(FindByName(list, "garden "), nullptr);
    // An empty name finds nothing, so an empty setting selects no record.
    EXPECT_EQ(FindByName(list, ""), nullptr);
}
