// The log window on a real activity log written from another thread, offscreen.
#include "app/ui/ActivityLogWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/ActivityLog.h"
#include "app/ui/ActivityLogModel.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PromptRecorder.h"

namespace {
// The number is closed off by ".jpg", so a search for "line7.jpg" hits one line and not line17 or
// line70 to line79.
std::string Line(int n) {
    return "Sent: /cam/line" + std::to_string(n) + ".jpg";
}

class ActivityLogWindowTest : public ::testing::Test {
protected:
    // The one line written here becomes row 0 of the current run, so the row counts in the tests
    // are one higher than the number of lines they log themselves.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strBase = m_dir.path().toStdString();
        m_options.SetKeepLogFile(1);
        m_options.SetLogFileSize(3);
        ASSERT_TRUE(m_log.Create(m_strBase + "/" + CActivityLog::kStartName));
        m_log.WriteLog("Log File Created");
    }

    // The newest row lies inside the visible part of the list.
    static bool LastRowVisible(const CActivityLogWindow& window) {
        QTableView* view = window.View();
        const int rows = view->model()->rowCount();
        // An empty list has no last row; without this return the index below would be asked for
        // row -1.
        if (rows == 0) {
            return false;
        }
        // visualRect is in viewport coordinates, so it can be held against the viewport's own
        // rectangle. Testing the centre lets a row that is slightly cut off at the edge still
        // count as visible.
        const QRect row = view->visualRect(view->model()->index(rows - 1, 1));
        return view->viewport()->rect().contains(row.center());
    }

    QTemporaryDir m_dir;
    std::string m_strBase;
    COptions m_options;
    CPromptRecorder m_prompt;
    // Must stay below m_options and m_prompt: members are constructed in the order of declaration,
    // and both are passed in here. The lambda reads m_strBase when it is called, so SetUp can fill
    // that in after construction.
    CActivityLog m_log{m_options, [this] { return m_strBase; }, m_prompt};
    // Folders handed to the window's open callback, recorded instead of being opened.
    std::vector<std::string> m_opened;
};

TEST_F(ActivityLogWindowTest, FollowsALogGrowingOnAnotherThreadWithTheTimeEachLineArrived) {
    CActivityLogWindow window(m_strBase,
                              [this](const std::string& dir) { m_opened.push_back(dir); });
    window.show();
    CActivityLogModel& model = *window.Model();
    ASSERT_TRUE(SpinUntil([&] { return model.rowCount() == 1; }));

    constexpr int kLines = 200;
    // Atomic because the writer thread stores it while the test thread reads it in the wait below.
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int i = 0; i < kLines; ++i) {
            m_log.WriteLog(Line(i));
            // Set after the line is logged, so written == kLines means that the log has them all.
            written = i + 1;
            // 200 pauses of 5 ms stretch the writing over at least a second, which leaves the
            // window time to be seen following midway.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // While the writer is still at it, the newest line the window has is the one in view.
    bool followedMidway = false;
    SpinUntil([&] {
        // Once true it stays true. The scroll bar must have left 0, because in a list short enough
        // to fit, the last row is visible without any following.
        followedMidway = followedMidway ||
                         (written < kLines && model.rowCount() > 30 && LastRowVisible(window) &&
                          window.View()->verticalScrollBar()->value() > 0);
        // Also ends when the writer has finished, so a window that never follows fails the check
        // below rather than holding the test up here.
        return followedMidway || written == kLines;
    });
    // Join before any ASSERT can leave the function: destroying a thread that is still joinable
    // ends the whole process.
    writer.join();
    ASSERT_TRUE(SpinUntil([&] { return model.rowCount() == kLines + 1; }));
    EXPECT_TRUE(followedMidway);
    EXPECT_TRUE(SpinUntil([&] { return LastRowVisible(window); }));
    // Line(i) sits in row i + 1, after the line from SetUp, so row 200 holds Line(199).
    EXPECT_EQ(model.LineText(kLines).toStdString(), Line(kLines - 1));
    const QRegularExpression time("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    for (int row = 0; row <= kLines; ++row) {
        ASSERT_TRUE(time.match(model.ArrivalText(row)).hasMatch()) << row;
    }

    // A line looked for stays in view while more arrive.
    ASSERT_TRUE(window.Find("LINE7.jpg"));
    // The search matched in spite of the capitals, and it switched following off; otherwise the
    // next new line would scroll the match away.
    EXPECT_FALSE(window.IsFollowing());
    const QModelIndex found = window.View()->currentIndex();
    EXPECT_EQ(model.LineText(found.row()).toStdString(), Line(7));
    m_log.WriteLog("one more");
    ASSERT_TRUE(SpinUntil([&] { return model.rowCount() == kLines + 2; }));
    EXPECT_TRUE(
        window.View()->viewport()->rect().contains(window.View()->visualRect(found).center()));
    EXPECT_FALSE(LastRowVisible(window));
    // Searching on finds the next one round the end; a text nowhere finds nothing.
    ASSERT_TRUE(window.Find("line", true));
    // With true the search goes up the list: from row 8 with line6's successor, line7, to row 7
    // with line6.
    EXPECT_EQ(window.View()->currentIndex().row(), found.row() - 1);
    // The failed search leaves the selection alone, which is why the copy below still gives line6.
    EXPECT_FALSE(window.Find("Transfer Complete"));

    // Copy gives each selected line with its time.
    window.CopySelection();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tSent: "
                                   "/cam/line6\\.jpg\\n$")
                    .match(copied)
                    .hasMatch())
        << copied.toStdString();

    // Ticking Follow again brings the newest line back.
    window.findChild<QCheckBox*>("LogFollow")->setChecked(true);
    // Checked without waiting, so the scroll to the end has to happen while the box is being
    // ticked.
    EXPECT_TRUE(LastRowVisible(window));

    window.findChild<QPushButton*>("LogOpenFolder")->click();
    EXPECT_EQ(m_opened, std::vector<std::string>{m_strBase});
}

TEST_F(ActivityLogWindowTest, ThePreviousRunIsShownWithoutTimesAndThisRunStaysFollowed) {
    {
        // Binary mode keeps the "\n\r" line ends byte for byte.
        std::ofstream previous(m_strBase + "/" + CActivityLog::kPreviousStartName,
                               std::ios::binary);
        previous << "Log File Created\n\rCannot connect to Internet\n\r";
    }
    CActivityLogWindow window(m_strBase, {});
    window.show();

    window.ShowRun(true);
    CActivityLogModel* previous = window.Model();
    // No wait here: the previous run has to be loaded by the time ShowRun returns.
    ASSERT_EQ(previous->rowCount(), 2);
    EXPECT_EQ(previous->LineText(1), "Cannot connect to Internet");
    // The line was in the file before the window existed, so there is no arrival time to show.
    EXPECT_EQ(previous->ArrivalText(1), "");

    // This run goes on meanwhile and is all there on going back.
    m_log.WriteLog("Transfer Complete");
    window.ShowRun(false);
    // Each of the two runs has its own model, and Model() gives the one on show.
    ASSERT_NE(window.Model(), previous);
    // Row 0 is the line from SetUp and row 1 the one logged while the other run was on show.
    EXPECT_TRUE(SpinUntil([&] { return window.Model()->rowCount() == 2; }));
    EXPECT_EQ(window.Model()->LineText(1), "Transfer Complete");
}
}  // namespace
