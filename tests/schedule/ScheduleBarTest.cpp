/*
 * Drives the schedule bar with clicks, keys and direct calls, then checks its texts, marks and
 * buttons and what it asked of the application. CFakeBarHost plays the application and records
 * those requests, while a real scheduler evaluates the host's schedules on a fake clock and writes
 * its choice to the host's active pointer. The fixture builds the bar on the host first and the
 * scheduler in SetUp, since the scheduler needs the bar. Tests add schedules, then call Reschedule
 * or FillScheduleList to bring the bar up to date. Texts set from another thread show after
 * processEvents.
 */
#include "schedule/ui/ScheduleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "config/RecordName.h"
#include "schedule/ScheduleBarHost.h"
#include "schedule/ui/ScheduleList.h"
#include "schedule/ui/StateImages.h"
#include "tests/schedule/SchedulerFixture.h"
#include "tests/support/PromptRecorder.h"

namespace {
using Texts = std::vector<std::string>;

// The application as the bar sees it: real records and a real evaluation on a still clock.
class CFakeBarHost : public IScheduleBarHost {
public:
    // The bar gets the list itself, so what it removes is gone from the tests' view too.
    ScheduleList& Schedules() override { return schedules; }
    // Set by the scheduler, which was given a reference to it; the tests do not assign it.
    CSchedule* ActiveSchedule() override { return active; }
    CTransfer* CurrentTransfer() override { return current; }
    bool IsSending() override { return sending; }
    CSchedule* FindSchedule(const std::string& name) override {
        for (const auto& s : schedules) {
            if (SameRecordName(s->m_strName, name)) {
                return s.get();
            }
        }
        return nullptr;
    }
    void SetCurrentSchedule(const std::string& name) override { settings.push_back(name); }
    void StopScheduleTimer() override { timer.StopScheduleTimer(); }
    // Counted so that a test can show that a refused mark led to no evaluation. The scheduler is
    // null until SetUp has run.
    void Reschedule() override {
        ++reschedules;
        scheduler->Reschedule();
    }
    // The call is recorded whatever editResult says; a null schedule is how Add asks for a new
    // one.
    bool EditSchedule(CSchedule* schedule) override {
        edited.push_back(schedule);
        return editResult;
    }
    // A name in undeletable plays a file that cannot be deleted; it returns before the record, so
    // deleted lists just the successes.
    bool DeleteScheduleFile(const CSchedule& schedule) override {
        if (undeletable.count(schedule.m_strName) != 0) {
            return false;
        }
        deleted.push_back(schedule.m_strName);
        return true;
    }
    std::string ScheduleFilePath(const CSchedule& schedule) override {
        return "/base/sch/" + schedule.m_strName + ".sch";
    }
    void ShowHelp() override { ++helps; }
    void RunProgressAnimation(const std::string& text) override { animations.push_back(text); }
    IPrompt& Prompt() override { return prompt; }

    ScheduleList schedules;
    CSchedule* active = nullptr;
    CTransfer* current = nullptr;
    bool sending = false;
    Texts settings;
    CFakeScheduleClock clock;
    CRecordingTimer timer;
    // Declared after the schedules, clock and timer it works on, so it is destroyed before them.
    std::unique_ptr<CScheduler> scheduler;
    int reschedules = 0;
    std::vector<CSchedule*> edited;
    bool editResult = true;
    std::set<std::string> undeletable;
    Texts deleted;
    int helps = 0;
    Texts animations;
    CPromptRecorder prompt;
};

struct ScheduleBarTest : ::testing::Test {
    // Comes first so that the local times below, and those the bar shows, are Berlin's.
    CTimeZoneScope zone{"Europe/Berlin"};
    CFakeBarHost host;
    CTransfer roof;
    CTransfer yard;
    CScheduleBar bar{host, false};
    // Must follow bar, whose list it refers to.
    CScheduleList& list = *bar.List();

