/*
 * Checks that menu actions, shortcuts and status panes follow the handlers and update rules of a
 * command target. The fixture joins one target, a router and a binder, and builds a small menu
 * from which the binder makes its actions. Tests flip the target's plain fields and then look at
 * the QAction or QLabel. The rules take effect when a menu is about to open, during idle updates
 * once StartIdleUpdates was called, and again right before a command runs.
 */
#include "framework/ui/CommandBinder.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "tests/support/EventLoop.h"

namespace {
constexpr int kRun = 100;
constexpr int kToggle = 101;
constexpr int kPane = 102;
// Placed in the menu but given neither handler nor rule, so it must come out disabled.
constexpr int kNobody = 103;

class Target : public CCmdTarget {
public:
    Target() {
        OnCommand(kRun, [this] { ++runs; });
        OnUpdate(kRun, [this](CCmdUI& ui) { ui.Enable(enabled); });
        OnCommand(kToggle, [this] { checked = !checked; });
        OnUpdate(kToggle, [this](CCmdUI& ui) { ui.SetCheck(checked ? 1 : 0); });
        OnUpdate(kPane, [this](CCmdUI& ui) {
            // Counts how often the rules run; the test of the idle rate relies on it.
            ++paneQueries;
            ui.SetText(paneText);
        });
    }
    int runs = 0;
    bool enabled = true;
    bool checked = false;
    std::string paneText = "one";
    int paneQueries = 0;
};

struct CommandBinderTest : ::testing::Test {
    // The order of these members matters: the router reads target, and the binder is given the
    // router and the window. Destruction runs backwards, so the binder goes first.
    Target target;
    CCommandRouter router{[this] { return std::vector<CCmdTarget*>{&target}; }};
    QMainWindow window;
    // The part of the prompt before the line break becomes the status tip and the part after it
    // the tool tip. Other ids get an empty prompt.
    CCommandBinder binder{
        router,
        [](int id) { return id == kRun ? std::string("Run the thing\nRun") : std::string(); },
        &window};

    CommandBinderTest() {
        // The tab splits an item's text: "&Run\tCtrl+R" gives the text "&Run" and the shortcut
        // Ctrl+R.
        binder.BuildMenuBar(window.menuBar(),
                            {MenuItem::Popup("&Menu", {{kRun, "&Run\tCtrl+R", {}},
                                                       MenuItem::Separator(),
                                                       {kToggle, "&Toggle", {}},
                                                       {kNobody, "&Nobody", {}}})});
    }
};
}  // namespace

TEST_F(CommandBinderTest, ActionsCarryTextShortcutAndPrompt) {
    QAction* run = binder.Action(kRun);
    EXPECT_EQ(run->text(), "&Run");
    EXPECT_EQ(run->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(run->statusTip(), "Run the thing");
    EXPECT_EQ(run->toolTip(), "Run");
    EXPECT_EQ(binder.Action(kRun), run);  // one action per id
}

TEST_F(CommandBinderTest, OpeningAMenuRunsItsRules) {
    QMenu* menu = window.menuBar()->actions()[0]->menu();
    target.enabled = false;
    target.checked = true;
    // Emitting the signal by hand runs the rules without popping up a real menu.
    emit menu->aboutToShow();
    EXPECT_FALSE(binder.Action(kRun)->isEnabled());
    EXPECT_TRUE(binder.Action(kToggle)->isChecked());
    EXPECT_FALSE(binder.Action(kNobody)->isEnabled());  // nobody handles it
}

TEST_F(CommandBinderTest, ADisabledCommandNeverRunsFromItsShortcut) {
    window.show();
    window.activateWindow();
    // Qt delivers a window's shortcut only while that window is active, so the key clicks below
    // depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(target.runs, 1);

    // The rule now disables it, but the action still looks enabled: no idle update ran yet.
    target.enabled = false;
    ASSERT_TRUE(binder.Action(kRun)->isEnabled());
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // Triggering the action directly skips the key handling, so both ways in must ask the rule
    // again.
    binder.Action(kRun)->trigger();
    EXPECT_EQ(target.runs, 1);
}

TEST_F(CommandBinderTest, IdleUpdatesFillPanesAndFollowChanges) {
    QLabel pane;
    binder.AddStatusPane(kPane, &pane);
    binder.StartIdleUpdates(20);
    EXPECT_TRUE(SpinUntil([&] { return pane.text() == "one"; }));
    target.paneText = "two";
    // Both fields change before the loop spins again, so the update that shows "two" also sees the
    // disabled command, and the action needs no wait of its own.
    target.enabled = false;
    EXPECT_TRUE(SpinUntil([&] { return pane.text() == "two"; }));
    EXPECT_FALSE(binder.Action(kRun)->isEnabled());
}

TEST_F(CommandBinderTest, AWindowBusyWithItsOwnEventsRunsTheRulesAtMostOncePerGap) {
    // Live video falls idle after every frame; the rules must not run that often, yet the last
    // change shows within a gap.
    QLabel pane;
    binder.AddStatusPane(kPane, &pane);
    // The interval is far longer than the waits below, so the rules must run because the loop
    // falls idle, not because the interval has passed.
    binder.StartIdleUpdates(60000);
    QTimer frames;
    // The slot does nothing; the timer is there to wake the loop about every millisecond.
    QObject::connect(&frames, &QTimer::timeout, [] {});
    frames.start(1);
    const auto start = std::chrono::steady_clock::now();
    int idle = 0;
    const auto count = QObject::connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, [&] { ++idle; });
    SpinUntil([] { return false; }, 500);
    // The number of gaps that fit into the time spent. If a gap were 100 ms, 500 ms would give 5
    // and allow at most 7 runs of the rules.
    const auto gaps = (std::chrono::steady_clock::now() - start) / CCommandBinder::kIdleGap;
    // Without many more idle moments than rule runs, the upper limit below would hold trivially
    // and prove nothing.
    EXPECT_GT(idle, 4 * target.paneQueries) << "the loop hardly fell idle: nothing shown";
    EXPECT_LE(target.paneQueries, gaps + 2);
    target.paneText = "two";
    EXPECT_TRUE(SpinUntil([&] { return pane.text() == "two"; }, 1000));
    frames.stop();
    // The dispatcher outlives this test, and the lambda writes to the local idle through a
    // reference, so it must not stay connected.
    QObject::disconnect(count);
    EXPECT_EQ(pane.text(), "two");
}

TEST_F(CommandBinderTest, AnIdInTwoPlacesWithTwoTextsRoutesBoth) {
    QMenu menu;
    binder.BuildMenu(&menu, {{kRun, "Other &Text", {}}});
    // A second text for the same id gets an action of its own. The one that Action() returns keeps
    // its first text, and both reach the same handler.
    QAction* second = menu.actions()[0];
    EXPECT_EQ(second->text(), "Other &Text");
    EXPECT_EQ(binder.Action(kRun)->text(), "&Run");
    second->trigger();
    EXPECT_EQ(target.runs, 1);
}
