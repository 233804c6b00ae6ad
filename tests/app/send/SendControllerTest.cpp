// The send commands and the schedule timer's sends on the application core, with the real
// parts: the test pattern, an annotation, JPEG files and an FTP server on 127.0.0.1.
#include "app/send/SendController.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/HeadlessRunner.h"
#include "app/ScheduleTimer.h"
#include "app/send/DriverCapture.h"
#include "app/send/SnappedImageSend.h"
#include "app/ui/AppRunner.h"
#include "app/ui/MainFrame.h"
#include "capture/CaptureDriver.h"
#include "capture/FrameFile.h"
#include "config/Archive.h"
#include "resources/ResourceIds.h"
#include "shell/Installation.h"
#include "tests/support/CaseName.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeScheduleClock.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/StatusRecorder.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TimeZoneScope.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {
// The log's lines, without the two line-end bytes.
Texts LogLines(const std::string& path) {
    Texts lines;
    std::string text = ReadFile(path);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\n\r", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

constexpr std::time_t kTuesdayMorning = 1780388400;  // 2 June 2026, 10:20 AM in Berlin

class SendControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallDefaults().ok);
        std::string why;
        ASSERT_TRUE(m_server.Start(why)) << why;
        CTransfer roof;
        roof.m_strName = "Roof";
        roof.m_strHost = m_server.Address();
        roof.m_strUser = CFtpTestServer::kUser;
        roof.m_strPassword = CFtpTestServer::kPassword;
        roof.m_bSavePassword = true;
        roof.m_strRemoteFile = "cam.jpg";
        roof.m_nRemoteCounter = 1;
        roof.m_nRemoteMax = 9;
        roof.m_bAnnotate = true;
        roof.m_strAnnotation = "Stamp";
        WriteRecord(Home() + "/trx/Roof.trx", roof);
        CTransfer gate = roof;
        gate.m_strName = "Gate";
        gate.m_strRemoteFile = "gate.jpg";
        WriteRecord(Home() + "/trx/Gate.trx", gate);
        CAnnotation stamp;
        stamp.m_strName = "Stamp";
        stamp.m_strCaption = "Roof camera";
        WriteRecord(Home() + "/ann/Stamp.ann", stamp);
        // Weekdays from 9:00 AM to 5:00 PM every hour, Berlin time.
        CSchedule day;
        day.m_strName = "Day";
        day.m_strTransfer = "Roof";
        day.m_bMonday = day.m_bTuesday = day.m_bWednesday = day.m_bThursday = day.m_bFriday = true;
        day.m_nHours = 1;
        day.m_timeStart = 1767254400;
        day.m_timeStop = day.m_timeStart + 8 * 3600;
        WriteRecord(Home() + "/sch/Day.sch", day);
        m_clock.Set(kTuesdayMorning);
    }

    void TearDown() override {
        if (m_pController) {
            m_runner.App().SetSendCommands(nullptr);
            m_runner.Finish();
        }
    }

    std::string Home() const { return m_settings.Home(); }

    CTessivoApp& Start(const std::string& currentTransfer, const std::string& currentSchedule) {
        CSettingsStore store(m_prompt);
        store.SetCurrentTransfer(currentTransfer);
        store.SetCurrentSchedule(currentSchedule);
        EXPECT_TRUE(m_runner.Start({"--test-pattern"}));
        CTessivoApp& app = m_runner.App();
        m_pCapture = std::make_unique<CDriverCapture>(app, m_prompt, true);
        CSendController::Windows windows;
        windows.captureConnected = [this] { return m_bCaptureConnected; };
        windows.runTransferDialog = [this] {
            ++m_nDialogs;
            if (!m_strDialogChoice.empty()) {
                m_runner.App().m_pCurrentTransfer = m_runner.App().FindTransfer(m_strDialogChoice);
            }
            return !m_strDialogChoice.empty();
        };
        windows.snapToDocument = [this] { ++m_nSnaps; };
        windows.stopScheduleTimer = [&app] {
            app.m_pMainFrame->ScheduleTimer().StopScheduleTimer();
        };
        m_pController =
            std::make_unique<CSendController>(app, m_prompt, m_status, *m_pCapture, windows);
        app.SetSendCommands(m_pController.get());
        return app;
    }

    // The send has ended and its end was applied on this thread.
    bool WaitForEnd() {
        return SpinUntil(
            [this] {
                return !m_runner.App().m_bSending && !m_pController->Manager().IsSendUnderWay();
            },
            20000);
    }
    Texts Log() const { return LogLines(Home() + "/Tessivo.log"); }
    bool WaitForLogLine(const std::string& line) {
        for (int i = 0; i < 200; ++i) {
            const Texts log = Log();
            if (std::find(log.begin(), log.end(), line) != log.end()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    CTempSettings m_settings;
    CFtpTestServer m_server;
    CPromptRecorder m_prompt;
    CStatusRecorder m_status;
    CFakeScheduleClock m_clock;
    CTimeZoneScope m_zone{"Europe/Berlin"};
    CHeadlessRunner m_runner{m_prompt, StartMode::Program, m_clock,
                             "tessivo-test-" + QUuid::createUuid().toString(QUuid::Id128)};
    std::unique_ptr<CDriverCapture> m_pCapture;
    std::unique_ptr<CSendController> m_pController;
    bool m_bCaptureConnected = true;
    int m_nDialogs = 0;
    int m_nSnaps = 0;
    std::string m_strDialogChoice;
};

TEST_F(SendControllerTest, CaptureAndSendLandsTheAnnotatedFrameUnderTheCountedName) {
    CTessivoApp& app = Start("Roof", "None");
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_CAPTURE_AND_SEND));
    EXPECT_TRUE(app.m_bSending);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(app.m_bSending);

    const std::string uploaded = ReadFile(m_server.Home() + "/cam1.jpg");
    ASSERT_GT(uploaded.size(), 2u);
    EXPECT_EQ(uploaded.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(uploaded, ReadFile(Home() + "/image.jpg"));
    EXPECT_EQ(app.FindTransfer("Roof")->m_nRemoteCounter, 2);

    Texts log = Log();
    const auto first = std::find(log.begin(), log.end(), "Sending File Using the Network");
    ASSERT_NE(first, log.end());
    log.erase(log.begin(), first);
    // The time lines are the ones that change.
    log.erase(log.begin() + 3);
    log.erase(log.end() - 2);
    EXPECT_EQ(log, (Texts{"Sending File Using the Network", "---------------------------",
                          "Beginning Transfer - Roof", "FTP Connecting", "FTP Connected",
                          "Starting Image Capture", "Capturing", "Annotating the image.",
                          "Saving the image to a file.", "Done saving the image to a file.",
                          "Sending: " + Home() + "/image.jpg", "Sent: cam1.jpg",
                          "FTP Disconnecting", "Disconnected", "FTP Disconnected", "Disconnected",
                          "Transfer Complete", "---------------------------"}));
}

TEST_F(SendControllerTest, AFrameThatCannotBeWrittenShowsTheBoxAndNoTransferComplete) {
    CTessivoApp& app = Start("Roof", "None");
    CTransfer& roof = *app.FindTransfer("Roof");
    roof.m_bSaveLocally = true;
    roof.m_strLocalDir = Home() + "/gone";  // the local folder was removed
    roof.m_strLocalFile = "roof.jpg";
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_CAPTURE_AND_SEND));
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
    const std::string why = "The image could not be saved as \"" + Home() +
                            "/gone/roof.jpg\": the folder \"" + Home() +
                            "/gone\" does not exist; nothing is sent.";
    const std::vector<PromptRequest> boxes = m_prompt.Requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, why);
    EXPECT_EQ(boxes[0].caption, "TESSIVO");
    EXPECT_EQ(boxes[0].icon, MsgIcon::Stop);
    ASSERT_FALSE(m_status.m_texts.empty());
    EXPECT_EQ(m_status.m_texts.back(), "The image was not saved");
    EXPECT_EQ(m_status.m_reasons.back(), why);
    const Texts log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Transfer Complete"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), why), 1);
}

