/*
 * Turns the text of a host field into scheme, host and port, and builds from these the address for
 * curl or for messages. Parse works from the left: a known scheme with its default port, the
 * checks for an account and for a foreign protocol, one trailing slash, then host and port. It
 * fills a local result and copies it out at the end, so a refused field leaves the caller's
 * address as it was. The line-break helpers are separate from parsing and deal with texts meant
 * for FTP commands.
 */
#include "ftp/FtpAddress.h"

#include <cctype>

namespace {
struct SchemeForm {
    const char* prefix;
    FtpScheme scheme;
    int defaultPort;
};

// The implicit-TLS and SSH forms have ports of their own; the rest use the FTP port.
constexpr SchemeForm kForms[] = {
    {"ftp://", FtpScheme::Ftp, 21},
    {"ftpes://", FtpScheme::FtpExplicitTls, 21},
    {"ftps://", FtpScheme::FtpImplicitTls, 990},
    {"sftp://", FtpScheme::Sftp, 22},
};

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Writes port only on success, so the scheme's default survives until then. The limit of five
// digits keeps the value at 99999 or less before the range check; leading zeros pass, so "00021"
// gives 21.
bool ParsePort(const std::string& digits, int& port) {
    if (digits.empty() || digits.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

// Letters, digits, '-', '.', '_' for names; ':' too inside brackets for IPv6 addresses.
bool IsHostText(const std::string& host, bool bracketed) {
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                        c == '_' || (bracketed && c == ':') ||
                        static_cast<unsigned char>(c) >= 0x80;  // international names
        if (!ok) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool HasLineBreakOrNul(const std::string& text) {
    // The length is given because a plain literal would end at its NUL, which would then be
    // missing from the set.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string LineBreakRefusal(const std::string& what) {
    return "The " + what +
           " contains a line break or a NUL character, which FTP cannot send; nothing was sent.";
}

bool CFtpAddress::Parse(const std::string& field, CFtpAddress& address, std::string& reason) {
    std::string rest = field;
    CFtpAddress parsed;
    for (const SchemeForm& form : kForms) {
        if (StartsWithIgnoringCase(rest, form.prefix)) {
            parsed.m_scheme = form.scheme;
            parsed.m_nPort = form.defaultPort;
            rest.erase(0, std::char_traits<char>::length(form.prefix));
            break;
        }
    }
    // An account typed into the address may hold a password: the reason must not repeat it.
    if (rest.find('@') != std::string::npos) {
        reason =
            "The server address holds a user name; user name and password have fields of "
            "their own.";
        return false;
    }
    if (rest.find("://") != std::string::npos) {
        // Quoting the field is possible here because a field with an account has already been
        // turned away.
        reason = "The server address \"" + field + "\" names an unsupported protocol.";
        return false;
    }
    // A single trailing slash is what people type after a server name; more would be a path.
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) {
            reason = "The server address \"" + field + "\" has an unclosed '['.";
            return false;
        }
        // For "[::1]:2121" the host is "::1" and the rest is ":2121". With nothing after the
        // bracket the scheme's port stays.
        parsed.m_strHost = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty() &&
            (after.front() != ':' || !ParsePort(after.substr(1), parsed.m_nPort))) {
            reason = "The server address \"" + field + "\" has an invalid port.";
            return false;
        }
        if (!IsHostText(parsed.m_strHost, true)) {
            reason = "The server address \"" + field + "\" is not a valid address.";
            return false;
        }
    } else {
        // The first colon ends the host, so an IPv6 address without brackets is refused: "fe80::1"
        // leaves ":1" as the port. Without a colon, substr takes the whole text.
        const std::size_t colon = rest.find(':');
        parsed.m_strHost = rest.substr(0, colon);
        if (colon != std::string::npos && !ParsePort(rest.substr(colon + 1), parsed.m_nPort)) {
            reason = "The server address \"" + field + "\" has an invalid port.";
            return false;
        }
        if (!IsHostText(parsed.m_strHost, false)) {
            reason = parsed.m_strHost.empty()
                         ? "The server address is empty."
                         : "The server address \"" + field + "\" is not a valid server name.";
            return false;
        }
    }
    address = parsed;
    return true;
}

namespace {
std::string UrlWithScheme(const char* scheme, const std::string& host, int port) {
    // Parse lets a colon into the host only from inside brackets, so a colon here means they must
    // be put back.
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(scheme) + "://" + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}
}  // namespace

std::string CFtpAddress::BaseUrl() const {
    // Explicit TLS starts as plain FTP; curl is told to upgrade the connection.
    const char* scheme = m_scheme == FtpScheme::FtpImplicitTls ? "ftps"
                         : m_scheme == FtpScheme::Sftp         ? "sftp"
                                                               : "ftp";
    return UrlWithScheme(scheme, m_strHost, m_nPort);
}

std::string CFtpAddress::Name() const {
    return m_scheme == FtpScheme::FtpExplicitTls ? UrlWithScheme("ftpes", m_strHost, m_nPort)
                                                 : BaseUrl();
}
