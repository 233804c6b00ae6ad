// The toolbars, the Options and Network dialogs, the about box and the splash in the running
// desktop program, offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QUuid>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <tuple>

#include "app/DialPhonebook.h"
#include "app/ui/AppRunner.h"
#include "app/ui/DesktopUi.h"
#include "app/ui/LiveVideo.h"
#include "app/ui/MainFrame.h"
#include "capture/ui/VideoFrame.h"
#include "framework/ui/CommandBinder.h"
#include "resources/ResourceIds.h"
#include "shell/Installation.h"
#include "shell/SettingsStore.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/NetworkDlg.h"
#include "shell/ui/OptionsDlg.h"
#include "shell/ui/ScrollingCredits.h"
#include "shell/ui/StartupSplash.h"
#include "shell/ui/ToolBarEx.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"

namespace fs = std::filesystem;

namespace {
using namespace ids;

// Each test gets a fresh settings folder and a recorder that answers message boxes in place of a
// user. The runner is declared last, so it is destroyed first, while the recorder its callback
// reaches through "this" still exists. SetUp does not start the program: a test calls Start
// itself, which leaves it time to store settings or set environment variables that the start has
// to find.
struct ShellUiTest : ::testing::Test {
    CTempSettings settings;
    CPromptRecorder boxes;
    std::unique_ptr<CAppRunner> runner;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on half-installed
    // settings.
    void SetUp() override { ASSERT_TRUE(InstallDefaults().ok); }
    // The test pattern stands in for a camera, so that every machine starts alike.
    void Start(std::vector<std::string> args = {"--nosplash", "--test-pattern"}) {
        // The random part gives each start its own name, so two starts in one process, or two test
        // programs side by side, do not share one.
        runner = std::make_unique<CAppRunner>(
            "tessivo-test-" + QUuid::createUuid().toString(QUuid::Id128),
            [this](const PromptRequest& r, QWidget*) { return boxes.Show(r); });
        ASSERT_TRUE(runner->Start(args));
        ASSERT_NE(runner->MainFrame(), nullptr);
    }
    // Ends the first run completely before the second begins, so that what it stores on the way
    // out is there to be read. The settings folder stays the same, but the arguments are the
    // default ones again, whatever the first start was given.
    void Restart() {
        runner->Finish();
        runner.reset();
        Start();
    }
    // The runner is null when a test never started the program or has already ended it itself.
    void TearDown() override {
        if (runner) {
            runner->Finish();
        }
    }
    CMainFrame& Frame() { return *runner->MainFrame(); }
    CMainToolbars& Bars() { return Frame().Toolbars(); }
    // Asks isHidden() and not isVisible(): a bar counts as shown if it was not hidden itself, even
    // where its window is not on the screen. The result keeps the order large, text, small.
    std::vector<CToolBarEx*> ShownBars() {
        std::vector<CToolBarEx*> shown;
        for (CToolBarEx* bar : {Bars().m_wndLargeBar, Bars().m_wndTextBar, Bars().m_wndSmallBar}) {
            if (!bar->isHidden()) {
                shown.push_back(bar);
            }
        }
        return shown;
    }
    // The idle update must come before isChecked(), because it brings the action's check mark into
    // line with the bars as they are now.
    bool ToolbarChecked() {
        QAction* action = Frame().Binder().Action(ID_VIEW_TOOLBAR);
        Frame().Binder().UpdateIdle();
        return action->isChecked();
    }
};

// Runs the whole program once per case. A button style of 0, 1 or 2 picks the large, small or text
// bar; a toolbar style of 1 means flat and 0 raised.
TEST_F(ShellUiTest, EachButtonStyleShowsOneToolbarInTheChosenLook) {
    struct Case {
        int buttonStyle;
        int toolbarStyle;
        int barId;
        bool flat;
    } cases[] = {
        {7, 1, IDW_LARGE_BAR, true},  // no such style: the bars stay as created
        {0, 1, IDW_LARGE_BAR, true},  {1, 1, IDW_SMALL_BAR, true}, {2, 1, IDW_TEXT_BAR, true},
        {0, 0, IDW_LARGE_BAR, false}, {2, 0, IDW_TEXT_BAR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttonStyle << "/" << c.toolbarStyle);
        // The styles are stored before Start, since this test is about what a start makes of
        // stored values and not about switching a running window.
        CSettingsStore store(boxes);
        store.SetButtonStyle(c.buttonStyle);
        store.SetToolbarStyle(c.toolbarStyle);
        Start();
        const std::vector<CToolBarEx*> shown = ShownBars();
        // Fatal, because shown[0] is read right after it.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->BarId(), c.barId);
        EXPECT_EQ(shown[0]->IsFlat(), c.flat);
        EXPECT_EQ(shown[0]->windowTitle(), "Tessivo Toolbar");
        // Raised buttons are the toolkit's own: never the auto-raised kind.
        for (CToolBarButton* button : shown[0]->Buttons()) {
            EXPECT_FALSE(button->autoRaise());
        }
        EXPECT_TRUE(ToolbarChecked());
        // The runner has to be gone before the next pass stores other styles and starts anew;
        // after the last pass this leaves TearDown nothing to finish.
        runner->Finish();
        runner.reset();
    }
    // Covers all six starts together: even the unknown style 7 is passed over without a box.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ShellUiTest, TheBarsCarryTheButtonsPicturesAndLabels) {
    Start();
    // This list and the labels below run in parallel. Index 5, for example, is
    // ID_CAPTURE_SINGLE_FRAME here and "Grab" there, so a button added to one needs its partner at
    // the same place in the other.
    const std::vector<int> order{ID_FILE_OPEN,        ID_FILE_SAVE,        ID_EDIT_SCHEDULES,
                                 ID_EDIT_TRANSFERS,   ID_EDIT_ANNOTATIONS, ID_CAPTURE_SINGLE_FRAME,
                                 ID_CAPTURE_AND_SEND, ID_START_SEND,       ID_STOP_SEND,
                                 ID_OPTIONS_NETWORK,  ID_HELP_TOOLBAR};
    const QStringList labels{"Open", "Save",  "Schedule", "Transfer", "Annotate", "Grab",
                             "Send", "Start", "Stop",     "Network",  "Help"};
    // What differs between the bars: the side of the square picture, the size of a button and
    // whether a label is drawn. Both unlabelled bars add the same margin to the picture, 7 across
    // and 6 down: 32 becomes 39 x 38 and 16 becomes 23 x 22.
    struct Bar {
        CToolBarEx* bar;
        int image;
        QSize button;
        bool labelled;
    } bars[] = {
        {Bars().m_wndLargeBar, 32, QSize(39, 38), false},
        {Bars().m_wndSmallBar, 16, QSize(23, 22), false},
        {Bars().m_wndTextBar, 16, QSize(56, 40), true},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.bar->objectName().toStdString());
        const auto buttons = b.bar->Buttons();
        // Fatal, so that the loop cannot index past the end of a bar that has fewer buttons.
        ASSERT_EQ(buttons.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(buttons[i]->CommandId(), order[i]);
            EXPECT_EQ(buttons[i]->size(), b.button);
            EXPECT_FALSE(buttons[i]->icon().pixmap(b.image, b.image).isNull());
            // A bar without labels must answer with an empty string and not with a label that it
            // does not draw.
            EXPECT_EQ(b.bar->ButtonText(order[i]), b.labelled ? labels[int(i)] : QString());
            // The tooltip is the second half of the command's prompt.
            EXPECT_FALSE(buttons[i]->toolTip().isEmpty());
        }
        EXPECT_EQ(b.bar->ImageSize(), QSize(b.image, b.image));
        // The offsets centre the picture across the button. On the text bar (56 - 16) / 2 gives
        // 20, with the top border above it; on the large bar (39 - 32) / 2 gives 3 in whole
        // numbers, and (38 - 32) / 2 gives 3 as well.
        EXPECT_EQ(b.bar->ImageOffset(),
                  b.labelled ? QPoint(20, CToolBarEx::kTopBorder) : QPoint(3, 3));
    }
}