    void SetUp() override {
        roof.m_strName = "Roof";
        roof.m_strHost = "ftp.example";
        roof.m_strRemoteFile = "pic.jpg";
        roof.m_strAnnotation = "Stamp";
        roof.m_bSaveLocally = true;
        roof.m_strLocalFile = "cam.jpg";
        roof.m_nLocalCounter = 3;
        roof.m_nLocalMax = 10;
        yard.m_strName = "Yard";
        yard.m_strHost = "yard.example";
        yard.m_strRemoteFile = "y.png";
        // Made here and not together with the host because it takes the bar, which itself needs
        // the host.
        host.scheduler =
            std::make_unique<CScheduler>(host.schedules, host.active, host.clock, host.timer, bar);
        // Inside the 9:00 to 17:00 window of Add, so the next hourly send is 11:00, 40 minutes
        // away.
        host.clock.Set(LocalTime("2026-06-02 10:20:00"));  // a Tuesday
        bar.resize(1000, 300);
        // Shown, as isVisible is false for children of a hidden window and clicks need rows that
        // are laid out.
        bar.show();
    }

    // Weekdays 9:00 AM to 5:00 PM every hour, with Roof.
    CSchedule& Add(const std::string& name) {
        auto s = std::make_unique<CSchedule>();
        s->m_strName = name;
        s->m_strTransfer = "Roof";
        s->m_pTransfer = &roof;
        s->m_bMonday = s->m_bTuesday = s->m_bWednesday = s->m_bThursday = s->m_bFriday = true;
        s->m_timeStart = LocalTime("2026-06-01 09:00:00");
        s->m_timeStop = LocalTime("2026-06-01 17:00:00");
        s->m_nHours = 1;
        // The list holds pointers, so the reference returned stays good when later calls to Add
        // make the list grow; it ends when the schedule is removed.
        host.schedules.push_back(std::move(s));
        return *host.schedules.back();
    }

    std::string Text(int id) const {
        // The cast is unchecked: id has to name a label.
        return static_cast<QLabel*>(bar.Control(id))->text().toStdString();
    }
    bool Enabled(int id) const { return bar.Control(id)->isEnabled(); }
    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        for (int row = 0; row < list.RowCount(); ++row) {
            marks.push_back(list.RowMarked(row));
        }
        return marks;
    }
    void ClickStateImage(int row) {
        // Mouse events of an item view go to its viewport, and the row's rectangle is measured
        // from there.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(row).center());
    }
    // A point on the row's text, away from its state image.
    QPoint OnLabel(int row) const {
        const QRect cell = list.visualItemRect(list.topLevelItem(row));
        // Past the whole first column, 20 pixels into the second.
        return QPoint(cell.left() + list.columnWidth(0) + 20, cell.center().y());
    }
    void Select(int row) { list.setCurrentItem(list.topLevelItem(row)); }
};
}  // namespace

TEST_F(ScheduleBarTest, NoSchedulesShowNoActiveSchedulesAndNoTransfer) {
    bar.FillScheduleList();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(Text(1146), "No Active Schedules");
    EXPECT_TRUE(host.animations.empty());
    EXPECT_EQ(Text(1059), "No Current Transfer");
    // Empty fields are cleared to runs of blanks of a fixed length, not to an empty string.
    EXPECT_EQ(Text(1203), std::string(16, ' '));
    EXPECT_EQ(Text(1068), std::string(15, ' '));
    EXPECT_EQ(Text(1066), std::string(16, ' '));
    EXPECT_EQ(Text(1061), std::string(15, ' '));
    EXPECT_EQ(Text(1145), "Disconnected");
    // 1092 opens a new schedule and 1093 the help, so neither needs a row.
    EXPECT_TRUE(Enabled(1092));
    EXPECT_TRUE(Enabled(1093));
    // 1095 and 1094 wait for a selected row, 1097 for any row in the list.
    EXPECT_FALSE(Enabled(1095));
    EXPECT_FALSE(Enabled(1094));
    EXPECT_FALSE(Enabled(1097));
}

