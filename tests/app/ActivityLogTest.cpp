/*
 * Exercises the activity log on real files in a temporary folder: creating it, writing lines,
 * restarting it once it is too large, and moving a finished run's files aside. A log begins at
 * StartPath through Create; a write that finds the file over its limit switches to RestartPath in
 * the base folder, which is asked for again at that time. Tests steer this by changing m_options,
 * m_strBase and the file's size between writes. Threaded tests check that lines stay whole and
 * that a prompt left open does not block other writers.
 */
#include "app/ActivityLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/PromptRecorder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Splits on the two line-end bytes; the text after the last line end is dropped.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Steps over both line-end bytes, so "a\n\rb" gives just "a".
    for (size_t end; (end = bytes.find("\n\r", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // Moves on by one character after a match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

// The size is read from the open descriptor, so growing the file from outside moves the log to
// any size at once.
void GrowTo(const std::string& path, off_t size) {
    // Growing a file this way fills it with zero bytes, which readers later skip with substr.
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

class ActivityLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strBase = m_dir.path().toStdString();
        // Logging is on and the size code is one without a limit; tests of restarting choose
        // another code.
        m_options.SetKeepLogFile(1);
        m_options.SetLogFileSize(3);
    }

    // Fixed to the temporary folder, while RestartPath follows m_strBase and so moves when a test
    // changes the base.
    std::string StartPath() const { return m_dir.path().toStdString() + "/Tessivo.log"; }
    std::string RestartPath() const { return m_strBase + "/TessivoLog.txt"; }
    // Points the base folder under a plain file, where nothing can be created even as root;
    // returns the folder it was.
    std::string BreakBaseFolder() {
        const std::string goodBase = m_strBase;
        std::ofstream(goodBase + "/plain") << "x";
        m_strBase = goodBase + "/plain/gone";
        return goodBase;
    }

    std::unique_ptr<CActivityLog> MakeLog(IPrompt& prompt) {
        // The log calls the lambda when it needs the folder, so a later change of m_strBase
        // reaches it. It refers to this fixture and must be destroyed before it.
        return std::make_unique<CActivityLog>(
            m_options, [this] { return m_strBase; }, prompt);
    }

    QTemporaryDir m_dir;
    std::string m_strBase;
    COptions m_options;
    CPromptRecorder m_prompt;
};

TEST_F(ActivityLogTest, CreateEmptiesAnEarlierFileAndKeepsItToTheUser) {
    {
        // Gives Create old content to remove and, with the mode set below, access for others to
        // take away.
        std::ofstream old(StartPath(), std::ios::binary);
        old << "left from the last run\n\r";
    }
    ::chmod(StartPath().c_str(), 0644);
    CActivityLog log(
        m_options, [this] { return m_strBase; }, m_prompt);

    ASSERT_TRUE(log.Create(StartPath()));

    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Path(), StartPath());
    EXPECT_EQ(fs::file_size(StartPath()), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(StartPath().c_str(), &st), 0);
    // The mode given when opening a file applies just to a newly made one, so an existing file
    // needs its mode changed explicitly to reach 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ActivityLogTest, CreateFailsWhereNoFileCanBeMade) {
    std::ofstream(m_strBase + "/plain") << "x";
    CActivityLog log(
        m_options, [this] { return m_strBase; }, m_prompt);

    // A path beneath a plain file cannot be created, whatever rights the user has.
    EXPECT_FALSE(log.Create(m_strBase + "/plain/Tessivo.log"));

    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.Path(), "");
    // With no file open the line is dropped without a prompt; a box belongs to a failed restart,
    // not to a log that was not created.
    log.WriteLog("nowhere to go");
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ActivityLogTest, KeepLogFileOtherThanOneWritesNothingAndTurningItOnResumes) {
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));

    // Exactly 1 turns logging on; other non-zero values count as off.
    for (int32_t keep : {0, 2, -1}) {
        m_options.SetKeepLogFile(keep);
        log->WriteLog("Log File Created");
    }
    EXPECT_TRUE(fs::exists(StartPath()));
    EXPECT_EQ(fs::file_size(StartPath()), 0u);

    m_options.SetKeepLogFile(1);
    // The file stayed open while logging was off, and the options are read at each write, so no
    // new Create is needed.
    log->WriteLog("Lists Initialized");
    EXPECT_EQ(ReadAll(StartPath()), "Lists Initialized\n\r");
}

