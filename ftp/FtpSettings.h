#pragma once
// How long the FTP layer waits, when it stops waiting, and whom it trusts. Tests shorten the
// waits.
#include <chrono>
#include <functional>
#include <string>

struct FtpSettings {
    std::chrono::milliseconds connectTimeout{30'000};   // connection, greeting and login
    std::chrono::milliseconds greetingTimeout{10'000};  // from the connection to the greeting
    std::chrono::milliseconds responseTimeout{60'000};  // one answer of the server
    std::chrono::seconds stallTimeout{60};              // no data moving during an upload
    std::string strTrustedCaFile;   // certificates to trust besides the system's; empty for none
    std::string strKnownHostsFile;  // SSH host keys; empty for ~/.ssh/known_hosts
    // Asked on the FTP layer's thread at least once a second while it waits; true ends the
    // request at once, so that a Stop Send or an exit does not wait for a time-out.
    std::function<bool()> fnAbort;
};