TEST_F(SendControllerTest, TheScheduleTimerSendsTheActiveSchedulesTransferAndIsArmedAgain) {
    CTessivoApp& app = Start("Gate", "Day");
    CSchedule* day = app.m_pActiveSchedule;
    ASSERT_NE(day, nullptr);
    m_clock.Set(day->m_timeNext);  // 11:00 AM
    app.m_pMainFrame->ScheduleTimer().OnScheduleTimer();
    ASSERT_TRUE(WaitForEnd());
    // The schedule's transfer, not the current one.
    EXPECT_FALSE(ReadFile(m_server.Home() + "/cam1.jpg").empty());
    EXPECT_FALSE(fs::exists(m_server.Home() + "/gate1.jpg"));
    EXPECT_TRUE(day->m_bPending);
    EXPECT_EQ(day->m_timeNext, kTuesdayMorning + 40 * 60 + 3600);  // noon
    EXPECT_EQ(m_runner.ScheduleTimerPeriod(), std::optional<int>(3600 * 1000));
    const Texts log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Timer fired -Starting to send image"), log.end());
}

// A send that comes due while another runs is skipped with a line in the log, and the timer is
// armed for the one after: two sends never share the engine, and none queues up behind.
TEST_F(SendControllerTest, AScheduledSendDueDuringAnotherIsSkippedAndTheTimerArmedAgain) {
    CTessivoApp& app = Start("Gate", "Day");
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_DELAY_5_MINUTES));
    // Start Send takes the current schedule's transfer first.
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_START_SEND));
    ASSERT_EQ(m_pController->Manager().SendingTransfer(), "Roof");
    ASSERT_TRUE(WaitForLogLine("FTP Connected"));
    CSchedule* day = app.m_pActiveSchedule;
    ASSERT_NE(day, nullptr);
    m_clock.Set(day->m_timeNext);
    app.m_pMainFrame->ScheduleTimer().OnScheduleTimer();

    const Texts log = Log();
    EXPECT_NE(
        std::find(log.begin(), log.end(), "Another send is under way; \"Roof\" is not sent now."),
        log.end());
    EXPECT_TRUE(m_pController->Manager().IsSendUnderWay());
    EXPECT_EQ(m_runner.ScheduleTimerPeriod(), std::optional<int>(3600 * 1000));
    EXPECT_TRUE(app.m_pActiveSchedule->m_bPending);
    // Stop Send looks at the current transfer, Gate, yet the send of Roof is the one to stop.
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_STOP_SEND));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(app.m_bSending);
    EXPECT_EQ(m_server.CountCommands("PASS"), 1);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
}