TEST_F(ScheduleBarTest, RowsShowTheColumnsAndTheFirstFillWithSchedulesAnimatesOnce) {
    const QFontMetrics metrics(list.font());
    // Each column is wide enough for its header and for the longest text it shows.
    const std::pair<const char*, const char*> columns[] = {
        {"Schedule Name", "Schedule Name"},
        {" Transfer    ", " Transfer    "},
        {" Start Time  ", "12:00 AM"},
        {" Stop Time   ", "12:00 AM"},
        {" Send Every  ", "23 hr 59 min 59 sec"},
        {"Active Days", "Mo Tu We Th Fr Sa Su "}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.headerItem()->text(i), columns[i].first);
        EXPECT_GE(list.columnWidth(i), metrics.horizontalAdvance(columns[i].first) + 20) << i;
        EXPECT_GE(list.columnWidth(i), metrics.horizontalAdvance(columns[i].second) + 20) << i;
    }

    // The list is still empty here, so this fill must not use up the one animation; the third fill
    // must not repeat it.
    bar.FillScheduleList();
    // Added to the hour that Add sets, which makes 1 hr 30 min 0 sec.
    Add("Day").m_nMinutes = 30;
    bar.FillScheduleList();
    bar.FillScheduleList();
    EXPECT_EQ(host.animations, Texts{"Loading Schedules"});
    ASSERT_EQ(list.RowCount(), 1);
    const Texts cells = {
        "Day", "Roof", "9:00 AM", "5:00 PM", "1 hr 30 min 0 sec", "Mo Tu We Th Fr "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.CellText(0, i).toStdString(), cells[i]);
    }
    EXPECT_EQ(Marks(), std::vector<bool>{false});
    EXPECT_TRUE(Enabled(1097));
}

TEST_F(ScheduleBarTest, MarkingStoresTheNameMovesTheMarkAndArmsTheTimer) {
    CSchedule& early = Add("Early");
    CSchedule& late = Add("Late");
    early.m_bActive = true;
    // Setting the flag by hand stores no name, so settings is still empty when the first click
    // comes.
    host.Reschedule();
    ASSERT_EQ(host.active, &early);

    ClickStateImage(1);
    EXPECT_FALSE(early.m_bActive);
    EXPECT_TRUE(late.m_bActive);
    EXPECT_EQ(host.active, &late);
    EXPECT_EQ(host.settings, Texts{"Late"});
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
    // From 10:20 to 11:00 are 40 minutes, 2,400 seconds or 2,400,000 milliseconds.
    EXPECT_EQ(host.timer.m_nArmed, 2'400'000);
    EXPECT_EQ(Text(1146), "Tue, 11:00:00 AM");

    // Unmarking stores "None" and stops the timer.
    ClickStateImage(1);
    EXPECT_FALSE(late.m_bActive);
    EXPECT_EQ(host.active, nullptr);
    EXPECT_EQ(host.settings, (Texts{"Late", "None"}));
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    // No value at all means the timer is stopped, not armed with zero.
    EXPECT_FALSE(host.timer.m_nArmed);
    EXPECT_EQ(Text(1146), "No Active Schedules");
    EXPECT_TRUE(host.prompt.Texts().empty());

    // Space on the selected row marks it, and again unmarks it.
    Select(0);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(host.active, &early);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    // One entry for each change, from mouse and keyboard alike; moving the mark from Early to Late
    // stores just the new name.
    EXPECT_EQ(host.settings, (Texts{"Late", "None", "Early", "None"}));
}

TEST_F(ScheduleBarTest, AMarkIsRefusedWhileSendingAndForAScheduleWithoutTransfer) {
    CSchedule& day = Add("Day");
    CSchedule& lost = Add("Lost");
    lost.m_pTransfer = nullptr;
    bar.FillScheduleList();

    // Set for the first click alone, so the second is refused for its missing transfer and not for
    // the running send.
    host.sending = true;
    ClickStateImage(0);
    host.sending = false;
    ClickStateImage(1);
    EXPECT_EQ(host.prompt.Texts(),
              (Texts{"Please wait until Tessivo stops sending images or stop continuous send and "
                     "try again.",
                     "The schedule you have chosen does not have a valid transfer.\n Please select "
                     "another schedule."}));
    EXPECT_EQ(host.prompt.Requests()[0].icon, MsgIcon::Stop);
    EXPECT_FALSE(day.m_bActive);
    EXPECT_FALSE(lost.m_bActive);
    EXPECT_TRUE(host.settings.empty());
    // Neither refusal evaluated, and filling the list does not evaluate through the host either.
    EXPECT_EQ(host.reschedules, 0);

    // A click on a row's text selects it and marks nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, OnLabel(0));
    EXPECT_EQ(list.SelectedName(), "Day");
    EXPECT_FALSE(day.m_bActive);
    EXPECT_TRUE(Enabled(1095));
    EXPECT_TRUE(Enabled(1094));
}

