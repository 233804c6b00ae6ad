#pragma once
// How long the FTP layer waits, and whom it trusts. Tests shorten the waits.
#include <chrono>
#include <string>

struct FtpSettings {
    std::chrono::milliseconds connectTimeout{30'000};   // connection, greeting and login
    std::chrono::milliseconds responseTimeout{60'000};  // one answer of the server
    std::chrono::seconds stallTimeout{60};              // no data moving during an upload
    std::string strTrustedCaFile;   // certificates to trust besides the system's; empty for none
    std::string strKnownHostsFile;  // SSH host keys; empty for ~/.ssh/known_hosts
};