TEST_F(SendControllerTest, ExitStopsASendThatWaitsForItsDelay) {
    CTessivoApp& app = Start("Roof", "None");
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_DELAY_5_MINUTES));
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_START_SEND));
    ASSERT_TRUE(m_pController->Manager().IsSendUnderWay());
    const auto asked = std::chrono::steady_clock::now();
    m_runner.Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    EXPECT_FALSE(m_pController->Manager().IsSendUnderWay());
    m_pController.reset();
}

TEST_F(SendControllerTest, CommandsFollowTheirRulesAndSetDelayMarksItsEntry) {
    CTessivoApp& app = Start("Roof", "None");
    const auto enabled = [&app](int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(app.OnUpdateCmdUI(ui));
        return ui.m_bEnabled;
    };
    const int sends[] = {ids::ID_CAPTURE_SINGLE_FRAME, ids::ID_CAPTURE_AND_SEND,
                         ids::ID_START_SEND};
    for (int id : sends) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    app.m_bSending = true;
    for (int id : sends) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_TRUE(enabled(ids::ID_STOP_SEND));
    // Single Frame refuses while sending, and snaps otherwise.
    m_pController->OnSingleFrame();
    ASSERT_EQ(m_prompt.Requests().size(), 1u);
    EXPECT_EQ(m_prompt.Requests()[0].text,
              "Please wait until images are sent or stop sending images and try again.");
    EXPECT_EQ(m_prompt.Requests()[0].icon, MsgIcon::Stop);
    app.m_bSending = false;
    m_pController->OnSingleFrame();
    EXPECT_EQ(m_nSnaps, 1);
    m_bCaptureConnected = false;
    for (int id : {ids::ID_CAPTURE_SINGLE_FRAME, ids::ID_CAPTURE_AND_SEND, ids::ID_START_SEND,
                   ids::ID_STOP_SEND}) {
        EXPECT_FALSE(enabled(id)) << id;
    }

    EXPECT_EQ(app.m_nDelay, 5000);  // as the program starts
    const std::pair<int, int> delays[] = {
        {ids::ID_DELAY_NONE, 0},         {ids::ID_DELAY_HALF_SECOND, 500},
        {ids::ID_DELAY_1_SECOND, 1000},  {ids::ID_DELAY_2_SECONDS, 2000},
        {ids::ID_DELAY_3_SECONDS, 3000}, {ids::ID_DELAY_4_SECONDS, 4000},
        {ids::ID_DELAY_5_SECONDS, 5000}, {ids::ID_DELAY_5_MINUTES, 300000},
    };
    for (const auto& [id, delay] : delays) {
        ASSERT_TRUE(app.OnCmdMsg(id));
        EXPECT_EQ(app.m_nDelay, delay) << id;
        for (const auto& [other, ignored] : delays) {
            CCmdUI ui(other);
            ASSERT_TRUE(app.OnUpdateCmdUI(ui));
            EXPECT_EQ(ui.m_nCheck, other == id ? 1 : 0) << id << " " << other;
            EXPECT_TRUE(ui.m_bEnabled);
        }
    }
}

