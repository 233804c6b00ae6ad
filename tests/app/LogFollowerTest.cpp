#include "app/LogFollower.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>

namespace {
using Lines = std::vector<std::string>;

class LogFollowerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }
    void Append(const char* name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary | std::ios::app) << bytes;
    }
    void Replace(const char* name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }

    QTemporaryDir m_dir;
};

TEST_F(LogFollowerTest, GivesEachLineOnceWhenItsEndHasArrived) {
    CLogFollower follower({Path("a.log"), Path("b.txt")});
    EXPECT_EQ(follower.ReadNew(), Lines{});
    EXPECT_EQ(follower.CurrentFile(), "");

    // The two line-end bytes may arrive apart; a return after the feed is not the next line's.
    const struct {
        std::string bytes;
        Lines lines;
    } steps[] = {
        {"Log File Created\n\rFTP Conn", {"Log File Created"}},
        {"ecting\n", {"FTP Connecting"}},
        {"\r", {}},
        {"\n\r\rstarts with a return\n\r", {"", "\rstarts with a return"}},
    };
    for (const auto& step : steps) {
        Append("a.log", step.bytes);
        EXPECT_EQ(follower.ReadNew(), step.lines) << step.bytes;
    }
    EXPECT_EQ(follower.CurrentFile(), Path("a.log"));
}

TEST_F(LogFollowerTest, ReadsAtMostTheBytesAskedForAndTheRestNextTime) {
    Append("a.log", "one\n\rtwo\n\rthree\n\r");
    CLogFollower follower({Path("a.log")});

    EXPECT_EQ(follower.ReadNew(7), Lines{"one"});
    EXPECT_EQ(follower.ReadNew(), (Lines{"two", "three"}));
}

TEST_F(LogFollowerTest, GoesOnInTheRestartFileAndFromTheStartOfEachRestart) {
    Append("a.log", "before\n\r");
    CLogFollower follower({Path("a.log"), Path("b.txt")});
    ASSERT_EQ(follower.ReadNew(), Lines{"before"});

    // The start file's last line lands just before the restart file is made.
    Append("a.log", "last of the first file\n\r");
    Append("b.txt", "Log File Restarted\n\rafter\n\r");
    EXPECT_EQ(follower.ReadNew(), (Lines{"last of the first file", "Log File Restarted", "after"}));
    EXPECT_EQ(follower.CurrentFile(), Path("b.txt"));

    // A later restart empties the same name and writes it from its beginning.
    Replace("b.txt", "Log File Restarted\n\r");
    EXPECT_EQ(follower.ReadNew(), Lines{"Log File Restarted"});
    // A file made anew under the name is read from its beginning even when it is longer.
    const std::string moved = Path("old.txt");
    ASSERT_EQ(::rename(Path("b.txt").c_str(), moved.c_str()), 0);
    Append("b.txt", "a new file that is longer than the old one\n\r");
    EXPECT_EQ(follower.ReadNew(), Lines{"a new file that is longer than the old one"});
}

TEST_F(LogFollowerTest, StartsWithTheFirstFileThatExists) {
    Append("b.txt", "only the restart file\n\r");
    CLogFollower follower({Path("a.log"), Path("b.txt")});
    EXPECT_EQ(follower.ReadNew(), Lines{"only the restart file"});
}
}  // namespace
