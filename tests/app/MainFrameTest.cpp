// The main window and start-up as the desktop program runs them, offscreen.
#include "app/ui/MainFrame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <map>
#include <mutex>

#include "app/InstanceGuard.h"
#include "app/ui/AppRunner.h"
#include "app/ui/LiveVideo.h"
#include "capture/ui/VideoFrame.h"
#include "capture/ui/VideoView.h"
#include "config/ScheduleStore.h"
#include "config/TransferStore.h"
#include "framework/ProfileStore.h"
#include "framework/ui/CommandBinder.h"
#include "framework/ui/DialogBinding.h"
#include "framework/ui/DocTemplate.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "schedule/ui/ScheduleBar.h"
#include "schedule/ui/ScheduleList.h"
#include "shell/Installation.h"
#include "shell/SettingsStore.h"
#include "shell/ui/PhotoView.h"
#include "shell/ui/ProgressBar.h"
#include "shell/ui/TessivoDoc.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TimeZoneScope.h"

namespace {
// Each call makes a fresh UUID, so a runner started under this name does not meet the instance
// lock of the desktop program or of another test. Id128 writes the UUID as 32 hex digits, without
// braces or dashes.
QString UniqueName() {
    return "tessivo-test-" + QUuid::createUuid().toString(QUuid::Id128);
}

// Collects the text of each prompt instead of showing it. The presenter captures this object by
// pointer, so a Boxes must outlive the runner it is handed to and must not be moved meanwhile.
struct Boxes {
    std::mutex mutex;
    std::vector<std::string> texts;
    // Answers at once with SafeAnswer for the buttons offered. A real message box would wait for a
    // click that no one makes here.
    CPromptService::Presenter Presenter() {
        return [this](const PromptRequest& r, QWidget*) {
            std::lock_guard lock(mutex);
            texts.push_back(r.text);
            return SafeAnswer(r.buttons);
        };
    }
};

// Every top-level menu title and, below it, each entry's command id, depth first.
std::map<int, QAction*> ActionsById(QMainWindow& frame) {
    std::map<int, QAction*> found;
    // The search goes through the whole object tree below the frame, so actions in submenus are
    // found too. An action without the commandId property yields an invalid QVariant and is passed
    // over. Where several actions carry one id, the first found is kept. The pointers belong to
    // the frame's tree and are good only while it lives.
    for (QAction* a : frame.findChildren<QAction*>()) {
        const QVariant id = a->property("commandId");
        if (id.isValid() && !found.count(id.toInt())) {
            found[id.toInt()] = a;
        }
    }
    return found;
}

// Member order matters: the runner is declared last and so destroyed first, while the temporary
// settings and the prompt collector it uses still exist.
struct MainFrameTest : ::testing::Test {
    CTempSettings settings;
    Boxes boxes;
    std::unique_ptr<CAppRunner> runner;

    // The defaults are installed before the runner exists, so start-up finds them. Whatever a test
    // wants start-up to read, such as a window placement, has to be written before this call.
    void Start() {
        ASSERT_TRUE(InstallDefaults().ok);
        runner = std::make_unique<CAppRunner>(UniqueName(), boxes.Presenter());
        // The test pattern stands in for a camera, so that every machine starts alike.
        ASSERT_TRUE(runner->Start({"--nosplash", "--test-pattern"}));
        ASSERT_NE(runner->MainFrame(), nullptr);
    }
    // Runs after a failed assertion as well. The runner is null if the test stopped before making
    // one, or if the test has already finished and reset it itself.
    void TearDown() override {
        if (runner) {
            runner->Finish();
        }
    }
    CMainFrame& Frame() { return *runner->MainFrame(); }
    // The cast leaves out the live-video window, which is in the same MDI area but is no
    // CChildFrame. The list comes in creation order, Qt's default, so front() is the oldest still
    // image and back() the newest.
    std::vector<CChildFrame*> StillImages() {
        std::vector<CChildFrame*> found;
        for (QMdiSubWindow* w : Frame().MdiArea()->subWindowList()) {
            if (auto* child = dynamic_cast<CChildFrame*>(w)) {
                found.push_back(child);
            }
        }
        return found;
    }
};
}  // namespace

