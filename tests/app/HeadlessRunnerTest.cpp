// The application core without windows, as tessivo-cli starts it, against the desktop program.
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <QUuid>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ui/AppRunner.h"
#include "config/Archive.h"
#include "shell/Installation.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeScheduleClock.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TimeZoneScope.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {
// Roof sends on weekdays from 9:00 AM to 5:00 PM every hour (Berlin time); Lost names a transfer
// that does not exist; one transfer file is broken.
void WriteRecords(const std::string& home) {
    CTransfer roof;
    roof.m_strName = "Roof";
    roof.m_strAnnotation = "None";
    WriteRecord(home + "/trx/Roof.trx", roof);
    // Not a readable transfer record, so loading it produces the message box that the tests
    // expect.
    std::ofstream(home + "/trx/Broken.trx") << "x";
    CSchedule day;
    day.m_strName = "Day";
    day.m_strTransfer = "Roof";
    day.m_bMonday = day.m_bTuesday = day.m_bWednesday = day.m_bThursday = day.m_bFriday = true;
    day.m_nHours = 1;
    day.m_timeStart = 1767254400;  // 2026-01-01 9:00 AM in Berlin
    // Eight hours after 9:00 AM, which is 5:00 PM.
    day.m_timeStop = day.m_timeStart + 8 * 3600;
    WriteRecord(home + "/sch/Day.sch", day);
    // Same times as Day, so the two differ in nothing but their name and the transfer they point
    // to.
    CSchedule lost = day;
    lost.m_strName = "Lost";
    lost.m_strTransfer = "Nowhere";
    WriteRecord(home + "/sch/Lost.sch", lost);
}

constexpr std::time_t kTuesdayMorning = 1780388400;  // 2 June 2026, 10:20 AM in Berlin

// A fresh name per call keeps the single-instance check from meeting another test or a running
// program. A test that wants two runners to collide passes the same name to both.
QString UniqueName() {
    return "tessivo-test-" + QUuid::createUuid().toString(QUuid::Id128);
}
}  // namespace

// Starts the desktop program and then the headless one on the same base folder, and compares the
// boxes shown and the log written. Whatever the first start changes in the settings has to be put
// back before the second.
TEST(HeadlessRunnerTest, StartsWithTheBoxesAndLogOfTheDesktopProgram) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    CPromptRecorder setup;
    CSettingsStore store(setup);
    store.SetUseRas(2);
    store.SetCurrentTransfer("roof");
    WriteRecords(settings.Home());
    fs::create_directories(settings.Home());
    // A plain file where the program wants a folder makes creating that folder fail, which gives
    // the second of the expected boxes.
    std::ofstream(settings.Home() + "/ann") << "not a folder";
    const std::string logPath = settings.Home() + "/Tessivo.log";

    std::vector<std::string> desktopBoxes;
    {
        // The desktop answers the connection-kind question with the Network dialog: cancel it.
        QTimer cancelDialogs;
        // A modal dialog runs its own event loop inside Start, so a timer is needed to reach it:
        // the code after Start would not run until the dialog had closed.
        QObject::connect(&cancelDialogs, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        cancelDialogs.start(10);
        // Records the text and answers at once, so no message box waits for a user.
        CAppRunner desktop(UniqueName(), [&](const PromptRequest& r, QWidget*) {
            desktopBoxes.push_back(r.text);
            return SafeAnswer(r.buttons);
        });
        // The test pattern stands in for a camera, so that every machine starts alike.
        ASSERT_TRUE(desktop.Start({"--nosplash", "--test-pattern"}));
        desktop.Finish();
    }
    // Read now, because the headless start writes to the same path.
    const std::string desktopLog = ReadFile(logPath);
    ASSERT_EQ(store.GetCurrentTransfer(), "Roof");
    // The desktop start replaced the stored "roof" with the record's own spelling. Putting it back
    // gives the headless start the same settings to begin from.
    store.SetCurrentTransfer("roof");

    CPromptRecorder prompt;
    CHeadlessRunner headless(prompt, StartMode::Program, SystemScheduleClock(), UniqueName());
    ASSERT_TRUE(headless.Start({"--test-pattern"}));
    EXPECT_EQ(headless.App().m_pCurrentTransfer, headless.App().FindTransfer("Roof"));
    EXPECT_EQ(headless.Finish(), 0);

    // Same texts in the same order. The schedule Lost adds none, although its transfer does not
    // exist.
    EXPECT_EQ(prompt.Texts(), desktopBoxes);
    EXPECT_EQ(
        prompt.Texts(),
        (Texts{"Please choose either a Network connection or Dialup connection.",
               settings.Home() + "/ann\nCannot create directory",
               "Could not load the transfer's file:  " + settings.Home() + "/trx/Broken.trx"}));
    // The whole file is equal, so the second start began the log anew instead of adding to it.
    EXPECT_EQ(ReadFile(logPath), desktopLog);
    // rfind with position 0 can match at the very start alone, which makes this a prefix check.
    EXPECT_EQ(
        desktopLog.rfind("Log File Created\n\rDocument Templates Created\n\rInitializing Lists", 0),
        0u);
    EXPECT_EQ(store.GetCurrentTransfer(), "Roof");
}

