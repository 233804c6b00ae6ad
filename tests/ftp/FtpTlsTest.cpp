// The TLS forms of the host field against vsftpd with a self-signed certificate: the upload
// works when the certificate is trusted, and the login fails when it is not.
#include <gtest/gtest.h>

#include "tests/ftp/FtpTestSession.h"

namespace {
struct TlsCase {
    bool bImplicit;
    const char* scheme;
};

class FtpTlsTest : public ::testing::TestWithParam<TlsCase> {
protected:
    void SetUp() override {
        std::string why;
        if (!m_server.Start(why)) {
            GTEST_SKIP() << "vsftpd cannot run here: " << why;
        }
    }
    std::string Host() const {
        return std::string(GetParam().scheme) + "127.0.0.1:" + std::to_string(m_server.Port());
    }

    CFtpTlsTestServer m_server{GetParam().bImplicit};
};

TEST_P(FtpTlsTest, UploadsWhenTheCertificateIsTrusted) {
    FtpSettings settings = ShortTimeouts();
    settings.strTrustedCaFile = m_server.CertificateFile();
    CFtpSession session(settings);
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection =
        session.GetFtpConnection(Host(), "anonymous", "", error);
    ASSERT_TRUE(connection) << error.m_strDescription;
    ASSERT_TRUE(connection->SetCurrentDirectory("upload", error)) << error.m_strDescription;
    const std::string bytes = RandomBytes(270 * 1024 + 3);
    for (int i = 0; i < 3; ++i) {
        connection->Remove("cam.jpg", error);
        ASSERT_TRUE(UploadBytes(*connection, "cam.jpg", bytes, error)) << error.m_strDescription;
    }
    EXPECT_EQ(ReadDiskFile(m_server.UploadDir() + "/cam.jpg"), bytes);
}

TEST_P(FtpTlsTest, RefusesAnUntrustedCertificate) {
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    EXPECT_FALSE(session.GetFtpConnection(Host(), "anonymous", "", error));
    EXPECT_EQ(error.m_nCode, kErrGeneral);
    EXPECT_NE(error.m_strDescription.find("certificate"), std::string::npos)
        << error.m_strDescription;
}

INSTANTIATE_TEST_SUITE_P(Forms, FtpTlsTest,
                         ::testing::Values(TlsCase{false, "ftpes://"}, TlsCase{true, "ftps://"}),
                         [](const auto& info) {
                             return info.param.bImplicit ? "Implicit" : "Explicit";
                         });
}  // namespace
