#pragma once
// The internet session of one send: it logs in and hands out the connection.
#include <memory>
#include <string>

#include "ftp/FtpConnection.h"
#include "ftp/FtpSettings.h"
#include "ftp/InternetError.h"

class CFtpSession {
public:
    explicit CFtpSession(FtpSettings settings = {});

    // Logs in to the server the host field names (port 21 unless it names another), in binary
    // mode, active unless the form uses TLS. None, with the error, when the login failed;
    // nothing is sent when a field holds a line break or NUL.
    std::unique_ptr<CFtpConnection> GetFtpConnection(const std::string& host,
                                                     const std::string& user,
                                                     const std::string& password,
                                                     CInternetError& error) const;

private:
    FtpSettings m_settings;
};
