/*
 * Checks a dialer that takes its phonebook, its open lines and the course of each dial from a
 * small text script. Each test writes a script through the fixture, builds a CScriptedDialer on
 * that path and compares what it reports with the script. Tests that dial hand over a notifier
 * from CDialNotices and wait on it, because the notices arrive on another thread. They hang up
 * before they read the full notice list. The last test covers how CreateDialService picks this
 * dialer from an environment variable.
 */
#include "dialup/ScriptedDialer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "dialup/DialError.h"
#include "dialup/DialService.h"
#include "tests/dialup/DialNotices.h"

namespace {
class ScriptedDialerTest : public ::testing::Test {
protected:
    // Every call overwrites the same dial.txt, so a second script in one test replaces the first.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string Script(const std::string& text) {
        const std::string path = m_dir.path().toStdString() + "/dial.txt";
        std::ofstream(path) << text;
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ScriptedDialerTest, ThePhonebookAndTheLinesComeFromTheFile) {
    CScriptedDialer dialer(
        Script("# a phonebook\n"
               "entry Office 5551234 alice\n"
               "entry Home\n"
               "entry Broken 1\n"
               "broken Broken\n"
               "up ppp7   # another program's line\n"));
    EXPECT_TRUE(dialer.Error().empty());
    EXPECT_TRUE(dialer.IsAvailable());
    std::vector<std::string> names;
    ASSERT_TRUE(dialer.GetEntries(names));
    EXPECT_EQ(names, (std::vector<std::string>{"Office", "Home", "Broken"}));
    CDialParams params;
    ASSERT_TRUE(dialer.GetDialParams("Office", params));
    EXPECT_EQ(params.m_strEntryName, "Office");
    EXPECT_EQ(params.m_strPhoneNumber, "5551234");
    EXPECT_EQ(params.m_strUserName, "alice");
    // An entry marked broken is still listed by GetEntries above; only reading its parameters
    // fails.
    EXPECT_FALSE(dialer.GetDialParams("Broken", params));
    // Names match by exact case: "Office" was found, "office" is not.
    EXPECT_FALSE(dialer.GetDialParams("office", params));
    std::vector<CDialConnection> lines;
    ASSERT_TRUE(dialer.GetConnections(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_strDevice, "ppp7");
    // A line from "up" belongs to another program, so it has handle 0. A line this dialer opened
    // carries the handle that Dial gave out.
    EXPECT_EQ(lines[0].m_hConn, 0u);
}

TEST_F(ScriptedDialerTest, AMissingServiceOrPhonebookAndAFileItCannotUse) {
    CScriptedDialer missing(Script("unavailable\nnophonebook\nentry A\n"));
    std::vector<std::string> names;
    CDialParams params;
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_FALSE(missing.GetEntries(names));
    EXPECT_FALSE(missing.GetDialParams("A", params));

    // One bad line makes the whole script unusable, even after a good "entry A". The cases are a
    // state outside a dial section, a dial for an undeclared entry, an unknown word inside a
    // section and an unknown word at the top.
    for (const char* text :
         {"entry A\nstate 1\n", "dial Nobody\n", "entry A\ndial A\nwait 3\n", "bogus\n"}) {
        CScriptedDialer bad(Script(text));
        EXPECT_FALSE(bad.IsAvailable()) << text;
        EXPECT_FALSE(bad.GetEntries(names)) << text;
        EXPECT_NE(bad.Error().find(":"), std::string::npos) << text;
    }
    CScriptedDialer none(m_dir.path().toStdString() + "/none.txt");
    EXPECT_FALSE(none.IsAvailable());
    EXPECT_FALSE(none.Error().empty());
}

TEST_F(ScriptedDialerTest, ADialPlaysItsStatesDelaysAndErrorOnItsOwnThread) {
    CScriptedDialer dialer(
        Script("entry Busy\n"
               "dial Busy\n"
               "state 0\n"
               "delay 20\n"
               "state 1\n"
               "state 1\n"
               "state 2\n"
               "error 676\n"
               "state 3\n"));
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"Busy", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForError());
    // Hanging up still succeeds on a dial that has already ended with an error.
    EXPECT_TRUE(dialer.HangUp(conn));
    const std::vector<DialNotice> all = notices.All();
    // The repeated state 1 is reported twice, and state 3, scripted after the error, never comes.
    // The error notice repeats state 2 but States() leaves it out, or the list would end in 2, 2.
    EXPECT_EQ(notices.States(), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(all.back().error, kDialErrorLineBusy);
    EXPECT_EQ(all.back().state, 2);
    for (const DialNotice& n : all) {
        EXPECT_EQ(n.conn, conn);
        EXPECT_NE(n.thread, std::this_thread::get_id());
    }
}

TEST_F(ScriptedDialerTest, AnEntryWithoutADialSectionConnectsAndStaysUpUntilHungUp) {
    CScriptedDialer dialer(Script("entry Office\nup ppp7\n"));
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"Office", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForState(kDialConnected));
    EXPECT_EQ(notices.States(),
              (std::vector<int>{kDialOpenPort, kDialPortOpened, kDialDeviceConnected,
                                kDialAuthenticated, kDialAuthProject, kDialConnected}));
    std::vector<CDialConnection> lines;
    ASSERT_TRUE(dialer.GetConnections(lines));
    // The scripted ppp7 line comes first and the dialled one is added after it, so hanging up
    // takes the count from 2 back to 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].m_hConn, conn);
    EXPECT_EQ(lines[1].m_strEntryName, "Office");
    EXPECT_TRUE(dialer.HangUp(conn));
    ASSERT_TRUE(dialer.GetConnections(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_strDevice, "ppp7");
    for (const DialNotice& n : notices.All()) {
        EXPECT_EQ(n.error, 0);
    }
}

TEST_F(ScriptedDialerTest, HangUpDuringADelayEndsTheDialAsCancelled) {
    CScriptedDialer dialer(
        Script("entry Slow\ndial Slow\nstate 0\ndelay 60000\nstate 1\n"
               "entry Refused\ndial Refused\nrefuse 602\n"));
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"Slow", "", ""}, notices.Notifier(), conn), 0);
    // Waiting for the first state makes sure that the hang-up falls into the long delay and not
    // before the dial has begun.
    ASSERT_TRUE(notices.WaitForState(kDialOpenPort));
    EXPECT_TRUE(dialer.HangUp(conn));
    const std::vector<DialNotice> all = notices.All();
    // There is no wait after HangUp, so the cancel notice must have been delivered by the time it
    // returns. It carries the last state reached; state 1 is never played.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].error, kDialErrorCancelled);
    EXPECT_EQ(all[1].state, kDialOpenPort);

    // A refusal is returned by Dial itself and sets conn to 0, replacing the handle left from the
    // Slow dial.
    EXPECT_EQ(dialer.Dial({"Refused", "", ""}, notices.Notifier(), conn), kDialErrorDeviceInUse);
    EXPECT_EQ(conn, 0u);
    EXPECT_EQ(dialer.Dial({"Nobody", "", ""}, notices.Notifier(), conn), kDialErrorEntryNotFound);
}

TEST_F(ScriptedDialerTest, TheServiceIsTheScriptedOneWhenTheEnvironmentNamesAFile) {
    const std::string path = Script("entry Only\n");
    setenv("TESSIVO_DIAL_SCRIPT", path.c_str(), 1);
    std::vector<std::string> names;
    EXPECT_TRUE(CreateDialService()->GetEntries(names));
    EXPECT_EQ(names, std::vector<std::string>{"Only"});
    EXPECT_EQ(DialServicePhonebookPlace(), path);
    // The variable belongs to the whole process and would change the service for later tests. It
    // is read on each call, so the next CreateDialService already returns another type.
    unsetenv("TESSIVO_DIAL_SCRIPT");
    EXPECT_EQ(dynamic_cast<CScriptedDialer*>(CreateDialService().get()), nullptr);
}
}  // namespace