TEST_F(MainFrameTest, TheMenuBarCarriesEveryCommandWithItsPrompt) {
    Start();
    QStringList titles;
    for (QAction* a : Frame().menuBar()->actions()) {
        titles << a->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "V&ideo", "&Capture", "&Transfer",
                                   "&Options", "&Window", "&Help"}));

    const auto actions = ActionsById(Frame());
    using namespace ids;
    for (int id :
         {ID_FILE_OPEN,         ID_FILE_SAVE,        ID_FILE_SAVE_AS,    ID_EDIT_TRANSFERS,
          ID_EDIT_SCHEDULES,    ID_EDIT_ANNOTATIONS, ID_VIEW_TOOLBAR,    ID_VIEW_SCHEDULE_BAR,
          ID_VIEW_ACTIVITY_LOG, ID_VIDEO_FORMAT,     ID_VIDEO_SOURCE,    ID_SIZE_80X60,
          ID_SIZE_640X480,      ID_PREVIEW_STOP,     ID_PREVIEW_LIVE,    ID_CAPTURE_SINGLE_FRAME,
          ID_CAPTURE_AND_SEND,  ID_START_SEND,       ID_STOP_SEND,       ID_DELAY_NONE,
          ID_DELAY_HALF_SECOND, ID_DELAY_5_MINUTES,  ID_OPTIONS_NETWORK, ID_OPTIONS_CUSTOMIZE,
          ID_HELP_TOPICS,       ID_HELP_HOME_PAGE,   ID_APP_ABOUT,       ID_HELP,
          ID_CONTEXT_HELP}) {
        // Stops the test on a missing id, since at() below would throw for it.
        ASSERT_TRUE(actions.count(id)) << id;
        const CommandPrompt prompt = LoadCommandPrompt(id);
        // Checked apart from the comparison that follows: a command with no prompt and an action
        // with no status tip would otherwise match as two empty strings.
        EXPECT_FALSE(prompt.statusPrompt.empty()) << id;
        EXPECT_EQ(actions.at(id)->statusTip().toStdString(), prompt.statusPrompt) << id;
    }
    EXPECT_EQ(actions.at(ID_CAPTURE_SINGLE_FRAME)->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(actions.at(ID_START_SEND)->toolTip(), "Send Continuous");
    EXPECT_EQ(actions.at(ID_OPTIONS_NETWORK)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(actions.at(ID_HELP)->shortcut(), QKeySequence("F1"));
}

TEST_F(MainFrameTest, TheClockPaneShowsTheTimeAfterAnIdleUpdate) {
    Start();
    // The main window's own format has a space on each side; the live-video window's has none.
    Frame().MdiArea()->setActiveSubWindow(nullptr);
    // Calling the idle update directly fills the pane now, without waiting for the event loop to
    // come to rest.
    Frame().Binder().UpdateIdle();
    const QString text = Frame().ClockPane()->text();
    // Hours run from 01 to 12 with a leading zero, so five past nine in the evening reads "
    // 09:05:00 PM ", with both outer spaces.
    EXPECT_TRUE(
        QRegularExpression("^ (0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (AM|PM) $").match(text).hasMatch())
        << text.toStdString();
    Frame().MdiArea()->setActiveSubWindow(&runner->LiveVideo()->Window());
    Frame().Binder().UpdateIdle();
    const QString video = Frame().ClockPane()->text();
    EXPECT_TRUE(
        QRegularExpression("^(0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (AM|PM)$").match(video).hasMatch())
        << video.toStdString();
    // Back to the main window's format before the wait below. Otherwise the text would differ from
    // the first one by its missing spaces alone, and the wait would end without the clock having
    // moved.
    Frame().MdiArea()->setActiveSubWindow(nullptr);
    Frame().Binder().UpdateIdle();
    // The pulse keeps it moving while nothing else happens.
    const QString first = text;
    // The pane shows whole seconds, so three seconds leave room for more than one change of the
    // text.
    EXPECT_TRUE(SpinUntil([&] { return Frame().ClockPane()->text() != first; }, 3000));
}

TEST_F(MainFrameTest, TheScheduleBarShowsTheNextSendTimeOfTheEvaluation) {
    Start();
    const auto* field = Frame().ScheduleBar()->findChild<QLabel*>("id1146");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "No Active Schedules");
}

