// The FTP layer against a real pyftpdlib server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ftp/FtpFolder.h"
#include "tests/ftp/FtpTestSession.h"
#include "tests/support/CaseName.h"

namespace {
namespace fs = std::filesystem;

class FtpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(m_server.Start(why)) << why;
        CInternetError error;
        m_pConnection = m_session.GetFtpConnection(m_server.Address(), CFtpTestServer::kUser,
                                                   CFtpTestServer::kPassword, error);
        ASSERT_TRUE(m_pConnection) << error.m_strDescription;
    }

    std::string OnServer(const std::string& path) const {
        return ReadDiskFile(m_server.Home() + "/" + path);
    }

    CFtpTestServer m_server;
    CFtpSession m_session{ShortTimeouts()};
    std::unique_ptr<CFtpConnection> m_pConnection;
};

TEST_F(FtpConnectionTest, UploadsAFileWrittenIn1024ByteChunksUnchanged) {
    EXPECT_EQ(m_pConnection->GetLoginDirectory(), "/");
    const std::string bytes = RandomBytes(270 * 1024 + 7);
    CInternetError error;
    ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", bytes, error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("cam.jpg"), bytes);
    // Binary: a line-end translation would have changed these.
    const std::string lineEnds = "a\r\nb\nc\r";
    ASSERT_TRUE(UploadBytes(*m_pConnection, "ends.bin", lineEnds, error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("ends.bin"), lineEnds);
    ASSERT_TRUE(UploadBytes(*m_pConnection, "empty.bin", "", error)) << error.m_strDescription;
    EXPECT_TRUE(fs::exists(m_server.Home() + "/empty.bin"));
}

TEST_F(FtpConnectionTest, WritesAreLimitedTo1024BytesAndTheBufferToAtLeastThat) {
    CInternetError error;
    std::unique_ptr<CFtpFile> file = m_pConnection->OpenFile("big.bin", error);
    ASSERT_TRUE(file) << error.m_strDescription;
    EXPECT_FALSE(file->SetWriteBufferSize(1023, error));
    EXPECT_FALSE(file->SetWriteBufferSize(std::size_t(1) << 40, error));
    EXPECT_TRUE(file->SetWriteBufferSize(2048, error));
    const std::string bytes = RandomBytes(1025);
    EXPECT_FALSE(file->Write(bytes.data(), bytes.size(), error));
    EXPECT_EQ(error.m_nCode, kErrGeneral);
    EXPECT_NE(error.m_strDescription.find("1024"), std::string::npos);
    EXPECT_TRUE(file->Write(bytes.data(), 1024, error));
    EXPECT_FALSE(file->SetWriteBufferSize(4096, error));
    ASSERT_TRUE(file->Close(error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("big.bin"), bytes.substr(0, 1024));
}

TEST_F(FtpConnectionTest, AMissingFolderIsReportedThenCreatedAndUsed) {
    CInternetError error;
    EXPECT_FALSE(m_pConnection->SetCurrentDirectory("pub/cam", error));
    EXPECT_EQ(error.m_nCode, kErrAccessDenied);
    EXPECT_NE(error.m_strDescription.find("/pub/cam"), std::string::npos) << error.m_strDescription;
    EXPECT_EQ(m_pConnection->GetCurrentDirectory(), "/");

    ASSERT_TRUE(m_pConnection->CreateDirectory("pub", error)) << error.m_strDescription;
    ASSERT_TRUE(m_pConnection->CreateDirectory("pub/cam", error)) << error.m_strDescription;
    ASSERT_TRUE(m_pConnection->SetCurrentDirectory("pub/cam", error)) << error.m_strDescription;
    ASSERT_TRUE(UploadBytes(*m_pConnection, "one.jpg", "1", error)) << error.m_strDescription;
    // The same folder named again is the same place, not one further down.
    ASSERT_TRUE(m_pConnection->SetCurrentDirectory("pub/cam", error)) << error.m_strDescription;
    ASSERT_TRUE(UploadBytes(*m_pConnection, "two.jpg", "2", error)) << error.m_strDescription;
    ASSERT_TRUE(m_pConnection->SetCurrentDirectory("/pub/", error)) << error.m_strDescription;
    EXPECT_EQ(m_pConnection->GetCurrentDirectory(), "/pub");
    ASSERT_TRUE(UploadBytes(*m_pConnection, "three.jpg", "3", error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("pub/cam/one.jpg"), "1");
    EXPECT_EQ(OnServer("pub/cam/two.jpg"), "2");
    EXPECT_EQ(OnServer("pub/three.jpg"), "3");

    // Creating what exists fails; the folder stays usable.
    EXPECT_FALSE(m_pConnection->CreateDirectory("pub", error));
    EXPECT_FALSE(error.m_strDescription.empty());
    EXPECT_EQ(m_server.CountCommands("USER"), 1) << m_server.CommandLog();
}

TEST_F(FtpConnectionTest, EnteringATransfersFolderMakesEveryMissingLevel) {
    CInternetError error;
    ASSERT_TRUE(EnterRemoteFolder(*m_pConnection, "pub/cam/roof", error)) << error.m_strDescription;
    EXPECT_EQ(m_pConnection->GetCurrentDirectory(), "/pub/cam/roof");
    ASSERT_TRUE(EnterRemoteFolder(*m_pConnection, "/pub/cam", error)) << error.m_strDescription;
    ASSERT_TRUE(EnterRemoteFolder(*m_pConnection, "/pub/cam/yard/", error));
    ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", "y", error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("pub/cam/yard/cam.jpg"), "y");
    EXPECT_TRUE(fs::is_directory(m_server.Home() + "/pub/cam/roof"));
}

TEST_F(FtpConnectionTest, AFolderThatCannotBeMadeLeavesTheUploadInTheLoginFolder) {
    std::ofstream(m_server.Home() + "/blocked") << "a file in the way";
    CInternetError error;
    EXPECT_FALSE(EnterRemoteFolder(*m_pConnection, "blocked/cam", error));
    EXPECT_NE(error.m_strDescription.find("Could not create the remote folder \"/blocked/cam\""),
              std::string::npos)
        << error.m_strDescription;
    EXPECT_EQ(m_pConnection->GetCurrentDirectory(), "/");
    ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", "x", error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("cam.jpg"), "x");
}

TEST_F(FtpConnectionTest, DeleteThenCreateReplacesTheFileAndAFailedDeleteIsReported) {
    CInternetError error;
    ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", RandomBytes(5000), error));
    ASSERT_TRUE(m_pConnection->Remove("cam.jpg", error)) << error.m_strDescription;
    EXPECT_FALSE(fs::exists(m_server.Home() + "/cam.jpg"));
    ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", "new", error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("cam.jpg"), "new");

    EXPECT_FALSE(m_pConnection->Remove("gone.jpg", error));
    EXPECT_EQ(error.m_nCode, kErrAccessDenied);
    EXPECT_NE(error.m_strDescription.find("550"), std::string::npos) << error.m_strDescription;
    // The connection goes on after the failure, without a second login.
    ASSERT_TRUE(UploadBytes(*m_pConnection, "after.jpg", "ok", error)) << error.m_strDescription;
    EXPECT_EQ(m_server.CountCommands("USER"), 1) << m_server.CommandLog();
}

TEST_F(FtpConnectionTest, ManyUploadsShareOneLogin) {
    CInternetError error;
    ASSERT_TRUE(m_pConnection->CreateDirectory("pub", error));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(m_pConnection->SetCurrentDirectory("pub", error)) << error.m_strDescription;
        m_pConnection->Remove("cam.jpg", error);
        ASSERT_TRUE(UploadBytes(*m_pConnection, "cam.jpg", RandomBytes(3000, i), error));
    }
    m_pConnection->Close();
    EXPECT_EQ(OnServer("pub/cam.jpg"), RandomBytes(3000, 4));
    EXPECT_EQ(m_server.CountCommands("USER"), 1) << m_server.CommandLog();
    EXPECT_EQ(m_server.CountCommands("STOR"), 5);
    EXPECT_GE(m_server.CountCommands("TYPE I"), 1);
    EXPECT_EQ(m_server.CountCommands("TYPE A"), 0);
    EXPECT_GE(m_server.CountCommands("PORT") + m_server.CountCommands("EPRT"), 5)
        << "active mode expected";
    EXPECT_EQ(m_server.CountCommands("QUIT"), 1);
}

TEST_F(FtpConnectionTest, AWriterThatStopsMidFileLeavesThePartAlreadySent) {
    const std::string bytes = RandomBytes(200 * 1024);
    CInternetError error;
    std::unique_ptr<CFtpFile> file = m_pConnection->OpenFile("part.jpg", error);
    ASSERT_TRUE(file) << error.m_strDescription;
    for (int chunk = 0; chunk < 37; ++chunk) {
        ASSERT_TRUE(file->Write(bytes.data() + chunk * 1024, 1024, error));
    }
    ASSERT_TRUE(file->Close(error)) << error.m_strDescription;
    EXPECT_EQ(OnServer("part.jpg"), bytes.substr(0, 37 * 1024));
    // A file dropped without Close is finished the same way.
    {
        std::unique_ptr<CFtpFile> dropped = m_pConnection->OpenFile("dropped.jpg", error);
        ASSERT_TRUE(dropped) << error.m_strDescription;
        ASSERT_TRUE(dropped->Write(bytes.data(), 1000, error));
    }
    EXPECT_EQ(OnServer("dropped.jpg"), bytes.substr(0, 1000));
    EXPECT_EQ(m_server.CountCommands("USER"), 1);
}

TEST_F(FtpConnectionTest, NamesWithLineBreaksOrNulAreRefusedBeforeAnythingIsSent) {
    const std::string bad[] = {"pub\r\nDELE x", "cam\n.jpg", std::string("cam\0.jpg", 8)};
    const std::string before = m_server.CommandLog();
    for (const std::string& name : bad) {
        CInternetError error;
        EXPECT_FALSE(m_pConnection->SetCurrentDirectory(name, error));
        EXPECT_NE(error.m_strDescription.find("line break"), std::string::npos);
        EXPECT_FALSE(m_pConnection->CreateDirectory(name, error));
        EXPECT_FALSE(m_pConnection->Remove(name, error));
        EXPECT_FALSE(m_pConnection->OpenFile(name, error));
        EXPECT_EQ(error.m_nCode, kErrGeneral);
    }
    EXPECT_EQ(m_server.CommandLog(), before);
}

TEST_F(FtpConnectionTest, OneFileAtATime) {
    CInternetError error;
    std::unique_ptr<CFtpFile> file = m_pConnection->OpenFile("a.jpg", error);
    ASSERT_TRUE(file);
    EXPECT_FALSE(m_pConnection->OpenFile("b.jpg", error));
    EXPECT_FALSE(m_pConnection->Remove("a.jpg", error));
    EXPECT_NE(error.m_strDescription.find("still open"), std::string::npos);
    ASSERT_TRUE(file->Close(error));
    EXPECT_TRUE(m_pConnection->Remove("a.jpg", error)) << error.m_strDescription;
}
}  // namespace

namespace {
struct WireCase {
    const char* name;
    const char* fault;
    const char* remoteDir;  // entered before the upload; empty: none
    const char* landed;     // where the upload lands, under the server's home
};

class FtpWireTest : public ::testing::TestWithParam<WireCase> {};

// The delete before an upload names the file the upload then writes, wherever the server says
// the login left us: a relative answer to PWD must not send it into another folder.
TEST_P(FtpWireTest, DeleteAndStoreNameTheSameFile) {
    const WireCase& c = GetParam();
    CFtpTestServer server(c.fault);
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    fs::create_directories(server.Home() + "/pub/pub");
    std::ofstream(server.Home() + "/pub/pub/cam.jpg") << "someone else's";
    std::ofstream(server.Home() + "/" + c.landed) << "old";
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection = session.GetFtpConnection(
        server.Address(), CFtpTestServer::kUser, CFtpTestServer::kPassword, error);
    ASSERT_TRUE(connection) << error.m_strDescription;
    if (*c.remoteDir != '\0') {
        ASSERT_TRUE(EnterRemoteFolder(*connection, c.remoteDir, error)) << error.m_strDescription;
    }
    const std::string before = server.CommandLog();
    ASSERT_TRUE(connection->Remove("cam.jpg", error)) << error.m_strDescription;
    ASSERT_TRUE(UploadBytes(*connection, "cam.jpg", "new", error)) << error.m_strDescription;
    connection->Close();

    EXPECT_EQ(ReadDiskFile(server.Home() + "/" + c.landed), "new");
    EXPECT_EQ(ReadDiskFile(server.Home() + "/pub/pub/cam.jpg"), "someone else's");
    // No folder change between the two, and the same name in both.
    std::istringstream wire(server.CommandLog().substr(before.size()));
    std::string deleted, stored;
    for (std::string line; std::getline(wire, line);) {
        if (line.rfind("DELE ", 0) == 0) {
            deleted = line.substr(5);
            stored.clear();
        } else if (line.rfind("STOR ", 0) == 0) {
            stored = line.substr(5);
        } else if (line.rfind("CWD ", 0) == 0 && !deleted.empty()) {
            ADD_FAILURE() << "a folder change after the delete: " << line;
        }
    }
    EXPECT_EQ(deleted, stored) << server.CommandLog();
}

INSTANTIATE_TEST_SUITE_P(
    LoginFolders, FtpWireTest,
    ::testing::Values(WireCase{"relative_login_folder", "relative-pwd", "pub", "pub/cam.jpg"},
                      WireCase{"relative_login_folder_itself", "relative-pwd", "", "cam.jpg"},
                      WireCase{"absolute_login_folder", "", "pub", "pub/cam.jpg"},
                      WireCase{"absolute_folder", "", "/pub/", "pub/cam.jpg"}),
    CCaseName());
}  // namespace