TEST_F(ActivityLogTest, EachLineIsTheTextThenLineFeedThenCarriageReturn) {
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    std::string longPath = "Sending: /home/user";
    // Builds a text of at least 6000 bytes with two-byte letters, which would expose a fixed-size
    // buffer or a cut in the middle of a letter.
    for (int i = 0; longPath.size() < 6000; ++i) {
        longPath += "/folder " + std::to_string(i) + " \xc3\xa9t\xc3\xa9";
    }

    log->WriteLog("FTP Connecting");
    // An empty text still produces its two line-end bytes.
    log->WriteLog("");
    log->WriteLog(longPath);
    log->WriteLog("Transfer Complete");

    EXPECT_EQ(ReadAll(StartPath()),
              "FTP Connecting\x0a\x0d"
              "\x0a\x0d" +
                  longPath + "\x0a\x0dTransfer Complete\x0a\x0d");
}

struct RestartCase {
    // The option's code, paired with the file size in bytes that it allows.
    int32_t logFileSize;
    off_t limit;
};

// GoogleTest finds this by its name and uses it to print the parameter when a case fails.
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << "code " << c.logFileSize << ", limit " << c.limit;
}

class ActivityLogRestartTest : public ActivityLogTest,
                               public ::testing::WithParamInterface<RestartCase> {};

