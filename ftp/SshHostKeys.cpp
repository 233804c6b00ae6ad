/*
 * Finds the known_hosts lines that apply to one host and port, narrows them to a single key type,
 * writes those to a temporary file and later words the reason for a refused login. The constructor
 * does all the file work: FindKnownHostKeys filters the lines through NamesMatch, and
 * HostKeyTypeRank picks the type. OnServerKey then records what the server offered, and Refusal
 * builds its text from that record, so it has to be asked afterwards. The temporary file lives as
 * long as the object.
 */
#include "ftp/SshHostKeys.h"

#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Matches the whole text by recursion on the rest of both strings. A '*' tries every split, from
// taking nothing to taking all the text, while '?' needs exactly one character. Brackets are
// ordinary characters here, so a "[host]:port" pattern compares literally.
bool GlobMatch(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (GlobMatch(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && (pattern[0] == '?' || pattern[0] == text[0]) &&
           GlobMatch(pattern.substr(1), text.substr(1));
}

// "|1|salt|hash": the name's HMAC-SHA1 under the salt.
bool HashedNameMatches(const std::string& field, const std::string& name) {
    // The search starts after the "|1|" prefix; on a field shorter than that it just yields npos.
    // In "|1|c2FsdA==|..." the bar is at 11, so the salt is the 8 characters from position 3.
    const std::size_t bar = field.find('|', 3);
    if (field.rfind("|1|", 0) != 0 || bar == std::string::npos) {
        return false;
    }
    const QByteArray salt =
        QByteArray::fromBase64(QByteArray::fromStdString(field.substr(3, bar - 3)));
    const QByteArray hash =
        QByteArray::fromBase64(QByteArray::fromStdString(field.substr(bar + 1)));
    // The salt is the HMAC key and the name is the message. For a port other than 22 the name
    // hashed includes the brackets and the port.
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(name), salt,
                                            QCryptographicHash::Sha1) == hash;
}

// A comma-separated list of patterns; a negated one that matches rules the line out.
bool NamesMatch(const std::string& field, const std::string& name) {
    if (field.rfind("|1|", 0) == 0) {
        return HashedNameMatches(field, name);
    }
    bool matched = false;
    std::istringstream patterns(field);
    for (std::string pattern; std::getline(patterns, pattern, ',');) {
        const bool negated = !pattern.empty() && pattern[0] == '!';
        // A negated match ends the search even after an earlier pattern has matched:
        // "*.example.org,!old.example.org" accepts a.example.org but not old.example.org. A list
        // of negated patterns alone matches nothing.
        if (GlobMatch(negated ? std::string_view(pattern).substr(1) : pattern, name)) {
            if (negated) {
                return false;
            }
            matched = true;
        }
    }
    return matched;
}

// The key type named inside an SSH key blob: a 32-bit length, then the name.
std::string BlobType(std::string_view blob) {
    if (blob.size() < 4) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(blob.data());
    // The length is big-endian: the bytes 0, 0, 0, 11 announce the 11 characters of "ssh-ed25519".
    const std::size_t length = (std::size_t(bytes[0]) << 24) | (std::size_t(bytes[1]) << 16) |
                               (std::size_t(bytes[2]) << 8) | bytes[3];
    // The length comes from the server, so it is compared with what is left after the four length
    // bytes. Subtracting from the size, known to be at least 4, cannot wrap.
    return length <= blob.size() - 4 ? std::string(blob.substr(4, length)) : std::string();
}
}  // namespace

std::vector<KnownHostKey> FindKnownHostKeys(const std::string& file, const std::string& host,
                                            int port, bool& fileExists) {
    std::vector<KnownHostKey> found;
    std::ifstream in(file);
    fileExists = static_cast<bool>(in);
    const std::string name = port == 22 ? host : "[" + host + "]:" + std::to_string(port);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Skipped lines are counted too, so that nLine is the line's real position in the file,
        // which Refusal quotes.
        ++number;
        std::istringstream fields(line);
        std::string names;
        fields >> names;
        if (names.empty() || names[0] == '#' || names[0] == '@') {
            continue;
        }
        KnownHostKey key;
        key.nLine = number;
        // A line with fewer than three fields is dropped, and anything after the blob is ignored.
        if (fields >> key.strType >> key.strBlob && NamesMatch(names, name)) {
            found.push_back(key);
        }
    }
    return found;
}

// The positions matter to callers: the constructor uses 9 as the rank of an unlisted type, and
// Refusal takes ranks above 3 to be neither ed25519 nor ECDSA. Reordering or extending the list
// means changing both.
int HostKeyTypeRank(std::string_view type) {
    static constexpr std::string_view kOrder[] = {"ssh-ed25519", "ecdsa-sha2-nistp521",
                                                  "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp256",
                                                  "ssh-rsa"};
    for (std::size_t i = 0; i < std::size(kOrder); ++i) {
        if (type == kOrder[i]) {
            return static_cast<int>(i);
        }
    }
    return 9;
}

std::string HostKeyFingerprint(std::string_view blob) {
    // The digest covers the raw blob, not its base64 text. Its 32 bytes give 43 characters once
    // the padding is dropped.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(blob.data(), static_cast<qsizetype>(blob.size())), QCryptographicHash::Sha256);
    return "SHA256:" + digest.toBase64(QByteArray::OmitTrailingEquals).toStdString();
}

