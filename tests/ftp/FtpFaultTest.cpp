// Every way a login or an upload fails gives its status text and a description, and none of
// them shows the password. The servers misbehave on purpose (tests/support/ftp_server.py).
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/ftp/FtpTestSession.h"
#include "tests/support/CaseName.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/SshTestServer.h"
#include "tests/support/StatusRecorder.h"

namespace {
struct FaultCase {
    const char* name;
    const char* fault;     // of the test server; null for no server at all
    const char* host;      // when not the server's own address
    const char* password;  // when not the right one
    bool bUpload;          // the login works; an upload of a big file fails
    int code;
    const char* status;
    const char* described;  // part of the description
    std::size_t nUpload = 32 << 20;
    int nUploads = 1;  // a race shows only in some of many tries
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << (c.fault ? c.fault : "") << (c.host ? c.host : "")
               << (c.password ? " wrong password" : "");
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        out += "0123456789abcdef"[c >> 4];
        out += "0123456789abcdef"[c & 15];
    }
    return out;
}

class FtpFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FtpFaultTest, GivesItsStatusTextAndADescription) {
    const FaultCase& c = GetParam();
    CFtpTestServer server(c.fault ? c.fault : "", 128 * 1024);
    std::string host = c.host ? c.host : "";
    if (c.fault != nullptr) {
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        host = server.Address();
    } else if (host.empty()) {
        host = "127.0.0.1:" + std::to_string(FreeLoopbackPort());  // nothing listens there
    }
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    const std::string password = c.password ? c.password : CFtpTestServer::kPassword;
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(host, CFtpTestServer::kUser, password, error);
    if (!c.bUpload) {
        EXPECT_FALSE(connection);
    }
    for (int i = 0; i < (c.bUpload ? c.nUploads : 1); ++i) {
        if (c.bUpload) {
            ASSERT_TRUE(connection) << error.m_strDescription;
            EXPECT_FALSE(UploadBytes(*connection, "cam.jpg", RandomBytes(c.nUpload), error));
        }
        // Within the shortened time-outs, whatever the fault.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10 * (i + 1)));

        CStatusRecorder status;
        CLogRecorder log;
        InternetErrorText(error, status, log);
        EXPECT_EQ(error.m_nCode, c.code) << error.m_strDescription;
        EXPECT_EQ(status.m_texts, std::vector<std::string>{c.status});
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.described), std::string::npos) << log.Lines()[0];
        // Nor any form of it a server might echo.
        const std::string line = Lowered(log.Lines()[0]);
        EXPECT_EQ(line.find(Lowered(password.substr(0, 4))), std::string::npos) << line;
        EXPECT_EQ(line.find(Lowered(Hex(password.substr(0, 4)))), std::string::npos) << line;
        EXPECT_EQ(log.Lines()[0].find("inet_ntop"), std::string::npos) << log.Lines()[0];
        // Where the server named the cause, its own words are kept for the reason line.
        if (c.code == kErrTlsRequired || c.code == kErrNoPermission || c.code == kErrDiskFull) {
            EXPECT_NE(error.m_strServerReply.find(c.described), std::string::npos)
                << error.m_strServerReply;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FtpFaultTest,
    ::testing::Values(
        FaultCase{"silent_server", "silent", nullptr, nullptr, false, kErrNotFtpServer,
                  "The server does not answer as an FTP server. Check the host name, port and form",
                  "no FTP greeting"},
        // An SSH port named as ftp://: its greeting is plainly not FTP.
        FaultCase{"ssh_greeting", "ssh-greeting", nullptr, nullptr, false, kErrNotFtpServer,
                  "The server does not answer as an FTP server. Check the host name, port and form",
                  "SSH-2.0"},
        // A plain login to servers that want TLS first, each in its own words.
        FaultCase{"tls_required_530", "tls-530", nullptr, nullptr, false, kErrTlsRequired,
                  "The server requires TLS. Use ftpes:// or ftps:// in the host name", "530"},
        FaultCase{"tls_required_550", "tls-550", nullptr, nullptr, false, kErrTlsRequired,
                  "The server requires TLS. Use ftpes:// or ftps:// in the host name", "550"},
        FaultCase{"tls_required_421", "tls-421", nullptr, nullptr, false, kErrTlsRequired,
                  "The server requires TLS. Use ftpes:// or ftps:// in the host name", "421"},
        FaultCase{"user_refused", "refuse-user", nullptr, nullptr, false, 12013,
                  "Incorrect User Name", "530"},
        FaultCase{"password_refused", "refuse-pass", nullptr, nullptr, false, 12014,
                  "Incorrect Password", "530"},
        FaultCase{"wrong_password", "", nullptr, "not-the-password", false, 12014,
                  "Incorrect Password", "530"},
        // The password would sit where a long reply is cut short.
        FaultCase{"password_echoed", "echo-pass", nullptr, nullptr, false, 12014,
                  "Incorrect Password", "530"},
        FaultCase{"password_echoed_in_capitals", "echo-upper", nullptr, nullptr, false, 12014,
                  "Incorrect Password", "530"},
        FaultCase{"password_echoed_but_its_last_byte", "echo-chopped", nullptr, nullptr, false,
                  12014, "Incorrect Password", "530"},
        FaultCase{"password_echoed_in_hex", "echo-hex", nullptr, nullptr, false, 12014,
                  "Incorrect Password", "530"},
        FaultCase{"data_dropped", "drop-data", nullptr, nullptr, true, 12030,
                  "Internet connection aborted", "cam.jpg"},
        // Small enough to be sent whole before the drop shows, when only the 426 answer tells.
        FaultCase{"small_upload_dropped", "drop-data", nullptr, nullptr, true, 12030,
                  "Internet connection aborted", "cam.jpg", 130 * 1024},
        // The server stops reading: no progress for the stall time-out ends the upload.
        FaultCase{"data_stalled", "stall-data", nullptr, nullptr, true, 12002, "Ftp Error occurred",
                  "cam.jpg"},
        FaultCase{"disk_full", "full", nullptr, nullptr, true, kErrDiskFull,
                  "The server's disk or quota is full", "552"},
        // Refused part-way: the server's last reply comes after the data connection closed.
        FaultCase{"quota_reached_part_way", "full-midway", nullptr, nullptr, true, kErrDiskFull,
                  "The server's disk or quota is full", "552 Quota", 32 << 20, 8},
        FaultCase{"write_failed_part_way", "write-fail", nullptr, nullptr, true, kErrDiskFull,
                  "The server's disk or quota is full", "451 Failure writing", 32 << 20, 8},
        FaultCase{"no_permission", "no-write", nullptr, nullptr, true, kErrNoPermission,
                  "The server does not allow writing this file. Check the account's rights", "550"},
        // Plain FTP sends in active mode, which a server behind NAT may refuse.
        FaultCase{"active_mode_refused", "no-active", nullptr, nullptr, true, kErrGeneral,
                  "FTP Error occurred", "500 Illegal"},
        FaultCase{"no_server", nullptr, nullptr, nullptr, false, 12029,
                  "Cannot connect to Internet", "127.0.0.1"},
        FaultCase{"bad_host", nullptr, "ftp://bad host", nullptr, false, 12005, "Invalid URL",
                  "bad host"},
        // The message names the server the way the transfer does, TLS and all.
        FaultCase{"no_tls_server", nullptr, "ftpes://127.0.0.1:1", nullptr, false, 12029,
                  "Cannot connect to Internet", "log in to ftpes://127.0.0.1:1"},
        FaultCase{"line_break_in_the_host", nullptr, "cam\r\nSITE EXEC", nullptr, false, 12005,
                  "Invalid URL", "line break"}),
    CCaseName());

