#include "ftp/FtpErrorMap.h"

#include <curl/curl.h>

#include "ftp/InternetError.h"

int InternetCodeForCurl(int curlResult, FtpCommand lastCommand, long lastReply) {
    switch (static_cast<CURLcode>(curlResult)) {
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
        case CURLE_REMOTE_ACCESS_DENIED:
            return kErrAccessDenied;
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
