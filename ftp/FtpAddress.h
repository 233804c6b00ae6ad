#pragma once
// The server named by a transfer's host field: "host", "host:port", or one of the forms
// "ftp://", "ftpes://" (explicit TLS), "ftps://" (implicit TLS), "sftp://" followed by
// host[:port]. A numeric IPv6 address goes in brackets.
#include <string>

enum class FtpScheme { Ftp, FtpExplicitTls, FtpImplicitTls, Sftp };

struct CFtpAddress {
    FtpScheme m_scheme = FtpScheme::Ftp;
    std::string m_strHost;  // without brackets
    int m_nPort = 21;

    // False, with the reason, for a field that names no server this way. Nothing in the field
    // but a server and a port is accepted: no account, no path.
    static bool Parse(const std::string& field, CFtpAddress& address, std::string& reason);

    // "ftp://host:port" and the like, without a path; what curl is given.
    std::string BaseUrl() const;
    // The same in the form the user wrote ("ftpes://host:port" for explicit TLS), for messages.
    std::string Name() const;
};

// A line break or NUL would end an FTP command early and let the rest be read as another one.
bool HasLineBreakOrNul(const std::string& text);
// Why such a text is refused; `what` names it ("user name", "folder name").
std::string LineBreakRefusal(const std::string& what);