CSshHostCheck::CSshHostCheck(std::string knownHostsFile, std::string host, int port)
    : m_strFile(std::move(knownHostsFile)), m_strHost(std::move(host)), m_nPort(port) {
    m_known = FindKnownHostKeys(m_strFile, m_strHost, m_nPort, m_bFileExists);
    // Starting at the rank of an unlisted type, with a strict comparison, keeps such types from
    // being chosen. With ssh-rsa (4) and ecdsa-sha2-nistp256 (3) listed, the ECDSA key wins; with
    // no ranked type the choice stays empty.
    int best = 9;
    for (const KnownHostKey& key : m_known) {
        if (HostKeyTypeRank(key.strType) < best) {
            best = HostKeyTypeRank(key.strType);
            m_strChosenType = key.strType;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tessivo-known-hosts-XXXXXX";
    // mkstemp replaces the six X characters inside path itself, so the real name is known only
    // after the call.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        return;  // curl then finds no file and refuses every key, which is reported below
    }
    // Set only once the file exists, since the destructor removes whatever this names.
    m_strCurlFile = path;
    std::string lines;
    for (const KnownHostKey& key : m_known) {
        if (key.strType == m_strChosenType) {
            // The host's plain name replaces the pattern or hash that matched, so the reader of
            // this file needs no matching of its own.
            lines += HostName() + " " + key.strType + " " + key.strBlob + "\n";
        }
    }
    // A short write counts as a failure, and the file is removed rather than left with part of the
    // keys. With no key to list, zero bytes written is a success and the file is empty.
    const bool written = ::write(fd, lines.data(), lines.size()) == ssize_t(lines.size());
    ::close(fd);
    if (!written) {
        std::remove(m_strCurlFile.c_str());
        m_strCurlFile.clear();
    }
}

CSshHostCheck::~CSshHostCheck() {
    if (!m_strCurlFile.empty()) {
        std::remove(m_strCurlFile.c_str());
    }
}

// Must give the same form as the name built in FindKnownHostKeys.
std::string CSshHostCheck::HostName() const {
    return m_nPort == 22 ? m_strHost : "[" + m_strHost + "]:" + std::to_string(m_nPort);
}

std::string CSshHostCheck::ScanStep() const {
    return "ssh-keyscan -p " + std::to_string(m_nPort) + " " + m_strHost + " >> " + m_strFile;
}

// Only matched decides the result; mismatched just selects the wording in Refusal. A later call
// overwrites the type, the fingerprint and the verdict of an earlier one.
bool CSshHostCheck::OnServerKey(std::string_view blob, bool matched, bool mismatched) {
    m_bSawKey = true;
    m_strServerType = BlobType(blob);
    m_strServerFingerprint = HostKeyFingerprint(blob);
    m_bMismatch = mismatched;
    m_bRefused = !matched;
    return matched;
}

std::string CSshHostCheck::Refusal(bool keyExchangeFailed) const {
    const std::string offered = "the server offers the " + m_strServerType +
                                " key with the fingerprint " + m_strServerFingerprint;
    const std::string check =
        ". Check that fingerprint with the server's owner (ssh-keygen -lf on its host key), then "
        "add the key: " +
        ScanStep() + " (or log in once with ssh -p " + std::to_string(m_nPort) + " " + m_strHost +
        " and accept the key).";
    if (m_bRefused && m_bMismatch) {
        std::string listed;
        for (const KnownHostKey& key : m_known) {
            if (key.strType == m_strChosenType) {
                listed += (listed.empty() ? "line " : ", ") + std::to_string(key.nLine);
            }
        }
        return "The SSH host key of " + HostName() + " is not the one " + m_strFile + " lists (" +
               m_strChosenType + ", " + listed + "): " + offered +
               ". Someone may be intercepting the connection. If the server's key was changed on "
               "purpose, remove the old one with ssh-keygen -R '" +
               HostName() + "' -f " + m_strFile +
               " and add the new one after checking it: " + ScanStep() + ".";
    }
    if (m_bRefused) {
        return (m_bFileExists ? m_strFile + " does not list the host " + HostName()
                              : "The SSH host key of " + HostName() +
                                    " cannot be checked: " + m_strFile + " does not exist") +
               "; " + offered + check;
    }
    // Applies only if the exchange broke off before OnServerKey was called. Because the
    // constructor keeps the lowest rank, a rank above 3 means the file lists no ed25519 or ECDSA
    // key for this host.
    if (keyExchangeFailed && !m_bSawKey && !m_known.empty() &&
        HostKeyTypeRank(m_strChosenType) > 3) {
        return m_strFile + " lists only an RSA host key (" + m_strChosenType + ") for " +
               HostName() +
               ", which the SSH library here can check only with SHA-1 signatures that the "
               "server no longer accepts. Add the server's ed25519 or ECDSA key after checking "
               "its fingerprint: ssh-keyscan -t ed25519,ecdsa -p " +
               std::to_string(m_nPort) + " " + m_strHost + " >> " + m_strFile + ".";
    }
    return {};
}