// The command works as a toggle on whichever bar is shown, and its check mark has to follow both
// ways.
TEST_F(ShellUiTest, ViewToolbarHidesTheShownBarAndANewStyleShowsItsBarAgain) {
    Start();
    Frame().Router().Execute(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(ShownBars().empty());
    EXPECT_FALSE(ToolbarChecked());
    Frame().Router().Execute(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(ToolbarChecked());

    // Hidden once more on purpose: ShowTextButtonBar must bring up its bar from a state in which
    // no bar is shown, not merely swap one for another.
    Frame().Router().Execute(ID_VIEW_TOOLBAR);
    Frame().ShowTextButtonBar();
    ASSERT_EQ(ShownBars().size(), 1u);
    EXPECT_EQ(ShownBars()[0], Bars().m_wndTextBar);
    // The look belongs to each bar: the text bar was never made raised.
    Frame().SetToolbarFlat(false);
    EXPECT_FALSE(Bars().m_wndTextBar->IsFlat());
    // The hidden large bar keeps its flat look, which shows that SetToolbarFlat reached the bar on
    // show and no other.
    EXPECT_TRUE(Bars().m_wndLargeBar->IsFlat());
}

TEST_F(ShellUiTest, OnTheFlatTextBarTheLabelUnderTheMouseIsBlue) {
    Start();
    CToolBarEx* text = Bars().m_wndTextBar;
    Frame().ShowTextButtonBar();
    // Until the layout has run, the buttons share one position. The two centres taken below would
    // then be the same point, and "outside" would lie inside the button.
    ASSERT_TRUE(SpinUntil(
        [&] { return text->Button(ID_START_SEND)->x() != text->Button(ID_STOP_SEND)->x(); }));
    const QPoint inside = text->Button(ID_START_SEND)->geometry().center();
    const QPoint outside = text->Button(ID_STOP_SEND)->geometry().center();
    // Black marks the colour as untouched. AnswerItemPrePaint changes it only for a label that is
    // to be blue, so it has to be set back before the raised case further down.
    QColor colour = Qt::black;
    Bars().AnswerItemPrePaint(ID_START_SEND, outside, colour);
    EXPECT_EQ(colour, QColor(Qt::black));
    // The same command as before with another mouse position: it is the point that decides, not
    // the button asked about.
    Bars().AnswerItemPrePaint(ID_START_SEND, inside, colour);
    EXPECT_EQ(colour, QColor(0, 0, 255));
    text->SetFlat(false);
    colour = Qt::black;
    Bars().AnswerItemPrePaint(ID_START_SEND, inside, colour);
    EXPECT_EQ(colour, QColor(Qt::black));
}

// HotButton() gives the index of the raised button, or -1 for none. TrackHot is called directly
// with true for the mouse entering a button and false for leaving it, so no real mouse movement is
// needed.
TEST_F(ShellUiTest, OnlyAnEnabledButtonOfAFlatBarIsHotAndOnlyWhileTheMouseIsOnIt) {
    Start();
    // The idle update sets which buttons are enabled. Without it the Save button might not be
    // disabled yet, and the refusal below would prove nothing.
    Frame().Binder().UpdateIdle();
    CToolBarEx* bar = Bars().m_wndLargeBar;
    CToolBarButton* open = bar->Button(ID_FILE_OPEN);  // index 0
    CToolBarButton* save = bar->Button(ID_FILE_SAVE);  // disabled: no image open
    CToolBarButton* help = bar->Button(ID_HELP_TOOLBAR);
    bar->TrackHot(open, true);
    EXPECT_EQ(bar->HotButton(), 0);
    bar->TrackHot(save, true);  // a disabled button never rises
    // Still 0 and neither 1 nor -1: entering a disabled button leaves the hot button as it was.
    EXPECT_EQ(bar->HotButton(), 0);
    bar->TrackHot(open, false);
    EXPECT_EQ(bar->HotButton(), -1);
    bar->TrackHot(help, true);
    // Help is the last of the eleven buttons, so the expected index is 10.
    EXPECT_EQ(bar->HotButton(), static_cast<int>(bar->Buttons().size()) - 1);
    bar->TrackHot(open, false);  // leaving another button changes nothing
    EXPECT_EQ(bar->HotButton(), static_cast<int>(bar->Buttons().size()) - 1);
    bar->SetFlat(false);
    // Turning the bar raised must also drop the button that was hot at that moment, or it would
    // stay marked with nothing left to clear it.
    EXPECT_EQ(bar->HotButton(), -1);
    bar->TrackHot(help, true);  // raised bars leave hovering to the toolkit
    EXPECT_EQ(bar->HotButton(), -1);
}

TEST_F(ShellUiTest, ADisabledFlatButtonIsEngravedInTheBarsThreeColours) {
    Start();
    CToolBarEx* bar = Bars().m_wndTextBar;
    Frame().Binder().UpdateIdle();
    CToolBarButton* save = bar->Button(ID_FILE_SAVE);  // no image open: disabled
    CToolBarButton* open = bar->Button(ID_FILE_OPEN);
    ASSERT_FALSE(save->isEnabled());
    ASSERT_TRUE(open->isEnabled());
    // The comparison is on raw pixel values, so these must be the colours that the bar itself
    // reports and not constants of the desktop theme.
    const QSet<QRgb> allowed{bar->FaceColour().rgb(), bar->HighlightColour().rgb(),
                             bar->ShadowColour().rgb()};
    // Paints the widget into an image and collects every distinct pixel value. Format_RGB32 makes
    // each pixel opaque, as QColor::rgb() does; with differing alpha values equal colours would
    // not compare equal.
    const auto colours = [](QWidget* w) {
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                found.insert(image.pixel(x, y));
            }
        }
        return found;
    };
    // contains() with a set as its argument is a subset test: no pixel may have a colour outside
    // the three.
    EXPECT_TRUE(allowed.contains(colours(save)));
    // A button painted in the plain face colour would pass the subset test with a single colour,
    // so a second one is required.
    EXPECT_GT(colours(save).size(), 1);  // the picture is still there, engraved
    // The counterpart: an enabled button shows its picture in colours beyond those three.
    EXPECT_FALSE(allowed.contains(colours(open)));
}

