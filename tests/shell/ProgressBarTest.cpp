/*
 * Checks a progress bar that sits in a status bar pane, to the right of its message.
 * StartInStatusBar puts the text into the pane and returns a bar that the caller owns, Advance
 * moves it one step up to its maximum, and destroying it restores the idle prompt. The window is
 * really shown, because the expected geometry is computed from the live pane.
 */
#include "shell/ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <memory>

namespace {
struct ProgressBarTest : ::testing::Test {
    QMainWindow window;
    QStatusBar* statusBar = window.statusBar();
    QLabel* pane = new QLabel("Ready");

    void SetUp() override {
        // Makes the status bar the label's parent and so its owner; the stretch of 1 gives the
        // pane the spare width.
        statusBar->addWidget(pane, 1);
        window.resize(800, 400);
        window.show();
    }
    std::unique_ptr<CProgressBar> Start(const QString& text) {
        return std::unique_ptr<CProgressBar>(
            CProgressBar::StartInStatusBar(statusBar, pane, text, 30, 500, false));
    }
    // Where the bar belongs for the text: four spaces after it, 30 percent of the rest of the
    // pane, a tenth of the pane's height free above and below.
    QRect Expected(const QString& text) const {
        const QFontMetrics metrics(statusBar->font());
        const QRect p = pane->geometry();
        const int left = metrics.horizontalAdvance(text) + 4 * metrics.horizontalAdvance(' ');
        // With the pane ending at 700 and left at 100, the bar is 600 * 30 / 100 = 180 wide. A
        // text reaching past the pane makes the product negative, and max then holds the width at
        // 0.
        const int right = std::max(left, left + (p.x() + p.width() - left) * 30 / 100);
        const int d = p.height() / 10;
        return QRect(left, p.y() + d, right - left, p.height() - 2 * d);
    }
};
}  // namespace

TEST_F(ProgressBarTest, TheBarSitsRightOfItsTextFillsAndLeavesTheIdlePrompt) {
    {
        auto bar = Start("Loading Schedules");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(pane->text(), "Loading Schedules");
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->geometry(), Expected("Loading Schedules"));
        EXPECT_EQ(bar->parentWidget(), statusBar);
        for (int i = 0; i < 500; ++i) {
            bar->Advance();
        }
        EXPECT_EQ(bar->value(), 500);
        // A step beyond the maximum is ignored.
        bar->Advance();
        EXPECT_EQ(bar->value(), 500);
    }
    EXPECT_EQ(pane->text(), "For Help, press F1");
    EXPECT_TRUE(statusBar->findChildren<CProgressBar*>().isEmpty());
}

TEST_F(ProgressBarTest, ResizingTheWindowMovesTheBar) {
    auto bar = Start("Saving...");
    const QRect before = bar->geometry();
    window.resize(500, 400);
    // Applies the pending layout at once, without waiting for the event loop.
    statusBar->layout()->activate();
    EXPECT_EQ(bar->geometry(), Expected("Saving..."));
    EXPECT_LT(bar->geometry().width(), before.width());
}

TEST_F(ProgressBarTest, ATextWiderThanThePaneLeavesABarOfNoWidth) {
    const QString wide(400, 'W');
    auto bar = Start(wide);
    EXPECT_EQ(bar->geometry().width(), 0);
    EXPECT_GT(bar->geometry().left(), pane->geometry().right());
}

TEST_F(ProgressBarTest, TheAnimationEndsWithTheIdlePromptAndWithoutAStatusBarDoesNothing) {
    RunProgressAnimation(statusBar, pane, "Saving cam.jpg");
    EXPECT_EQ(pane->text(), "For Help, press F1");
    EXPECT_TRUE(statusBar->findChildren<CProgressBar*>().isEmpty());
    RunProgressAnimation(nullptr, nullptr, "Saving");
    EXPECT_EQ(CProgressBar::StartInStatusBar(nullptr, pane, "x", 30, 500, false), nullptr);
}