TEST_F(MainFrameTest, StartUpFillsTheScheduleBarWithTheStoredSchedules) {
    // Start() is not used here, because the stores must be filled between installing the defaults
    // and starting the runner: the bar gets its contents during start-up. The transfer is stored
    // first, then the schedule that names it, then the setting that makes the schedule current.
    ASSERT_TRUE(InstallDefaults().ok);
    const std::string home = settings.Home();
    QDir().mkpath(QString::fromStdString(home + "/trx"));
    QDir().mkpath(QString::fromStdString(home + "/sch"));
    CPromptRecorder prompt;
    CLogRecorder log;
    CTransfer roof;
    roof.m_strName = "Roof";
    roof.m_strHost = "ftp.example";
    roof.m_strRemoteFile = "pic.jpg";
    ASSERT_TRUE(CTransferStore(home + "/trx", prompt, log).StoreTransfer(roof));
    // Every day, midnight to 11 PM, every hour.
    CSchedule day;
    day.m_strName = "Day";
    day.m_strTransfer = "Roof";
    day.m_bMonday = day.m_bTuesday = day.m_bWednesday = day.m_bThursday = true;
    day.m_bFriday = day.m_bSaturday = day.m_bSunday = true;
    day.m_nHours = 1;
    day.m_timeStart = LocalTime(2026, 1, 1, 0, 0);
    day.m_timeStop = LocalTime(2026, 1, 1, 23, 0);
    ASSERT_TRUE(CScheduleStore(home + "/sch", prompt, log).StoreSchedule(day));
    CSettingsStore(prompt).SetCurrentSchedule("Day");
    runner = std::make_unique<CAppRunner>(UniqueName(), boxes.Presenter());
    ASSERT_TRUE(runner->Start({"--nosplash", "--test-pattern"}));

    CScheduleBar& bar = *Frame().ScheduleBarContents();
    EXPECT_EQ(bar.objectName(), "id137");
    ASSERT_EQ(bar.List()->RowCount(), 1);
    EXPECT_TRUE(bar.List()->RowMarked(0));
    // Reads a label of the bar by its control number. Host and transfer name are expected from the
    // stored transfer "Roof", which the bar can reach only through the name held in the schedule.
    const auto text = [&](int id) { return FindControlAs<QLabel>(bar, id)->text(); };
    EXPECT_EQ(text(1059), "Roof");
    EXPECT_EQ(text(1203), "ftp.example");
    // The next send time depends on when the test runs, so only its form is checked. An hourly
    // schedule that begins at midnight gives times such as "Mon, 3:00:00 PM"; the seconds must be
    // 00.
    EXPECT_TRUE(QRegularExpression("^(Sun|Mon|Tue|Wed|Thu|Fri|Sat), \\d+:\\d\\d:00 (AM|PM)$")
                    .match(text(1146))
                    .hasMatch())
        << text(1146).toStdString();
    // The first fill with a schedule ran the progress animation, which leaves the idle prompt.
    EXPECT_EQ(Frame().findChild<QLabel*>("MessagePane")->text(), "For Help, press F1");
    EXPECT_TRUE(Frame().findChildren<CProgressBar*>().isEmpty());
}

