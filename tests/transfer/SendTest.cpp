// One send and continuous sends against a real FTP server: what lands where, the log and the
// status field, one login for many uploads, and stopping within a chunk or a delay.
#include <thread>

#include "tests/transfer/SendFixture.h"

namespace {
TEST_F(SendTest, OneSendLandsUnderTheCountedNameWithTheLogInOrder) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_nRemoteCounter = 5;
    m_transfer.m_nRemoteMax = 5;
    m_transfer.m_strRemoteDir = "pics/roof";
    m_transfer.m_bSaveLocally = true;
    m_transfer.m_strLocalDir = Dir();
    m_transfer.m_strLocalFile = "snap.jpg";
    m_transfer.m_nLocalCounter = 2;
    m_transfer.m_nLocalMax = 9;
    CConnectionManager& manager = Manager();

    m_bSending = true;  // as the command that chose the transfer leaves it
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());

    // The picture the capture saved is the one on the server, in the created folder.
    const std::string saved = ReadDiskFile(Dir() + "/snap2.jpg");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(ReadDiskFile(server.Home() + "/pics/roof/cam5.jpg"), saved);
    EXPECT_EQ(m_transfer.m_nRemoteCounter, 1);  // past its maximum: back to 1
    EXPECT_EQ(m_transfer.m_nLocalCounter, 3);
    EXPECT_FALSE(m_bSending);
    EXPECT_EQ(m_host.m_nReschedules, 1);
    EXPECT_EQ(m_host.m_nLanded, 1);

    const std::vector<std::string> lines = m_log.All();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Beginning Transfer - Roof");
    const std::vector<std::string> expected = {
        "Sending File Using the Network",
        "---------------------------",
        "Beginning Transfer - Roof",
        "FTP Connecting",
        "FTP Connected",
        "Sending: " + Dir() + "/snap2.jpg",
        "Sent: pics/roof/cam5.jpg",
        "FTP Disconnecting",
        "Disconnected",
        "FTP Disconnected",
        "Disconnected",
        "Transfer Complete",
        "---------------------------",
    };
    // The time lines are the only ones that change from run to run.
    std::vector<std::string> fixed = lines;
    fixed.erase(fixed.begin() + 3);
    fixed.erase(fixed.end() - 2);
    EXPECT_EQ(fixed, expected);
    EXPECT_EQ(m_status.All(),
              (std::vector<std::string>{"FTP Connecting", "FTP Connected", "Sending Image",
                                        "Sending Image", "Transfer Complete"}));
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(SendTest, WithoutALocalCopyTheImageGoesThroughImageJpgAndTheLocalCounterStays) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_nLocalCounter = 4;
    m_transfer.m_nLocalMax = 9;
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(m_log.Has("Sending: " + Dir() + "/image.jpg"));
    EXPECT_TRUE(m_log.Has("Sent: cam.jpg"));
    EXPECT_EQ(ReadDiskFile(server.Home() + "/cam.jpg"), ReadDiskFile(Dir() + "/image.jpg"));
    EXPECT_EQ(m_transfer.m_nLocalCounter, 4);
}

TEST_F(SendTest, NamesWithAControlByteAreLoggedVisibly) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_strName = "Ro\x07of";
    m_transfer.m_bSaveLocally = true;
    m_transfer.m_strLocalDir = Dir();
    m_transfer.m_strLocalFile = "snap\x1b[2J.jpg";
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nLanded, 1);
    EXPECT_TRUE(m_log.Has("Sending: " + Dir() + "/snap\\x1B[2J.jpg"))
        << ::testing::PrintToString(m_log.All());
    EXPECT_TRUE(m_log.Has("Beginning Transfer - Ro\\x07of"));
    EXPECT_FALSE(m_log.HasPart("\x1b"));
    EXPECT_FALSE(m_log.HasPart("\x07"));
}

TEST_F(SendTest, AContinuousSendUploadsAfterEachDelayOverOneLogin) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_nRemoteCounter = 1;
    m_transfer.m_nRemoteMax = 9;
    m_nDelay = 500;
    CConnectionManager& manager = Manager();
    m_host.onUpload = [&](bool) {
        if (m_host.m_nLanded + m_host.m_nFailed == 3) {
            manager.StopSending();
        }
    };
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager.Send(Request(true)));
    ASSERT_TRUE(WaitForEnd());
    // The delay comes before every upload, the first one included.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_EQ(m_host.m_nLanded, 3);
    EXPECT_EQ(server.CountCommands("PASS"), 1);
    EXPECT_EQ(server.CountCommands("STOR"), 3);
    for (const char* name : {"cam1.jpg", "cam2.jpg", "cam3.jpg"}) {
        EXPECT_FALSE(ReadDiskFile(server.Home() + "/" + name).empty()) << name;
    }
    EXPECT_EQ(m_log.Count("Disconnected"), 2);
    EXPECT_EQ(m_status.All().back(), "Transfer Complete");
}

TEST_F(SendTest, StopSendDuringALargeUploadKeepsTheChunkSentAndCompletes) {
    CFtpTestServer server;
    StartServer(server);
    m_capture.m_nRawBytes = 64 << 20;
    CConnectionManager& manager = Manager();
    // Stop Send comes from another thread while the copy begins.
    m_log.onText = [&](const std::string& line) {
        if (line.rfind("Sending: ", 0) == 0) {
            std::thread([&] { manager.StopSending(); }).join();
        }
    };
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(std::filesystem::file_size(server.Home() + "/cam.jpg"), 1024u);
    EXPECT_EQ(m_status.All().back(), "Transfer Complete");
    // Cut short, it did not land whole, and the log does not say it was sent.
    EXPECT_TRUE(m_log.Has("Not sent whole (stopped): cam.jpg"));
    EXPECT_FALSE(m_log.HasPart("Sent: "));
    EXPECT_EQ(m_host.m_nLanded, 0);
    EXPECT_FALSE(m_bSending);
}

