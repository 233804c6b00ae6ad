#include "dialup/PppdDialer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "dialup/DialError.h"
#include "tests/dialup/DialNotices.h"
#include "tests/support/CaseName.h"

using namespace std::chrono_literals;

namespace {
// What pppd and chat (run as "chat -v -s") print while a line is dialled.
const char* const kChatDial =
    "say abort on (BUSY)\n"
    "say abort on (NO CARRIER)\n"
    "say abort on (NO DIALTONE)\n"
    "say send (ATZ^M)\n"
    "say expect (OK)\n"
    "say ATZ^M^M\n"
    "say OK\n"
    "say  -- got it\n"
    "say send (ATDT5551234^M)\n"
    "say expect (CONNECT)\n"
    "say ^M\n";
// The rest of a successful dial, to be appended to kChatDial. The "up ppp0" step makes the
// interface that GetConnections is later expected to list, and the remote address comes after it,
// so the interface is there by the time the last state is reported.
const char* const kConnected =
    "say CONNECT 115200\n"
    "say  -- got it\n"
    "say send (^M)\n"
    "say Serial connection established.\n"
    "say Using interface ppp0\n"
    "say Connect: ppp0 <--> /dev/ttyS0\n"
    "say PAP authentication succeeded\n"
    "sleep 20\n"
    "say local  IP address 10.64.64.64\n"
    "up ppp0\n"
    "say remote IP address 10.112.112.112\n"
    "say primary   DNS address 10.11.12.13\n"
    "say secondary DNS address 10.11.12.14\n";

// The order matters: a complete dial has to report exactly this list, each state once.
const std::vector<int> kAllStates = {
    kDialOpenPort,        kDialPortOpened,          kDialConnectDevice,
    kDialDeviceConnected, kDialAllDevicesConnected, kDialAuthenticated,
    kDialAuthProject,     kDialProjected,           kDialConnected};

// The stream closes at the end of the statement, so a process started afterwards reads the
// complete file.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string; IsRunning and PidOf rely on that instead of
// checking for the file first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsRunning(pid_t pid) {
    // A zombie is not running: look at its state.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "12 (pppd) S 1" the state letter S is two characters after the last
    // ')'. When the process is gone the text is empty, nothing is found and the answer is false.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Gives each test its own root folder with peer files, scenarios and a made-up network class
// folder, so that no real pppd, peer or interface is involved. Tests change m_config before they
// construct the dialler from it.
class PppdDialerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strRoot = m_dir.path().toStdString();
        for (const char* sub : {"/peers", "/scenarios", "/net"}) {
            ASSERT_EQ(::mkdir((m_strRoot + sub).c_str(), 0700), 0);
        }
        setenv("FAKE_PPPD_DIR", (m_strRoot + "/scenarios").c_str(), 1);
        setenv("TESSIVO_NET_CLASS", (m_strRoot + "/net").c_str(), 1);
        m_config.m_strPppd = TESSIVO_FAKE_PPPD;
        m_config.m_strPeersDir = m_strRoot + "/peers";
        m_config.m_strNetDir = m_strRoot + "/net";
        // Limits for the two steps of stopping pppd: how long to wait after the terminate signal,
        // and then after the kill.
        m_config.m_termTimeout = 2s;
        m_config.m_killTimeout = 2s;
    }

    // A phonebook entry and what the stand-in pppd does when it is called.
    void AddEntry(const std::string& entry, const std::string& scenario) {
        WriteFile(m_strRoot + "/peers/" + entry, "/dev/ttyS0\n115200\n");
        WriteFile(m_strRoot + "/scenarios/" + entry, scenario);
    }

    pid_t PidOf(const std::string& entry) {
        return static_cast<pid_t>(
            std::atoi(ReadFile(m_strRoot + "/scenarios/" + entry + ".pid").c_str()));
    }

    QTemporaryDir m_dir;
    std::string m_strRoot;
    CPppdConfig m_config;
};