TEST_P(ActivityLogRestartTest, RestartsOnlyOnceTheSizeBeforeTheWriteExceedsTheLimit) {
    const RestartCase c = GetParam();
    m_options.SetLogFileSize(c.logFileSize);
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    // Exactly at the limit, which is not yet over it. The next line is therefore still written
    // here and adds 14 bytes, and the one after finds the file too large.
    GrowTo(StartPath(), c.limit);

    log->WriteLog("at the limit");
    EXPECT_FALSE(fs::exists(RestartPath()));
    log->WriteLog("past the limit");

    EXPECT_EQ(ReadAll(StartPath()).substr(c.limit), "at the limit\n\r");
    // The line that set off the restart is not lost: it follows the heading in the new file.
    EXPECT_EQ(ReadAll(RestartPath()), "Log File Restarted\n\rpast the limit\n\r");
    EXPECT_EQ(log->Path(), RestartPath());

    // Later restarts create the same name anew.
    GrowTo(RestartPath(), c.limit + 1);
    log->WriteLog("again");
    EXPECT_EQ(ReadAll(RestartPath()), "Log File Restarted\n\ragain\n\r");
    EXPECT_TRUE(m_prompt.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(SizeCodes, ActivityLogRestartTest,
                         ::testing::Values(RestartCase{0, 500'000}, RestartCase{1, 5'000'000},
                                           RestartCase{2, 10'000'000}),
                         [](const auto& info) {
                             // Gives readable test names such as Code0 in place of a running
                             // index.
                             return "Code" + std::to_string(info.param.logFileSize);
                         });

TEST_F(ActivityLogTest, OtherSizeCodesNeverRestart) {
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    // One byte over the largest limit of codes 0 to 2, so a code treated as one of those would
    // restart.
    GrowTo(StartPath(), 10'000'001);

    for (int32_t code : {3, -1, 99}) {
        m_options.SetLogFileSize(code);
        log->WriteLog("code " + std::to_string(code));
    }

    EXPECT_FALSE(fs::exists(RestartPath()));
    EXPECT_EQ(ReadAll(StartPath()).substr(10'000'001), "code 3\n\rcode -1\n\rcode 99\n\r");
}

TEST_F(ActivityLogTest, FailedRestartBoxesOnceDropsLinesAndResumesWhenTheFolderIsBack) {
    m_options.SetLogFileSize(0);
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    GrowTo(StartPath(), 500'001);
    // From here a restart has nowhere to create its file.
    const std::string goodBase = BreakBaseFolder();

    log->WriteLog("lost one");
    log->WriteLog("lost two");

    // Two lines were lost but one box was shown; the second failure stays silent.
    ASSERT_EQ(m_prompt.Texts(), std::vector<std::string>{"Log file could not be restarted."});
    EXPECT_EQ(m_prompt.Requests()[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(log->IsOpen());
    EXPECT_EQ(log->Path(), "");
    // The old file is closed and gains nothing, so the lost lines are not written there either.
    EXPECT_EQ(fs::file_size(StartPath()), 500'001u);

    // The base folder is read afresh: the restart lands where it now points.
    m_strBase = goodBase + "/moved";
    fs::create_directory(m_strBase);
    // A write after a failure tries the restart again, so the log recovers without a new Create.
    log->WriteLog("back");
    EXPECT_TRUE(log->IsOpen());
    EXPECT_EQ(ReadAll(RestartPath()), "Log File Restarted\n\rback\n\r");

    // A new run of failures gets its own box.
    GrowTo(RestartPath(), 500'001);
    m_strBase = goodBase + "/plain/gone";
    log->WriteLog("lost three");
    EXPECT_EQ(m_prompt.Texts().size(), 2u);
}

TEST_F(ActivityLogTest, EmptyBaseFolderIsAFailedRestart) {
    m_options.SetLogFileSize(0);
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    GrowTo(StartPath(), 500'001);
    // Joined to the file name, an empty folder would give a path in the root directory; it has to
    // count as a failure.
    m_strBase.clear();

    log->WriteLog("lost");

    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{"Log file could not be restarted."});
    EXPECT_FALSE(fs::exists("/TessivoLog.txt"));
}

// Holds its box open until released, as a user away from the desk would.
class CHeldPrompt : public IPrompt {
public:
    MsgResult Show(const PromptRequest&) override {
        std::unique_lock lock(m_mutex);
        m_bShown = true;
        m_changed.notify_all();
        // Waiting gives up the mutex, so WaitShown and Release can get in while the box is open.
        // The flag in the condition covers a Release that came first.
        m_changed.wait(lock, [this] { return m_bReleased; });
        return MsgResult::Ok;
    }
    bool WaitShown() {
        std::unique_lock lock(m_mutex);
        // Bounded, so a log that shows no box fails the test and does not hang it.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_bShown; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bShown = false;
    bool m_bReleased = false;
};

TEST_F(ActivityLogTest, AnOpenBoxDoesNotHoldUpOtherWriters) {
    m_options.SetLogFileSize(0);
    CHeldPrompt prompt;
    auto log = MakeLog(prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    GrowTo(StartPath(), 500'001);
    const std::string goodBase = BreakBaseFolder();

    // Stays inside WriteLog, in the open box, until Release.
    std::thread boxed([&] { log->WriteLog("lost"); });
    ASSERT_TRUE(prompt.WaitShown());
    // Changed after the box is up, when the first write has already failed on the broken folder;
    // the second write then finds a good one.
    m_strBase = goodBase;
    auto other = std::async(std::launch::async, [&] { log->WriteLog("meanwhile"); });
    // Measured before Release: if the log held its lock while the box was open, this wait would
    // run out.
    const bool returned = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Has to come before the join, since the boxed thread cannot end while the box is held.
    prompt.Release();
    boxed.join();

    EXPECT_TRUE(returned);
    // The second write did the restart; the line that met the box stays dropped.
    EXPECT_EQ(ReadAll(RestartPath()), "Log File Restarted\n\rmeanwhile\n\r");
}

std::string ThreadLine(int thread, int line) {
    // Lengths vary so that torn or interleaved writes cannot line up by chance.
    return "thread " + std::to_string(thread) + " line " + std::to_string(line) + " " +
           std::string(static_cast<size_t>((thread * 7 + line) % 61), 'a' + thread);
}

// Every line written exactly once and whole, each thread's lines in its own order.
void ExpectAllLinesOnce(const std::vector<std::string>& lines, int threads, int perThread) {
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    // A thread's first lookup creates the count 0, which is the number its first line must have.
    std::map<int, int> nextOf;
    for (const std::string& line : lines) {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &thread, &number), 2) << line;
        // Rebuilding the whole line from its two numbers catches a torn tail that the scan above
        // would accept.
        ASSERT_EQ(line, ThreadLine(thread, number));
        // A repeated, missing or swapped line breaks the count for its thread; lines of different
        // threads may mix freely.
        ASSERT_EQ(number, nextOf[thread]++) << line;
    }
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(nextOf[t], perThread) << "thread " << t;
    }
}

void WriteFromThreads(CActivityLog& log, int threads, int perThread) {
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it while threads run. The log can be taken by
        // reference, as the joins below end before this function returns.
        writers.emplace_back([&log, t, perThread] {
            for (int i = 0; i < perThread; ++i) {
                log.WriteLog(ThreadLine(t, i));
            }
        });
    }
    for (auto& w : writers) {
        w.join();
    }
}

TEST_F(ActivityLogTest, ConcurrentWritersEachLineWholeAndOnce) {
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));

    // The fixture's size code sets no limit, so the 16,000 lines stay in one file.
    WriteFromThreads(*log, 8, 2000);

    ExpectAllLinesOnce(Lines(ReadAll(StartPath())), 8, 2000);
}

TEST_F(ActivityLogTest, ConcurrentWritersAcrossTheLimitRestartOnce) {
    m_options.SetLogFileSize(0);
    auto log = MakeLog(m_prompt);
    ASSERT_TRUE(log->Create(StartPath()));
    // Exactly at the limit, so one line still fits and the threads then race to be the one that
    // restarts.
    GrowTo(StartPath(), 500'000);

    WriteFromThreads(*log, 8, 500);

    // The first line takes the file past the limit; the next one restarts it.
    const std::vector<std::string> beforeRestart = Lines(ReadAll(StartPath()).substr(500'000));
    ASSERT_EQ(beforeRestart.size(), 1u);
    const std::string restarted = ReadAll(RestartPath());
    // A second heading would mean that two threads both restarted the log, the later one wiping
    // the lines of the earlier.
    EXPECT_EQ(Count(restarted, "Log File Restarted"), 1u);
    std::vector<std::string> lines = Lines(restarted);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Log File Restarted");
    // Puts the one line from the old file in the heading's place. It was written first of all, so
    // the 4000 lines are complete and in each thread's order again.
    lines.front() = beforeRestart.front();
    ExpectAllLinesOnce(lines, 8, 500);
}

// Sets the process's time zone for a test and puts the old one back. tzset follows each change so
// that the C library takes it up.
class ActivityLogTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            // Copied at once, because the setenv below may invalidate the pointer from getenv.
            m_oldTz = tz;
        }
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_oldTz) {
            ::setenv("TZ", m_oldTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // Empty when TZ was not set, in which case it is removed again; that is different from setting
    // it to an empty text.
    std::optional<std::string> m_oldTz;
};

TEST_F(ActivityLogTimeTest, TimeLineIsLocalTwelveHourTimeInEnglish) {
    // The hours cover the turns of the twelve-hour clock: midnight is 12 AM and half past noon is
    // 12:30 PM. Winter adds one hour to UTC and summer two, so 21:59:59 UTC in July becomes
    // 11:59:59 PM.
    const struct {
        std::time_t t;
        const char* text;
    } cases[] = {
        {1772543109, "Tue, Mar 03, 02:05:09 PM"},  // 13:05:09 UTC, winter time
        {1767135600, "Wed, Dec 31, 12:00:00 AM"},  // midnight
        {1709206201, "Thu, Feb 29, 12:30:01 PM"},  // noon hour
        {1721080799, "Mon, Jul 15, 11:59:59 PM"},  // summer time
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CActivityLog::TimeLine(c.t), c.text) << c.t;
    }
}

TEST(ActivityLogTexts, FixedLines) {
    EXPECT_EQ(CActivityLog::kSeparator, std::string(27, '-'));
    EXPECT_EQ(CActivityLog::TransferHeader("Roof Cam"), "Beginning Transfer - Roof Cam");
}

}  // namespace

// What a new run does with the files the runs before it left: the last run's go to their
// previous-run names with their bytes as they were; the run before that is gone.
TEST_F(ActivityLogTest, KeepPreviousRunMovesTheLastRunsFilesAndDropsTheOneBefore) {
    const std::string base = m_strBase;
    // Opening for output empties an existing file, so the second case starts from known content.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(base + "/" + name, std::ios::binary) << bytes;
    };
    const struct {
        const char* what;
        // When false, the older run's restart file must still go, though nothing replaces it; left
        // there it would pass for part of the last run.
        bool lastRunRestarted;
    } cases[] = {{"the last run restarted its log", true}, {"the last run never restarted", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("Tessivo-previous.log", "two nights ago\n\r");
        write("TessivoLog-previous.txt", "two nights ago, restarted\n\r");
        // The stray return in the middle would be altered by a move that rewrote lines, so it
        // shows that bytes are carried over unchanged.
        write("Tessivo.log", "Log File Created\n\r\rline with a return\n\r");
        if (c.lastRunRestarted) {
            write("TessivoLog.txt", "Log File Restarted\n\rlast night's failure\n\r");
        }

        std::string why;
        EXPECT_TRUE(CActivityLog::KeepPreviousRun(base, &why)) << why;

        EXPECT_FALSE(fs::exists(base + "/Tessivo.log"));
        EXPECT_FALSE(fs::exists(base + "/TessivoLog.txt"));
        EXPECT_EQ(ReadAll(base + "/Tessivo-previous.log"),
                  "Log File Created\n\r\rline with a return\n\r");
        if (c.lastRunRestarted) {
            EXPECT_EQ(ReadAll(base + "/TessivoLog-previous.txt"),
                      "Log File Restarted\n\rlast night's failure\n\r");
        } else {
            EXPECT_FALSE(fs::exists(base + "/TessivoLog-previous.txt"));
        }
    }
    // Nothing left to move is no failure.
    EXPECT_TRUE(CActivityLog::KeepPreviousRun(base));
}

TEST_F(ActivityLogTest, KeepPreviousRunSaysWhyAFileStayed) {
    std::ofstream(m_strBase + "/Tessivo.log") << "x";
    // A folder in the way of the previous-run name: the rename cannot replace it.
    fs::create_directories(m_strBase + "/Tessivo-previous.log/inside");

    std::string why;
    EXPECT_FALSE(CActivityLog::KeepPreviousRun(m_strBase, &why));

    // The reason starts with the path of the file that stayed, followed by a colon.
    EXPECT_NE(why.find(m_strBase + "/Tessivo.log: "), std::string::npos) << why;
    EXPECT_TRUE(fs::exists(m_strBase + "/Tessivo.log"));
}

TEST_F(ActivityLogTest, RunFilesNameTheStartFileThenARestartFileOfTheSameRun) {
    // For the present run both names are returned although neither file exists yet.
    EXPECT_EQ(CActivityLog::RunFiles(m_strBase, false),
              (std::vector<std::string>{StartPath(), RestartPath()}));

    const std::string start = m_strBase + "/Tessivo-previous.log";
    const std::string restart = m_strBase + "/TessivoLog-previous.txt";
    std::ofstream(start) << "start";
    // For the previous run a missing restart file is left out.
    EXPECT_EQ(CActivityLog::RunFiles(m_strBase, true), std::vector<std::string>{start});
    std::ofstream(restart) << "restart";
    const auto now = fs::file_time_type::clock::now();
    // Times are set by hand, as two files written in quick succession could carry the same one.
    // Here the restart file is an hour younger and counts as part of the run.
    fs::last_write_time(start, now - std::chrono::hours(2));
    fs::last_write_time(restart, now - std::chrono::hours(1));
    EXPECT_EQ(CActivityLog::RunFiles(m_strBase, true), (std::vector<std::string>{start, restart}));
    // A restart file older than the start file belongs to an earlier run.
    fs::last_write_time(restart, now - std::chrono::hours(3));
    // Now three hours old against the start file's two, so it is left out although it exists.
    EXPECT_EQ(CActivityLog::RunFiles(m_strBase, true), std::vector<std::string>{start});
}
