#pragma once
// The SSH server's host key checked against the user's known_hosts as OpenSSH checks it: every
// key type the file lists for the host counts, hashed names and patterns included, and the
// preferred type (ed25519, then ECDSA, then RSA) is the one asked of the server. curl reads one
// key type per host, so it is given a file of its own with just those lines; what it finds comes
// back here and becomes a refusal that names the file, the host, the key's fingerprint and the
// step that makes it known.
#include <string>
#include <string_view>
#include <vector>

struct KnownHostKey {
    std::string strType;  // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa", ...
    std::string strBlob;  // base64, as the file holds it
    int nLine = 0;
};

// The keys the file lists for host:port ("[host]:port" unless the port is 22); none when the
// file is missing or lists none. @cert-authority and @revoked lines are passed over.
std::vector<KnownHostKey> FindKnownHostKeys(const std::string& file, const std::string& host,
                                            int port, bool& fileExists);

// OpenSSH's order of preference; lower is better, types this check cannot use are last.
int HostKeyTypeRank(std::string_view type);

// "SHA256:" and the unpadded base64 of the key blob's SHA-256, as ssh-keygen -l shows it.
std::string HostKeyFingerprint(std::string_view blob);

class CSshHostCheck {
public:
    CSshHostCheck(std::string knownHostsFile, std::string host, int port);
    ~CSshHostCheck();
    CSshHostCheck(const CSshHostCheck&) = delete;
    CSshHostCheck& operator=(const CSshHostCheck&) = delete;

    // The file for curl: the lines of the preferred type listed for the host, or none.
    const std::string& CurlFile() const { return m_strCurlFile; }

    // What curl found: the server's key (raw blob) and whether it matched, mismatched, or the
    // host was not listed. True when the key may be used.
    bool OnServerKey(std::string_view blob, bool matched, bool mismatched);

    // Why the login must not go on, once the server's key was refused; or, after a key exchange
    // that failed when only a type the library cannot check was listed, what to do about it.
    // Empty otherwise.
    std::string Refusal(bool keyExchangeFailed) const;

private:
    std::string HostName() const;  // "[host]:port", or "host" on port 22
    std::string ScanStep() const;  // the ssh-keyscan command that lists the server's keys

    std::string m_strFile;
    std::string m_strHost;
    int m_nPort;
    bool m_bFileExists = false;
    std::vector<KnownHostKey> m_known;
    std::string m_strChosenType;
    std::string m_strCurlFile;
    bool m_bSawKey = false;
    bool m_bRefused = false;
    bool m_bMismatch = false;
    std::string m_strServerType;
    std::string m_strServerFingerprint;
};