// Drives the dialog object directly, without a modal loop: controls are clicked, accept() applies
// them, and the effect is then looked for in the window, in the log and in the stored settings.
TEST_F(ShellUiTest, TheOptionsDialogTakesEffectAtOnce) {
    Start({"--nosplash", "--test-pattern"});
    CVideoFrame* video = &runner->LiveVideo()->Window();
    CTessivoApp& app = runner->App();

    COptionsDlg dialog(*app.m_pSettings, *app.m_pOptions, Frame(), {}, &Frame());
    // Opens with the options: large, flat, left, medium, kept.
    for (int id : {IDC_LARGE_BUTTONS, IDC_FLAT_TOOLBAR, IDC_VIDEO_LEFT, IDC_MEDIUM_LOG}) {
        EXPECT_TRUE(dialog.Control(id)->isChecked()) << id;
    }
    EXPECT_TRUE(dialog.Control(IDC_KEEP_LOG)->isChecked());
    for (int id : {IDC_TEXT_BUTTONS, IDC_BUTTON_TOOLBAR, IDC_VIDEO_RIGHT}) {
        dialog.Control(id)->click();
    }
    dialog.Control(IDC_KEEP_LOG)->click();
    // The log size choices depend on Keep Log, so switching that off must disable them at once,
    // before the dialog is accepted.
    EXPECT_FALSE(dialog.Control(IDC_SMALL_LOG)->isEnabled());
    // Settings files of earlier versions have no Atomic Upload: off, without a box.
    EXPECT_FALSE(dialog.Control(IDC_ATOMIC_UPLOAD)->isChecked());
    dialog.Control(IDC_ATOMIC_UPLOAD)->click();
    dialog.Control(IDC_KEEP_SENDING)->click();
    // ... nor a Trusted CA File: the system's certificates alone.
    auto* caFile = dialog.findChild<QLineEdit*>(QString("IDC_%1").arg(IDC_TRUSTED_CA_FILE));
    ASSERT_NE(caFile, nullptr);
    EXPECT_TRUE(caFile->text().isEmpty());
    caFile->setText("/etc/tessivo/our-ca.pem");
    dialog.accept();

    ASSERT_EQ(ShownBars().size(), 1u);
    EXPECT_EQ(ShownBars()[0], Bars().m_wndTextBar);
    EXPECT_FALSE(Bars().m_wndTextBar->IsFlat());
    // Right: against the client area's right edge, the window's border inside it too.
    EXPECT_EQ(video->x(), Frame().MdiArea()->viewport()->width() - video->frameGeometry().width());
    EXPECT_EQ(video->y(), 0);
    const std::string logPath = settings.Home() + "/Tessivo.log";
    // Measured after accept(), so that whatever was logged until then is included and only the
    // line written next could change the size.
    const auto size = fs::file_size(logPath);
    app.WriteLog("no longer kept");
    EXPECT_EQ(fs::file_size(logPath), size);
    // A new store is made for each question, so the answers come from what was stored and not from
    // the options object that the dialog worked on. Style 2 is the text bar.
    EXPECT_EQ(CSettingsStore(boxes).GetButtonStyle(), 2);
    EXPECT_TRUE(CSettingsStore(boxes).GetAtomicUpload());
    EXPECT_TRUE(CSettingsStore(boxes).GetKeepSending());
    EXPECT_EQ(CSettingsStore(boxes).GetTrustedCaFile(), "/etc/tessivo/our-ca.pem");
    EXPECT_TRUE(boxes.Texts().empty());
}