struct Selection {
    const char* name;
    const char* currentTransfer;
    const char* currentSchedule;
    const char* dialogChoice;  // what the Transfer Entry dialog leaves current; "" for Cancel
    const char* chosen;        // null: nothing
    bool bNoTransferBox;
};

class TransferSelectionTest : public SendControllerTest,
                              public ::testing::WithParamInterface<Selection> {};

TEST_P(TransferSelectionTest, TakesTheScheduleFirstThenTheCurrentThenTheDialog) {
    const Selection& c = GetParam();
    m_strDialogChoice = c.dialogChoice;
    Start(c.currentTransfer, c.currentSchedule);
    const CTransfer* chosen = m_pController->SelectTransfer();
    EXPECT_EQ(chosen != nullptr ? chosen->m_strName : "", c.chosen != nullptr ? c.chosen : "");
    EXPECT_EQ(m_nDialogs, c.bNoTransferBox ? 1 : 0);
    const Texts texts = m_prompt.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "No Current Transfer Is Set. Please Set Up A Current Transfer"),
              c.bNoTransferBox ? 1 : 0);
    EXPECT_FALSE(m_runner.App().m_bSending);  // only a send that starts raises it
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferSelectionTest,
    ::testing::Values(
        Selection{"scheduled_none_takes_the_current", "Gate", "None", "", "Gate", false},
        Selection{"new_install_takes_the_current", "Gate", "New Install", "", "Gate", false},
        Selection{"no_schedule_takes_the_current", "Gate", "", "", "Gate", false},
        Selection{"the_schedule_ignoring_case", "Gate", "day", "", "Roof",
                  false},  // found ignoring case
        Selection{"schedule_gone_sends_nothing", "Gate", "Gone", "", nullptr, false},
        Selection{"no_current_asks_the_dialog", "", "None", "Gate", "Gate", true},
        Selection{"dialog_cancelled", "", "None", "", nullptr, true}),
    CCaseName());
}  // namespace

// The desktop program routes the send commands to the controller: Set Delay works from the
// menu, and a send command its rule disables (no capture driver yet) is not carried out.
TEST(DesktopSendCommandsTest, AreRoutedThroughTheMainWindow) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    CAppRunner runner("tessivo-test-" + QUuid::createUuid().toString(QUuid::Id128),
                      [](const PromptRequest& r, QWidget*) { return SafeAnswer(r.buttons); });
    ASSERT_TRUE(runner.Start({"--nosplash"}));
    const CCommandRouter& router = runner.MainFrame()->Router();
    EXPECT_TRUE(router.Execute(ids::ID_DELAY_HALF_SECOND));
    EXPECT_EQ(runner.App().m_nDelay, 500);
    EXPECT_EQ(router.Query(ids::ID_DELAY_HALF_SECOND).m_nCheck, 1);
    EXPECT_EQ(router.Query(ids::ID_DELAY_5_SECONDS).m_nCheck, 0);
    EXPECT_FALSE(router.Query(ids::ID_CAPTURE_AND_SEND).m_bEnabled);
    EXPECT_FALSE(router.Execute(ids::ID_CAPTURE_AND_SEND));
    EXPECT_FALSE(runner.App().m_bSending);
    runner.Finish();
}

namespace {
class CShownImage : public IDisplayedImage {
public:
    bool HasFile() const override { return !m_strPath.empty(); }
    // The Save As dialog: what happens while it is open, then the file chosen (none: the user
    // gave up sending).
    bool SaveAs() override {
        ++m_nSaveAs;
        if (m_whileOpen) {
            m_whileOpen();
        }
        m_strPath = m_strSaveAsPath;
        return !m_strPath.empty();
    }
    std::string Path() const override { return m_strPath; }

    std::string m_strPath;
    std::string m_strSaveAsPath;
    std::function<void()> m_whileOpen;
    int m_nSaveAs = 0;
};
}  // namespace

