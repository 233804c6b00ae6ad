// The TLS forms of the host field against vsftpd with its stock TLS settings (the data
// connection must reuse the login's TLS session, TLS 1.3 allowed) and a self-signed
// certificate: every upload of a continuous send lands whole when the certificate is trusted,
// and each way the login fails says why.
#include <gtest/gtest.h>

#include "tests/ftp/FtpTestSession.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/StatusRecorder.h"

namespace {
class FtpTlsServer {
public:
    explicit FtpTlsServer(bool implicitTls) : m_server(implicitTls) {}
    bool Start() {
        std::string why;
        if (!m_server.Start(why)) {
            m_strWhy = why;
            return false;
        }
        return true;
    }
    std::string Host(const char* scheme) const {
        return std::string(scheme) + "127.0.0.1:" + std::to_string(m_server.Port());
    }

    CFtpTlsTestServer m_server;
    std::string m_strWhy;
};

struct TlsForm {
    bool bImplicit;
    const char* scheme;
};

std::ostream& operator<<(std::ostream& out, const TlsForm& form) {
    return out << form.scheme;
}

class FtpTlsUploadTest : public ::testing::TestWithParam<TlsForm> {};

// Each upload opens a new TLS data connection on the one login, as a continuous send does.
TEST_P(FtpTlsUploadTest, EveryUploadOfOneLoginLandsWhole) {
    FtpTlsServer server(GetParam().bImplicit);
    if (!server.Start()) {
        GTEST_SKIP() << "vsftpd cannot run here: " << server.m_strWhy;
    }
    FtpSettings settings = ShortTimeouts();
    settings.strTrustedCaFile = server.m_server.CertificateFile();
    CFtpSession session(settings);
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(server.Host(GetParam().scheme), "anonymous", "", error);
    ASSERT_TRUE(connection) << error.m_strDescription;
    ASSERT_TRUE(connection->SetCurrentDirectory("upload", error)) << error.m_strDescription;
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "cam" + std::to_string(i) + ".jpg";
        const std::string bytes = RandomBytes(270 * 1024 + static_cast<std::size_t>(i), i);
        EXPECT_TRUE(UploadBytes(*connection, name, bytes, error))
            << name << ": " << error.m_strDescription;
        EXPECT_EQ(ReadDiskFile(server.m_server.UploadDir() + "/" + name), bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FtpTlsUploadTest,
                         ::testing::Values(TlsForm{false, "ftpes://"}, TlsForm{true, "ftps://"}),
                         [](const auto& info) {
                             return info.param.bImplicit ? "Implicit" : "Explicit";
                         });

struct TlsFault {
    const char* name;
    bool bImplicit;      // the server's form
    const char* scheme;  // the record's form
    int code;
    const char* described;  // part of the description
};

std::ostream& operator<<(std::ostream& out, const TlsFault& c) {
    return out << c.name;
}

class FtpTlsFaultTest : public ::testing::TestWithParam<TlsFault> {};

TEST_P(FtpTlsFaultTest, TheLoginFailsWithATextThatSaysWhy) {
    const TlsFault& c = GetParam();
    FtpTlsServer server(c.bImplicit);
    if (!server.Start()) {
        GTEST_SKIP() << "vsftpd cannot run here: " << server.m_strWhy;
    }
    FtpSettings settings = ShortTimeouts();
    settings.connectTimeout = std::chrono::seconds(30);  // the greeting's own wait ends it
    settings.greetingTimeout = std::chrono::seconds(2);
    CFtpSession session(settings);
    CInternetError error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.GetFtpConnection(server.Host(c.scheme), "anonymous", "", error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(error.m_nCode, c.code) << error.m_strDescription;
    EXPECT_NE(error.m_strDescription.find(c.described), std::string::npos)
        << error.m_strDescription;
    CStatusRecorder status;
    CLogRecorder log;
    InternetErrorText(error, status, log);
    ASSERT_EQ(status.m_texts.size(), 1u);
    EXPECT_EQ(status.m_texts[0], InternetStatusText(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FtpTlsFaultTest,
    ::testing::Values(TlsFault{"UntrustedExplicit", false, "ftpes://", kErrGeneral, "certificate"},
                      TlsFault{"UntrustedImplicit", true, "ftps://", kErrGeneral, "certificate"},
                      // The record says plain FTP; the server wants TLS before the login.
                      TlsFault{"PlainToExplicit", false, "ftp://", kErrTlsRequired, "530"},
                      // The implicit port waits for a TLS handshake and never greets.
                      TlsFault{"PlainToImplicit", true, "ftp://", kErrNotFtpServer, "greeting"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