TEST(FtpFaultLoginTest, LineBreaksInTheAccountAreRefusedBeforeAnythingIsSent) {
    CFtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    EXPECT_FALSE(session.GetFtpConnection(server.Address(), "cam\r\nDELE x",
                                          CFtpTestServer::kPassword, error));
    EXPECT_EQ(error.m_nCode, kErrIncorrectUser);
    EXPECT_FALSE(session.GetFtpConnection(server.Address(), CFtpTestServer::kUser,
                                          std::string("pw\0DELE x", 9), error));
    EXPECT_EQ(error.m_nCode, kErrIncorrectPassword);
    EXPECT_NE(error.m_strDescription.find("nothing was sent"), std::string::npos);
    EXPECT_EQ(server.CommandLog(), "");
}
}  // namespace

namespace {
TEST(FtpFaultAbortTest, AnAbortEndsAWaitLongBeforeItsTimeOut) {
    CFtpTestServer server("silent");
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    std::atomic<bool> stop{false};
    FtpSettings settings;  // the full time-outs of a real send
    settings.fnAbort = [&stop] { return stop.load(); };
    CFtpSession session(settings);
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto started = std::chrono::steady_clock::now();
    CInternetError error;
    EXPECT_FALSE(session.GetFtpConnection(server.Address(), "cam", "pw", error));
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(error.m_nCode, kErrGeneral);
    EXPECT_NE(error.m_strDescription.find("aborted"), std::string::npos) << error.m_strDescription;
}

// No SSH server runs here; these show that an SSH login fails cleanly, never hangs.
TEST(FtpFaultSshTest, AnSshLoginToNoServerOrToAnFtpServerFails) {
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    EXPECT_FALSE(session.GetFtpConnection("sftp://127.0.0.1:" + std::to_string(FreeLoopbackPort()),
                                          "cam", "pw", error));
    EXPECT_EQ(error.m_nCode, kErrCannotConnect) << error.m_strDescription;

    CFtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    // The SSH greeting never comes: the connect time-out ends the wait.
    EXPECT_FALSE(session.GetFtpConnection("sftp://" + server.Address(), "cam", "pw", error));
    EXPECT_EQ(error.m_nCode, kErrTimeout);
    EXPECT_NE(error.m_strDescription.find("sftp://127.0.0.1"), std::string::npos)
        << error.m_strDescription;
}
}  // namespace

