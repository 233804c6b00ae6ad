#pragma once
// OpenSSH's sshd for the SFTP tests, on 127.0.0.1 only, started by the test with its own config
// and host keys (ed25519, ECDSA and RSA) and stopped by its process id. The user running the
// tests logs in with a key made for the test (no password account is needed); SFTP is served by
// sshd itself. Its folder goes away with it.
#include <QTemporaryDir>
#include <string>

#include "tests/support/TestProcess.h"

class CSshTestServer {
public:
    CSshTestServer() = default;
    ~CSshTestServer() { Stop(); }

    bool Start(std::string& why);
    void Stop() { m_process.Stop(); }

    int Port() const { return m_nPort; }
    std::string Address() const { return "sftp://127.0.0.1:" + std::to_string(m_nPort); }
    // The login name: the user the tests run as.
    static std::string User();
    // A home folder for the client: .ssh/ with the login key (id_ed25519), no known_hosts yet.
    std::string ClientHome() const { return Root() + "/client"; }
    // A writable folder on the server, as an absolute path.
    std::string UploadDir() const { return Root() + "/upload"; }
    // The known_hosts line of the server's host key of that type ("ed25519", "ecdsa", "rsa"),
    // with the name a client on that port looks it up by.
    std::string KnownHostsLine(const std::string& type) const;
    // The same for a key of that type that is not the server's: a changed host key.
    std::string StrangerKnownHostsLine(const std::string& type) const;

private:
    std::string Root() const { return m_dir.path().toStdString(); }
    std::string LineOf(const std::string& publicKeyFile) const;

    QTemporaryDir m_dir;
    CTestProcess m_process;
    int m_nPort = 0;
};