TEST_F(MainFrameTest, CommandStatesFollowTheirRules) {
    Start();
    // The enabled states are read from the actions themselves, so an idle update has to bring them
    // up to date first.
    Frame().Binder().UpdateIdle();
    const auto actions = ActionsById(Frame());
    // The test pattern is connected: a frame can be snapped; nothing is open to save.
    EXPECT_TRUE(actions.at(ids::ID_CAPTURE_SINGLE_FRAME)->isEnabled());
    EXPECT_FALSE(actions.at(ids::ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(actions.at(ids::ID_FILE_OPEN)->isEnabled());

    // The state before the command is noted rather than assumed, so the check holds whether the
    // bar starts shown or hidden.
    const bool visible = Frame().ScheduleBar()->isVisible();
    QAction* toggle = actions.at(ids::ID_VIEW_SCHEDULE_BAR);
    toggle->trigger();
    EXPECT_NE(Frame().ScheduleBar()->isVisible(), visible);
    Frame().Binder().UpdateIdle();
    EXPECT_EQ(toggle->isChecked(), Frame().ScheduleBar()->isVisible());

    // Execute refuses a command that is disabled, and says so with false, even when it is called
    // past the menu.
    EXPECT_FALSE(Frame().Router().Execute(ids::ID_FILE_SAVE));
}

TEST_F(MainFrameTest, EditTransfersAndAnnotationsShowTheirDialogs) {
    Start();
    const auto actions = ActionsById(Frame());
    QStringList shown;
    // Each modal dialog, once it is up, is noted; the Transfer Entry dialog opens the Annotation
    // dialog over itself from its Edit Annotation button; each is then cancelled.
    std::function<void()> answer = [&] {
        // Triggering the command returns only once its dialog has closed, so this runs from a
        // timer armed beforehand. While no modal dialog is up it arms itself again every 5 ms.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            QTimer::singleShot(5, answer);
            return;
        }
        shown << modal->windowTitle();
        // The count tells the first sight of Transfer Entry from the return to it. The titles
        // arrive as Transfer Entry (1), Annotation (2), Transfer Entry (3): the first opens the
        // inner dialog, the second cancels that, and the third falls to the last branch, which
        // cancels the outer one.
        if (modal->windowTitle() == "Transfer Entry" && shown.size() == 1) {
            // Armed before the click, because the click does not return until the Annotation
            // dialog has closed, and that dialog needs this timer to be answered.
            QTimer::singleShot(5, answer);
            FindControlAs<QPushButton>(*modal, 1002)->click();  // Edit Annotation
        } else if (modal->windowTitle() == "Annotation" && shown.size() == 2) {
            QTimer::singleShot(5, answer);
            FindControlAs<QPushButton>(*modal, 255)->click();  // its Cancel
        } else {
            FindControlAs<QPushButton>(*modal, modal->windowTitle() == "Annotation" ? 255 : 1230)
                ->click();
        }
    };
    QTimer::singleShot(5, answer);
    actions.at(ids::ID_EDIT_TRANSFERS)->trigger();
    EXPECT_EQ(shown, (QStringList{"Transfer Entry", "Annotation", "Transfer Entry"}));

    // The branches go by the count, so it must start again from zero. Annotation is now the first
    // dialog seen, takes the last branch and is cancelled without arming another timer.
    shown.clear();
    QTimer::singleShot(5, answer);
    actions.at(ids::ID_EDIT_ANNOTATIONS)->trigger();
    EXPECT_EQ(shown, QStringList{"Annotation"});
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MainFrameTest, DroppedImagesOpenAsDocumentsAndEnableSave) {
    Start();
    const QString path = QString::fromStdString(settings.Root()) + "/drop.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    const QString junk = QString::fromStdString(settings.Root()) + "/junk.png";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();

    QMimeData data;
    // One readable image and one file that only has an image's name: the single window expected
    // below shows that the bad file opens nothing and does not stop the good one.
    data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(junk)});
    // As a real drag does: the window accepts the enter, then gets the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Frame(), &drop);

    const std::vector<CChildFrame*> children = StillImages();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(runner->App().m_nOpenDocs, 1);
    EXPECT_TRUE(Frame().Router().Query(ids::ID_FILE_SAVE).m_bEnabled);
    CChildFrame* child = children[0];
    EXPECT_EQ(child->GetDocument()->GetTitle(), "drop.png");
    child->close();
    // The document count falls only after events have been processed, so the test spins for it.
    // The wait's result is not needed, as the next check reports the count. The child pointer must
    // not be used after the close.
    SpinUntil([&] { return runner->App().m_nOpenDocs == 0; }, 2000);
    EXPECT_EQ(runner->App().m_nOpenDocs, 0);
    EXPECT_FALSE(Frame().Router().Query(ids::ID_FILE_SAVE).m_bEnabled);
}