TEST_F(SendTest, StopSendEndsALongDelayAtOnceAndNothingIsUploaded) {
    CFtpTestServer server;
    StartServer(server);
    CConnectionManager& manager = Manager();
    ASSERT_TRUE(StartWaitingSend(manager));
    manager.StopSending();
    ASSERT_TRUE(WaitForEnd(5000));
    // After the wait the send goes on as it always does: a frame is taken, nothing is sent.
    EXPECT_EQ(m_capture.m_nCalls, 1);
    EXPECT_EQ(server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_status.All().back(), "Transfer Complete");
}

class SendExitTest : public SendTest, public ::testing::WithParamInterface<bool> {};

// Exit does not wait for a delay, nor for the time-outs of a server that stopped reading.
TEST_P(SendExitTest, ExitEndsTheSendWithinItsBound) {
    const bool stalled = GetParam();
    CFtpTestServer server(stalled ? "stall-data" : "", 64 * 1024);
    StartServer(server);
    m_capture.m_nRawBytes = 8 << 20;
    m_nDelay = stalled ? 0 : 300000;
    FtpSettings patient;
    patient.stallTimeout = std::chrono::seconds(60);
    CConnectionManager& manager = Manager({}, {}, patient);
    ASSERT_TRUE(manager.Send(Request(true)));
    ASSERT_TRUE(m_log.WaitFor("FTP Connected"));
    if (stalled) {
        ASSERT_TRUE(m_status.WaitFor("Sending Image"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the writes are blocked
    }
    const auto asked = std::chrono::steady_clock::now();
    manager.StopSendThread();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    EXPECT_FALSE(manager.IsSendUnderWay());
    EXPECT_FALSE(m_bSending);
    // No frame is taken for an ending program, and nothing starts any more.
    EXPECT_EQ(m_capture.m_nCalls, stalled ? 1 : 0);
    EXPECT_FALSE(manager.Send(Request()));
}

INSTANTIATE_TEST_SUITE_P(DelayOrStalledUpload, SendExitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "stalled" : "delay"; });

TEST_F(SendTest, ASecondSendWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    CFtpTestServer server;
    StartServer(server);
    CConnectionManager& manager = Manager();
    ASSERT_TRUE(StartWaitingSend(manager));
    CTransfer other = m_transfer;
    other.m_strName = "Gate";
    EXPECT_FALSE(manager.Send(Request(false, &other)));
    EXPECT_FALSE(manager.Send(Request(true, &other)));
    EXPECT_TRUE(m_log.Has("Another send is under way; \"Gate\" is not sent now."));
    EXPECT_TRUE(manager.IsSendUnderWay());
    EXPECT_EQ(manager.SendingTransfer(), m_transfer.m_strName);
    EXPECT_EQ(m_log.Count("Beginning Transfer - Gate"), 0);
    manager.StopSending();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(server.CountCommands("PASS"), 1);
    // Once it has ended the next send runs.
    m_nDelay = 0;
    EXPECT_TRUE(manager.Send(Request(false, &other)));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nLanded, 1);
}

TEST_F(SendTest, ASnappedImageIsSentFromItsOwnFileAndTheTransferKeepsItsNames) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_bSaveLocally = true;
    m_transfer.m_strLocalDir = Dir();
    m_transfer.m_strLocalFile = "own.jpg";
    m_transfer.m_nLocalCounter = 3;  // not used for an image that exists already
    std::ofstream(Dir() + "/shown.png") << "picture bytes";
    const CTransfer before = m_transfer;
    SendRequest request = Request();
    request.strFile = Dir() + "/shown.png";
    ASSERT_TRUE(Manager().Send(std::move(request)));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_capture.m_nCalls, 0);
    EXPECT_EQ(ReadDiskFile(server.Home() + "/cam.jpg"), "picture bytes");
    EXPECT_TRUE(m_log.Has("Sending: " + Dir() + "/shown.png"));
    EXPECT_EQ(m_transfer.m_strLocalFile, before.m_strLocalFile);
    EXPECT_EQ(m_transfer.m_strLocalDir, before.m_strLocalDir);
    EXPECT_EQ(m_transfer.m_nLocalCounter, 3);
    ASSERT_EQ(m_host.m_uploads.size(), 1u);
    EXPECT_EQ(m_host.m_uploads[0].strLocalFile, Dir() + "/shown.png");
}

TEST_F(SendTest, AFrameThatWasNotSavedIsNotSentAgainFromTheOldFile) {
    CFtpTestServer server;
    StartServer(server);
    std::ofstream(Dir() + "/image.jpg") << "yesterday's picture";
    m_capture.m_bFail = true;
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(server.CountCommands("STOR"), 0);
    EXPECT_EQ(m_host.m_nFailed, 1);
    // The Part's missing-file box, naming where the image should have been and why it is not.
    EXPECT_EQ(m_status.All().back(), "The image was not saved");
    const std::vector<PromptRequest> boxes = m_prompt.Requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "TESSIVO");
    EXPECT_NE(boxes[0].text.find(Dir() + "/image.jpg"), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(m_log.HasPart("Sent: "));
    EXPECT_FALSE(m_log.Has("Transfer Complete"));
}
}  // namespace
