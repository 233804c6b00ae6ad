#pragma once
// An error of the internet layer: one of the codes the status field knows, and the layer's own
// description for the log.
#include <cstddef>
#include <string>

class ILogWriter;
class IStatusText;

enum InternetErrorCode : int {
    kErrTimeout = 12002,
    kErrAccessDenied = 12003,
    kErrGeneral = 12004,  // any failure the status field has no text of its own for
    kErrInvalidUrl = 12005,
    kErrUnknownHost = 12007,
    kErrIncorrectUser = 12013,
    kErrIncorrectPassword = 12014,
    kErrLoginFailure = 12015,
    kErrCannotConnect = 12029,
    kErrConnectionAborted = 12030,
    // Codes of this layer's own, for what the server said in so many words.
    kErrNotFtpServer = 12152,  // the greeting was not FTP, or none came
    kErrTlsRequired = 12160,   // a plain login refused because the server wants TLS
    kErrNoPermission = 12161,  // the server may not write the file
    kErrDiskFull = 12162,      // the server's disk or the account's quota is full
    kErrHostKey = 12163,       // the SSH server's host key is not the one known_hosts lists
    kErrNotStored = 12164,     // an SSH server refused the data without a reason
};

struct CInternetError {
    static constexpr std::size_t kMaxDescription = 1024;

    int m_nCode = 0;
    std::string m_strDescription;  // never holds a password
    // The server's own words (its last reply line) when it refused, for a reason line beside
    // the status text; empty when it said nothing that explains the failure. Never a password.
    std::string m_strServerReply;

    // Keeps at most kMaxDescription bytes of the description; forgets an earlier server reply.
    void Set(int code, std::string description, std::string serverReply = {});
};

// The status-field text of an error code.
const char* InternetStatusText(int code);

// Shows the error's status text with its description (and the server's reply, when the
// description does not hold it) as the reason, and logs the description.
void InternetErrorText(const CInternetError& error, IStatusText& status, ILogWriter& log);
