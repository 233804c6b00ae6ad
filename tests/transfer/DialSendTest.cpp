// Sends over dial-up, with the scripted dial-up service standing in for the modem: the line is
// dialled or reused, followed through its states, hung up when this program dialled it, and
// every way a dial fails or is stopped is reported.
#include <filesystem>

#include "dialup/DialError.h"
#include "dialup/ScriptedDialer.h"
#include "tests/support/CaseName.h"
#include "tests/transfer/SendFixture.h"

namespace {
// Every test here starts with dial-up switched on and the entry "Office" chosen; a test that needs
// another entry sets it before sending.
class DialSendTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        m_host.m_nUseRas = 1;
        m_host.m_strRasEntry = "Office";
    }

    // Writes the script to a file and gives the manager a factory that builds the dialer from it.
    // Calling it again replaces the script, so one test can run several.
    CConnectionManager& DialManager(const std::string& script) {
        const std::string path = Dir() + "/dial.txt";
        std::ofstream(path) << script;
        ConnectionTimings timings;
        timings.nConnectPolls = 3;
        timings.pollInterval = std::chrono::milliseconds(50);
        return Manager(timings, [this, path] {
            auto dialer = std::make_unique<CScriptedDialer>(path);
            m_pDialer = dialer->IsAvailable() ? dialer.get() : nullptr;  // else not kept
            return dialer;
        });
    }

    // Needs a dialer that the factory has made and found available, as m_pDialer is used
    // unchecked.
    std::vector<CDialConnection> Lines() {
        std::vector<CDialConnection> lines;
        EXPECT_TRUE(m_pDialer->GetConnections(lines));
        return lines;
    }

    // Borrowed from the unique_ptr that the factory hands over, so it must not be deleted here. It
    // is null for an unavailable service, which is why the failure test looks at it before calling
    // Lines().
    CScriptedDialer* m_pDialer = nullptr;
};

TEST_F(DialSendTest, DialsFollowsTheStatesSendsAndHangsUp) {
    CFtpTestServer server;
    StartServer(server);
    // "Office" is the second entry, so taking the first one would dial "Home" instead.
    CConnectionManager& manager = DialManager("entry Home\nentry Office 5551234 cam\n");
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nLanded, 1);
    EXPECT_FALSE(ReadDiskFile(server.Home() + "/cam.jpg").empty());
    EXPECT_TRUE(Lines().empty());  // the line this program dialled is down again
    EXPECT_FALSE(m_bSending);
    const std::vector<std::string> log = m_log.All();
    // The positions below are fixed: the six states are log[4] to log[9], as the end iterator is
    // exclusive, and log[10] follows them. The size check keeps log[10] within the vector.
    ASSERT_GT(log.size(), 10u);
    EXPECT_EQ(log[0], "Sending File Using RAS");
    EXPECT_EQ(log[2], "Beginning Transfer - Roof");
    const std::vector<std::string> states(log.begin() + 4, log.begin() + 10);
    EXPECT_EQ(states, (std::vector<std::string>{"Opening Port", "Port Opened", "Device Connected",
                                                "Authenticated", "Projection Phase", "Connected"}));
    EXPECT_EQ(log[10], "---------------------------");  // the send thread's own header
    EXPECT_EQ(m_host.m_nReschedules, 1);
}

TEST_F(DialSendTest, ALineThatIsAlreadyUpIsUsedAndLeftUp) {
    CFtpTestServer server;
    StartServer(server);
    // The script has ppp3 up before the send. It must still be the one line listed afterwards,
    // where the test above expects an empty list for a line the program dialled itself.
    CConnectionManager& manager = DialManager("entry Office\nup ppp3\n");
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nLanded, 1);
    EXPECT_FALSE(m_log.Has("Opening Port"));  // nothing was dialled
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].m_strDevice, "ppp3");
}