TEST_F(SendControllerTest, SendSnappedImageUploadsTheShownFileAnnotatedAndGivesTheNameBack) {
    CTessivoApp& app = Start("Roof", "None");
    CTransfer& roof = *app.FindTransfer("Roof");
    const std::string ownFile = roof.m_strLocalFile;
    const std::string ownDir = roof.m_strLocalDir;
    // A saved snapshot: the frame of the test pattern as a PNG file.
    ASSERT_TRUE(app.m_pVideoFrame->Driver().GrabFrame());
    CDibBMP frame;
    ASSERT_TRUE(FrameToDib(app.m_pVideoFrame->Driver().GrabbedFrame(), &frame));
    const std::string shownPath = Home() + "/shown.png";
    ASSERT_TRUE(frame.Save(shownPath));
    const std::string before = ReadFile(shownPath);

    CShownImage shown;
    shown.m_strPath = shownPath;
    SendDisplayedImage(app, *m_pController, m_prompt, shown);
    EXPECT_TRUE(app.m_bSending);
    ASSERT_TRUE(WaitForEnd());
    // The annotation was drawn and saved over the file, which is what reached the server.
    const std::string after = ReadFile(shownPath);
    EXPECT_NE(after, before);
    EXPECT_EQ(ReadFile(m_server.Home() + "/cam1.jpg"), after);
    EXPECT_EQ(roof.m_strLocalFile, ownFile);
    EXPECT_EQ(roof.m_strLocalDir, ownDir);
    EXPECT_EQ(shown.m_nSaveAs, 0);
    const Texts log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Sending: " + shownPath), log.end());
}

TEST_F(SendControllerTest, SendSnappedImageOfAnUnsavedSnapshotAsksToSaveAndMayGiveUp) {
    CTessivoApp& app = Start("Roof", "None");
    CShownImage shown;
    SendDisplayedImage(app, *m_pController, m_prompt, shown);
    EXPECT_EQ(m_prompt.Texts(), (Texts{kPleaseSaveText}));
    EXPECT_EQ(m_prompt.Requests()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(shown.m_nSaveAs, 1);
    EXPECT_FALSE(app.m_bSending);
    EXPECT_FALSE(m_pController->Manager().IsSendUnderWay());
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);

    // Cancel in the first box gives up without Save As.
    m_prompt.Answer(MsgResult::Cancel);
    SendDisplayedImage(app, *m_pController, m_prompt, shown);
    EXPECT_EQ(shown.m_nSaveAs, 1);
    EXPECT_FALSE(app.m_bSending);
    EXPECT_EQ(m_server.CountCommands("STOR"), 0);
}

namespace {
// The schedule comes due while the Save As of a snapped image is open (its dialog runs the event
// loop): the due send is skipped with its log line, the snapped image goes out, and the
// transfer keeps its own names, so the sends after it capture and save as before.
TEST_F(SendControllerTest, AScheduleDueDuringTheSaveAsOfASnappedImageIsSkippedAndNamesStay) {
    CTessivoApp& app = Start("Roof", "Day");
    CTransfer& roof = *app.FindTransfer("Roof");
    const CTransfer before = roof;
    ASSERT_TRUE(app.m_pVideoFrame->Driver().GrabFrame());
    CDibBMP frame;
    ASSERT_TRUE(FrameToDib(app.m_pVideoFrame->Driver().GrabbedFrame(), &frame));
    CShownImage shown;
    shown.m_strSaveAsPath = Home() + "/snapped.png";
    shown.m_whileOpen = [&] {
        ASSERT_TRUE(frame.Save(shown.m_strSaveAsPath));
        m_clock.Set(app.m_pActiveSchedule->m_timeNext);
        app.m_pMainFrame->ScheduleTimer().OnScheduleTimer();
    };
    SendDisplayedImage(app, *m_pController, m_prompt, shown);
    ASSERT_TRUE(WaitForEnd());
    const Texts log = Log();
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "Another send is under way; \"Roof\" is not sent now."),
        1);
    EXPECT_EQ(m_server.CountCommands("STOR"), 1);
    EXPECT_EQ(ReadFile(m_server.Home() + "/cam1.jpg"), ReadFile(shown.m_strSaveAsPath));
    EXPECT_EQ(roof.m_strLocalFile, before.m_strLocalFile);
    EXPECT_EQ(roof.m_strLocalDir, before.m_strLocalDir);
    EXPECT_EQ(roof.m_nRemoteCounter, 2);

    // The next send captures a frame and saves it where the transfer says.
    ASSERT_TRUE(app.OnCmdMsg(ids::ID_CAPTURE_AND_SEND));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ReadFile(m_server.Home() + "/cam2.jpg"), ReadFile(Home() + "/image.jpg"));
    EXPECT_NE(ReadFile(m_server.Home() + "/cam2.jpg"), ReadFile(shown.m_strSaveAsPath));
}
}  // namespace