namespace {
// Against OpenSSH's sshd with ed25519, ECDSA and RSA host keys, logging in with the user's own
// key (the record holds no password): known_hosts decides, whatever type it lists first.
struct SshCase {
    const char* name;
    const char* listed;  // the host's lines in known_hosts: key types, "stranger-" for a key
                         // that is not the server's, "-" for no file at all, "hashed" to hash
                         // the names as ssh does by default
    int code;            // 0: the login works and an upload lands
    const char* described;
};

class FtpSshTest : public ::testing::TestWithParam<SshCase> {};

TEST_P(FtpSshTest, TheHostKeyIsCheckedAgainstKnownHosts) {
    const SshCase& c = GetParam();
    CSshTestServer server;
    std::string why;
    if (!server.Start(why)) {
        GTEST_SKIP() << "sshd cannot run here: " << why;
    }
    const std::string knownHosts = server.ClientHome() + "/.ssh/known_hosts";
    if (std::string(c.listed) != "-") {
        std::ofstream file(knownHosts);
        file << "[127.0.0.1]:1 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOther\n";  // another host
        std::istringstream types(c.listed);
        bool hashed = false;
        for (std::string type; types >> type;) {
            if (type == "hashed") {
                hashed = true;
                continue;
            }
            file << (type.rfind("stranger-", 0) == 0 ? server.StrangerKnownHostsLine(type.substr(9))
                                                     : server.KnownHostsLine(type));
        }
        file.close();
        if (hashed) {
            ASSERT_EQ(CTestProcess::Run({"/usr/bin/ssh-keygen", "-q", "-H", "-f", knownHosts},
                                        std::chrono::seconds(10)),
                      0);
            ASSERT_EQ(ReadDiskFile(knownHosts).find("127.0.0.1"), std::string::npos);
        }
    }
    CEnvGuard home("HOME", server.ClientHome());
    CEnvGuard agent("SSH_AUTH_SOCK", std::nullopt);
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(server.Address(), CSshTestServer::User(), "", error);
    if (c.code == 0) {
        ASSERT_TRUE(connection) << error.m_strDescription;
        ASSERT_TRUE(connection->SetCurrentDirectory(server.UploadDir(), error))
            << error.m_strDescription;
        const std::string bytes = RandomBytes(200 * 1024 + 1);
        ASSERT_TRUE(UploadBytes(*connection, "cam.jpg", bytes, error)) << error.m_strDescription;
        EXPECT_EQ(ReadDiskFile(server.UploadDir() + "/cam.jpg"), bytes);
        return;
    }
    ASSERT_FALSE(connection);
    EXPECT_EQ(error.m_nCode, c.code) << error.m_strDescription;
    // The file, the host and what to do; the fingerprint wherever the server showed a key.
    for (const std::string& part :
         {std::string(c.described), knownHosts, "[127.0.0.1]:" + std::to_string(server.Port()),
          std::string("ssh-keyscan")}) {
        EXPECT_NE(error.m_strDescription.find(part), std::string::npos)
            << part << " in " << error.m_strDescription;
    }
    CStatusRecorder status;
    CLogRecorder log;
    InternetErrorText(error, status, log);
    EXPECT_EQ(status.m_texts,
              std::vector<std::string>{"The server's SSH host key is not trusted. See the log"});
}

INSTANTIATE_TEST_SUITE_P(
    HostKeys, FtpSshTest,
    ::testing::Values(SshCase{"ed25519_listed", "ed25519", 0, ""},
                      SshCase{"ecdsa_listed", "ecdsa", 0, ""},
                      SshCase{"hashed_names", "ed25519 hashed", 0, ""},
                      // OpenSSH's own preference decides, not the order of the lines.
                      SshCase{"rsa_listed_first", "rsa ecdsa ed25519", 0, ""},
                      SshCase{"rsa_only", "rsa", kErrHostKey, "ed25519 or ECDSA"},
                      SshCase{"host_not_listed", "", kErrHostKey, "SHA256:"},
                      SshCase{"no_known_hosts", "-", kErrHostKey, "does not exist"},
                      SshCase{"key_changed", "stranger-ed25519", kErrHostKey, "intercepting"}),
    CCaseName());
}  // namespace