// Changes controls of the same kinds as the test above but leaves through reject(), then checks
// the window, the options in memory and the stored settings, since a change could slip through to
// one of them alone.
TEST_F(ShellUiTest, CancelInTheOptionsDialogChangesNothing) {
    Start();
    CTessivoApp& app = runner->App();
    COptionsDlg dialog(*app.m_pSettings, *app.m_pOptions, Frame(), {}, &Frame());
    dialog.Control(IDC_SMALL_BUTTONS)->click();
    dialog.Control(IDC_BUTTON_TOOLBAR)->click();
    dialog.Control(IDC_ATOMIC_UPLOAD)->click();
    dialog.Control(IDC_KEEP_SENDING)->click();
    dialog.findChild<QLineEdit*>(QString("IDC_%1").arg(IDC_TRUSTED_CA_FILE))->setText("/ca.pem");
    dialog.reject();
    EXPECT_EQ(ShownBars()[0], Bars().m_wndLargeBar);
    EXPECT_TRUE(Bars().m_wndLargeBar->IsFlat());
    EXPECT_EQ(app.m_pOptions->GetButtonStyle(), 0);
    EXPECT_EQ(CSettingsStore(boxes).GetButtonStyle(), 0);
    EXPECT_FALSE(CSettingsStore(boxes).GetAtomicUpload());
    EXPECT_FALSE(CSettingsStore(boxes).GetKeepSending());
    EXPECT_EQ(CSettingsStore(boxes).GetTrustedCaFile(), "");
}