TEST_F(ScheduleBarTest, TheTransferPanelShowsTheTransferInUse) {
    // The current transfer while no schedule is active: not saved locally.
    host.current = &yard;
    bar.FillScheduleList();
    EXPECT_EQ(Text(1059), "Yard");
    EXPECT_EQ(Text(1203), "yard.example");
    EXPECT_EQ(Text(1068), "y.png");
    EXPECT_EQ(Text(1066), "Not Saved Locally");

    // The active schedule's transfer wins, with its numbered local name.
    Add("Day").m_bActive = true;
    host.Reschedule();
    EXPECT_EQ(Text(1059), "Roof");
    EXPECT_EQ(Text(1203), "ftp.example");
    EXPECT_EQ(Text(1068), "pic.jpg");
    // The counter 3 goes before the extension of cam.jpg.
    EXPECT_EQ(Text(1066), "cam3.jpg");
    EXPECT_EQ(Text(1061), "Stamp");

    bar.SetStatusText("FTP Connected");
    bar.SetLocalFileText("/img/sent.png");
    EXPECT_EQ(Text(1145), "FTP Connected");
    EXPECT_EQ(Text(1066), "/img/sent.png");

    // An active schedule whose transfer was deleted shows none, not the current one.
    host.schedules[0]->m_pTransfer = nullptr;
    // host.active still points at this schedule, as nothing was evaluated since; the panel goes by
    // it and does not fall back to Yard.
    bar.ShowTransferInfo();
    EXPECT_EQ(Text(1059), "No Current Transfer");
    EXPECT_EQ(Text(1203), std::string(16, ' '));
    EXPECT_EQ(Text(1145), "Disconnected");
}

TEST_F(ScheduleBarTest, DoubleClicks) {
    CSchedule& day = Add("Day");
    Add("Night");
    bar.FillScheduleList();

    // Near the bottom edge, below the two rows, so the click hits no item.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       QPoint(20, list.viewport()->height() - 5));
    EXPECT_EQ(host.prompt.Texts(), Texts{"Please select an item   "});
    EXPECT_TRUE(host.edited.empty());

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, OnLabel(0));
    EXPECT_EQ(host.edited, std::vector<CSchedule*>{&day});
    EXPECT_FALSE(day.m_bActive);
}

TEST_F(ScheduleBarTest, AddModifyAndHelp) {
    CSchedule& day = Add("Day");
    bar.FillScheduleList();

    // Add opens the New state and refills whatever the dialog's answer.
    host.editResult = false;
    // The record changes behind the list's back, so the cell shows whether a refill took place.
    day.m_strTransfer = "Elsewhere";
    static_cast<QPushButton*>(bar.Control(1092))->click();
    EXPECT_EQ(host.edited, std::vector<CSchedule*>{nullptr});
    EXPECT_EQ(list.CellText(0, 1), "Elsewhere");

    // Modify refills only after OK.
    Select(0);
    day.m_strTransfer = "Roof";
    bar.OnModify();
    EXPECT_EQ(host.edited, (std::vector<CSchedule*>{nullptr, &day}));
    // The answer was still false, so the old text proves there was no refill.
    EXPECT_EQ(list.CellText(0, 1), "Elsewhere");
    host.editResult = true;
    bar.OnModify();
    EXPECT_EQ(list.CellText(0, 1), "Roof");

    static_cast<QPushButton*>(bar.Control(1093))->click();
    EXPECT_EQ(host.helps, 1);
}