// A null status and an empty one are different demands: null means no status text at all, while ""
// means that the last text shown was empty.
struct DialFailure {
    const char* name;
    const char* script;
    const char* status;  // null: the status field is not told
    int code;            // whose own text is logged; 0 for none
    std::vector<std::string> boxes = {};
};

// GoogleTest prints a parameter through this operator; without it a failing case would appear as
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DialFailure& c) {
    return out << c.name;
}

class DialFailureTest : public DialSendTest, public ::testing::WithParamInterface<DialFailure> {};

// Runs one script to its end and checks that the send is over, the commands are free, the texts
// are right and no line is up. Each failure must end before FTP begins.
TEST_P(DialFailureTest, IsReportedAndLeavesNothingUp) {
    const DialFailure& c = GetParam();
    CConnectionManager& manager = DialManager(c.script);
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(manager.IsSendUnderWay());
    EXPECT_FALSE(m_bSending);  // the send commands are allowed again
    // The whole list is compared, so a case that names no boxes also demands that none was shown.
    EXPECT_EQ(m_prompt.Texts(), c.boxes);
    if (c.status != nullptr) {
        ASSERT_FALSE(m_status.All().empty());
        EXPECT_EQ(m_status.All().back(), c.status);
    } else {
        EXPECT_TRUE(m_status.All().empty());
    }
    if (c.code != 0) {
        std::string own;
        // The expected log line is looked up by code, so only the status text is spelled out in
        // the cases.
        ASSERT_TRUE(DialErrorText(c.code, own));
        EXPECT_TRUE(m_log.Has(own)) << ::testing::PrintToString(m_log.All());
    }
    EXPECT_EQ(m_log.All().back(), "Disconnected");
    EXPECT_FALSE(m_log.Has("FTP Connecting"));
    if (m_pDialer != nullptr) {
        EXPECT_TRUE(Lines().empty());
    }
}

// Compared exactly with the text shown, so the line breaks and double spaces count.
const char kNoService[] =
    "The pppd dial-up service could not be started.  Perhaps you don't have\nthe ppp package "
    "installed.  Or you are\nusing a local network and should configure this\nin "
    "'Network...'";

// The first four cases fail during the dial and show a status text. The last three fail before it,
// so they expect a box and no status. For "busy", the script reports states 0 and 2 and then error
// 676, which must end as "The line is busy. Try again later." and log the text of
// kDialErrorLineBusy.
INSTANTIATE_TEST_SUITE_P(
    Failures, DialFailureTest,
    ::testing::Values(
        DialFailure{"busy", "entry Office\ndial Office\nstate 0\nstate 2\nerror 676\n",
                    "The line is busy. Try again later.", kDialErrorLineBusy},
        DialFailure{"no_answer", "entry Office\ndial Office\nstate 2\nerror 678\n",
                    "There was no answer. Is the number correct?", kDialErrorNoAnswer},
        DialFailure{"refused_at_once", "entry Office\ndial Office\nrefuse 680\n",
                    "No dial tone. Is modem connected to phone line?", kDialErrorNoDialTone},
        DialFailure{"code_without_a_text", "entry Office\ndial Office\nerror 4321\n", "", 0},
        DialFailure{"no_service", "unavailable\n", nullptr, 0, {kNoService}},
        DialFailure{"empty_phonebook",
                    "nophonebook\n",
                    nullptr,
                    0,
                    {"Please configure your RAS phonebook to have\nat least one entry.  The "
                     "first entry will be\nused when a connection is needed but not present."}},
        DialFailure{"no_dial_parameters",
                    "entry Office\nbroken Office\n",
                    nullptr,
                    0,
                    {"Could not get all of information from\nthe default phonebook entry.  "
                     "Perhaps\nyou don't have any Remote Access\nphonebook entries "
                     "configured?"}}),
    CCaseName());

// Complements the "code_without_a_text" case, which checks the empty status but, with code 0,
// skips the log text.
TEST_F(DialSendTest, ACodeWithoutATextIsLoggedAsUndefined) {
    DialManager("entry Office\ndial Office\nerror 4321\n").Send(Request());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(m_log.Has("Undefined RAS Dial Error (4321)."));
}

