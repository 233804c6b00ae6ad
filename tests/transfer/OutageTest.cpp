// A continuous send through a server that goes away and comes back, on a real FTP server on
// 127.0.0.1: the failure stays in the status field with its reason; kept on, the send rides out
// the outage by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/EventLoop.h"
#include "tests/transfer/SendFixture.h"
#include "transfer/SendThread.h"

namespace {
using namespace std::chrono_literals;

class OutageTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        StartServer(m_server);
        m_transfer.m_nRemoteCounter = 1;
        m_transfer.m_nRemoteMax = 99;
        m_nDelay = 1000;
    }

    // Waits on the event loop, where the results of the send are applied.
    bool Landed(int count) {
        return SpinUntil([&] { return m_host.m_nLanded >= count; }, 20000);
    }
    std::string RemoteFile(int n) const {
        return m_server.Home() + "/cam" + std::to_string(n) + ".jpg";
    }

    CFtpTestServer m_server;
};

TEST_F(OutageTest, AServerGoneDuringAContinuousSendLeavesItsTextAndReasonNotTransferComplete) {
    CConnectionManager& manager = Manager();
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request(true)));
    ASSERT_TRUE(Landed(1));
    m_server.Stop();

    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(m_status.Has("Transfer Complete")) << ::testing::PrintToString(m_status.All());
    EXPECT_FALSE(m_log.Has("Transfer Complete"));
    const std::string last = m_status.All().back();
    EXPECT_NE(last, "Sending Image");
    ASSERT_FALSE(m_status.m_reasons.All().empty());
    // The reason is the log's own line, not a second wording of the text.
    const std::string reason = m_status.m_reasons.All().back();
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(m_log.Has(reason)) << reason;
    ASSERT_EQ(m_host.m_ends.size(), 1u);
    EXPECT_EQ(m_host.m_ends[0].strError, last);
    EXPECT_EQ(m_host.m_ends[0].strReason, reason);
    EXPECT_GE(m_host.m_nFailed, 1);
}

TEST_F(OutageTest, KeptOnItResumesWithinTwoDelaysOfTheServersReturnWithTheNextNumberedFile) {
    m_nDelay = 1500;
    CConnectionManager& manager = Manager();
    m_bSending = true;
    SendRequest request = Request(true);
    request.bKeepSending = true;
    ASSERT_TRUE(manager.Send(std::move(request)));
    ASSERT_TRUE(Landed(1));
    m_server.Stop();
    // Long enough for an upload to fail and a login to be turned away.
    ASSERT_TRUE(SpinUntil([&] { return m_log.Count("Keep Sending: logging in again in 2 s") >= 2; },
                          20000));
    EXPECT_GE(m_host.m_nFailed, 1);
    std::string why;
    ASSERT_TRUE(m_server.Restart(why)) << why;
    const auto back = std::chrono::steady_clock::now();
    const int logins = m_log.Count("FTP Connected");

    // Back within two delays (and a second for a login on a loaded machine), by itself.
    ASSERT_TRUE(SpinUntil([&] { return m_log.Count("FTP Connected") > logins; }, 20000));
    const auto resumed = std::chrono::steady_clock::now() - back;
    EXPECT_LE(resumed, 2 * 1500ms + 1000ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(resumed).count() << " ms";
    // The server sees the next numbered file: the failed upload took no name.
    ASSERT_TRUE(Landed(2));
    EXPECT_TRUE(SpinUntil([&] { return std::filesystem::exists(RemoteFile(2)); }));
    EXPECT_EQ(m_server.CountCommands("STOR cam2.jpg"), 1);
    EXPECT_TRUE(m_prompt.Texts().empty()) << "a box held the send up";

    manager.StopSending();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_status.All().back(), "Transfer Complete");
    EXPECT_TRUE(m_host.m_ends.back().strError.empty());
}

TEST(RetryWaitTest, RefusedLoginsInARowWaitTwiceAsLongUpToFiveMinutes) {
    const struct {
        int32_t delay;
        int refused;
        int64_t ms;
    } cases[] = {
        {5000, 0, 5000},    {5000, 1, 10000}, {5000, 3, 40000}, {5000, 6, 300000},
        {5000, 40, 300000}, {0, 0, 1000},     {0, 2, 4000},     {300000, 1, 300000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSendThread::RetryWait(c.delay, c.refused).count(), c.ms)
            << c.delay << " ms, " << c.refused << " refused";
    }
}

TEST_F(OutageTest, KeptOnAWrongPasswordIsTriedAgainOnlyAfterLongerWaits) {
    m_transfer.m_strPassword = "not-the-password";
    CConnectionManager& manager = Manager();
    m_bSending = true;
    SendRequest request = Request(true);
    request.bKeepSending = true;
    ASSERT_TRUE(manager.Send(std::move(request)));
    ASSERT_TRUE(m_log.WaitFor("Keep Sending: logging in again in 2 s"));
    EXPECT_TRUE(m_log.Has("Incorrect Password") || m_status.Has("Incorrect Password"));
    EXPECT_EQ(m_server.CountCommands("PASS"), 1);
    manager.StopSending();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_server.CountCommands("PASS"), 1);  // the stop ended the wait: no further login
    EXPECT_EQ(m_host.m_ends.back().outcome, SendOutcome::Stopped);
}
}  // namespace
