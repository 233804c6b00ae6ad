#include "ftp/FtpErrorMap.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "ftp/InternetError.h"

namespace {
bool Mentions(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// Servers refuse a plain login in their own words: "530 Non-anonymous sessions must use
// encryption", "550 SSL/TLS required on the control channel", "421 ... reconnect using TLS".
bool AsksForTls(long reply, std::string_view text) {
    return reply >= 400 && reply < 600 &&
           (Mentions(text, "TLS") || Mentions(text, "SSL") || Mentions(text, "encrypt"));
}

// 452 and 552 are the storage codes; a server that could not write what arrived says 451
// ("Failure writing to local file"), nearly always for want of space.
bool SaysDiskFull(long reply, std::string_view text) {
    return reply == 452 || reply == 552 || (reply == 451 && Mentions(text, "writ")) ||
           Mentions(text, "quota") || Mentions(text, "disk full") || Mentions(text, "no space");
}
}  // namespace

int InternetCodeForCurl(int curlResult, FtpCommand lastCommand, long lastReply,
                        std::string_view replyText) {
    const auto result = static_cast<CURLcode>(curlResult);
    if (result == CURLE_OK) {
        return 0;
    }
    const bool login = lastCommand == FtpCommand::None || lastCommand == FtpCommand::User ||
                       lastCommand == FtpCommand::Pass;
    if (login && AsksForTls(lastReply, replyText)) {
        return kErrTlsRequired;
    }
    if (lastReply >= 400 && SaysDiskFull(lastReply, replyText)) {
        return kErrDiskFull;
    }
    if (lastCommand == FtpCommand::Store && (lastReply == 550 || lastReply == 553)) {
        return kErrNoPermission;
    }
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return kErrUnknownHost;
        case CURLE_COULDNT_CONNECT:
            return kErrCannotConnect;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kErrInvalidUrl;
        case CURLE_LOGIN_DENIED:
            return lastCommand == FtpCommand::User   ? kErrIncorrectUser
                   : lastCommand == FtpCommand::Pass ? kErrIncorrectPassword
                                                     : kErrLoginFailure;
        case CURLE_REMOTE_DISK_FULL:
            return kErrDiskFull;
        case CURLE_SSH:
            // An SSH server answers a write it cannot store (a full disk among others) with a
            // bare failure.
            return lastCommand == FtpCommand::Store ? kErrNotStored : kErrGeneral;
        case CURLE_REMOTE_ACCESS_DENIED:
            // Over SSH the upload's open says "permission denied" this way.
            return lastCommand == FtpCommand::Store ? kErrNoPermission : kErrAccessDenied;
        case CURLE_QUOTE_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
            // A command the server refused: only "not permitted" is an access problem.
            return lastReply == 550 ? kErrAccessDenied : kErrGeneral;
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return kErrTimeout;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_ACCEPT_FAILED:
            return kErrConnectionAborted;
        default:
            return kErrGeneral;
    }
}