TEST_F(MainFrameTest, ARecordedPlacementIsRestored) {
    // Written before Start(), since the placement is read at start-up. x2 and y2 are the right and
    // bottom edges, not a size: 640 - 40 gives the width 600 and 450 - 50 the height 400.
    CProfileStore profile;
    for (auto [name, value] : {std::pair{"flags", 0},
                               {"showCmd", 1},
                               {"x1", 40},
                               {"y1", 50},
                               {"x2", 640},
                               {"y2", 450}}) {
        profile.WriteProfileInt(" \"Version 0.1\"", name, value);
    }
    Start();
    EXPECT_EQ(Frame().geometry(), QRect(40, 50, 600, 400));
}

TEST(MainFrameGeometry, SizedFromTheScreen) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    Boxes boxes;
    CAppRunner runner(UniqueName(), boxes.Presenter());
    ASSERT_TRUE(runner.Start({}));
    // The screen size is passed in, so the result does not depend on the machine. On 1024x768 the
    // window takes three quarters of each side, 768x576, and is centred by an eighth, 128 and 96.
    // On 640x480 it is maximized instead, and the schedule bar comes from template 282.
    for (auto [w, h, small] : {std::tuple{1024, 768, false}, {640, 480, true}}) {
        CMainFrame::Screen screen{w, h};
        CMainFrame frame(runner.App(), &screen);
        EXPECT_EQ(frame.m_bSmallScreen, small);
        if (!small) {
            EXPECT_EQ(frame.geometry(), QRect(128, 96, 768, 576));
        } else {
            EXPECT_TRUE(frame.InitialGeometry().maximized);
            EXPECT_EQ(frame.ScheduleBar()->property("template").toInt(), 282);
        }
    }
    runner.Finish();
}

TEST(SingleInstance, ASecondStartIsRefusedAndBringsTheFirstForward) {
    CTempSettings settings;
    ASSERT_TRUE(InstallDefaults().ok);
    const QString name = UniqueName();
    // Separate collectors show which of the two instances put up the message.
    Boxes firstBoxes, secondBoxes;
    CAppRunner first(name, firstBoxes.Presenter());
    ASSERT_TRUE(first.Start({}));
    // Minimized first, so that being brought forward shows as a change of state that can be waited
    // for.
    first.MainFrame()->showMinimized();
    ASSERT_TRUE(first.MainFrame()->isMinimized());

    CAppRunner second(name, secondBoxes.Presenter());
    EXPECT_FALSE(second.Start({}));
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(secondBoxes.texts, std::vector<std::string>{"Only one instance of Tessivo allowed"});
    // The first instance lives in this same thread and handles the request only while events are
    // processed, hence the spin.
    EXPECT_TRUE(SpinUntil([&] { return !first.MainFrame()->isMinimized(); }));
    first.Finish();
}