TEST(HeadlessRunnerTest, ReadOnlyLoadsAndEvaluatesButChangesNothingOnDisk) {
    // The expected times are Berlin wall-clock times, so the result must not depend on the
    // machine's own zone.
    CTimeZoneScope zone("Europe/Berlin");
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    CPromptRecorder setup;
    CSettingsStore store(setup);
    store.SetCurrentTransfer("roof");
    store.SetCurrentSchedule("DAY");
    WriteRecords(settings.Home());
    // Stands for the log of a program that is running; it must come through unchanged.
    std::ofstream(settings.Home() + "/Tessivo.log") << "the running program's log";

    CPromptRecorder prompt;
    CFakeScheduleClock clock(kTuesdayMorning);
    CHeadlessRunner runner(prompt, StartMode::ReadOnly, clock);
    ASSERT_TRUE(runner.Start({}));
    CTessivoApp& app = runner.App();
    EXPECT_EQ(prompt.Texts(),
              Texts{"Could not load the transfer's file:  " + settings.Home() + "/trx/Broken.trx"});
    EXPECT_EQ(app.m_pCurrentTransfer, app.FindTransfer("Roof"));
    // The stored spelling is kept here, while the lookup of the active schedule ignores case.
    EXPECT_EQ(app.m_strCurrentSchedule, "DAY");
    ASSERT_EQ(app.m_pActiveSchedule, app.FindSchedule("Day"));
    // Hourly from 9:00 AM, the next send after 10:20 is 11:00: 40 minutes, or 2400 s, in
    // milliseconds.
    EXPECT_EQ(runner.ScheduleTimerPeriod(), 2400000);  // to 11:00 AM
    EXPECT_EQ(runner.NextSendTime(), "Tue, 11:00:00 AM");
    EXPECT_EQ(runner.Finish(), 0);

    EXPECT_EQ(ReadFile(settings.Home() + "/Tessivo.log"), "the running program's log");
    EXPECT_FALSE(fs::exists(settings.Home() + "/ann"));
    EXPECT_FALSE(fs::exists(settings.Home() + "/Help"));
    // Still the spelling stored above; a start in Program mode would have changed it to "Roof".
    EXPECT_EQ(store.GetCurrentTransfer(), "roof");
}

TEST(HeadlessRunnerTest, ReadOnlyOnABaseFolderThatIsNotThereMakesNone) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    // The installation leaves its settings behind, and only the base folder is taken away.
    fs::remove_all(settings.Home());
    CPromptRecorder prompt;
    CHeadlessRunner runner(prompt, StartMode::ReadOnly);
    ASSERT_TRUE(runner.Start({}));
    EXPECT_TRUE(runner.App().m_pTransfers.empty());
    EXPECT_EQ(runner.NextSendTime(), "No Active Schedules");
    // Without an active schedule no timer is armed, which is told apart from a period of zero.
    EXPECT_EQ(runner.ScheduleTimerPeriod(), std::nullopt);
    runner.Finish();
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_FALSE(fs::exists(settings.Home()));
}

TEST(HeadlessRunnerTest, TheScheduleTimerStartsTheScheduledSendInTheEventLoop) {
    CTimeZoneScope zone("Europe/Berlin");
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    CPromptRecorder setup;
    CSettingsStore(setup).SetCurrentSchedule("Day");
    WriteRecords(settings.Home());

    CPromptRecorder prompt;
    // Two seconds before 11:00 AM, the shortest wait the evaluation arms for a send.
    CFakeScheduleClock clock(kTuesdayMorning + 40 * 60 - 2);
    CHeadlessRunner runner(prompt, StartMode::Program, clock, UniqueName());
    ASSERT_TRUE(runner.Start({}));
    ASSERT_EQ(runner.ScheduleTimerPeriod(), 2000);
    Texts sent;
    runner.App().SetScheduledSend([&](CTransfer& transfer) { sent.push_back(transfer.GetName()); });
    // The limit of 5000 ms leaves room beyond the 2000 ms that the timer takes.
    EXPECT_TRUE(SpinUntil([&] { return !sent.empty(); }, 5000));
    EXPECT_EQ(sent, Texts{"Roof"});
    EXPECT_EQ(runner.ScheduleTimerPeriod(), std::nullopt);
    runner.Finish();
    EXPECT_NE(
        ReadFile(settings.Home() + "/Tessivo.log").find("Timer fired -Starting to send image"),
        std::string::npos);
}

TEST(HeadlessRunnerTest, NeverRunsBesideTheDesktopProgramButAListingDoes) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    // Shared by all the runners below, so that they count as instances of the same program.
    const QString name = UniqueName();
    CPromptRecorder prompt;
    {
        CAppRunner desktop(name,
                           [](const PromptRequest& r, QWidget*) { return SafeAnswer(r.buttons); });
        ASSERT_TRUE(desktop.Start({"--nosplash"}));
        desktop.App().WriteLog("the desktop program's line");
        // Taken after the extra line, so a second start that recreated the log would show up as a
        // difference.
        const std::string log = ReadFile(settings.Home() + "/Tessivo.log");

        CHeadlessRunner second(prompt, StartMode::Program, SystemScheduleClock(), name);
        // The refusal comes as a false return and an early-exit flag, yet Finish still reports 0.
        EXPECT_FALSE(second.Start({}));
        EXPECT_TRUE(second.App().m_bExitEarly);
        EXPECT_EQ(second.Finish(), 0);
        EXPECT_EQ(prompt.Texts(), Texts{"Only one instance of Tessivo allowed"});
        EXPECT_EQ(ReadFile(settings.Home() + "/Tessivo.log"), log);

        // Same name and the desktop program still running, but a read-only start is not held back
        // by the single-instance check.
        CHeadlessRunner listing(prompt, StartMode::ReadOnly, SystemScheduleClock(), name);
        EXPECT_TRUE(listing.Start({}));
        listing.Finish();
        desktop.Finish();
    }
    // Once the desktop program has gone, the headless one may start.
    CHeadlessRunner later(prompt, StartMode::Program, SystemScheduleClock(), name);
    EXPECT_TRUE(later.Start({}));
    later.Finish();
}