TEST_F(DialSendTest, StopSendWhileDiallingHangsUpAtOnce) {
    // The script pauses for 60000 ms after its first state, so a stop that waited for the dial to
    // finish would overrun the 2000 ms limit below.
    CConnectionManager& manager = DialManager("entry Office\ndial Office\nstate 0\ndelay 60000\n");
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request()));
    // Waiting for this text makes sure the dial has begun, so the stop arrives in the middle of
    // it.
    ASSERT_TRUE(m_log.WaitFor("Opening Port"));
    const auto asked = std::chrono::steady_clock::now();
    manager.StopSending();
    ASSERT_TRUE(WaitForEnd(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_FALSE(manager.IsSendUnderWay());
    EXPECT_FALSE(m_bSending);
    EXPECT_EQ(m_status.All().back(), "Send canceled by user.");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DialSendTest, ConnectedButNoLineFoundStaysUntilStopSend) {
    CConnectionManager& manager = DialManager("entry Office\ndial Office\nstate 8192\nunlisted\n");
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request()));
    // The send stays under way, so its end is not something to wait for: its texts are.
    const std::string text = "RAS didn't connect. Check your dial-up configuration";
    ASSERT_TRUE(m_status.WaitFor(text));
    ASSERT_TRUE(m_log.WaitFor(text));
    EXPECT_EQ(m_status.All().back(), text);
    EXPECT_FALSE(m_log.Has("FTP Connecting"));  // no send thread
    EXPECT_TRUE(m_bSending);
    EXPECT_TRUE(manager.IsSendUnderWay());
    // A second request is refused while the first is still under way, even though no transfer is
    // running.
    EXPECT_FALSE(manager.Send(Request()));
    manager.StopSending();
    // The flag is polled because it may clear a little after StopSending returns.
    ASSERT_TRUE(SpinUntil([&] { return !m_bSending; }, 2000));
    EXPECT_FALSE(manager.IsSendUnderWay());
}

// State 0 comes twice and is logged twice, state 2 comes twice and is logged once, and state 18
// gives an empty text. With the final error that makes five status texts.
TEST_F(DialSendTest, ARepeatedStateIsLoggedOnceExceptOpeningPort) {
    DialManager(
        "entry Office\ndial Office\nstate 0\nstate 0\nstate 2\nstate 2\nstate 18\nerror 678\n")
        .Send(Request());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_log.Count("Opening Port"), 2);
    EXPECT_EQ(m_log.Count("Dialing..."), 1);
    EXPECT_EQ(m_log.Count(""), 1);  // the projection-complete notice has no text
    EXPECT_EQ(m_status.All(),
              (std::vector<std::string>{"Opening Port", "Opening Port", "Dialing...", "",
                                        "There was no answer. Is the number "
                                        "correct?"}));
}

// The two entries fail with different codes, so the status tells which was dialled: 678 for
// "Office", 676 for "First". The lower-case "office" and the empty name match nothing and fall
// back to "First".
TEST_F(DialSendTest, TheEntryIsMatchedExactlyElseTheFirstIsDialled) {
    const char* script =
        "entry First\nentry Office\n"
        "dial First\nerror 676\n"
        "dial Office\nerror 678\n";
    for (const auto& [entry, status] :
         {std::pair{"Office", "There was no answer. Is the number correct?"},
          std::pair{"office", "The line is busy. Try again later."},
          std::pair{"", "The line is busy. Try again later."}}) {
        SCOPED_TRACE(entry);
        m_host.m_strRasEntry = entry;
        DialManager(script).Send(Request());
        ASSERT_TRUE(WaitForEnd());
        // Only the last text is compared, because the recorder is not emptied between the passes.
        EXPECT_EQ(m_status.All().back(), status);
    }
}
}  // namespace