TEST(SingleInstance, TheSocketLiesBesideTheLockInAFolderOnlyTheUserCanEnter) {
    QTemporaryDir root;
    const QString runtime = root.path() + "/runtime";
    ASSERT_TRUE(QDir().mkdir(runtime));
    // The mode mkdir gives depends on the umask, so the folder is set to owner-only access
    // explicitly.
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    CEnvGuard env("XDG_RUNTIME_DIR", runtime.toStdString());
    const QString name = UniqueName();
    std::string whyNot;
    CInstanceGuard first(name);
    ASSERT_TRUE(first.Acquire(whyNot));
    const QFileInfo socket(first.ServerName());
    EXPECT_EQ(socket.absolutePath(), runtime);
    EXPECT_TRUE(socket.exists());
    EXPECT_FALSE(
        QFileInfo::exists(QDir::tempPath() + "/" + name + "-" + QString::number(::getuid())));
    // A later start finds the running one there.
    int activations = 0;
    first.SetActivationHandler([&] { ++activations; });
    CInstanceGuard second(name);
    EXPECT_FALSE(second.Acquire(whyNot));
    // True here means that the request was delivered. The handler itself runs later, from the
    // event loop, which is why the count is awaited.
    EXPECT_TRUE(second.AskRunningToComeForward());
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));

    // A runtime folder that others may enter is not used: the guard makes its own.
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::WriteOther | QFile::ExeOther));
    // A new name, because the first guard still holds the lock for the other one.
    CInstanceGuard open(UniqueName());
    ASSERT_TRUE(open.Acquire(whyNot));
    EXPECT_NE(QFileInfo(open.ServerName()).absolutePath(), runtime);
    struct stat st {};
    ASSERT_EQ(
        lstat(QFile::encodeName(QFileInfo(open.ServerName()).absolutePath()).constData(), &st), 0);
    // The mask keeps the bits of group and others: 0700 leaves 0, while 0755 would leave 055.
    // lstat looks at the folder entry itself, so a link would not pass on its target's mode.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(SingleInstance, TheLockIsFreeAgainOnceTheFirstHasGone) {
    const QString name = UniqueName();
    std::string whyNot;
    {
        // Both guards end with this block. The later one can acquire the lock only if the holder's
        // destructor releases it and the refused attempt leaves nothing behind.
        CInstanceGuard first(name);
        ASSERT_TRUE(first.Acquire(whyNot));
        CInstanceGuard second(name);
        EXPECT_FALSE(second.Acquire(whyNot));
    }
    CInstanceGuard later(name);
    EXPECT_TRUE(later.Acquire(whyNot));
}

TEST_F(MainFrameTest, TheTestPatternIsConnectedAtStartUpAndShownLive) {
    Start();
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(runner->App().CaptureConnected());
    Frame().Binder().UpdateIdle();
    QAction* entry = Frame().Binder().Action(ids::ID_DRIVER_FIRST);
    EXPECT_TRUE(entry->text().startsWith("Test Pattern,   videotestsrc ("));
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(Frame().Binder().Action(ids::ID_SIZE_320X240)->isChecked());
    EXPECT_TRUE(Frame().Binder().Action(ids::ID_EDIT_SCHEDULES)->isEnabled());

    CVideoFrame& video = runner->LiveVideo()->Window();
    // Frames arrive from the device in their own time, so the picture is examined only once the
    // view has one.
    ASSERT_TRUE(SpinUntil([&] { return video.View()->Frame() != nullptr; }, 5000));
    const QImage shown = video.View()->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(320, 240));
    // The test pattern's bars: the top-left pixel is not the black of an empty window.
    EXPECT_NE(shown.pixelColor(5, 5), QColor(Qt::black));

    // A size command resizes the window around the new frame size once the device has it.
    ASSERT_TRUE(Frame().Router().Execute(ids::ID_SIZE_160X120));
    // Execute returns before the device has changed its format. The controller is idle again when
    // the change is through, and only then is the view's size meaningful.
    ASSERT_TRUE(SpinUntil([&] { return video.Controller().Idle(); }));
    EXPECT_EQ(video.View()->size(), QSize(160, 120));
}