// A peers folder in the settings' temporary root and /bin/true in place of pppd make the phonebook
// independent of the machine.
TEST_F(ShellUiTest, TheNetworkDialogListsThePeersAndStoresTheChoice) {
    const std::string peers = settings.Root() + "/peers";
    fs::create_directories(peers);
    // Written with "work" first, while the list is expected to begin with "Home": the order comes
    // from the names and not from their creation.
    for (const char* name : {"work", "Home", "work~"}) {
        std::ofstream(peers + "/" + name) << "connect /bin/true\n";
    }
    // Both variables belong to the whole process. They are set before the phonebooks are made and
    // removed at the end, so that later tests do not inherit them.
    setenv("TESSIVO_PPP_PEERS", peers.c_str(), 1);
    setenv("TESSIVO_PPPD", "/bin/true", 1);
    Start();
    CTessivoApp& app = runner->App();
    CSettingsStore store(boxes);
    store.SetUseRas(1);
    // Spelled unlike the file "work", so that the preselection further down also shows that case
    // is ignored.
    store.SetRasEntryName("WORK");
    {
        CDialPhonebook phonebook(boxes);
        CNetworkDlg dialog(store, phonebook, boxes, {}, &Frame());
        QComboBox* list = dialog.Entries();
        ASSERT_EQ(list->count(), 2);  // the backup is no entry
        EXPECT_EQ(list->itemText(0), "Home");
        EXPECT_EQ(list->itemText(1), "work");
        EXPECT_EQ(list->currentText(), "work");
        EXPECT_TRUE(list->isEnabled());
        // Index 0 is "Home", a choice other than the stored one, so that accept() has something
        // new to store.
        list->setCurrentIndex(0);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(store.GetUseRas(), 1);
    EXPECT_EQ(store.GetRasEntryName(), "Home");
    {
        CDialPhonebook phonebook(boxes);
        CNetworkDlg dialog(store, phonebook, boxes, {}, &Frame());
        // This button switches dial-up off: the list is disabled and accept() stores 0 for it.
        dialog.findChild<QAbstractButton*>("IDC_1104")->click();
        EXPECT_FALSE(dialog.Entries()->isEnabled());
        EXPECT_EQ(dialog.Entries()->count(), 2);  // disabled, still filled
        dialog.accept();
    }
    EXPECT_EQ(store.GetUseRas(), 0);
    // Turning dial-up off keeps the chosen entry, so it is there again when dial-up is turned back
    // on.
    EXPECT_EQ(store.GetRasEntryName(), "Home");
    EXPECT_TRUE(boxes.Texts().empty());
    (void)app;
    unsetenv("TESSIVO_PPP_PEERS");
    unsetenv("TESSIVO_PPPD");
}

TEST_F(ShellUiTest, WithoutPppdTheNetworkDialogSaysSoAndListsNothing) {
    // The path names a file that was never created, which gives the same result on machines with
    // and without pppd.
    setenv("TESSIVO_PPPD", (settings.Root() + "/no-pppd").c_str(), 1);
    Start();
    CSettingsStore store(boxes);
    CDialPhonebook phonebook(boxes);
    CNetworkDlg dialog(store, phonebook, boxes, {}, &Frame());
    EXPECT_EQ(dialog.Entries()->count(), 0);
    // Compared as a whole list: making the phonebook and the dialog together must give one box,
    // not one each.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{CDialPhonebook::kNotAvailable});
    unsetenv("TESSIVO_PPPD");
}

TEST_F(ShellUiTest, TheSplashIsNeverShownWithNoSplash) {
    Start({"--nosplash"});
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
    // Goes through the real windows as well, because Current() could be null while a splash window
    // is still around.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_NE(w->objectName(), "StartupSplash");
    }
    // An explicit request is ignored too: "--nosplash" holds for the whole run and not just for
    // the start.
    CStartupSplash::ShowSplash(IDB_SPLASH, 10, &Frame());
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
}

