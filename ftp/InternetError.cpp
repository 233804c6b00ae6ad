/*
 * Carries a failure from the internet layer to the user: Set stores the code and texts,
 * InternetStatusText picks a fixed text by code, and InternetErrorText sends that text with a
 * reason to the status field and the description to the log.
 */
#include "ftp/InternetError.h"

#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"

void CInternetError::Set(int code, std::string description, std::string serverReply) {
    m_nCode = code;
    m_strServerReply = std::move(serverReply);
    // The front is kept: of 1500 bytes, the first 1024 stay. The server reply is stored uncut.
    if (description.size() > kMaxDescription) {
        description.resize(kMaxDescription);
    }
    m_strDescription = std::move(description);
}

// The texts are string literals, so the pointer stays valid and is not to be freed.
const char* InternetStatusText(int code) {
    switch (code) {
        case kErrTimeout:
            return "Ftp Error occurred";
        case kErrAccessDenied:
            return "Access denied. Check user name and password";
        case kErrInvalidUrl:
            return "Invalid URL";
        case kErrUnknownHost:
            return "Incorrect server name or address";
        case kErrIncorrectUser:
            return "Incorrect User Name";
        case kErrIncorrectPassword:
            return "Incorrect Password";
        case kErrLoginFailure:
            return "Internet Login Failure";
        case kErrCannotConnect:
            return "Cannot connect to Internet";
        case kErrConnectionAborted:
            return "Internet connection aborted";
        case kErrNotFtpServer:
            return "The server does not answer as an FTP server. Check the host name, port and "
                   "form";
        case kErrTlsRequired:
            return "The server requires TLS. Use ftpes:// or ftps:// in the host name";
        case kErrNoPermission:
            return "The server does not allow writing this file. Check the account's rights";
        case kErrDiskFull:
            return "The server's disk or quota is full";
        case kErrNotStored:
            return "The server could not store the file. Its disk or quota may be full";
        case kErrHostKey:
            return "The server's SSH host key is not trusted. See the log";
        // Takes kErrGeneral and any code without a case above, so a new code shows this text until
        // it gets its own.
        default:
            return "FTP Error occurred";
    }
}

void InternetErrorText(const CInternetError& error, IStatusText& status, ILogWriter& log) {
    // The description quotes names and the server's words: one line, control bytes shown.
    const std::string description = VisibleText(error.m_strDescription);
    // The reason is what the log says, with the server's own words where it does not quote them.
    std::string reason = description;
    // Made visible before the search, so that both texts have the same form and a reply with
    // control bytes is still found in the description.
    const std::string reply = VisibleText(error.m_strServerReply);
    // A description ending in "530 Denied" already holds the reply "530 Denied" and stays as it
    // is; if the length limit cut the quote short, the search fails and the whole reply is added.
    if (!reply.empty() && description.find(reply) == std::string::npos) {
        reason += (reason.empty() ? "" : " ") + std::string("(the server said: ") + reply + ")";
    }
    status.SetErrorStatus(InternetStatusText(error.m_nCode), reason);
    log.WriteLog(description);
}