TEST_F(PppdDialerTest, ReportsEveryStateInOrderOnItsOwnThreadAndHangsUpTheLineItDialled) {
    AddEntry("isp", std::string(kChatDial) + kConnected + "hold\n");
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    // Handle 0 stands for a line that this dialler did not start, so a successful dial must give
    // another value.
    ASSERT_NE(conn, 0u);
    ASSERT_TRUE(notices.WaitForState(kDialConnected));
    // Connected is the last state of the list, so once it has been seen the whole list can be
    // compared without a race.
    EXPECT_EQ(notices.States(), kAllStates);
    for (const DialNotice& n : notices.All()) {
        EXPECT_EQ(n.conn, conn);
        EXPECT_NE(n.thread, std::this_thread::get_id());
    }
    // Started with no shell in between, the entry as the peer's name.
    EXPECT_EQ(ReadFile(m_strRoot + "/scenarios/isp.argv"),
              std::string(TESSIVO_FAKE_PPPD) + "\ncall\nisp\nnodetach\nnopersist\nlogfd\n1\n");

    std::vector<CDialConnection> lines;
    ASSERT_TRUE(dialer.GetConnections(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_strDevice, "ppp0");
    EXPECT_EQ(lines[0].m_strEntryName, "isp");
    EXPECT_EQ(lines[0].m_hConn, conn);

    // The id is read while the line is up, so that the check after the hang-up looks at the right
    // process.
    const pid_t pid = PidOf("isp");
    EXPECT_TRUE(dialer.HangUp(conn));
    // There is no waiting here: HangUp has to return only after the process has ended.
    EXPECT_FALSE(IsRunning(pid));
    ASSERT_TRUE(dialer.GetConnections(lines));
    EXPECT_TRUE(lines.empty());
    // The dial had connected: its end is no error.
    for (const DialNotice& n : notices.All()) {
        EXPECT_EQ(n.error, 0);
    }
    // Hanging up again, or a handle never given, is nothing to do.
    EXPECT_TRUE(dialer.HangUp(conn));
    EXPECT_TRUE(dialer.HangUp(conn + 100));
}

// One way for a dial to fail. The last element of states is also the state that the error notice
// must carry, so the list may not be empty.
struct FailureCase {
    const char* name;
    std::string scenario;
    std::vector<int> states;
    int error;
};

// Test listings name the case, not a byte dump of it.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PppdFailureTest : public PppdDialerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PppdFailureTest, EndsWithTheErrorCodeOfWhatPppdReported) {
    const FailureCase& c = GetParam();
    AddEntry("isp", c.scenario);
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForError());
    const std::vector<DialNotice> all = notices.All();
    // The error has to be the last notice of a dial, and it repeats the state reached before it.
    // States() leaves error notices out, so that state is not counted twice.
    EXPECT_EQ(all.back().error, c.error);
    EXPECT_EQ(all.back().state, c.states.back());
    EXPECT_EQ(notices.States(), c.states);
    std::string text;
    EXPECT_TRUE(DialErrorText(c.error, text));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(dialer.HangUp(conn));
    // The line has already ended, so hanging it up succeeds without adding a second final notice.
    EXPECT_EQ(notices.All().size(), all.size());
}

// A std::string copy of kChatDial, because two C strings cannot be joined with +.
const std::string kDialled = kChatDial;
// The states reached when the chat script has begun to dial but no connection was made.
const std::vector<int> kDialling = {kDialOpenPort, kDialPortOpened, kDialConnectDevice};
const std::string kLinkUp =
    "say CONNECT 115200\nsay Serial connection established.\nsay Using interface ppp0\n"
    "say Connect: ppp0 <--> /dev/ttyS0\n";
// These scenarios begin with the established connection and show no chat output, so
// kDialConnectDevice is absent, while kDialPortOpened is reported all the same.
const std::vector<int> kLinked = {kDialOpenPort, kDialPortOpened, kDialDeviceConnected,
                                  kDialAllDevicesConnected};

