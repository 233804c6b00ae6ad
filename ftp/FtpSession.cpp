/*
 * Turns the login fields into a logged-in connection that the caller owns, or null with the error
 * set. Each field is checked and the address parsed before a connection object exists, so bad
 * input fails without network traffic.
 */
#include "ftp/FtpSession.h"

#include <curl/curl.h>

#include <mutex>

#include "ftp/FtpAddress.h"

namespace {
// call_once keeps sessions created on several threads from running curl's global setup twice.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CFtpSession::CFtpSession(FtpSettings settings) : m_settings(std::move(settings)) {
    InitCurlOnce();
}

std::unique_ptr<CFtpConnection> CFtpSession::GetFtpConnection(const std::string& host,
                                                              const std::string& user,
                                                              const std::string& password,
                                                              CInternetError& error) const {
    // A line break ends an FTP command, so one inside a field would turn the rest into another
    // command.
    if (HasLineBreakOrNul(host)) {
        error.Set(kErrInvalidUrl, LineBreakRefusal("server address"));
        return nullptr;
    }
    if (HasLineBreakOrNul(user)) {
        error.Set(kErrIncorrectUser, LineBreakRefusal("user name"));
        return nullptr;
    }
    if (HasLineBreakOrNul(password)) {
        error.Set(kErrIncorrectPassword, LineBreakRefusal("password"));
        return nullptr;
    }
    CFtpAddress address;
    std::string reason;
    if (!CFtpAddress::Parse(host, address, reason)) {
        error.Set(kErrInvalidUrl, reason);
        return nullptr;
    }
    std::unique_ptr<CFtpConnection> connection(new CFtpConnection(address, m_settings));
    // On failure the unique_ptr destroys the connection as it goes out of scope.
    if (!connection->Login(user, password, error)) {
        return nullptr;
    }
    return connection;
}