TEST_F(ShellUiTest, TheSplashShowsThePictureAtItsSizeAndGoesAway) {
    // Leaves out "--nosplash", unlike the default arguments, so that the start itself puts up the
    // splash.
    Start({"--test-pattern"});
    CStartupSplash* splash = CStartupSplash::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(520, 316));
    // One at a time.
    CStartupSplash::ShowSplash(IDB_SPLASH, 10, &Frame());
    EXPECT_EQ(CStartupSplash::Current(), splash);
    splash->HideSplash();
    // HideSplash takes effect before any event is processed, and from here on the old pointer must
    // not be used.
    EXPECT_EQ(CStartupSplash::Current(), nullptr);
    // Long enough to be there after showing itself on a loaded machine, short enough to wait for.
    CStartupSplash::ShowSplash(IDB_SPLASH, 1000, &Frame());
    ASSERT_NE(CStartupSplash::Current(), nullptr);
    // The waiting limit is ten times the display time asked for, so a slow machine delays this
    // test but does not fail it.
    EXPECT_TRUE(SpinUntil([] { return CStartupSplash::Current() == nullptr; }, 10000));
}

// Advances the credits by calling Tick() directly, so the picture depends on the number of steps
// and not on the 40 of the interval or the speed of the machine.
TEST_F(ShellUiTest, TheAboutBoxRollsItsCreditsFromTheBottom) {
    Start();
    CAboutBox box(&Frame());
    CScrollingCredits& credits = box.Credits();
    EXPECT_TRUE(credits.IsRolling());
    EXPECT_EQ(credits.Interval(), 40);
    EXPECT_EQ(credits.Roll().Lines().size(), 14u);
    // Returns the rows of the work picture that hold at least one pixel that is not black. One
    // such pixel settles a row, hence the break.
    const auto litRows = [&] {
        const QImage& work = credits.WorkPicture();
        std::set<int> rows;
        for (int y = 0; y < work.height(); ++y) {
            for (int x = 0; x < work.width(); ++x) {
                if (work.pixel(x, y) != qRgb(0, 0, 0)) {
                    rows.insert(y);
                    break;
                }
            }
        }
        return rows;
    };
    for (int i = 0; i < 14; ++i) {
        credits.Tick();
    }
    // After the first 14 steps the picture is still fully black; the 19 steps that follow have to
    // bring in the heading.
    EXPECT_TRUE(litRows().empty());
    for (int i = 0; i < 19; ++i) {
        credits.Tick();
    }
    const std::set<int> rows = litRows();
    // Fatal, since reading begin() of an empty set is undefined. The set is sorted, so its first
    // element is the topmost lit row: at a height of 100 it may be 81 at the highest.
    ASSERT_FALSE(rows.empty());
    // The heading has risen into the last 19 rows.
    EXPECT_GE(*rows.begin(), credits.height() - 19);
}

