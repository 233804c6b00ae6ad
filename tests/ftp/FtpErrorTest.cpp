/*
 * Checks the steps that turn a failed transfer into words for the user, without a server or a
 * network. InternetCodeForCurl maps a curl result, the FTP command, the reply code and optionally
 * the reply's text to an error code. InternetStatusText gives the fixed sentence for such a code,
 * and InternetErrorText passes that sentence and a reason to the status recorder and the
 * description to the log. Most checks walk a table whose rows are independent, so a new rule
 * usually needs only a new row.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "ftp/FtpErrorMap.h"
#include "ftp/InternetError.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/StatusRecorder.h"

namespace {
TEST(FtpErrorTest, EachCodeHasItsStatusText) {
    // The last two rows are the fallback: 12006 and 0 give the same text as kErrGeneral. The text
    // of 12002 differs from it only in the capitals of "Ftp", so the two must not be merged.
    const std::pair<int, const char*> table[] = {
        {12002, "Ftp Error occurred"},
        {12003, "Access denied. Check user name and password"},
        {12005, "Invalid URL"},
        {12007, "Incorrect server name or address"},
        {12013, "Incorrect User Name"},
        {12014, "Incorrect Password"},
        {12015, "Internet Login Failure"},
        {12029, "Cannot connect to Internet"},
        {12030, "Internet connection aborted"},
        {kErrGeneral, "FTP Error occurred"},
        {kErrNotFtpServer,
         "The server does not answer as an FTP server. Check the host name, port and form"},
        {kErrTlsRequired, "The server requires TLS. Use ftpes:// or ftps:// in the host name"},
        {kErrNoPermission,
         "The server does not allow writing this file. Check the account's rights"},
        {kErrDiskFull, "The server's disk or quota is full"},
        {12006, "FTP Error occurred"},
        {0, "FTP Error occurred"},
    };
    for (const auto& [code, text] : table) {
        // The string comparison looks at the characters; EXPECT_EQ on two const char* would
        // compare addresses.
        EXPECT_STREQ(InternetStatusText(code), text) << code;
    }
}

TEST(FtpErrorTest, InternetErrorTextShowsTheStatusTextWithTheLoggedDescriptionAsItsReason) {
    CInternetError error;
    error.Set(kErrIncorrectPassword, "Could not log in: Login denied");
    CStatusRecorder status;
    CLogRecorder log;
    InternetErrorText(error, status, log);
    // Comparing the whole vector also proves that exactly one status text was sent.
    EXPECT_EQ(status.m_texts, std::vector<std::string>{"Incorrect Password"});
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Could not log in: Login denied"});
    // Set got no server reply here, so the reason is the logged description unchanged.
    EXPECT_EQ(status.m_reasons, log.Lines());

    // The server's words join the reason where the description does not already quote them.
    const struct {
        const char* description;
        const char* reply;
        // The reply is appended in brackets in the first row; in the second the description
        // already holds "530 Login incorrect.", so nothing is added and the words don't appear
        // twice.
        const char* reason;
    } cases[] = {
        {"Could not log in to 127.0.0.1 port 2121", "530 Login incorrect.",
         "Could not log in to 127.0.0.1 port 2121 (the server said: 530 Login incorrect.)"},
        {"Could not log in: 530 Login incorrect.", "530 Login incorrect.",
         "Could not log in: 530 Login incorrect."},
    };
    for (const auto& c : cases) {
        // New recorders for each row, because the checks below expect exactly one entry in each.
        CStatusRecorder reasons;
        CLogRecorder lines;
        // The same error object is reused, so Set has to replace the description and reply of the
        // row before.
        error.Set(kErrIncorrectPassword, c.description, c.reply);
        InternetErrorText(error, reasons, lines);
        EXPECT_EQ(reasons.m_reasons, std::vector<std::string>{c.reason});
        // The log gets the bare description even where the reason carries the server's words as
        // well.
        EXPECT_EQ(lines.Lines(), std::vector<std::string>{c.description});
    }
}

TEST(FtpErrorTest, DescriptionsAreCutAt1024Bytes) {
    CInternetError error;
    error.Set(kErrGeneral, std::string(5000, 'x'));
    // The limit applies when the description is set: 5000 bytes go in and the first check already
    // finds 1024.
    EXPECT_EQ(error.m_strDescription.size(), 1024u);
}

TEST(FtpErrorTest, CurlResultsMapOntoTheStatusCodes) {
    struct Case {
        CURLcode result;
        FtpCommand command;
        // Zero stands for no reply code, as in the rows where no connection was made or the
        // transfer ran over SSH.
        long reply;
        int code;
    };
    // One curl result can lead to several codes. CURLE_LOGIN_DENIED gives 12013 after User, 12014
    // after Pass and 12015 otherwise; a refused upload is split by its reply, 552 and 452 meaning
    // a full disk, 550 and 553 a missing right. CURLE_REMOTE_ACCESS_DENIED depends on the command:
    // Other with 550 gives 12003, Store gives kErrNoPermission.
    const Case cases[] = {
        {CURLE_COULDNT_RESOLVE_HOST, FtpCommand::None, 0, 12007},
        {CURLE_COULDNT_CONNECT, FtpCommand::None, 0, 12029},
        {CURLE_URL_MALFORMAT, FtpCommand::None, 0, 12005},
        {CURLE_UNSUPPORTED_PROTOCOL, FtpCommand::None, 0, 12005},
        {CURLE_LOGIN_DENIED, FtpCommand::User, 530, 12013},
        {CURLE_LOGIN_DENIED, FtpCommand::Pass, 530, 12014},
        {CURLE_LOGIN_DENIED, FtpCommand::Other, 530, 12015},
        {CURLE_LOGIN_DENIED, FtpCommand::None, 0, 12015},  // SSH has no USER and PASS
        {CURLE_REMOTE_ACCESS_DENIED, FtpCommand::Other, 550, 12003},
        {CURLE_QUOTE_ERROR, FtpCommand::Other, 550, 12003},
        {CURLE_QUOTE_ERROR, FtpCommand::Other, 501, kErrGeneral},
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 552, kErrDiskFull},
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 452, kErrDiskFull},
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 550, kErrNoPermission},
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 553, kErrNoPermission},
        {CURLE_REMOTE_ACCESS_DENIED, FtpCommand::Store, 0, kErrNoPermission},  // over SSH
        {CURLE_REMOTE_DISK_FULL, FtpCommand::Store, 0, kErrDiskFull},
        {CURLE_SSH, FtpCommand::Store, 0, kErrNotStored},
        {CURLE_SSH, FtpCommand::None, 0, kErrGeneral},
        {CURLE_OPERATION_TIMEDOUT, FtpCommand::None, 0, 12002},
        {CURLE_FTP_ACCEPT_TIMEOUT, FtpCommand::Other, 0, 12002},
        {CURLE_SEND_ERROR, FtpCommand::Other, 150, 12030},
        {CURLE_RECV_ERROR, FtpCommand::Other, 150, 12030},
        {CURLE_GOT_NOTHING, FtpCommand::None, 0, 12030},
        {CURLE_PARTIAL_FILE, FtpCommand::Other, 426, 12030},
        {CURLE_PEER_FAILED_VERIFICATION, FtpCommand::Other, 234, kErrGeneral},
        {CURLE_SSL_CONNECT_ERROR, FtpCommand::Other, 234, kErrGeneral},
    };
    for (const Case& c : cases) {
        // No reply text is passed, so these rows fix what the numbers alone decide.
        EXPECT_EQ(InternetCodeForCurl(c.result, c.command, c.reply), c.code)
            << curl_easy_strerror(c.result);
    }
}

TEST(FtpErrorTest, TheServersWordsNameTheCause) {
    struct Case {
        CURLcode result;
        FtpCommand command;
        long reply;
        const char* text;
        int code;
    };
    // The text can override what the numbers would give. CURLE_SEND_ERROR with 451 is an aborted
    // connection, 12030, until the reply says "Failure writing to local file", which makes it
    // kErrDiskFull. Likewise a login denied at User with 530 would be 12013, but words about
    // encryption make it kErrTlsRequired.
    const Case cases[] = {
        {CURLE_LOGIN_DENIED, FtpCommand::User, 530,
         "530 Non-anonymous sessions must use encryption.", kErrTlsRequired},
        {CURLE_LOGIN_DENIED, FtpCommand::User, 550, "550 SSL/TLS required on the control channel",
         kErrTlsRequired},
        {CURLE_WEIRD_SERVER_REPLY, FtpCommand::User, 421,
         "421 Sorry, cleartext sessions are not accepted. Please reconnect using TLS",
         kErrTlsRequired},
        // Words about TLS after the login are not a login refusal.
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 522, "522 SSL connection failed", kErrGeneral},
        {CURLE_LOGIN_DENIED, FtpCommand::Pass, 530, "530 Login incorrect.", kErrIncorrectPassword},
        {CURLE_SEND_ERROR, FtpCommand::Store, 451, "451 Failure writing to local file.",
         kErrDiskFull},
        {CURLE_SEND_ERROR, FtpCommand::Store, 451, "451 Requested action aborted", 12030},
        {CURLE_SEND_ERROR, FtpCommand::Store, 552, "552 STOR: notice: quota reached", kErrDiskFull},
        {CURLE_UPLOAD_FAILED, FtpCommand::Store, 550, "550 cam.jpg: Permission denied",
         kErrNoPermission},
        {CURLE_REMOTE_ACCESS_DENIED, FtpCommand::Other, 550, "550 upload: No such directory",
         12003},
    };
    for (const Case& c : cases) {
        // The reply text labels a failure, since several rows share the same result and reply
        // code.
        EXPECT_EQ(InternetCodeForCurl(c.result, c.command, c.reply, c.text), c.code) << c.text;
    }
}
}  // namespace