TEST_F(MainFrameTest, SingleFrameOpensNumberedUntitledSnapshotsOfTheFrame) {
    Start();
    for (int n : {1, 2}) {
        ASSERT_TRUE(Frame().Router().Execute(ids::ID_CAPTURE_SINGLE_FRAME));
        // The window opens some time after the command returns. Waiting for exactly n windows also
        // makes sure the second round looks at the new snapshot and not at the first.
        ASSERT_TRUE(SpinUntil([&] { return StillImages().size() == static_cast<size_t>(n); }));
        const std::vector<CChildFrame*> children = StillImages();
        ASSERT_EQ(children.size(), static_cast<size_t>(n));
        auto* doc = static_cast<CTessivoDoc*>(children.back()->GetDocument());
        EXPECT_EQ(doc->GetTitle(), "Untitled" + QString::number(n));
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->m_bHasFile, 0);
        EXPECT_EQ(doc->m_bUnsavedSnap, 1);
        EXPECT_TRUE(doc->GetPathName().isEmpty());
        CDibBMP& image = doc->GetView()->GetImage();
        ASSERT_TRUE(image.m_bValid);
        // The grabbed frame itself: its header and its 24-bit rows.
        ASSERT_EQ(image.m_hDib.size(), 40u + 320u * 240u * 3u);
        EXPECT_EQ(
            std::memcmp(image.m_hDib.data(), MakeVideoFormat(320, 240, 24).ToBytes().data(), 40),
            0);
    }
    Frame().MdiArea()->setActiveSubWindow(StillImages().back());
    EXPECT_EQ(Frame().windowTitle(), "Tessivo - Untitled2");
    // The Window menu lists the open windows below its commands, the active one checked.
    QMenu* windowMenu = nullptr;
    for (QAction* top : Frame().menuBar()->actions()) {
        if (top->text() == "&Window") {
            windowMenu = top->menu();
        }
    }
    ASSERT_NE(windowMenu, nullptr);
    for (int opened = 0; opened < 2; ++opened) {  // made afresh at each opening
        // Sent by hand in place of opening the menu. The second round must give the same list as
        // the first, so entries from an earlier opening may not pile up.
        emit windowMenu->aboutToShow();
        QStringList entries;
        for (QAction* action : windowMenu->actions()) {
            if (action->isCheckable() && action->isChecked()) {
                entries << "* " + action->text();
            } else if (!action->isSeparator()) {
                entries << action->text();
            }
        }
        EXPECT_EQ(entries, (QStringList{"&Cascade", "&Tile", "&Arrange Icons", "&1 Test Pattern",
                                        "&2 Untitled1", "* &3 Untitled2"}));
    }
    // The last entry is Untitled2, the active window, so the one before it is Untitled1, the older
    // of the two still images.
    windowMenu->actions()[windowMenu->actions().size() - 2]->trigger();
    EXPECT_EQ(Frame().MdiArea()->activeSubWindow(), StillImages().front());
}

TEST_F(MainFrameTest, ARestoredWindowHasTheLiveVideoInsideItsClientArea) {
    // Centre and right are worked out from the client area's width: it must be the width the
    // restored window really has, not that of a window not yet laid out.
    for (const int position : {1, 2}) {
        CProfileStore profile;
        for (auto [name, value] : {std::pair{"flags", 0},
                                   {"showCmd", 1},
                                   {"x1", 40},
                                   {"y1", 30},
                                   {"x2", 1040},
                                   {"y2", 730}}) {
            // The stored edges make a window 1000 wide and 700 high: 1040 - 40 and 730 - 30.
            profile.WriteProfileInt(" \"Version 0.1\"", name, value);
        }
        ASSERT_TRUE(InstallDefaults().ok);
        CPromptRecorder prompt;
        CSettingsStore(prompt).SetVideoPosition(position);
        Start();
        CVideoFrame& video = runner->LiveVideo()->Window();
        ASSERT_TRUE(SpinUntil([&] { return video.Controller().Idle() && video.isVisible(); }));
        const QRect client = Frame().MdiArea()->viewport()->rect();
        // Guards the checks below: in a window that had kept a small default size, the positions
        // could agree without the restored placement having been used.
        ASSERT_GT(client.width(), 640) << "the restored size was not applied";
        // Position 1 centres the 320-wide picture, so half of that, 160, is taken from the middle:
        // a client width of 1000 gives 340. Position 2 puts the window's outer frame against the
        // right edge, so the whole frame width is taken off.
        const int expected = position == 1 ? client.width() / 2 - 160
                                           : client.width() - video.frameGeometry().width();
        EXPECT_EQ(video.x(), expected) << position;
        EXPECT_EQ(video.y(), 0);
        // The picture's first and last pixels, (0, 0) and (319, 239), are mapped into the client
        // area; with both inside, the whole 320x240 picture is.
        EXPECT_TRUE(
            client.contains(video.View()->mapTo(Frame().MdiArea()->viewport(), QPoint(0, 0))));
        EXPECT_TRUE(
            client.contains(video.View()->mapTo(Frame().MdiArea()->viewport(), QPoint(319, 239))));
        // The runner must be gone before the next round, which writes new settings and calls
        // Start() again.
        runner->Finish();
        runner.reset();
    }
}
