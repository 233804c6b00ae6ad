// Stop Send against servers that stop answering: whatever the send waits for ends within a
// second of the stop, and the stopped send opens no new connection.
#include <cstdio>
#include <thread>

#include "tests/transfer/SendFixture.h"

namespace {
struct SilentCase {
    const char* name;
    const char* fault;       // how the server falls silent
    const char* remoteDir;   // a folder to enter, so the folder's request is the one that waits
    const char* waitingFor;  // the log line or status text after which the send waits
};

const SilentCase kSilentCases[] = {
    {"connecting", "silent", "", "FTP Connecting"},
    {"logging_in", "silent-at-PASS", "", "FTP Connecting"},
    {"entering_the_folder", "silent-at-CWD", "pics", "FTP Connected"},
    {"uploading", "stall-data", "", "Sending Image"},
};

class SendStopTest : public SendTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SendStopTest, StopSendEndsTheWaitWithinASecondAndOpensNoNewConnection) {
    const SilentCase& c = GetParam();
    CFtpTestServer server(c.fault, 64 * 1024);
    StartServer(server);
    m_transfer.m_strRemoteDir = c.remoteDir;
    m_capture.m_nRawBytes = 8 << 20;
    // Waits the stop must cut short: none of them would end by itself within the test.
    FtpSettings patient;
    patient.connectTimeout = std::chrono::seconds(60);
    patient.responseTimeout = std::chrono::seconds(60);
    patient.stallTimeout = std::chrono::seconds(60);
    CConnectionManager& manager = Manager({}, {}, patient);
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(SpinUntil([&] { return m_log.Has(c.waitingFor) || m_status.Has(c.waitingFor); }));
    // Long enough for the request to be under way and waiting on the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int connections = server.CountCommands("USER");

    const auto asked = std::chrono::steady_clock::now();
    manager.StopSending();
    ASSERT_TRUE(WaitForEnd(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    ASSERT_EQ(m_host.m_ends.size(), 1u);
    EXPECT_EQ(m_host.m_ends[0].outcome, SendOutcome::Stopped);
    EXPECT_EQ(m_host.m_nLanded, 0);
    // A failure of the server's is not reported for a send the user stopped.
    EXPECT_TRUE(m_prompt.Texts().empty()) << ::testing::PrintToString(m_prompt.Texts());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.CountCommands("USER"), connections);
    EXPECT_FALSE(m_bSending);
}

INSTANTIATE_TEST_SUITE_P(EachServerWait, SendStopTest, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A capture held in a driver call that never looks at a stop.
class CStuckCapture : public IFrameCapture {
public:
    std::atomic<bool> m_bEntered{false};
    bool CaptureAndSave(const CTransfer&, IStatusText&) override {
        m_bEntered = true;
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return false;
    }
};

class ExitTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// Exit may not free what a thread still uses: the process ends at once, through the hook,
// after the log's line, and the rest of exit never runs.
TEST_F(ExitTest, ASendThreadThatCannotBeJoinedInTheBoundEndsTheProcessAfterItsLogLine) {
    EXPECT_EXIT(
        {
            CFtpTestServer server;
            StartServer(server);
            m_log.onText = [](const std::string& line) {
                std::fprintf(stderr, "log: %s\n", line.c_str());
            };
            ConnectionTimings timings;
            timings.exitJoin = std::chrono::milliseconds(200);
            // The server is this process's child: it is stopped before the end.
            CConnectionManager& manager = Manager(timings, {}, ShortTimeouts(), [&server] {
                server.Stop();
                std::fputs("ended through the hook\n", stderr);
                std::fflush(nullptr);
                ::_exit(7);
            });
            auto capture = std::make_shared<CStuckCapture>();
            SendRequest request = Request();
            request.pCapture = capture;
            ASSERT_TRUE(manager.Send(std::move(request)));
            ASSERT_TRUE(SpinUntil([&] { return capture->m_bEntered.load(); }));
            manager.StopSendThread();
            std::fputs("exit went on\n", stderr);
        },
        ::testing::ExitedWithCode(7),
        "log: The send thread did not end in time; the program ends at once without "
        "it.\nended through the hook\n");
}
}  // namespace