TEST_F(ShellUiTest, PlacementAndBarLayoutComeBackAtTheNextStart) {
    Start();
    Frame().setGeometry(60, 70, 500, 400);
    Frame().Router().Execute(ID_VIEW_SCHEDULE_BAR);  // hide it
    ASSERT_TRUE(Frame().ScheduleBar()->isHidden());
    // The stored layout is read by a new runner. Frame() asks that runner each time, so the checks
    // below look at the new window and not at the one that is gone.
    Restart();
    EXPECT_EQ(Frame().geometry(), QRect(60, 70, 500, 400));
    EXPECT_TRUE(Frame().ScheduleBar()->isHidden());
}

TEST_F(ShellUiTest, EveryHelpPageIsInTheHelpFolder) {
    Start();
    for (const char* page :
         {"index.htm", "trxhelp.htm", "schhelp.htm", "annhelp.htm", "nethelp.htm", "opthelp.htm"}) {
        EXPECT_TRUE(fs::is_regular_file(runner->App().m_strHelpDir + "/" + page)) << page;
    }
}
}  // namespace

namespace {
// A search path of its own, and no $BROWSER, until the object goes away.
class CBrowserScene {
public:
    // Copies both variables before changing them, because a pointer from getenv need not survive
    // setenv. An unset PATH is remembered as an empty string.
    explicit CBrowserScene(const std::string& bin) : m_strBin(bin) {
        fs::create_directories(bin);
        m_strOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        if (const char* b = std::getenv("BROWSER")) {
            m_oldBrowser = b;
        }
        setenv("PATH", bin.c_str(), 1);
        unsetenv("BROWSER");
    }
    // Also undoes what a test did to BROWSER in the meantime. An unset variable is removed again
    // and not set to an empty string, which is why the old value is optional.
    ~CBrowserScene() {
        setenv("PATH", m_strOldPath.c_str(), 1);
        if (m_oldBrowser) {
            setenv("BROWSER", m_oldBrowser->c_str(), 1);
        } else {
            unsetenv("BROWSER");
        }
    }
    // Puts a shell script into the private search path; the same name again replaces the earlier
    // script. The scripts see that path as well, so apart from shell built-ins they must name
    // programs in full.
    void Tool(const std::string& name, const std::string& script) {
        const std::string path = m_strBin + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        // Without the execute permission the script would not be found as a program.
        fs::permissions(path, fs::perms::owner_all);
    }

private:
    std::string m_strBin;
    std::string m_strOldPath;
    std::optional<std::string> m_oldBrowser;
};
}  // namespace