// What pppd printed takes precedence over its exit status. Exit 8 after "Failed (BUSY)" is a busy
// line, but without a reason it is kDialErrorPppdExit + 8. Exit 19 normally means refused
// authentication, yet "No response" makes it a time-out. Exit 7 is a device in use only when the
// message says busy. Exit 0 before the link is up is still an error, and a status outside the
// known ones, such as 42, gives kDialErrorPppdUnknownExit.
INSTANTIATE_TEST_SUITE_P(
    Errors, PppdFailureTest,
    ::testing::Values(
        FailureCase{"Busy",
                    kDialled + "say BUSY\nsay  -- failed\nsay Failed (BUSY)\n"
                               "say Connect script failed\nexit 8\n",
                    kDialling, kDialErrorLineBusy},
        FailureCase{"NoCarrier",
                    kDialled + "say NO CARRIER\nsay  -- failed\nsay Failed (NO CARRIER)\n"
                               "say Connect script failed\nexit 8\n",
                    kDialling, kDialErrorNoAnswer},
        // chat -e echoes the modem's answer without reporting its own failure.
        FailureCase{"NoAnswerEchoed",
                    kDialled + "say NO ANSWER\r\nsay Connect script failed\nexit 8\n", kDialling,
                    kDialErrorNoAnswer},
        FailureCase{"NoDialtone",
                    kDialled + "say Failed (NO DIALTONE)\nsay Connect script failed\nexit 8\n",
                    kDialling, kDialErrorNoDialTone},
        FailureCase{"NoDialTone",
                    kDialled + "say Failed (NO DIAL TONE)\nsay Connect script failed\nexit 8\n",
                    kDialling, kDialErrorNoDialTone},
        FailureCase{"ConnectScriptWithoutReason",
                    "say Connect script failed\nexit 8\n",
                    {kDialOpenPort},
                    kDialErrorPppdExit + 8},
        FailureCase{"PapRefused",
                    kLinkUp + "say PAP authentication failed\nsay Connection terminated.\n"
                              "exit 19\n",
                    kLinked, kDialErrorAuthentication},
        FailureCase{"ChapRefused",
                    kLinkUp + "say CHAP authentication failed: Access denied\nexit 19\n", kLinked,
                    kDialErrorAuthentication},
        FailureCase{"AuthenticationUnanswered",
                    kLinkUp + "say No response to PAP authenticate-requests\nexit 19\n", kLinked,
                    kDialErrorTimeout},
        FailureCase{"DeviceLocked",
                    "say Device ttyS0 is locked by pid 4242\nexit 6\n",
                    {kDialOpenPort},
                    kDialErrorDeviceInUse},
        FailureCase{"DeviceBusy",
                    "say Failed to open /dev/ttyS0: Device or resource busy\nexit 7\n",
                    {kDialOpenPort},
                    kDialErrorDeviceInUse},
        FailureCase{"DeviceMissing",
                    "say Failed to open /dev/ttyS0: No such file or directory\nexit 7\n",
                    {kDialOpenPort},
                    kDialErrorPppdExit + 7},
        FailureCase{"NegotiationFailed",
                    kLinkUp + "say LCP: timeout sending Config-Requests\nexit 10\n", kLinked,
                    kDialErrorPppdExit + 10},
        FailureCase{"ModemHungUp", kLinkUp + "say Modem hangup\nexit 16\n", kLinked,
                    kDialErrorPppdExit + 16},
        FailureCase{"BadOptions",
                    "say In file /etc/ppp/peers/isp: unrecognized option 'x'\nexit 2\n",
                    {kDialOpenPort},
                    kDialErrorPppdExit + 2},
        FailureCase{"EndedBeforeUp", "exit 0\n", {kDialOpenPort}, kDialErrorPppdExit},
        FailureCase{"UnknownStatus", "exit 42\n", {kDialOpenPort}, kDialErrorPppdUnknownExit}),
    CCaseName());

TEST_F(PppdDialerTest, AStateReachedAgainIsReportedAgainWithoutTheStatesBeforeIt) {
    AddEntry("isp",
             "say Serial connection established.\nsay Serial connection established.\n"
             "say Using interface ppp0\nsay local  IP address 10.0.0.2\n"
             "say local  IP address 10.0.0.2\nsay remote IP address 10.0.0.1\nhold\n");
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForState(kDialConnected));
    // Skipped states that must be seen are brought in: port opened, authenticated, projection.
    EXPECT_EQ(notices.States(),
              (std::vector<int>{kDialOpenPort, kDialPortOpened, kDialDeviceConnected,
                                kDialDeviceConnected, kDialAuthenticated, kDialAuthProject,
                                kDialProjected, kDialProjected, kDialConnected}));
    EXPECT_TRUE(dialer.HangUp(conn));
}

TEST_F(PppdDialerTest, HangUpWhileDiallingStopsPppdAndEndsWithCancelled) {
    AddEntry("isp", kDialled + "hold\n");
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    // Waiting for this state makes sure the hang-up falls in the middle of dialling, neither
    // before pppd has started nor after an end of its own.
    ASSERT_TRUE(notices.WaitForState(kDialConnectDevice));
    const pid_t pid = PidOf("isp");
    EXPECT_TRUE(dialer.HangUp(conn));
    EXPECT_FALSE(IsRunning(pid));
    // The last notice came before the hang-up returned.
    const std::vector<DialNotice> all = notices.All();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().error, kDialErrorCancelled);
    // The cancel notice carries the last state reached, as other errors do.
    EXPECT_EQ(all.back().state, kDialConnectDevice);
}

