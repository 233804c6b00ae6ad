#include <gtest/gtest.h>

#include "ftp/FtpAddress.h"

namespace {
struct GoodForm {
    const char* field;
    FtpScheme scheme;
    const char* host;
    int port;
    const char* url;
};

TEST(FtpAddressTest, EveryHostFormNamesItsServerAndPort) {
    const GoodForm forms[] = {
        {"ftp.example.org", FtpScheme::Ftp, "ftp.example.org", 21, "ftp://ftp.example.org:21"},
        {"ftp.example.org:2121", FtpScheme::Ftp, "ftp.example.org", 2121,
         "ftp://ftp.example.org:2121"},
        {"ftp://cam.example.org/", FtpScheme::Ftp, "cam.example.org", 21,
         "ftp://cam.example.org:21"},
        {"FTP://10.0.0.5:2100", FtpScheme::Ftp, "10.0.0.5", 2100, "ftp://10.0.0.5:2100"},
        {"ftpes://secure.example.org", FtpScheme::FtpExplicitTls, "secure.example.org", 21,
         "ftp://secure.example.org:21"},
        {"ftps://secure.example.org", FtpScheme::FtpImplicitTls, "secure.example.org", 990,
         "ftps://secure.example.org:990"},
        {"ftps://secure.example.org:1990", FtpScheme::FtpImplicitTls, "secure.example.org", 1990,
         "ftps://secure.example.org:1990"},
        {"sftp://box", FtpScheme::Sftp, "box", 22, "sftp://box:22"},
        {"[::1]:2121", FtpScheme::Ftp, "::1", 2121, "ftp://[::1]:2121"},
        {"sftp://[fe80::2]", FtpScheme::Sftp, "fe80::2", 22, "sftp://[fe80::2]:22"},
    };
    for (const GoodForm& form : forms) {
        SCOPED_TRACE(form.field);
        CFtpAddress address;
        std::string reason;
        ASSERT_TRUE(CFtpAddress::Parse(form.field, address, reason)) << reason;
        EXPECT_EQ(address.m_scheme, form.scheme);
        EXPECT_EQ(address.m_strHost, form.host);
        EXPECT_EQ(address.m_nPort, form.port);
        EXPECT_EQ(address.BaseUrl(), form.url);
    }
}

TEST(FtpAddressTest, AnythingButAServerAndAPortIsRefusedWithAReason) {
    // Accounts and paths have fields of their own; a port must be a port.
    const char* fields[] = {
        "",         "ftp://",     "user:pw@host", "ftp://user@host", "host/pub/cam",
        "host:0",   "host:65536", "host:21x",     "host:",           "http://host",
        "bad host", "[::1",       "[::1]21",      "host?x=1"};
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        CFtpAddress address;
        std::string reason;
        EXPECT_FALSE(CFtpAddress::Parse(field, address, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(FtpAddressTest, LineBreaksAndNulAreFound) {
    EXPECT_FALSE(HasLineBreakOrNul("pub/cam 1"));
    EXPECT_TRUE(HasLineBreakOrNul("a\rb"));
    EXPECT_TRUE(HasLineBreakOrNul("a\nb"));
    EXPECT_TRUE(HasLineBreakOrNul(std::string("a\0b", 3)));
}
}  // namespace

namespace {
TEST(FtpAddressTest, AnAccountTypedIntoTheAddressIsNotRepeatedInTheReason) {
    for (const char* field : {"cam:s3cret@host", "ftp://cam:s3cret@host:21", "sftp://cam@host"}) {
        SCOPED_TRACE(field);
        CFtpAddress address;
        std::string reason;
        EXPECT_FALSE(CFtpAddress::Parse(field, address, reason));
        EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("cam"), std::string::npos) << reason;
        EXPECT_FALSE(reason.empty());
    }
}
}  // namespace