TEST_F(ShellUiTest, WithoutABrowserAHelpPageGetsOneBoxThatNamesIt) {
    Start();
    // Made after Start, so the program starts with the usual search path and only the look-up for
    // a browser sees the bare one.
    CBrowserScene scene(settings.Root() + "/bin");
    // xdg-open is there, but nothing opens HTML: it would start and show nothing.
    scene.Tool("xdg-open", "exit 3");
    scene.Tool("xdg-mime", "echo");
    EXPECT_FALSE(HasWebBrowser());
    const std::string page = runner->App().m_strHelpDir + "/index.htm";
    Frame().Router().Execute(ID_HELP);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"'" + page +
                                       "'\nThere is no associated application for '.html' "
                                       "files.\nMake sure that you have a WWW Browser and "
                                       "confirm\n that it has been properly installed."});

    // The dialogs' Help buttons open their own pages.
    setenv("TESSIVO_PPPD", "/bin/true", 1);  // the Network dialog's phonebook has no box of its own
    for (auto [command, button, name] : {std::tuple{ID_OPTIONS_CUSTOMIZE, "IDC_3", "opthelp.htm"},
                                         std::tuple{ID_OPTIONS_NETWORK, "IDC_5", "nethelp.htm"}}) {
        boxes.Clear();
        // Execute() does not return while its modal dialog is open. The timer therefore has to be
        // set first; it fires inside the dialog's own event loop, presses Help and closes the
        // dialog.
        QTimer::singleShot(0, [button = button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QAbstractButton*>(button)->click();
            // Without this the dialog would stay open and Execute() below would never return.
            dialog->reject();
        });
        Frame().Router().Execute(command);
        ASSERT_EQ(boxes.Texts().size(), 1u) << name;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the quoted page.
        EXPECT_EQ(boxes.Texts()[0].rfind("'" + runner->App().m_strHelpDir + "/" + name + "'\n", 0),
                  0u)
            << boxes.Texts()[0];
    }

    unsetenv("TESSIVO_PPPD");

    // Any of the ways the open action finds a browser counts.
    scene.Tool("xdg-mime", "echo firefox-esr.desktop");
    EXPECT_TRUE(HasWebBrowser());
    scene.Tool("xdg-mime", "echo");
    scene.Tool("x-www-browser", "exit 0");
    EXPECT_TRUE(HasWebBrowser());
    // Removed so that BROWSER alone has to be enough in the last case. The scene's destructor
    // takes care of that variable.
    fs::remove(settings.Root() + "/bin/x-www-browser");
    setenv("BROWSER", "lynx", 1);
    EXPECT_TRUE(HasWebBrowser());
}

TEST_F(ShellUiTest, AHelpPageDoesNotHoldTheWindowWhileTheDesktopLooksForABrowser) {
    Start();
    CBrowserScene scene(settings.Root() + "/bin");
    scene.Tool("xdg-open", "exit 0");
    // The full path is needed because the search path holds nothing but the scene's own folder.
    scene.Tool("xdg-mime", "/bin/sleep 1; echo firefox-esr.desktop");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer can tick only while events are processed during Execute(), so the count shows
    // whether the window stayed alive.
    timer.start(50);
    Frame().Router().Execute(ID_HELP);
    // About twenty ticks in the second the look-up takes; none if the window waited for it.
    EXPECT_GE(ticks, 5);
}