TEST_F(PppdDialerTest, HangUpFromItsOwnNoticeDoesNotWaitForItself) {
    AddEntry("isp", kDialled + "hold\n");
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    // Written on the dialler's thread and read on the test's thread, hence atomic.
    std::atomic<bool> hungUp{false};
    // As a cancelled send does: the notice hangs up the line it reports on.
    notices.onNotice = [&](const DialNotice& n) {
        if (n.state == kDialPortOpened && n.error == 0) {
            hungUp = dialer.HangUp(n.conn);
        }
        // The final notice hangs up once more, which must also return at once, although the dial
        // is already ending.
        if (n.error != 0) {
            dialer.HangUp(n.conn);
        }
    };
    // The callback has to be in place before this call, because the dialler's thread reads it as
    // soon as notices begin.
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    // A notice is stored only after its callback has returned, so once the error is visible both
    // hang-ups are done and hungUp has its final value.
    ASSERT_TRUE(notices.WaitForError());
    EXPECT_TRUE(hungUp);
    EXPECT_FALSE(IsRunning(PidOf("isp")));
    EXPECT_EQ(notices.All().back().error, kDialErrorCancelled);
    EXPECT_EQ(notices.States(), (std::vector<int>{kDialOpenPort, kDialPortOpened}));
}

TEST_F(PppdDialerTest, APppdThatIgnoresTerminateIsKilledAfterTheTimeOut) {
    AddEntry("isp", "ignore-term\n" + kDialled + "hold\n");
    // Shortened from two seconds, since this test waits out the full time before the kill.
    m_config.m_termTimeout = 100ms;
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForState(kDialConnectDevice));
    EXPECT_TRUE(dialer.HangUp(conn));
    EXPECT_FALSE(IsRunning(PidOf("isp")));
    EXPECT_EQ(notices.All().back().error, kDialErrorCancelled);
}

TEST_F(PppdDialerTest, ADialThatNeverConnectsEndsAtItsTimeOut) {
    AddEntry("isp", kDialled + "hold\n");
    // The scenario holds after dialling and never reports a connection, so this limit is what ends
    // it. The error must be the time-out and not the cancel code, although pppd is stopped here
    // too.
    m_config.m_dialTimeout = 200ms;
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForError());
    EXPECT_EQ(notices.All().back().error, kDialErrorTimeout);
    EXPECT_FALSE(IsRunning(PidOf("isp")));
}