TEST_F(ScheduleBarTest, RemoveAsksAndKeepsAScheduleWhoseFileStays) {
    Add("Day").m_bActive = true;
    Add("Night");
    host.Reschedule();
    Select(0);

    host.prompt.Answer(MsgResult::No);
    bar.OnRemove();
    EXPECT_EQ(host.prompt.Texts(), Texts{"Are you sure you want to remove this schedule?"});
    EXPECT_EQ(host.prompt.Requests()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(list.RowCount(), 2);

    // The file is tried before the record goes: when it stays, the schedule remains in the list
    // and active.
    host.undeletable = {"Day"};
    host.prompt.Answer(MsgResult::Yes);
    bar.OnRemove();
    EXPECT_EQ(host.prompt.Texts().back(),
              "Could not delete the schedule's file:  /base/sch/Day.sch");
    EXPECT_EQ(host.schedules.size(), 2u);
    EXPECT_NE(host.active, nullptr);

    // The active one goes: evaluated again without it, and the setting no longer names it.
    host.undeletable.clear();
    Select(0);
    host.prompt.Answer(MsgResult::Yes);
    bar.OnRemove();
    EXPECT_EQ(host.deleted, Texts{"Day"});
    ASSERT_EQ(host.schedules.size(), 1u);
    EXPECT_EQ(host.schedules[0]->m_strName, "Night");
    EXPECT_EQ(host.active, nullptr);
    // One entry: the answer No and the failed try stored nothing.
    EXPECT_EQ(host.settings, Texts{"None"});
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(Text(1146), "No Active Schedules");
}

TEST_F(ScheduleBarTest, ClearAllStopsAtAFileThatStaysAndOtherwiseEmptiesTheList) {
    Add("A").m_bActive = true;
    Add("B");
    Add("C");
    host.Reschedule();

    host.prompt.Answer(MsgResult::No);
    bar.OnClearAll();
    EXPECT_EQ(host.prompt.Texts(), Texts{"Are you sure you want to delete all of the schedules?"});
    EXPECT_EQ(host.schedules.size(), 3u);

    host.undeletable = {"B"};
    host.prompt.Answer(MsgResult::Yes);
    bar.OnClearAll();
    EXPECT_EQ(host.prompt.Texts().back(), "Could not delete the schedule's file:  /base/sch/B.sch");
    // A went before B failed, and C was not tried, so B and C stay as two rows. The active A is
    // gone and no other takes its place.
    EXPECT_EQ(host.deleted, Texts{"A"});
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.CellText(0, 0), "B");
    EXPECT_EQ(host.active, nullptr);

    host.undeletable.clear();
    host.prompt.Answer(MsgResult::Yes);
    bar.OnClearAll();
    // A is from the first round; the second found B and C alone.
    EXPECT_EQ(host.deleted, (Texts{"A", "B", "C"}));
    EXPECT_TRUE(host.schedules.empty());
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(Text(1146), "No Active Schedules");
    EXPECT_FALSE(Enabled(1097));
}

TEST_F(ScheduleBarTest, AFailureKeepsItsTextAndReasonThroughEvaluationsAsARunningSendDoes) {
    host.current = &roof;
    const std::string reason =
        "Could not connect to 127.0.0.1 port 2121: Connection refused (the server did not answer)";

    // From the send thread, like every status text.
    std::thread([&] { bar.SetErrorStatus("Cannot connect to Internet", reason); }).join();
    QApplication::processEvents();
    EXPECT_EQ(Text(1145), "Cannot connect to Internet");
    EXPECT_EQ(bar.ReasonLine()->text().toStdString(), reason);
    EXPECT_EQ(bar.Control(1145)->toolTip().toStdString(), reason);
    // A refill puts "Disconnected" back over a text like "Capturing" below; a failure has to
    // outlast it.
    bar.FillScheduleList();
    EXPECT_EQ(Text(1145), "Cannot connect to Internet");
    EXPECT_EQ(bar.ReasonLine()->text().toStdString(), reason);

    // The next send's first text replaces it, reason and all; while it runs, evaluations leave
    // its status alone.
    host.sending = true;
    // From the user-interface thread the text shows at once, with no events to take.
    bar.SetStatusText("FTP Connected");
    EXPECT_EQ(bar.ReasonLine()->text(), "");
    EXPECT_EQ(bar.Control(1145)->toolTip(), "");
    bar.FillScheduleList();
    EXPECT_EQ(Text(1145), "FTP Connected");

    // Its last word stays once it has ended, until a text comes that no send gave.
    bar.SetStatusText("Transfer Complete");
    host.sending = false;
    bar.FillScheduleList();
    EXPECT_EQ(Text(1145), "Transfer Complete");
    // Given while nothing is being sent, so it does not count as a send's word and the refill
    // replaces it.
    bar.SetStatusText("Capturing");
    bar.FillScheduleList();
    EXPECT_EQ(Text(1145), "Disconnected");
}

