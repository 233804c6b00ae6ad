// Every way a send fails shows its status text and logs why, ends within its time-out, and
// leaves the engine ready: the next send lands.
#include <filesystem>

#include "tests/support/CaseName.h"
#include "tests/support/TestProcess.h"
#include "tests/transfer/SendFixture.h"

namespace {
struct SendFault {
    const char* name;
    const char* fault;     // of the server; null when nothing listens at the address
    const char* password;  // null: the right one
    const char* status;    // shown for the fault
    const char* logged;    // part of a log line that says why
    bool bLoggedIn;        // the send gets through the login and so completes
};

std::ostream& operator<<(std::ostream& out, const SendFault& c) {
    return out << c.name;
}

class SendFaultTest : public SendTest, public ::testing::WithParamInterface<SendFault> {};

TEST_P(SendFaultTest, ShowsItsTextEndsAndTheNextSendLands) {
    const SendFault& c = GetParam();
    CFtpTestServer bad(c.fault != nullptr ? c.fault : "", 128 * 1024);
    if (c.fault != nullptr) {
        StartServer(bad);
    } else {
        m_transfer.m_strHost = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    }
    if (c.password != nullptr) {
        m_transfer.m_strPassword = c.password;
    }
    m_capture.m_nRawBytes = 1 << 20;
    CConnectionManager& manager = Manager();
    m_bSending = true;
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(m_bSending);
    EXPECT_TRUE(m_status.Has(c.status)) << ::testing::PrintToString(m_status.All());
    EXPECT_TRUE(m_log.HasPart(c.logged)) << ::testing::PrintToString(m_log.All());
    // Beside the text, the reason the log has.
    EXPECT_TRUE(m_status.m_reasons.HasPart(c.logged))
        << ::testing::PrintToString(m_status.m_reasons.All());
    EXPECT_FALSE(m_log.HasPart(CFtpTestServer::kPassword));
    // A failure never reads as success: the send ends on its text, in the field and the log.
    EXPECT_FALSE(m_log.Has("Transfer Complete"));
    EXPECT_EQ(m_status.All().back(), c.status);
    EXPECT_EQ(m_log.Has(std::string("Transfer Not Complete: ") + c.status), c.bLoggedIn);
    EXPECT_EQ(m_log.Count("Disconnected"), c.bLoggedIn ? 2 : 1);
    EXPECT_FALSE(std::filesystem::exists(bad.Home() + "/../stolen")) << "sent to another peer";

    CFtpTestServer good;
    StartServer(good);
    m_transfer.m_strPassword = CFtpTestServer::kPassword;
    m_transfer.m_strRemoteDir.clear();
    const int landed = m_host.m_nLanded;
    ASSERT_TRUE(manager.Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nLanded, landed + 1);
    EXPECT_EQ(std::filesystem::file_size(good.Home() + "/cam.jpg"), 1u << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SendFaultTest,
    ::testing::Values(
        SendFault{"refused port", nullptr, nullptr, "Cannot connect to Internet", "127.0.0.1",
                  false},
        SendFault{"wrong password", "", "not-the-password", "Incorrect Password", "530", false},
        SendFault{"wrong user", "refuse-user", nullptr, "Incorrect User Name", "530", false},
        SendFault{"silent server", "silent", nullptr,
                  "The server does not answer as an FTP server. Check the host name, port and form",
                  "no FTP greeting", false},
        SendFault{"data connection dropped", "drop-data", nullptr, "Internet connection aborted",
                  "cam.jpg", true},
        SendFault{"disk full", "full", nullptr, "The server's disk or quota is full", "552", true},
        SendFault{"quota reached part way", "full-midway", nullptr,
                  "The server's disk or quota is full", "552 Quota", true},
        SendFault{"no permission", "no-write", nullptr,
                  "The server does not allow writing this file. Check the account's rights", "550",
                  true}),
    CCaseName());

// The image on the server stays until a new one is on its way, and a failed upload leaves no
// broken file under the name.
struct KeptImage {
    const char* name;
    const char* fault;
    bool bReplaced;  // the new image landed
    bool bOldKept;   // else: the old image is still there
};

std::ostream& operator<<(std::ostream& out, const KeptImage& c) {
    return out << c.name;
}

class SendKeepsImageTest : public SendTest, public ::testing::WithParamInterface<KeptImage> {};

TEST_P(SendKeepsImageTest, NoUploadLeavesABrokenOrEmptyFileInPlaceOfTheImage) {
    const KeptImage& c = GetParam();
    CFtpTestServer server(c.fault, 128 * 1024);
    StartServer(server);
    const std::string old = "the image of the last send";
    std::ofstream(server.Home() + "/cam.jpg") << old;
    m_capture.m_nRawBytes = 1 << 20;
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    const std::string path = server.Home() + "/cam.jpg";
    if (c.bReplaced) {
        EXPECT_EQ(std::filesystem::file_size(path), 1u << 20);
    } else if (c.bOldKept) {
        EXPECT_EQ(ReadDiskFile(path), old);
    } else {
        EXPECT_FALSE(std::filesystem::exists(path)) << std::filesystem::file_size(path);
        EXPECT_TRUE(m_log.HasPart("incomplete upload was removed"))
            << ::testing::PrintToString(m_log.All());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SendKeepsImageTest,
    ::testing::Values(KeptImage{"refused_before_any_data", "full", false, true},
                      KeptImage{"no_permission", "no-write", false, true},
                      // The server took part of it and then refused: what it kept is removed.
                      KeptImage{"refused_part_way", "full-midway", false, false},
                      KeptImage{"dropped_part_way", "drop-data", false, false},
                      // Refused at once, but the server emptied the file first.
                      KeptImage{"emptied_then_refused", "quota-empties", false, false},
                      // A server that creates files but replaces none: the old one goes first.
                      KeptImage{"replaces_none", "no-replace", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The file lands in the login folder instead, and the log says why.
TEST_F(SendTest, AFolderThatCannotBeMadeSendsToTheLoginFolderAndSaysSo) {
    CFtpTestServer server;
    StartServer(server);
    std::ofstream(server.Home() + "/blocked") << "x";
    m_transfer.m_strRemoteDir = "blocked/cam";
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(ReadDiskFile(server.Home() + "/cam.jpg").empty());
    EXPECT_TRUE(m_log.Has("Sent: cam.jpg"));
    EXPECT_TRUE(m_log.HasPart("blocked/cam"));
}

// The certificate is trusted only through the setting that sends read: without it the login
// is refused, with it a continuous send lands every upload whole.
TEST_F(SendTest, TheTrustedCaFileSettingDecidesWhetherATlsServerIsTrusted) {
    CFtpTlsTestServer server(false);
    std::string why;
    if (!server.Start(why)) {
        GTEST_SKIP() << "vsftpd cannot run here: " << why;
    }
    m_transfer.m_strHost = "ftpes://127.0.0.1:" + std::to_string(server.Port());
    m_transfer.m_strUser = "anonymous";
    m_transfer.m_strPassword.clear();
    m_transfer.m_strRemoteDir = "upload";
    ASSERT_TRUE(Manager().Send(Request()));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(m_status.Has("FTP Error occurred"));
    EXPECT_TRUE(m_log.HasPart("certificate"));
    EXPECT_FALSE(m_log.Has("Transfer Complete"));
    EXPECT_FALSE(std::filesystem::exists(server.UploadDir() + "/cam.jpg"));

    m_host.m_strTrustedCaFile = server.CertificateFile();
    m_transfer.m_nRemoteCounter = 1;
    m_transfer.m_nRemoteMax = 9;
    m_nDelay = 200;  // the stop after the fourth result comes during the wait for the fifth
    m_capture.m_nRawBytes = 300 * 1024;
    CConnectionManager& manager = Manager();
    m_host.onUpload = [&](bool) {
        if (m_host.m_nLanded + m_host.m_nFailed == 4) {
            manager.StopSending();
        }
    };
    ASSERT_TRUE(manager.Send(Request(true)));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_host.m_nFailed, 0) << ::testing::PrintToString(m_log.All());
    EXPECT_EQ(m_host.m_nLanded, 4);
    for (int i = 1; i <= 4; ++i) {
        const std::string path = server.UploadDir() + "/cam" + std::to_string(i) + ".jpg";
        EXPECT_EQ(ReadDiskFile(path), std::string(300 * 1024, 'x')) << path;
    }
}

TEST_F(SendTest, AMissingOrUnreadableLocalFileIsABoxAndEndsAContinuousSend) {
    CFtpTestServer server;
    StartServer(server);
    m_transfer.m_strLocalDir = Dir();
    std::filesystem::create_directory(Dir() + "/folder.jpg");  // opens, but cannot be read
    for (const char* name : {"gone.jpg", "folder.jpg"}) {
        SCOPED_TRACE(name);
        m_prompt.Clear();
        CConnectionManager& manager = Manager();
        SendRequest request = Request(true);
        request.strFile = Dir() + "/" + name;
        ASSERT_TRUE(manager.Send(std::move(request)));
        ASSERT_TRUE(WaitForEnd());  // by itself, after that upload
        const std::vector<PromptRequest> boxes = m_prompt.Requests();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(Dir() + "/" + name), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "TESSIVO");
        EXPECT_EQ(boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(m_status.All().back(), "The image could not be read");
        EXPECT_EQ(m_host.m_nLanded, 0);
    }
}
}  // namespace