TEST_F(PppdDialerTest, ALineThatWasAlreadyUpIsListedAndNeverTouched) {
    // Another program's line: its own pppd and its interface.
    AddEntry("other", "up ppp9\nhold\n");
    std::vector<std::string> argv = {TESSIVO_FAKE_PPPD, "call", "other"};
    // posix_spawn takes an array of writable char pointers that ends with a null pointer. The
    // pointers lead into the strings of argv, so argv must stay alive and unchanged until the call
    // is done.
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    pid_t other = -1;
    ASSERT_EQ(posix_spawn(&other, TESSIVO_FAKE_PPPD, nullptr, nullptr, args.data(), environ), 0);
    // Ends the foreign process however the test is left, because a failed ASSERT returns from the
    // function at once. The waitpid collects it, so that no zombie remains.
    struct Reap {
        pid_t pid;
        ~Reap() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reap{other};
    CPppdDialer dialer(m_config);
    std::vector<CDialConnection> lines;
    // The interface appears only when the other process has got that far, so the list is polled:
    // up to 1000 rounds of 5 ms, about five seconds.
    for (int i = 0; i < 1000 && lines.empty(); ++i) {
        ASSERT_TRUE(dialer.GetConnections(lines));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_strDevice, "ppp9");
    // Handle 0 and an empty entry name mark a line that belongs to someone else.
    EXPECT_EQ(lines[0].m_hConn, 0u);
    EXPECT_TRUE(lines[0].m_strEntryName.empty());

    AddEntry("isp", std::string(kChatDial) + kConnected + "hold\n");
    CDialNotices notices;
    DialHandle conn = 0;
    ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
    ASSERT_TRUE(notices.WaitForState(kDialConnected));
    ASSERT_TRUE(dialer.GetConnections(lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].m_hConn, conn);
    EXPECT_EQ(lines[1].m_hConn, 0u);

    EXPECT_TRUE(dialer.HangUp(conn));
    // 0 is the handle shown for the foreign line. Hanging it up reports success but must leave
    // that line alone, as the checks below confirm.
    EXPECT_TRUE(dialer.HangUp(0));
    EXPECT_FALSE(IsRunning(PidOf("isp")));
    EXPECT_TRUE(IsRunning(other));
    ASSERT_TRUE(dialer.GetConnections(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_strDevice, "ppp9");
}

TEST_F(PppdDialerTest, ANameThatIsNoEntryIsNeverPassedToPppd) {
    AddEntry("isp", "exit 0\n");
    WriteFile(m_strRoot + "/peers/.hidden", "");
    WriteFile(m_strRoot + "/peers/isp~", "");
    CPppdDialer dialer(m_config);
    CDialNotices notices;
    for (const char* name :
         {"", "-detach", "../peers/isp", "isp/x", ".hidden", "isp~", "gone", "isp\n"}) {
        // The leftover value shows that a refused dial resets the handle to 0.
        DialHandle conn = 7;
        EXPECT_EQ(dialer.Dial({name, "", ""}, notices.Notifier(), conn), kDialErrorEntryNotFound)
            << name;
        EXPECT_EQ(conn, 0u);
    }
    EXPECT_TRUE(notices.All().empty());
    EXPECT_NE(::access((m_strRoot + "/scenarios/isp.argv").c_str(), F_OK), 0);
}

TEST_F(PppdDialerTest, DestroyingTheDiallerHangsUpItsLines) {
    AddEntry("isp", std::string(kChatDial) + kConnected + "hold\n");
    // Declared outside the block so that it outlives the dialler: the notifier holds a pointer to
    // it, and notices may still arrive while the destructor hangs up.
    CDialNotices notices;
    {
        CPppdDialer dialer(m_config);
        DialHandle conn = 0;
        ASSERT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), 0);
        ASSERT_TRUE(notices.WaitForState(kDialConnected));
    }
    EXPECT_FALSE(IsRunning(PidOf("isp")));
}

TEST_F(PppdDialerTest, IsAvailableWhenPppdCanBeRun) {
    EXPECT_TRUE(CPppdDialer(m_config).IsAvailable());
    // The entry is valid, so a failed dial below can only be due to the program.
    AddEntry("isp", "exit 0\n");
    const std::string plain = m_strRoot + "/pppd";
    WriteFile(plain, "#!/bin/sh\n");
    // Three programs that cannot be run: a file without execute permission, a path that does not
    // exist, and a folder. The folder has its execute bit set, so testing that bit alone would not
    // be enough.
    for (const std::string& program : {plain, m_strRoot + "/none", m_strRoot}) {
        CPppdConfig config = m_config;
        config.m_strPppd = program;
        CPppdDialer dialer(config);
        EXPECT_FALSE(dialer.IsAvailable()) << program;
        CDialNotices notices;
        DialHandle conn = 0;
        EXPECT_EQ(dialer.Dial({"isp", "", ""}, notices.Notifier(), conn), kDialErrorCannotStart);
        EXPECT_TRUE(notices.All().empty());
    }
}

TEST(PppdConfigTest, TheEnvironmentOverridesThePeersFolderAndThePppdProgram) {
    setenv("TESSIVO_PPPD", "/opt/ppp/pppd", 1);
    setenv("TESSIVO_PPP_PEERS", "/tmp/peers", 1);
    // SetUp of the tests above sets this variable in the same process, and left in place it would
    // hide the default.
    unsetenv("TESSIVO_NET_CLASS");
    const CPppdConfig config = CPppdConfig::FromEnvironment();
    EXPECT_EQ(config.m_strPppd, "/opt/ppp/pppd");
    EXPECT_EQ(config.m_strPeersDir, "/tmp/peers");
    EXPECT_EQ(config.m_strNetDir, "/sys/class/net");
    unsetenv("TESSIVO_PPPD");
    unsetenv("TESSIVO_PPP_PEERS");
    // The environment is read anew on each call, so with the variables removed the built-in paths
    // come back.
    EXPECT_EQ(CPppdConfig::FromEnvironment().m_strPppd, "/usr/sbin/pppd");
    EXPECT_EQ(CPppdConfig::FromEnvironment().m_strPeersDir, "/etc/ppp/peers");
}
}  // namespace