TEST_F(ScheduleBarTest, TheProgressPanelCountsThisRunsUploadsAndShowsALongOnesProgress) {
    EXPECT_EQ(bar.LastUpload()->text(), "None yet");
    EXPECT_EQ(bar.UploadCounts()->text(), "0 sent, 0 failed");

    const std::time_t tenPast = LocalTime("2026-06-02 22:10:05");
    // One millisecond under the second from which the progress is shown: 999 keeps it hidden, 1000
    // below shows it.
    bar.ShowUploadProgress(1024, 4096, 999);
    EXPECT_TRUE(bar.UploadProgress()->isHidden());  // under a second so far
    bar.ShowUploadDone("pic3.jpg", tenPast, true);
    EXPECT_EQ(bar.LastUpload()->text(), "pic3.jpg at 10:10:05 PM");
    EXPECT_EQ(bar.UploadCounts()->text(), "1 sent, 0 failed");

    // An upload that takes more than a second shows how far it is.
    bar.ShowUploadProgress(100 * 1024, 300 * 1024, 1000);
    EXPECT_TRUE(bar.UploadProgress()->isVisible());
    // The bar runs in thousandths: 100 of 300 KB is 333.3, which gives 333.
    EXPECT_EQ(bar.UploadProgress()->value(), 333);
    EXPECT_EQ(bar.UploadProgress()->format(), "100 of 300 KB");
    // A failed one counts as such and leaves the last upload as it was.
    bar.ShowUploadDone("pic4.jpg", tenPast + 9, false);
    EXPECT_TRUE(bar.UploadProgress()->isHidden());
    EXPECT_EQ(bar.LastUpload()->text(), "pic3.jpg at 10:10:05 PM");
    EXPECT_EQ(bar.UploadCounts()->text(), "1 sent, 1 failed");
}

TEST_F(ScheduleBarTest, StatusTextFromAnotherThreadWhileTheListRefills) {
    for (int i = 0; i < 20; ++i) {
        Add("S" + std::to_string(i));
    }
    // Atomic because the sending thread reads it while this one writes it.
    std::atomic<bool> refilling{true};
    auto sender = std::async(std::launch::async, [&] {
        int n = 0;
        while (refilling) {
            bar.SetStatusText("Sending " + std::to_string(n++));
        }
        // Sent after the loop, so it is the last text handed over and must be the one left
        // showing.
        bar.SetStatusText("Transfer Complete");
    });
    for (int i = 0; i < 30; ++i) {
        bar.FillScheduleList();
    }
    refilling = false;
    // The thread ends without the user-interface thread taking a single event: nothing waits.
    ASSERT_EQ(sender.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The thread only handed its texts over: its last one shows once the user-interface thread
    // takes its events.
    EXPECT_NE(Text(1145), "Transfer Complete");
    QApplication::processEvents();
    EXPECT_EQ(Text(1145), "Transfer Complete");
    EXPECT_EQ(list.RowCount(), 20);

    // The local file's name after a send, from the send thread, the same way.
    std::thread([&] { bar.SetLocalFileText("/img/sent.png"); }).join();
    EXPECT_NE(Text(1066), "/img/sent.png");
    QApplication::processEvents();
    EXPECT_EQ(Text(1066), "/img/sent.png");
}

TEST(StateImagesTest, TheTwoImagesDifferAndAreDrawnAtTheScreensDensity) {
    for (qreal ratio : {1.0, 2.0}) {
        // toImage counts device pixels: the 11 by 11 picture is 22 by 22 at a ratio of 2.
        const QImage unmarked = StateImage(false, ratio).toImage();
        const QImage marked = StateImage(true, ratio).toImage();
        EXPECT_EQ(unmarked.size(), QSize(11, 11) * ratio);
        EXPECT_DOUBLE_EQ(marked.devicePixelRatio(), ratio);
        EXPECT_NE(unmarked, marked);
    }
}