namespace {
// The SSH server gives no reason when a write fails (a full disk is a plain failure), so the
// text says what is known: the server could not store what it was sent.
TEST(FtpSshStoreTest, AWriteTheServerCannotStoreSaysSo) {
    CSshTestServer server;
    std::string why;
    if (!server.Start(why)) {
        GTEST_SKIP() << "sshd cannot run here: " << why;
    }
    std::ofstream(server.ClientHome() + "/.ssh/known_hosts") << server.KnownHostsLine("ed25519");
    CEnvGuard home("HOME", server.ClientHome());
    CEnvGuard agent("SSH_AUTH_SOCK", std::nullopt);
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(server.Address(), CSshTestServer::User(), "", error);
    ASSERT_TRUE(connection) << error.m_strDescription;
    ASSERT_TRUE(connection->SetCurrentDirectory("/dev", error)) << error.m_strDescription;
    EXPECT_FALSE(UploadBytes(*connection, "full", RandomBytes(256 * 1024), error));
    EXPECT_EQ(error.m_nCode, kErrNotStored) << error.m_strDescription;
    EXPECT_NE(error.m_strDescription.find("/dev/full"), std::string::npos);
    EXPECT_NE(error.m_strDescription.find("quota"), std::string::npos) << error.m_strDescription;
    EXPECT_STREQ(InternetStatusText(error.m_nCode),
                 "The server could not store the file. Its disk or quota may be full");
}
}  // namespace
