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
};

struct CInternetError {
    static constexpr std::size_t kMaxDescription = 1024;

    int m_nCode = 0;
    std::string m_strDescription;  // never holds a password

    // Keeps at most kMaxDescription bytes of the description.
    void Set(int code, std::string description);
};

// The status-field text of an error code.
const char* InternetStatusText(int code);

// Shows the error's status text with its description as the reason, and logs the description.
void InternetErrorText(const CInternetError& error, IStatusText& status, ILogWriter& log);
